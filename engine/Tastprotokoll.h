// Key logs: one event of the keyed signal per line, "<milliseconds> <1|0>",
// times not going back, decimals allowed, '#' starts a comment. A comment
// line "# Soll: TEXT" before the first event names the text that was to be
// sent; so does the window's header "# Tastolin, Geben: <exercise> – TEXT".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tastolin {

struct Tastereignis {
    double ms = 0.0;
    bool unten = false;  // true = key down
    bool operator==(const Tastereignis&) const = default;
};

struct Tastprotokoll {
    std::vector<Tastereignis> ereignisse;
    std::string soll;     // the text to be sent (UTF-8) from the header; empty when none
    std::string fehler;   // German, names the line; empty when read well
    int fehlerzeile = 0;  // 1-based, 0 when no line applies
    bool Gut() const { return fehler.empty(); }
};

// Limits that keep a hostile file from eating the machine.
inline constexpr std::size_t kMaxProtokollBytes = 64u * 1024u * 1024u;
// The latest time a key log may name: one day in milliseconds.
inline constexpr double kMaxProtokollMs = 24.0 * 60 * 60 * 1000;
inline constexpr std::size_t kMaxTastereignisse = 2'000'000;

Tastprotokoll TastprotokollLesen(std::string_view text);

// Reads a file, refusing anything above kMaxProtokollBytes before reading it.
Tastprotokoll TastprotokollDateiLesen(const std::string& pfad);

// The text of a key log (the window writes it through the common file writer),
// with a "# Soll:" line when the text to be sent is given.
std::string TastprotokollText(const std::vector<Tastereignis>& ereignisse,
                              std::string_view kommentar = {}, std::string_view soll = {});

// The text to be sent as a header comment names it (without the '#'), or empty.
std::string SollAusKopfzeile(std::string_view kommentar);

// Machine-perfect keying of a text from time 0: dits of punktMs, dahs of
// verhaeltnis dits, gaps of 1, 3 and 7 dits. Characters without a code are
// left out; blanks make word gaps.
std::vector<Tastereignis> TextTasten(std::u32string_view text, double punktMs, double verhaeltnis = 3.0);

}  // namespace tastolin
