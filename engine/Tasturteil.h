// The judge of a keyed signal: how far every element and gap was from right,
// measured against the sender's own unit (not a set speed), the faults that
// cost most told as advice, and a score from a published cost table.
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
// Word gaps longer than this many dits are pauses: neither judged nor counted
// (Farnsworth spacing is judged against its own character gaps instead).
inline constexpr double kPauseAb = 14.0;
// Timing no hand makes: elements under a millisecond, or more than 100 WpM.
inline constexpr double kKuerzestesElementMs = 1.0, kHoechsteWpm = 100.0;

// What the judge looks for. Every fault is measured robustly (medians), so
// one odd element is named as itself and moves nothing else.
enum class Fehlerart {
    StrichPunkt,    // dah length in units, the weighting taken out: ideally 3
    Gewichtung,     // dit against the element gap, ideally 1
    Zeichenluecke,  // character gaps in units, the weighting taken out: ideally 3
    Wortluecke,     // word gaps the same, ideally 7
    Tempo,          // largest swing of the speed in %, ideally 0
    Streuung,       // median deviation of an element from the sender's own typical dit or dah, %
    Ausreisser,     // one element more than half off the sender's own typical one
    Unlesbar,       // share of elements in characters that cannot be read (%)
};

// A fault's cost in points off 100: nothing within `frei` (% off the ideal),
// then `proProzent` per further %, at most `hoechstens`. For ratios the %
// is 100 × |ln(measured / ideal)|, so too long and too short weigh alike;
// for the others it is the measured % itself. An odd element costs
// `proProzent` per % by which it is more than `frei` % off.
struct Kostenregel {
    Fehlerart art;
    const char* schluessel;  // "kind" in the JSON
    const char* name;        // German, for the report and the cost table
    double ideal;
    double frei, proProzent, hoechstens;
};

inline constexpr Kostenregel kKostentafel[] = {
    {Fehlerart::StrichPunkt, "dah_dit", "Strichlänge (Strich zu Punkt)", 3.0, 5, 0.8, 40},
    {Fehlerart::Gewichtung, "weighting", "Punkt zu Elementlücke", 1.0, 10, 0.5, 25},
    {Fehlerart::Zeichenluecke, "character_gap", "Lücke zwischen Zeichen", 3.0, 10, 0.45, 35},
    {Fehlerart::Wortluecke, "word_gap", "Lücke zwischen Wörtern", 7.0, 10, 0.3, 20},
    {Fehlerart::Tempo, "speed_swing", "Temposchwankung", 0.0, 10, 0.7, 20},
    {Fehlerart::Streuung, "spread", "Ungleichmäßige Elemente", 0.0, 8, 0.5, 20},
    {Fehlerart::Ausreisser, "odd_element", "Einzelnes Element daneben", 0.0, 50, 0.05, 4},
    {Fehlerart::Unlesbar, "unreadable", "Unlesbare Zeichen", 0.0, 0, 1.0, 100},
};
const Kostenregel& Regel(Fehlerart art);
// The cost of a fault of this size (monotone: a bigger fault never costs less).
double Kosten(Fehlerart art, double gemessen);
// The cost table as Markdown, as README.md and the manual print it.
std::string KostentafelText();

struct Tastfehler {
    Fehlerart art = Fehlerart::StrichPunkt;
    double gemessen = 0, ideal = 0, kosten = 0;
    std::vector<int> zeichen;  // where it showed, indices into Dekodiert::zeichen
    int element = -1;          // an odd element: its index
    std::string rat;           // plain German advice
};

struct Messung {
    int index = 0;         // into Dekodiert::elemente or ::luecken
    double punkt = 0;      // the sender's own unit there (ms): mean of dit and element gap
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
    double elementLuecke = 0, zeichenLuecke = 0, wortLuecke = 0;  // in units (medians); 0 when none
    double wertung = 0;                     // 0..100 (0 when not judged)
    bool bewertet = false;                  // false: nothing keyed, or timing no hand can make
    std::string unmoeglich;                 // why the timing cannot be judged (German), or empty
    int elementLuecken = 0, zeichenLuecken = 0, wortLuecken = 0;  // gaps of each class judged
    double gewichtung = 0;                  // median dit against median element gap
    double tempoSchwankung = 0;             // largest swing of the local speed, %
    double streuung = 0;                    // median |deviation| of an element from its ideal, %
    std::vector<Tastfehler> fehler;         // every fault that costs, costliest first
    std::vector<std::string> rat;           // the two or three costliest, as advice
    std::vector<Messung> elemente, luecken;  // pauses are left out of luecken
    std::vector<ZeichenMessung> zeichen;
    std::vector<int> unlesbar;               // indices into Dekodiert::zeichen
};

Tasturteil Beurteilen(const Dekodiert& d);

// The report as tastolin-cw prints it (German, decimal comma) and as JSON.
std::string UrteilText(const Dekodiert& d, const Tasturteil& u);
std::string UrteilJson(const Dekodiert& d, const Tasturteil& u);

}  // namespace tastolin
