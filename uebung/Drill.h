// Timing and scoring rules of the single-character drill, free of widgets.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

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

}  // namespace tastolin
