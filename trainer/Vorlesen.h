// Reading practised characters aloud from the voice samples in "sounds"
// below the program folder. Shared by the Koch trainers and the
// single-character trainer; each window keeps its own captions and flags.
#pragma once

#include <QString>
#include <functional>

namespace tastolin {

// Sample name of a character ("A", "Ae", "CH", "5e", "Punkt", ...). Digits
// take the English samples when `englisch` is set; trainer B's "Ø" always
// reads as "0". A character without an entry names its own sample.
QString ProbenName(QChar c, bool englisch);
// "<program folder>/sounds/<name>.wav".
QString ProbenPfad(const QString& name);

// Length of a voice sample in milliseconds, from its size and header; -1
// when the file cannot be read.
double ProbenDauerMs(const QString& pfad);

// Pause after a character: the sample's own length times the window's
// factor ("Abstand beim Vorlesen", 1,0 by default), so at 1,0 the next sample
// follows when this one (with its trailing silence) has ended. No pause
// for a missing sample.
int PauseNachProbeMs(double dauerMs, double faktor);
// Pause for a blank between groups.
inline constexpr int kGruppenpauseMs = 1500;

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
