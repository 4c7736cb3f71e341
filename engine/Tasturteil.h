// The judge of a keyed signal: how far every element and gap was from right,
// measured against the sender's own dit (not a set speed), and a score.
#pragma once

#include <string>
#include <vector>

#include "engine/Tastdekoder.h"

namespace tastolin {

// Speed conversions, one place for the whole keying side. A dit lasts
// 60 / (Zpm × 12) s as in the program's sounding windows.
double PunktMsAusZpm(double zpm);
double ZpmAusPunktMs(double punktMs);
// WpM after PARIS: a word of 50 dits, so a dit lasts 1200 / WpM ms.
inline double WpmAusZpm(double zpm) { return zpm > 0 ? 1200.0 / PunktMsAusZpm(zpm) : 0.0; }
inline double ZpmAusWpm(double wpm) { return wpm > 0 ? ZpmAusPunktMs(1200.0 / wpm) : 0.0; }

// An element or gap scores full within ±10 % of its ideal length; the credit
// falls to nothing at ±50 %.
inline constexpr double kToleranz = 0.10, kNullpunkt = 0.50;
// Word gaps longer than this many dits are pauses: neither judged nor counted.
inline constexpr double kPauseAb = 14.0;

struct Messung {
    int index = 0;         // into Dekodiert::elemente or ::luecken
    double punkt = 0;      // the sender's own dit there (ms)
    double soll = 0;       // ideal length in dits (1, 3 or 7)
    double ist = 0;        // measured length in dits
    double abweichung = 0; // (ist − soll) in % of the dit
    double anrechnung = 0; // 0..1 toward the score
    bool ImRahmen() const { return anrechnung >= 1.0; }
};

struct ZeichenMessung {
    int index = 0;          // into Dekodiert::zeichen
    double streuung = 0;    // spread (standard deviation) of its elements' deviations, % of dit
    double groessteAbweichung = 0;
};

struct Tasturteil {
    double punktMs = 0, zpm = 0, wpm = 0;  // median of the local dits
    double strichPunkt = 0;                 // dah/dit; 0 when no dahs or dits
    double elementLuecke = 0, zeichenLuecke = 0, wortLuecke = 0;  // in dits; 0 when none
    double wertung = 0;                     // 0..100
    std::vector<Messung> elemente, luecken;  // pauses are left out of luecken
    std::vector<ZeichenMessung> zeichen;
    std::vector<int> unlesbar;               // indices into Dekodiert::zeichen
};

Tasturteil Beurteilen(const Dekodiert& d);

// The report as tastolin-cw prints it (German, decimal comma) and as JSON.
std::string UrteilText(const Dekodiert& d, const Tasturteil& u);
std::string UrteilJson(const Dekodiert& d, const Tasturteil& u);

}  // namespace tastolin
