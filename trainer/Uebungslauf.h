// The skeleton of a practice run shared by the Koch trainers: playing a text
// character by character (with the gaps of the whole-text image) or in one
// piece, the listening clock, the effective speed, and the run's error box.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "oberflaeche/Bedienung.h"
#include "engine/WavBild.h"
#include "uebung/Laufzeitfehler.h"

namespace tastolin {

void FehlerMelden(QWidget* fenster, const Laufzeitfehler& f);
QString FehlerText(const Laufzeitfehler& f);

// Listening time from the program's clock (kern/Uhr.h; tests drive it).
class Stoppuhr {
public:
    void Start();
    std::int64_t Millisekunden() const;

private:
    std::int64_t start_ = 0;
};

// "#" of characters per minute; empty when the output lasted under a second
// (no sensible speed, and no division by zero).
QString EffektivesTempo(int zeichen, std::int64_t millisekunden);

// Writes an exercise's image in the format its file name asks for (WAV as
// it is, FLAC, Ogg, Opus, MP3 tagged with the lesson); says so when it
// fails.
bool UebungSpeichern(QWidget* fenster, const QString& pfad, const std::vector<std::uint8_t>& bild,
                     const QString& lektion);

// A WAV image of silence with the given number of data bytes.
std::vector<std::uint8_t> StilleBild(int abtastrate, std::uint64_t bytes);

struct Ausgabeziel {
    Morsegenerator& generator;
    Aenderungsmarken& marken;
    std::function<int()> tempo;
    std::function<int()> frequenz;
    std::function<void(const QString&)> zeigen;  // puts the text into the box and repaints
    std::function<bool()> laeuft;                // the trainer's running flag
};

enum class Ausgabeende { Fertig, Abgebrochen };

// How far character output queues ahead of the ear: more than the window
// thread is ever held up, little enough that a new speed soon applies.
inline constexpr double kVorlaufMs = 700;

// One piece: the whole text as one image.
Ausgabeende AmStueckAusgeben(Ausgabeziel& z, const QString& text);
// Character by character, each its own image, followed by the silence the
// whole-text image has after that character; events run between characters.
Ausgabeende ZeichenweiseAusgeben(Ausgabeziel& z, const QString& text);

// Data bytes of silence to play after a character image so that the
// characters so far line up with the whole-text image. `soll` and
// `gespielt` carry the running real and played positions.
std::uint64_t NachlaufBytes(const Layout& layout, char32_t grossZeichen, std::uint64_t bildDaten, double& soll,
                            std::uint64_t& gespielt);

}  // namespace tastolin
