// Timing and scoring rules of the single-character drill, free of widgets.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "uebung/Zeichenstatistik.h"

namespace tastolin {

// The pause options: multiples of the normal pause.
inline constexpr std::array<int, 6> kPausenVielfache = {1, 2, 3, 5, 7, 9};
inline constexpr int kDrillMinZpm = 25, kDrillMaxZpm = 150;

// Pause between characters in milliseconds: vielfaches × 17.6470575 / speed
// seconds (294.1 ms for the normal pause at 60 Zpm).
double PausenlaengeMs(int vielfaches, int zpm);
// Timer interval for a pause: whole milliseconds, at least 1.
int IntervallMs(double pauseMs);
// The longer gap after a group of five: 7/3 of the pause.
int GruppenintervallMs(double pauseMs);

int TempoBegrenzen(int zpm);

// The pause option a first start gets: the ninefold normal pause, 1.6 s at
// 100 Zpm and still over a second at the top speed, so a beginner who
// answers 0.8 s after a character has ended keeps up.
inline constexpr int kPauseVorgabe = 5;  // index into kPausenVielfache
// Time from one tick to the next: until the character given now has ended
// (`bisEndeMs`, nothing when it has), then the pause.
int TaktIntervallMs(double pauseMs, double bisEndeMs);

// The speed change of an answer as the announcement line says it, at
// every fifth step ("Tempo auf 95 Zpm gesenkt"); empty otherwise.
QString TempoAnsage(int vorher, int nachher);

// A key typed after the tick that gave the next character: meant for the
// one before when it is that one and not the new one, and comes while the
// new one still sounds (`bisEndeMs`, the time left to its end, > 0). Then
// it is late, not a confusion. The same character twice counts for the new
// one, as a key typed while a character sounds always did.
enum class Antwortziel { Aktuelles, VorigesSpaet };
Antwortziel AntwortZuordnen(QChar getippt, QChar voriges, QChar aktuelles, std::int64_t bisEndeMs);

// The answer as the answer box keeps it: upper-cased, first character only.
// "ß" stays "ß" (it has a code of its own).
QString AntwortZeichen(const QString& eingabe);

// Share of right answers in percent, to a tenth, shown without a decimal
// when whole ("66,7", "100"); "0" before the first judged answer.
QString ResultatText(int richtige, int beurteilt);

// One drill as data: the character that waits for its answer, the answers
// judged, the speed that follows them, the groups of five. The window shows
// this and feeds it; it never reads it back from its labels.
class Drilllauf {
public:
    struct Vorgaben {
        int zpm = 80;
        int vielfaches = 1;           // of the normal pause
        bool tempoKonstant = false;   // the speed does not follow the answers
        bool fuenfergruppen = false;  // a longer pause after every fifth character
    };
    void Beginnen(const Vorgaben& v);
    // Changed while the drill runs: the next answer is judged with these.
    void VorgabenSetzen(const Vorgaben& v) { vorgaben_ = v; }
    // The learner moved the speed by hand.
    void TempoSetzen(int zpm) { zpm_ = TempoBegrenzen(zpm); }

    // The character given now; "" when none could be drawn.
    void Geben(const QString& zeichen);
    // A character waits for its answer.
    bool ZeichenOffen() const { return offen_; }
    const QString& OffenesZeichen() const { return zeichen_; }

    struct Urteil {
        bool richtig = false;
        QString gegeben;
        QString antwort;       // as the answer box keeps it
        int naechstesIntervallMs = 1;
    };
    // Judges the answer to the open character (the text in the answer box),
    // adapts the speed and counts the groups.
    Urteil Beurteilen(const QString& eingabe, std::optional<double> rauschabstandDb,
                      std::optional<std::int64_t> antwortMs);
    // The open character is dropped unjudged (the drill stops).
    void Abbrechen() { offen_ = false; }

    int Zpm() const { return zpm_; }
    int Richtige() const { return richtige_; }
    int Beurteilt() const { return beurteilt_; }
    // "66,7": the share of right answers as the window shows it.
    QString Resultat() const { return ResultatText(richtige_, beurteilt_); }
    int FertigeGruppen() const { return fertigeGruppen_; }
    double PauseMs() const { return PausenlaengeMs(vorgaben_.vielfaches, zpm_); }
    // Every character given, a blank after every fifth (for reading aloud).
    const QString& GegebeneZeichen() const { return gegebeneZeichen_; }
    // The answers judged since the last call, for the per-character file.
    Zeichenstatistik ZeichenstatistikNehmen();

private:
    Vorgaben vorgaben_;
    int zpm_ = 80;
    bool offen_ = false;
    QString zeichen_;
    int richtige_ = 0;
    int beurteilt_ = 0;
    int gruppenPosition_ = 1;
    int fertigeGruppen_ = 0;
    int gegebenZaehler_ = 0;
    QString gegebeneZeichen_;
    Zeichenstatistik lauf_;
};

}  // namespace tastolin
