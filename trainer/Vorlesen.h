// Reading practised characters aloud from the voice samples in "sounds"
// below the program folder. Shared by the Koch trainers and the
// single-character trainer; each window keeps its own captions and flags.
#pragma once

#include <QString>
#include <functional>

#include "uebung/Stimmproben.h"

namespace tastolin {

struct Vorlesequelle {
    std::function<QString()> text;     // read anew before each character
    std::function<double()> faktor;    // pause factor
    std::function<bool()> englisch;    // English digits
    std::function<bool()> beenden;     // stop request
    bool nachLetztemWarten = true;     // one more pause after the last sample
};

enum class Vorleseende { Fertig, Beendet };

// Reads the text; a stop request ends it before the next character (the
// sample already playing finishes in the background).
Vorleseende Vorlesen(const Vorlesequelle& q);

// The wait between samples: events run, stop requests end it early. Tests
// replace it to record the pauses.
using Vorlesewarten = std::function<void(int ms, const std::function<bool()>& abbrechen)>;
void VorlesewartenSetzen(Vorlesewarten w);  // empty: the real wait

}  // namespace tastolin
