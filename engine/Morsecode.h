// Code table, character checks and text preparation. Pure C++, no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tastolin {

// The five sounding windows. They share one algorithm and differ only in
// the parameters below.
enum class Variante { Hauptfenster, Koch, Einzelzeichen, TrainerA, TrainerB };

enum class Lueckenart {
    Ganzzahlig,   // 3 × D after each character and per space, cut 3 × D
    Gedehnt,      // (3.5 × f) × D, cut 3.5 × D
    Komprimiert,  // (4.555 × f) × D minus compression, cut ((3.556 × f) × 10 / 14) × D
};

struct Parameter {
    Variante variante;
    bool extraLeerzeichen;      // the main window's "extra space" step
    bool sonderzeichen;         // ß, CH (°) and the error sign (§) have codes
    bool oeStrichZuNull;        // trainer B sends "Ø" as "0"
    Lueckenart luecken;
    bool groesseAnzeigen;       // the main window shows the image size
    bool neuZeichnen;           // the window repaints after normalising
    std::u32string_view weitereErlaubte;  // typed characters besides the common set
};

const Parameter& ParameterFuer(Variante v);

using Codewort = std::uint8_t;

// 62 code bytes for the character codes 34 ('"') to 95 ('_').
using Morsetabelle = std::array<Codewort, 62>;
const Morsetabelle& MorsetabelleBauen();

inline constexpr Codewort kPlatzhalter = 0xFF;

// Upper-casing as the renderer does it: a–z and ä, ö, ü only.
char32_t Gross(char32_t c);
char32_t Klein(char32_t c);
std::u32string Gross(std::u32string_view text);

// Code word of an already upper-cased character, or none (space, no code).
std::optional<Codewort> CodewortSuchen(char32_t c, bool sonderzeichen);

// Elements of a code word in order, true = dah. At most seven.
struct Elemente {
    std::array<bool, 7> strich{};
    int anzahl = 0;
};
Elemente ElementeAus(Codewort wort);

// "." / "-" pattern, handy for tests and messages.
std::string Muster(Codewort wort);

// Returns the character code if it may be typed in this window, else 0.
char32_t ZeichenPruefen(char32_t code, Variante v);

// Normalises a practice text: optional extra space behind every character,
// forbidden characters turned into spaces. The result is what the window
// shows and renders (before upper-casing).
std::u32string TextBereinigen(std::u32string_view text, Variante v, bool extraLeerzeichen);

// The main window's list of characters replaced by a space (also used when
// a text file is opened into the workbench).
bool WirdZuLeerzeichen(char32_t c, Variante v);

// The prosigns: the sign that stands for each in texts, its letters and
// what it means. The one table the workbench, the decoder's display and the
// legend read.
struct Betriebszeichen {
    char32_t zeichen;
    std::u32string_view name;
    std::u32string_view bedeutung;  // empty where the letters say it all
};
inline constexpr Betriebszeichen kBetriebszeichen[] = {
    {U'$', U"BK", U"Unterbrechung"}, {U'%', U"SK", U"Verkehrsende"}, {U'&', U"AS", U"Wartezeichen"},
    {U'*', U"KA", U"Spruchbeginn"},  {U'+', U"AR", U"Spruchende"},   {U'<', U"KN", U""},
    {U'=', U"BT", U"Trennung"},      {U'>', U"VE", U"Verstanden"},
};
// The sign of a prosign's letters ("KN" → '<'); 0 when it is none.
char32_t BetriebszeichenZuName(std::u32string_view name);
// Prosign legend of the workbench.
std::u32string ProsignLegende();

// UTF-8 helpers for the command-line tool and tests.
std::u32string AusUtf8(std::string_view s);
std::string NachUtf8(std::u32string_view s);

}  // namespace tastolin
