// Rendering a text into a WAV image (16-bit mono PCM, 44-byte header).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Bandbedingungen.h"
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

// The one WAV reader: what a RIFF/WAVE file's chunks say, for every WAV the
// program reads (voice samples, played and converted images). PCM only
// (format 1, or WAVE_FORMAT_EXTENSIBLE with a PCM subformat), 8 or 16 bit,
// mono or stereo, kWavMinRate..kWavMaxRate samples per second. Chunks other
// than "fmt " and "data" are skipped; a data chunk longer than the bytes
// present (a cut-off file, or a stream's 0xFFFFFFFF) is taken as far as it
// goes, in whole frames.
inline constexpr int kWavMinRate = 1000;
inline constexpr int kWavMaxRate = 384000;
struct WavKopf {
    int abtastrate = 0;
    int kanaele = 0;
    int bits = 0;
    std::uint64_t datenAnfang = 0;  // offset of the first sample
    std::uint64_t datenLaenge = 0;  // bytes of whole frames present
    int BytesProFrame() const { return kanaele * bits / 8; }
    std::uint64_t Frames() const { return datenLaenge / static_cast<std::uint64_t>(BytesProFrame()); }
};
// `n` is how many bytes `p` holds: the whole file, or its first bytes
// (then `dateiLaenge` is the whole length, for the data chunk's extent).
std::optional<WavKopf> WavKopfLesen(const std::uint8_t* p, std::size_t n, std::uint64_t dateiLaenge = 0);
// The samples as mono 16 bit (channels averaged, 8 bit widened). `p` holds
// the whole file that `k` was read from.
std::vector<std::int16_t> WavMono(const std::uint8_t* p, const WavKopf& k);

// "1,50 kB", "500,00 B": pattern "#0.00" with the given decimal separator.
std::string GroesseFormatieren(std::uint64_t bytes, char dezimalzeichen = ',');

// Walks an upper-cased text and reports each element's byte offset in the
// image. One walk for all windows; the gaps come from the window's
// parameters. Gehen returns the final image length, or 0 when the text
// renders nothing (empty, or only characters without a code).
class Layout {
public:
    Layout(const Parameter& p, std::int64_t punktSamples, int buchstabenAbstand);

    // The walk one character at a time, for callers that read the text in
    // pieces.
    class Lauf {
    public:
        explicit Lauf(const Layout& l) : l_(l) {}
        template <class Element>  // void(std::uint64_t offset, bool strich)
        void Zeichen(char32_t c, Element&& element);
        // True when the character takes part (a space or a character with a
        // code); the others add nothing at all.
        bool Zaehlt(char32_t c) const { return c == U' ' || CodewortSuchen(c, l_.p_.sonderzeichen).has_value(); }
        // Final image length so far, 0 if nothing was rendered.
        std::uint64_t Ende() const;
        double Position() const { return p_; }

    private:
        const Layout& l_;
        double p_ = 44.0;
        bool etwas_ = false;
    };

    template <class Element>
    std::uint64_t Gehen(std::u32string_view grossText, Element&& element) const {
        Lauf lauf(*this);
        for (char32_t c : grossText) lauf.Zeichen(c, element);
        return lauf.Ende();
    }

    std::uint64_t Laenge(std::u32string_view grossText) const {
        return Gehen(grossText, [](std::uint64_t, bool) {});
    }

private:
    double Luecke(double p, double zeichenBeginn) const;

    const Parameter& p_;
    double d_;            // dit length in bytes
    double f_;            // letter-spacing factor
    double strichBytes_;
};

template <class Element>
void Layout::Lauf::Zeichen(char32_t c, Element&& element) {
    const double beginn = p_;
    if (c == U' ') {
        p_ = l_.Luecke(p_, beginn);
    } else {
        const auto wort = CodewortSuchen(c, l_.p_.sonderzeichen);
        if (!wort) return;  // no tone and no gap
        const Elemente e = ElementeAus(*wort);
        for (int i = 0; i < e.anzahl; ++i) {
            element(static_cast<std::uint64_t>(2 * std::nearbyint(p_ / 2)), e.strich[i]);
            p_ = p_ + (e.strich[i] ? l_.strichBytes_ : l_.d_) + l_.d_;
        }
    }
    p_ = l_.Luecke(p_, beginn);
    etwas_ = true;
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

    // Band conditions the image is rendered with; none by default. Settings
    // that BandbedingungenPruefen refuses render the clean image.
    Bandbedingungen Band;
    // False while output is played piece by piece: the image then holds the
    // sender side only, and the caller streams the pieces through one
    // Empfaenger so that noise and fading run on across the gaps.
    bool EmpfangImBild = true;
    // What the band needs beside the settings: rate, speed and pitch of the
    // last rendering.
    BandSignal Signal() const { return {Abtastrate, frequenz_, zpm_}; }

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
    void BandAnlegen(std::u32string_view gross);

    const Parameter* parameter_;
    std::uint64_t letzteLaenge_ = 0;
    int zpm_ = 100;
    int frequenz_ = 700;
};

}  // namespace tastolin
