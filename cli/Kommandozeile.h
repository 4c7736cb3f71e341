// Options and text input of tastolin-cw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/Bandoptionen.h"
#include "cli/Lektion.h"
#include "engine/WavBild.h"

namespace tastolin {

struct Optionen {
    Variante variante = Variante::Hauptfenster;
    int zpm = 100;
    int frequenz = 700;
    int abtastrate = 0;  // 0: the rate the workbench picks for the speed
    int abstand = 10;
    bool extraLeerzeichen = false;
    std::string eingabe;  // -i FILE
    std::string ausgabe;  // -o FILE, "-" for standard output; empty: play
    std::u32string text;  // arguments joined by single blanks
    Lektionsoptionen lektion;
    Bandoptionen band;                       // --snr, --qsb, … --band
    std::optional<Bandbedingungen> bedingungen;  // set when a band option was given
};

enum class Auswertung { Ok, Hilfe, Fehler };

Auswertung Auswerten(int argc, const char* const* argv, Optionen& o, std::string& meldung);
std::string Hilfetext();

// Collects the text as the window would render it: normalised, upper-cased,
// characters without a code dropped (they add nothing to the image). Stops
// collecting once the image would pass the WAV size limit, so memory stays
// bounded however long the input.
class Textsammler {
public:
    Textsammler(const Layout& layout, Variante v, bool extraLeerzeichen)
        : lauf_(layout), variante_(v), extra_(extraLeerzeichen) {}

    void Hinzufuegen(std::u32string_view roh);
    // Reads a text file ("-": standard input) once, as the workbench reads
    // it (TextZumSenden).
    bool DateiLesen(const std::string& pfad, std::string& meldung);
    static constexpr std::size_t kHoechstensText = std::size_t{256} << 20;
    // Bytes of input beyond which no image of this speed and rate could
    // hold the text (at most kHoechstensText).
    std::size_t HoechstensBytes() const;

    bool ZuGross() const { return zuGross_; }
    // False while only blanks were collected: nothing would sound.
    bool HatZeichen() const { return hatZeichen_; }
    std::uint64_t Laenge() const { return zuGross_ ? 0 : lauf_.Ende(); }
    const std::u32string& Text() const { return text_; }

private:
    void Zeichen(char32_t c);

    Layout::Lauf lauf_;
    Variante variante_;
    bool extra_;
    bool zuGross_ = false;
    bool hatZeichen_ = false;
    std::u32string text_;
};

}  // namespace tastolin
