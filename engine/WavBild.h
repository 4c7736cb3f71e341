// Rendering a text into a WAV image (16-bit mono PCM, 44-byte header).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Elemente.h"
#include "engine/Morsecode.h"

namespace tastolin {

inline constexpr std::uint64_t kKopfLaenge = 44;
// The RIFF size field (length − 8) must fit 32 bits.
inline constexpr std::uint64_t kMaxBildLaenge = 0xFFFFFFFFull + 8;

// Sample-rate positions of the scroll bars: 1 = 8000 .. 4 = 44100.
int AbtastrateFuerPosition(int position);
// The automatic rate rule of the workbench and the Koch trainers.
int RatenPositionFuerTempo(int zpm);

void WavKopfSchreiben(std::uint8_t* kopf, std::uint64_t bildLaenge, int abtastrate);

// "1,50 kB", "500,00 B": pattern "#0.00" with the given decimal separator.
std::string GroesseFormatieren(std::uint64_t bytes, char dezimalzeichen = ',');

// Walks an upper-cased text and reports each element's byte offset in the
// image. One walk for all windows; the gaps come from the window's
// parameters. Returns the final image length, or 0 when the text renders
// nothing (empty, or only characters without a code).
class Layout {
public:
    Layout(const Parameter& p, std::int64_t punktSamples, int buchstabenAbstand);

    template <class Element>  // void(std::uint64_t offset, bool strich)
    std::uint64_t Gehen(std::u32string_view grossText, Element&& element) const;

    std::uint64_t Laenge(std::u32string_view grossText) const {
        return Gehen(grossText, [](std::uint64_t, bool) {});
    }

    std::uint64_t PunktBytes() const { return static_cast<std::uint64_t>(d_) / 2 * 2; }
    std::uint64_t StrichBytes() const { return strichBytes_; }

private:
    double Luecke(double p, double zeichenBeginn) const;

    const Parameter& p_;
    double d_;            // dit length in bytes
    double f_;            // letter-spacing factor
    double strichBytes_d_;
    std::uint64_t strichBytes_;
};

template <class Element>
std::uint64_t Layout::Gehen(std::u32string_view grossText, Element&& element) const {
    double p = static_cast<double>(kKopfLaenge);
    bool etwas = false;
    for (char32_t c : grossText) {
        const double beginn = p;
        if (c == U' ') {
            p = Luecke(p, beginn);
        } else {
            const auto wort = CodewortSuchen(c, p_.sonderzeichen);
            if (!wort) continue;  // no tone and no gap
            const Elemente e = ElementeAus(*wort);
            for (int i = 0; i < e.anzahl; ++i) {
                const auto offset = static_cast<std::uint64_t>(2 * std::nearbyint(p / 2));
                element(offset, e.strich[i]);
                p = p + (e.strich[i] ? strichBytes_d_ : d_) + d_;
            }
        }
        p = Luecke(p, beginn);
        etwas = true;
    }
    if (!etwas) return 0;
    switch (p_.luecken) {
        case Lueckenart::Ganzzahlig: p = p - 3 * d_; break;
        case Lueckenart::Gedehnt: p = p - 3.5 * d_; break;
        case Lueckenart::Komprimiert: p = std::nearbyint(p - ((3.556 * f_) * 10 / 14) * d_); break;
    }
    const double laenge = 2 * std::nearbyint(p / 2);
    return laenge < static_cast<double>(kKopfLaenge) ? kKopfLaenge : static_cast<std::uint64_t>(laenge);
}

enum class Renderergebnis { Gerendert, Leer, ZuGross };

// Writes the image of a text in order, in pieces, without holding it whole.
// Same bytes as the in-memory rendering.
class WavStrom {
public:
    using Senke = std::function<bool(const std::uint8_t*, std::size_t)>;
    WavStrom(const Parameter& p, const Tonpuffer& puffer, int abtastrate, int buchstabenAbstand);
    std::uint64_t Laenge(std::u32string_view grossText) const { return layout_.Laenge(grossText); }
    // Returns false when the sink refused a piece.
    bool Schreiben(std::u32string_view grossText, std::uint64_t laenge, const Senke& senke) const;

private:
    Layout layout_;
    const Tonpuffer& puffer_;
    int abtastrate_;
};

struct Aenderungsmarken {
    bool tempo = true;      // speed (and sample rate) changed
    bool frequenz = true;
    bool text = false;
    bool IrgendeineGesetzt() const { return tempo || frequenz || text; }
};

// The engine state one window owns: sample rate, element buffers, image.
class Morsegenerator {
public:
    explicit Morsegenerator(Variante v) : parameter_(&ParameterFuer(v)) {}

    const Parameter& parameter() const { return *parameter_; }

    int Abtastrate = 8000;
    Tonpuffer Puffer;
    std::vector<std::uint8_t> WavBild = std::vector<std::uint8_t>(1, 0);
    int BuchstabenAbstand = 10;  // hsbBAbstand, 10..90

    // Normalises `text` (the caller shows the result) and renders it.
    // An empty text, or one that renders nothing, leaves the image as it
    // is; a text too long for a WAV file empties the image.
    Renderergebnis WavAusText(std::u32string& text, bool extraLeerzeichen = false);

    // Rebuilds the buffers if speed or tone changed, clears the marks and
    // renders.
    Renderergebnis TonAktualisieren(Aenderungsmarken& marken, int zpm, int frequenz,
                                    std::u32string& text, bool extraLeerzeichen = false);

    bool Bereit() const { return !WavBild.empty() && WavBild[0] == 'R'; }
    std::uint64_t LetzteLaenge() const { return letzteLaenge_; }

private:
    const Parameter* parameter_;
    std::uint64_t letzteLaenge_ = 0;
};

}  // namespace tastolin
