// Band conditions: what a receiver adds to a clean Morse signal (noise,
// fading, static crashes, other stations, receiver filter) and what an
// imperfect sender does to it (chirp, key clicks, hand-keyed timing).
// Deterministic: the same settings and seed give the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Morsecode.h"

namespace tastolin {

// One plain settings struct, so one panel or one command line can drive it.
// Every effect has its own switch; the values beside it are kept when it is off.
struct Bandbedingungen {
    bool rauschen = false;
    double snrDb = 10.0;             // key-down tone power : noise power in 500 Hz around the tone

    int filterHz = 0;                // receiver filter around the tone: 0 (off), 250, 500, 1000, 2400

    bool qsb = false;
    double qsbDopplerHz = 0.2;       // Rayleigh fading, 0.1 (slow) .. 1 (fast)
    double qsbTiefeProzent = 80.0;   // 0 = no fading, 100 = full Rayleigh

    bool qrn = false;
    double qrnProMinute = 10.0;      // static crashes per minute

    int qrmStationen = 0;            // 0..3 other stations

    bool chirp = false;
    double chirpHz = 30.0;           // pitch offset at key-down, up to 100 Hz
    double chirpMs = 30.0;           // settles within 20..50 ms

    bool klicks = false;             // hard key edges

    bool hand = false;
    double handJitterProzent = 10.0;      // element and gap jitter
    double strichVerhaeltnis = 3.0;       // dah : dit
    double abstandKuerzungProzent = 0.0;  // character and word gaps shortened by

    std::uint64_t seed = 1;

    bool IrgendeinEffekt() const {
        return rauschen || filterHz != 0 || qsb || qrn || qrmStationen > 0 || Sender();
    }
    // Effects on the sending side: the tone is then synthesised here.
    bool Sender() const { return chirp || klicks || hand; }
};

inline constexpr double kMinSnrDb = -20.0, kMaxSnrDb = 40.0;
inline constexpr double kQsbLangsamHz = 0.1, kQsbSchnellHz = 1.0;
inline constexpr double kMaxQrnProMinute = 600.0;
inline constexpr int kMaxQrmStationen = 3;
inline constexpr double kMaxChirpHz = 100.0;
inline constexpr double kMaxJitterProzent = 50.0;

// German messages, one per bad value; empty when the settings are usable.
std::vector<std::string> BandbedingungenPruefen(const Bandbedingungen& b);

// Named presets: "Ruhiges Band", "Abends auf 40 m", "Contest", "DX mit QSB".
const std::vector<std::string>& BandVorgaben();
std::optional<Bandbedingungen> BandVorgabe(std::string_view name);

// What a rendering is made for.
struct BandSignal {
    int abtastrate = 8000;
    int frequenz = 700;   // the tone the receiver is tuned to
    int zpm = 100;        // speed of the wanted signal (sets the other stations' range)
};

// Which parts go into the result; the parts add up to the whole (within
// rounding), which lets the SNR be measured from outside.
enum class BandAnteil { Alles, NurSignal, NurStoerungen };

// The receiver side as a stream: pieces handed in one after another come
// out as one rendering of their concatenation would. For output that is
// produced piece by piece (a trainer's characters, a streamed file).
class Empfaenger {
public:
    Empfaenger(const BandSignal& s, const Bandbedingungen& b, BandAnteil anteil = BandAnteil::Alles);
    ~Empfaenger();
    Empfaenger(Empfaenger&&) noexcept;
    Empfaenger& operator=(Empfaenger&&) noexcept;
    // True when it changes anything.
    bool Aktiv() const { return z_ != nullptr; }
    // 16-bit little-endian samples in place; a trailing odd byte is left.
    void Verarbeiten(std::uint8_t* samples, std::size_t bytes);

private:
    struct Zustand;
    std::unique_ptr<Zustand> z_;
};

// Applies the receiver side (noise, QSB, QRN, QRM, filter) to the samples of
// a rendered image in place. The header stays; the image keeps its length.
// The settings must have passed BandbedingungenPruefen.
void BandAnwenden(std::vector<std::uint8_t>& bild, const BandSignal& s, const Bandbedingungen& b,
                  BandAnteil anteil = BandAnteil::Alles);

// Renders an upper-cased text with the sender-side effects (hand keying,
// chirp, key clicks) into a WAV image. Without them this is the engine's
// own image, byte for byte. With `zeichenAnfaenge`, the sample at which each
// character of the text begins (its first element; a character without
// elements begins where the next one does; the first begins at 0), so the
// image can be played character by character and still be the whole.
std::vector<std::uint8_t> SenderRendern(const Parameter& p, std::u32string_view grossText, const BandSignal& s,
                                        int buchstabenAbstand, const Bandbedingungen& b,
                                        std::vector<std::uint64_t>* zeichenAnfaenge = nullptr);

// Both steps: what the learner hears.
std::vector<std::uint8_t> BandRendern(const Parameter& p, std::u32string_view grossText, const BandSignal& s,
                                      int buchstabenAbstand, const Bandbedingungen& b,
                                      BandAnteil anteil = BandAnteil::Alles);

}  // namespace tastolin
