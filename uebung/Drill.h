// Timing and scoring rules of the single-character drill, free of widgets.
#pragma once

#include <QString>
#include <array>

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

// The answer as the answer box keeps it: upper-cased, first character only.
// "ß" stays "ß" (it has a code of its own).
QString AntwortZeichen(const QString& eingabe);

// Share of right answers in percent, to a tenth, shown without a decimal
// when whole ("66,7", "100"); "0" before the first judged answer.
QString ResultatText(int richtige, int beurteilt);

}  // namespace tastolin
