/*
 * Simulates reception conditions for rendered Morse audio, and can re-render the sent tone with
 * hand keying, chirp and key clicks. SenderRendern builds a 16-bit mono image after a header of
 * kKopfLaenge bytes. Without transmitter effects it uses the engine's stream writer; with them it
 * re-times the element positions from the engine's layout walk. BandAnwenden then runs the samples
 * through an Empfaenger, whose Zustand mixes the signal with fading, other stations, white noise
 * and static crashes, then filters and scales the mix. Every random source is a Zufall built from
 * the conditions' seed and a fixed stream number, so a seed fixes each random sequence.
 * BandVorgabe fills preset conditions, and BandbedingungenPruefen lists German messages for fields
 * out of range.
 */
#include "engine/Bandbedingungen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>

#include "engine/Elemente.h"
#include "engine/WavBild.h"

namespace tastolin {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTonAmplitude = 32000.0;  // peak of the engine's element buffers
// Width of the window around the tone in which the noise power is measured for the SNR; see
// Zustand.
constexpr double kSnrFensterHz = 500.0;

// Formats a number with %g and a decimal comma for the German messages, so 0.5 becomes "0,5" and
// 100 stays "100".
std::string Zahl(double v) {
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%g", v);
    std::string s(puffer);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// False for NaN and infinities as well as for values out of range, so a non-finite setting is
// reported too.
bool Zwischen(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Each effect draws from its own stream, so switching one effect on or off
// leaves the others' randomness as it was.
std::uint64_t Mischen(std::uint64_t seed, std::uint64_t strom) {
    // Each stream offsets the seed by a different multiple of one odd constant. Xor-shift and
    // multiply rounds then spread every input bit over the result, so nearby seeds or stream
    // numbers start their generators far apart.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (strom + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Stream numbers for Mischen; stations take kQrmStation plus their index, which stays clear of the
// numbers below it.
enum Strom : std::uint64_t { kRauschen = 1, kQsb, kQrn, kQrm, kHand, kQrmStation = 100 };

struct Zufall {
    std::mt19937_64 g;
    Zufall(std::uint64_t seed, std::uint64_t strom) : g(Mischen(seed, strom)) {}
    // Keeps the top 53 bits of a draw and scales them by 2^-53, giving evenly spaced doubles that
    // never reach 1.
    double Gleich() { return static_cast<double>(g() >> 11) * 0x1.0p-53; }  // [0, 1)
    double Gleich(double lo, double hi) { return lo + (hi - lo) * Gleich(); }
    // Inclusive at both ends: Ganz(1, 4) yields 1, 2, 3 or 4.
    int Ganz(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
    // Sum of four uniforms, unit variance: cheap, and the receiver filter
    // makes it Gaussian anyway.
    double Gauss() {
        // All four 16-bit slices come from one 64-bit draw, so each Gauss call advances the
        // generator exactly once.
        const std::uint64_t x = g();
        double s = 0.0;
        for (int i = 0; i < 4; ++i) s += static_cast<double>((x >> (16 * i)) & 0xFFFF);
        // Each slice has mean 32767.5 and variance about 65536²/12. The sum's mean, 2·65536 − 2,
        // is removed here, and multiplying by √3/65536 scales its standard deviation of 65536/√3
        // to 1.
        return (s + 2.0 - 2.0 * 65536.0) * (1.7320508075688772 / 65536.0);
    }
};

// Band-pass around the tone: two identical resonators in a row, 0 dB at
// the centre, the given −3 dB bandwidth.
struct Biquad {
    // Coefficients of a section with no b1 term; z1 and z2 are its state, so each Biquad filters
    // exactly one sample stream.
    double b0 = 1, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // Transposed direct form: the output needs only the input and z1, and both state values are
    // then updated from the new output.
    double Schritt(double x) {
        const double y = b0 * x + z1;
        z1 = -a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    // Power gain |H|² at frequency f, with z holding the unit delay evaluated on the unit circle.
    double Leistung(double f, double fs) const {
        const std::complex<double> z = std::polar(1.0, -2 * kPi * f / fs);
        const std::complex<double> h = (b0 + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
        return std::norm(h);
    }
};

struct Empfangsfilter {
    Biquad a, b;
    Empfangsfilter(double mitte, double breite, double fs) {
        // Keeps the centre between 20 Hz and 45 % of the sample rate, so w0 stays below π and
        // sin(w0), and with it alpha, stays positive.
        mitte = std::clamp(mitte, 20.0, 0.45 * fs);
        // Two stages in a row: each stage is wider by 1 / sqrt(sqrt(2) − 1).
        const double q = std::max(0.05, mitte / (breite / 0.6435942529055827));
        const double w0 = 2 * kPi * mitte / fs;
        const double alpha = std::sin(w0) / (2 * q);
        const double a0 = 1 + alpha;
        Biquad s;
        // Band-pass with gain 1 at w0: b2 is −b0, and every term is divided by a0, so the leading
        // denominator term is 1.
        s.b0 = alpha / a0;
        s.b2 = -alpha / a0;
        s.a1 = -2 * std::cos(w0) / a0;
        s.a2 = (1 - alpha) / a0;
        // Both stages get the same coefficients and start from zero state.
        a = s;
        b = s;
    }
    double Schritt(double x) { return b.Schritt(a.Schritt(x)); }
    // Power gain of white noise between two frequencies, per unit variance.
    double Anteil(double von, double bis, double fs) const {
        // Clips the range to 0 … fs/2; an empty or reversed range gives 0.
        von = std::max(0.0, von);
        bis = std::min(fs / 2, bis);
        if (bis <= von) return 0.0;
        constexpr int kSchritte = 2000;
        const double df = (bis - von) / kSchritte;
        double s = 0.0;
        for (int i = 0; i < kSchritte; ++i) {
            const double f = von + (i + 0.5) * df;
            s += a.Leistung(f, fs) * b.Leistung(f, fs);
        }
        // A midpoint sum over 2000 slices of both stages' gains. Multiplying by df and by 2/fs
        // gives the share of a unit-variance white noise that passes, since white noise spreads
        // evenly over 0 … fs/2.
        return s * df * 2.0 / fs;
    }
};

// Rayleigh fading after Clarke: a sum of oscillators with random angles of
// arrival, mean power 1, spectrum inside ± Doppler. Evaluated every 5 ms and
// interpolated: fading of at most 1 Hz is slow against any sample rate.
class Fading {
public:
    Fading(Zufall& z, double dopplerHz, double tiefe, int abtastrate)
        : tiefe_(tiefe), fs_(abtastrate), takt_(std::max(32, abtastrate / 200)) {
        for (int n = 0; n < kOszillatoren; ++n) {
            // Each oscillator's arrival angle lies at a random place in its own sixteenth of the
            // circle, spreading the Doppler shifts over ± dopplerHz.
            const double winkel = 2 * kPi * (n + z.Gleich()) / kOszillatoren;
            omega_[n] = 2 * kPi * dopplerHz * std::cos(winkel);
            phase_[n] = 2 * kPi * z.Gleich();
        }
        // Weiter moves this target into wert_, so the first returned value is Wert(0), and the
        // first segment runs towards Wert(takt_).
        ziel_ = Wert(0);
        Weiter();
    }
    double Schritt() {
        // Within a segment k_ runs from 0 to takt_ − 1. On reaching takt_, the next segment starts
        // at the old target.
        if (k_ == takt_) Weiter();
        return wert_ + schritt_ * k_++;
    }

private:
    static constexpr int kOszillatoren = 16;
    double Wert(std::int64_t i) const {
        const double t = static_cast<double>(i) / fs_;
        double re = 0, im = 0;
        for (int n = 0; n < kOszillatoren; ++n) {
            re += std::cos(omega_[n] * t + phase_[n]);
            im += std::sin(omega_[n] * t + phase_[n]);
        }
        // Dividing by 16 before the root makes the mean of betrag² equal 1. Depth 0 gives a
        // constant 1, depth 1 the bare Rayleigh envelope, and depth 0.7 keeps a floor of 0.3.
        const double betrag = std::sqrt((re * re + im * im) / kOszillatoren);
        return (1.0 - tiefe_) + tiefe_ * betrag;
    }
    void Weiter() {
        wert_ = ziel_;
        position_ += takt_;
        ziel_ = Wert(position_);
        schritt_ = (ziel_ - wert_) / takt_;
        k_ = 0;
    }
    std::array<double, kOszillatoren> omega_{}, phase_{};
    double tiefe_, fs_;
    int takt_;
    double wert_ = 1, ziel_ = 1, schritt_ = 0;
    std::int64_t position_ = 0;
    int k_ = 0;
};

// Static crashes: a Poisson train of bursts, each a few decaying impulses of
// white noise, added before the receiver filter.
class Krachen {
public:
    Krachen(std::uint64_t seed, double proMinute, int abtastrate, double amplitude)
        : z_(seed, kQrn), fs_(abtastrate), amplitude_(amplitude), rate_(proMinute / 60.0) {
        naechster_ = Abstand();
    }
    double Schritt() {
        // A burst starts on the sample that reaches naechster_. The next burst time counts from
        // this one's start, so impulses of different bursts may overlap.
        if (i_ >= naechster_) {
            // A burst: one to four impulses within 150 ms.
            const int n = z_.Ganz(1, 4);
            std::int64_t t = i_;
            for (int k = 0; k < n; ++k) {
                Impuls imp;
                imp.beginn = t;
                // Level log-uniform between 0.3 and 3 times the amplitude, so soft and loud
                // crashes are spread evenly on a log scale.
                imp.pegel = amplitude_ * std::exp(z_.Gleich(std::log(0.3), std::log(3.0)));
                // Per-sample decay factor for a time constant of 2 to 25 ms.
                imp.abfall = std::exp(-1.0 / (z_.Gleich(0.002, 0.025) * fs_));
                // Samples until the level falls to 1/1000: with a 10 ms time constant at 44100 Hz,
                // ceil(6.908 × 441) = 3047.
                imp.rest = static_cast<std::int64_t>(std::ceil(-std::log(1000.0) / std::log(imp.abfall)));
                aktiv_.push_back(imp);
                // The burst's next impulse starts 5 to 50 ms later.
                t += static_cast<std::int64_t>(z_.Gleich(0.005, 0.05) * fs_);
            }
            naechster_ = i_ + Abstand();
        }
        double s = 0.0;
        for (auto& imp : aktiv_) {
            // Impulses that have not begun or have run out add nothing and draw no random number.
            if (imp.beginn > i_ || imp.rest <= 0) continue;
            s += imp.pegel * z_.Gauss();
            imp.pegel *= imp.abfall;
            --imp.rest;
        }
        // Finished impulses are removed in one pass, but only once the oldest remaining one is
        // done; until then they stay in the list and are skipped above.
        if (!aktiv_.empty() && aktiv_.front().rest <= 0)
            aktiv_.erase(std::remove_if(aktiv_.begin(), aktiv_.end(), [](const Impuls& x) { return x.rest <= 0; }),
                         aktiv_.end());
        ++i_;
        return s;
    }

private:
    struct Impuls {
        std::int64_t beginn = 0, rest = 0;
        double pegel = 0, abfall = 0;
    };
    std::int64_t Abstand() {
        // Capped far beyond any image, so adding it to a position cannot overflow.
        constexpr double kNie = 1e15;
        // With no crashes the gap is 1e15 samples, so no burst comes within any image.
        if (rate_ <= 0) return static_cast<std::int64_t>(kNie);
        const double u = 1.0 - z_.Gleich();  // (0, 1]
        // Exponential gap with a mean of fs/rate_ samples: at 6 crashes per minute and 8000 Hz,
        // 80000 samples on average. The +1 keeps every gap at least one sample long.
        return 1 + static_cast<std::int64_t>(std::min(kNie, -std::log(u) / rate_ * fs_));
    }
    Zufall z_;
    double fs_, amplitude_, rate_;
    std::int64_t i_ = 0, naechster_ = 0;
    std::vector<Impuls> aktiv_;
};

// Prefixes for the made-up calls of other stations.
const char* const kPraefixe[] = {"DL", "DK", "DJ", "DF", "DO", "OE", "HB9", "PA", "ON", "F",  "G",  "I",
                                  "OK", "SP", "SM", "OH", "LA", "OZ", "EA", "YU", "UA", "W",  "K",  "VE"};

// A prefix, one digit, then one to three letters A–Z.
std::string Rufzeichen(Zufall& z) {
    std::string r = kPraefixe[z.Ganz(0, static_cast<int>(std::size(kPraefixe)) - 1)];
    r += static_cast<char>('0' + z.Ganz(0, 9));
    const int n = z.Ganz(1, 3);
    for (int i = 0; i < n; ++i) r += static_cast<char>('A' + z.Ganz(0, 25));
    return r;
}

// Widens each byte to one char32_t, which suits the ASCII texts built here.
std::u32string Breit(const std::string& s) { return std::u32string(s.begin(), s.end()); }

// Another station: its own pitch, speed, level and fading, sending CQ calls
// and short exchanges rendered by the engine itself, with pauses between.
class Station {
public:
    // belegt is shared by all stations of one receiver and collects the pitch offsets already
    // taken.
    Station(std::uint64_t seed, int nummer, const BandSignal& s, std::vector<int>& belegt)
        : z_(seed, kQrmStation + static_cast<std::uint64_t>(nummer)),
          fading_(z_, z_.Gleich(0.05, 0.5), 0.7, s.abtastrate),
          fs_(s.abtastrate) {
        int ablage = 0;
        // Up to 20 tries for an offset of ±50 … 300 Hz at least 40 Hz from every earlier station.
        // If none succeeds, the last try is kept anyway.
        for (int versuch = 0; versuch < 20; ++versuch) {
            ablage = z_.Ganz(50, 300) * (z_.Ganz(0, 1) ? 1 : -1);
            const bool frei = std::none_of(belegt.begin(), belegt.end(), [&](int b) { return std::abs(b - ablage) < 40; });
            if (frei) break;
        }
        belegt.push_back(ablage);
        // Level from −12 to +3 dB against the sent tone, a factor of about 0.25 to 1.41.
        pegel_ = std::pow(10.0, z_.Gleich(-12.0, 3.0) / 20.0);
        // Speed of 0.6 to 1.5 times the signal's, and pitch moved by the offset, both clamped to
        // the engine's limits.
        const int zpm = std::clamp(static_cast<int>(std::lrint(s.zpm * z_.Gleich(0.6, 1.5))), kMinZpm, kMaxZpm);
        const int frequenz = std::clamp(s.frequenz + ablage, kMinFrequenz, kMaxFrequenz);

        // The four messages are rendered once here through the engine's own generator and kept as
        // samples; Schritt only plays them back.
        Morsegenerator g(Variante::Hauptfenster);
        g.Abtastrate = s.abtastrate;
        ElementeErzeugen(g.Puffer, s.abtastrate, zpm, frequenz);
        const std::string ich = Rufzeichen(z_);
        for (int k = 0; k < 4; ++k) {
            const std::string du = Rufzeichen(z_);
            std::string text;
            switch (k) {
                case 0: text = "CQ CQ CQ DE " + ich + " " + ich + " " + ich + " K"; break;
                case 1: text = du + " DE " + ich + " 599 TU"; break;
                case 2: text = "CQ TEST " + ich + " " + ich; break;
                default: text = du + " " + du + " DE " + ich + " UR 5NN 5NN BK"; break;
            }
            std::u32string t = Breit(text);
            g.WavAusText(t);
            // The image is a header of kKopfLaenge bytes followed by 16-bit samples; only the
            // samples are kept.
            std::vector<std::int16_t> samples((g.WavBild.size() - kKopfLaenge) / 2);
            std::memcpy(samples.data(), g.WavBild.data() + kKopfLaenge, samples.size() * 2);
            sendungen_.push_back(std::move(samples));
        }
        // The first message starts 0 to 2 s into the image.
        naechster_ = static_cast<std::int64_t>(z_.Gleich(0.0, 2.0) * fs_);
    }
    double pegel() const { return pegel_; }
    double Schritt() {
        // Fading steps on every sample, pauses included, so its course does not depend on when
        // messages play.
        const double f = fading_.Schritt();
        if (aktuell_ == nullptr && i_ >= naechster_) {
            // Picks one of the four messages at random; the same one may come again.
            aktuell_ = &sendungen_[static_cast<std::size_t>(z_.Ganz(0, 3))];
            pos_ = 0;
        }
        double v = 0.0;
        if (aktuell_ != nullptr) {
            v = (*aktuell_)[pos_++];
            if (pos_ >= aktuell_->size()) {
                aktuell_ = nullptr;
                // The next message follows after a pause of 0.3 to 3 s, counted from the end of
                // this one.
                naechster_ = i_ + static_cast<std::int64_t>(z_.Gleich(0.3, 3.0) * fs_);
            }
        }
        ++i_;
        return v * pegel_ * f;
    }

private:
    Zufall z_;
    Fading fading_;
    double fs_, pegel_ = 1;
    std::vector<std::vector<std::int16_t>> sendungen_;
    const std::vector<std::int16_t>* aktuell_ = nullptr;
    std::size_t pos_ = 0;
    std::int64_t i_ = 0, naechster_ = 0;
};

std::int16_t Saettigen(double v) {
    // Rounds to the nearest integer and clamps to the int16 range, so overloads clip instead of
    // wrapping.
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

}  // namespace

std::vector<std::string> BandbedingungenPruefen(const Bandbedingungen& b) {
    // Collects one German message per invalid field; an empty result means every checked field is
    // in range.
    std::vector<std::string> m;
    if (!Zwischen(b.snrDb, kMinSnrDb, kMaxSnrDb))
        m.push_back("Der Rauschabstand (SNR) muss zwischen " + Zahl(kMinSnrDb) + " und " + Zahl(kMaxSnrDb) +
                    " dB liegen.");
    // Only these widths are accepted; 0 switches the receiver filter off.
    if (b.filterHz != 0 && b.filterHz != 250 && b.filterHz != 500 && b.filterHz != 1000 && b.filterHz != 2400)
        m.push_back("Die Filterbreite muss 250, 500, 1000 oder 2400 Hz sein (0 = aus).");
    if (!Zwischen(b.qsbDopplerHz, kQsbLangsamHz, kQsbSchnellHz))
        m.push_back("Die QSB-Geschwindigkeit muss zwischen 0,1 und 1 Hz liegen.");
    if (!Zwischen(b.qsbTiefeProzent, 0, 100)) m.push_back("Die QSB-Tiefe muss zwischen 0 und 100 % liegen.");
    if (!Zwischen(b.qrnProMinute, 0, kMaxQrnProMinute))
        m.push_back("Die QRN-Rate muss zwischen 0 und " + Zahl(kMaxQrnProMinute) + " Krachern pro Minute liegen.");
    if (b.qrmStationen < 0 || b.qrmStationen > kMaxQrmStationen)
        m.push_back("Die Zahl der QRM-Stationen muss zwischen 0 und 3 liegen.");
    if (!Zwischen(b.chirpHz, -kMaxChirpHz, kMaxChirpHz))
        m.push_back("Der Chirp darf höchstens 100 Hz betragen.");
    if (!Zwischen(b.chirpMs, 20, 50)) m.push_back("Der Chirp muss sich in 20 bis 50 ms einschwingen.");
    if (!Zwischen(b.handJitterProzent, 0, kMaxJitterProzent))
        m.push_back("Das Zittern der Handtastung muss zwischen 0 und 50 % liegen.");
    if (!Zwischen(b.strichVerhaeltnis, 2.0, 4.5))
        m.push_back("Das Strich-Punkt-Verhältnis muss zwischen 2 und 4,5 liegen.");
    if (!Zwischen(b.abstandKuerzungProzent, 0, 50))
        m.push_back("Die Verkürzung der Abstände muss zwischen 0 und 50 % liegen.");
    return m;
}

const std::vector<std::string>& BandVorgaben() {
    // Names offered as presets; each must match a branch in BandVorgabe.
    static const std::vector<std::string> namen = {"Ruhiges Band", "Abends auf 40 m", "Contest", "DX mit QSB"};
    return namen;
}

std::optional<Bandbedingungen> BandVorgabe(std::string_view name) {
    // Starts from the defaults of Bandbedingungen, and each preset changes only the fields it
    // sets. An unknown name gives std::nullopt.
    Bandbedingungen b;
    if (name == "Ruhiges Band") {
        b.rauschen = true;
        b.snrDb = 20;
        b.filterHz = 500;
    } else if (name == "Abends auf 40 m") {
        b.rauschen = true;
        b.snrDb = 6;
        b.filterHz = 500;
        b.qsb = true;
        b.qsbDopplerHz = 0.2;
        b.qsbTiefeProzent = 60;
        b.qrn = true;
        b.qrnProMinute = 20;
        b.qrmStationen = 2;
    } else if (name == "Contest") {
        b.rauschen = true;
        b.snrDb = 10;
        b.filterHz = 500;
        b.qrmStationen = 3;
        b.hand = true;
        b.handJitterProzent = 5;
        b.abstandKuerzungProzent = 20;
    } else if (name == "DX mit QSB") {
        b.rauschen = true;
        b.snrDb = 3;
        b.filterHz = 250;
        b.qsb = true;
        b.qsbDopplerHz = 0.5;
        b.qsbTiefeProzent = 90;
        b.qrn = true;
        b.qrnProMinute = 6;
        b.qrmStationen = 1;
        b.chirp = true;
        b.chirpHz = 25;
        b.hand = true;
        b.handJitterProzent = 12;
        b.strichVerhaeltnis = 3.4;
    } else {
        return std::nullopt;
    }
    return b;
}

// All receiver state for one rendering. Verarbeiten must see the samples in order, since every
// generator and filter keeps its place between calls.
struct Empfaenger::Zustand {
    Zustand(const BandSignal& s, const Bandbedingungen& b, BandAnteil anteil)
        : rauschFilter(s.frequenz, b.filterHz != 0 ? b.filterHz : 2400, s.abtastrate),
          rauschZufall(b.seed, kRauschen),
          signal(anteil != BandAnteil::NurStoerungen),
          stoerung(anteil != BandAnteil::NurSignal) {
        const double fs = s.abtastrate;
        // Noise is always shaped like a receiver: by the chosen filter, else
        // by a 2400 Hz one. Its level is set by its power inside 500 Hz
        // around the tone, whatever the filter lets through.
        const double imFenster =
            rauschFilter.Anteil(s.frequenz - kSnrFensterHz / 2, s.frequenz + kSnrFensterHz / 2, fs);
        const double gesamt = rauschFilter.Anteil(0, fs / 2, fs);
        const double tonLeistung = kTonAmplitude * kTonAmplitude / 2;
        // sigma² · imFenster is the noise power inside the window. It is set to the tone power,
        // 32000²/2 = 5.12e8, divided by 10^(SNR/10): at 10 dB that power is 5.12e7. Without noise,
        // sigma stays 0.
        if (b.rauschen && imFenster > 0) sigma = std::sqrt(tonLeistung / std::pow(10.0, b.snrDb / 10) / imFenster);

        std::vector<int> belegt;
        stationen.reserve(static_cast<std::size_t>(std::max(0, b.qrmStationen)));
        // Stations share belegt, so each keeps away from the pitches of those built before it.
        for (int k = 0; k < b.qrmStationen; ++k) stationen.emplace_back(b.seed, k, s, belegt);

        // Headroom like an AGC: the loudest expected sum must fit 16 bits.
        // It depends on the settings only, so every part of a rendering has it.
        const double qsbTiefe = b.qsb ? b.qsbTiefeProzent / 100 : 0.0;
        // The others rarely peak together: they add as powers.
        double andere = std::pow(4 * sigma, 2) * gesamt;
        for (const auto& st : stationen) andere += std::pow(kTonAmplitude * st.pegel() * 1.6, 2);
        // With no noise or stations and a QSB depth of 60 %, the peak is 32000 · (0.4 + 1.5) =
        // 60800, so verstaerkung ≈ 0.526. With no QSB and no interference, the peak is 32000 and
        // the gain stays 1.
        const double spitze = kTonAmplitude * ((1 - qsbTiefe) + qsbTiefe * 2.5) + std::sqrt(andere);
        // Never above 1: quiet settings are not made louder.
        verstaerkung = std::min(1.0, 32000.0 / spitze);

        // Only the Fading constructor reads qsbZufall; Fading keeps its frequencies and phases,
        // not the generator.
        Zufall qsbZufall(b.seed, kQsb);
        if (b.qsb) qsb.emplace(qsbZufall, b.qsbDopplerHz, qsbTiefe, s.abtastrate);
        // A crash peaks at about the tone's amplitude behind the filter.
        if (b.qrn && gesamt > 0) krachen.emplace(b.seed, b.qrnProMinute, s.abtastrate, kTonAmplitude / std::sqrt(gesamt));
        if (b.filterHz != 0) filter.emplace(s.frequenz, b.filterHz, fs);
        rauschen = b.rauschen;
        // The noise filter runs whenever there is white noise or QRN, so the crashes are shaped
        // like the noise.
        rauschPfad = b.rauschen || b.qrn;
    }

    void Verarbeiten(std::uint8_t* daten, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            std::int16_t roh;
            // Samples are read and written through memcpy, so the byte buffer needs no int16
            // alignment.
            std::memcpy(&roh, daten + 2 * i, 2);
            // Every generator steps on every sample, whatever part is wanted,
            // so the parts of one seed belong together.
            double sig = roh;
            if (qsb) sig *= qsb->Schritt();
            double qrm = 0.0;
            for (auto& st : stationen) qrm += st.Schritt();
            double weiss = 0.0;
            if (rauschen) weiss = sigma * rauschZufall.Gauss();
            if (krachen) weiss += krachen->Schritt();

            double v = (signal ? sig : 0.0) + (stoerung ? qrm : 0.0);
            // Signal and stations pass the receiver filter, while noise and crashes pass
            // rauschFilter. Both filters share the centre, and they share the width when a filter
            // is set.
            if (filter) v = filter->Schritt(v);
            if (rauschPfad) {
                const double r = rauschFilter.Schritt(weiss);
                // The noise filter steps even when only the signal is wanted, so its state matches
                // the other parts of the same seed.
                if (stoerung) v += r;
            }
            // The fixed gain keeps the expected peak near 32000; rarer peaks clip in Saettigen.
            const std::int16_t aus = Saettigen(v * verstaerkung);
            std::memcpy(daten + 2 * i, &aus, 2);
        }
    }

    Empfangsfilter rauschFilter;
    Zufall rauschZufall;
    std::vector<Station> stationen;
    std::optional<Fading> qsb;
    std::optional<Krachen> krachen;
    std::optional<Empfangsfilter> filter;
    double sigma = 0.0, verstaerkung = 1.0;
    bool rauschen = false, rauschPfad = false, signal, stoerung;
};

Empfaenger::Empfaenger(const BandSignal& s, const Bandbedingungen& b, BandAnteil anteil) {
    // Any receiver effect needs the state; settings that touch only the transmitter do not.
    const bool empfang = b.rauschen || b.filterHz != 0 || b.qsb || b.qrn || b.qrmStationen > 0;
    // NurStoerungen needs the state even without effects, so that the signal is muted. With no
    // state, Verarbeiten leaves the samples as they are; a sample rate of 0 or less never builds
    // one.
    if (s.abtastrate > 0 && (empfang || anteil == BandAnteil::NurStoerungen))
        z_ = std::make_unique<Zustand>(s, b, anteil);
}

Empfaenger::~Empfaenger() = default;
Empfaenger::Empfaenger(Empfaenger&&) noexcept = default;
Empfaenger& Empfaenger::operator=(Empfaenger&&) noexcept = default;

void Empfaenger::Verarbeiten(std::uint8_t* samples, std::size_t bytes) {
    // Works on whole samples; an odd last byte is left alone.
    if (z_) z_->Verarbeiten(samples, bytes / 2);
}

void BandAnwenden(std::vector<std::uint8_t>& bild, const BandSignal& s, const Bandbedingungen& b,
                  BandAnteil anteil) {
    // An image with nothing after its header is left unchanged.
    if (bild.size() <= kKopfLaenge) return;
    // A fresh receiver on each call, so every call starts each generator from its seed.
    Empfaenger e(s, b, anteil);
    e.Verarbeiten(bild.data() + kKopfLaenge, bild.size() - kKopfLaenge);
}

namespace {

// Each character's first sample, from the first element's begin of each
// character (-1: none); see SenderRendern.
void AnfaengeFuellen(std::vector<std::uint64_t>& anfaenge, const std::vector<std::int64_t>& erstesElement,
                     std::uint64_t samples) {
    // Walks backwards, so a character without elements takes the start of the next character that
    // has one. For example, {-1, 100, -1, 400} with 1000 samples gives {0, 100, 400, 400}. Starts
    // are clamped to samples, and the first character always starts at 0.
    anfaenge.assign(erstesElement.size(), samples);
    std::uint64_t naechster = samples;
    for (std::size_t c = erstesElement.size(); c-- > 0;) {
        if (erstesElement[c] >= 0) naechster = static_cast<std::uint64_t>(erstesElement[c]);
        anfaenge[c] = std::min(naechster, samples);
    }
    if (!anfaenge.empty()) anfaenge[0] = 0;
}

}  // namespace

std::vector<std::uint8_t> SenderRendern(const Parameter& p, std::u32string_view grossText, const BandSignal& s,
                                        int buchstabenAbstand, const Bandbedingungen& b,
                                        std::vector<std::uint64_t>* zeichenAnfaenge) {
    std::vector<std::uint8_t> bild;
    // Cleared first, so a rendering that fails leaves no stale starts.
    if (zeichenAnfaenge) zeichenAnfaenge->clear();
    Tonpuffer puffer;
    // If the element buffers cannot be built, the image stays empty; afterwards the dot buffer's
    // size is the dot length in samples.
    if (!ElementeErzeugen(puffer, s.abtastrate, s.zpm, s.frequenz)) return bild;
    const std::int64_t l = static_cast<std::int64_t>(puffer.Punkt.size());
    const Layout layout(p, l, buchstabenAbstand);

    // Without transmitter effects the engine's own stream writes the image; the layout walk only
    // collects the character starts.
    if (!b.Sender()) {
        if (zeichenAnfaenge) {
            std::vector<std::int64_t> erstes(grossText.size(), -1);
            Layout::Lauf lauf(layout);
            for (std::size_t c = 0; c < grossText.size(); ++c)
                lauf.Zeichen(grossText[c], [&](std::uint64_t offset, bool) {
                    // Element offsets are byte offsets into the image; subtracting the header and
                    // halving gives sample indices.
                    if (erstes[c] < 0) erstes[c] = static_cast<std::int64_t>((offset - kKopfLaenge) / 2);
                });
            const std::uint64_t ende = lauf.Ende();
            AnfaengeFuellen(*zeichenAnfaenge, erstes, ende > kKopfLaenge ? (ende - kKopfLaenge) / 2 : 0);
        }
        const WavStrom strom(p, puffer, s.abtastrate, buchstabenAbstand);
        const std::uint64_t laenge = strom.Laenge(grossText);
        // A length of 0, or one above kMaxBildLaenge, gives an empty image.
        if (laenge == 0 || laenge > kMaxBildLaenge) return bild;
        bild.reserve(static_cast<std::size_t>(laenge));
        strom.Schreiben(grossText, laenge, [&](const std::uint8_t* d, std::size_t k) {
            bild.insert(bild.end(), d, d + k);
            return true;
        });
        return bild;
    }

    // The engine's walk gives each element's place; the character it
    // belongs to tells the kind of the gap before it.
    struct Element {
        double beginn;  // samples
        bool strich;
        std::int64_t zeichen;
    };
    std::vector<Element> elemente;
    Layout::Lauf lauf(layout);
    std::int64_t zeichen = 0;
    for (char32_t c : grossText) {
        lauf.Zeichen(c, [&](std::uint64_t offset, bool strich) {
            elemente.push_back({(static_cast<double>(offset) - kKopfLaenge) / 2, strich, zeichen});
        });
        ++zeichen;
    }
    const std::uint64_t ende = lauf.Ende();
    // An empty walk gives an empty image. Text with no elements gives a silent image of the walk's
    // length, with its header.
    if (ende == 0 || elemente.empty()) {
        if (ende == 0) return bild;
        bild.assign(static_cast<std::size_t>(ende), 0);
        WavKopfSchreiben(bild.data(), ende, s.abtastrate);
        if (zeichenAnfaenge)
            AnfaengeFuellen(*zeichenAnfaenge, std::vector<std::int64_t>(grossText.size(), -1), (ende - kKopfLaenge) / 2);
        return bild;
    }

    // Hand keying: new lengths and gaps, in order, from the ideal ones.
    Zufall z(b.seed, kHand);
    const double dit = static_cast<double>(l);
    // Scales a value by a factor drawn uniformly from 1 ± jitter. Each call draws once, so the
    // order of the calls below fixes the sequence for a seed.
    auto zittern = [&](double wert) {
        if (!b.hand) return wert;
        return wert * (1.0 + b.handJitterProzent / 100 * z.Gleich(-1.0, 1.0));
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> tasten;  // begin, length in samples
    tasten.reserve(elemente.size());
    double pos = elemente[0].beginn;
    for (std::size_t k = 0; k < elemente.size(); ++k) {
        // Ideal length used to recover each gap: the start of the next element minus this
        // element's ideal end.
        const double ideal = elemente[k].strich ? 3.0 * dit + 1 : dit;
        double laenge = ideal;
        // With hand keying a dash lasts strichVerhaeltnis dits, and both kinds of element get
        // jitter. No element is shorter than 0.3 dit.
        if (b.hand) laenge = zittern(elemente[k].strich ? b.strichVerhaeltnis * dit : dit);
        laenge = std::max(laenge, 0.3 * dit);
        tasten.emplace_back(static_cast<std::int64_t>(std::nearbyint(pos)),
                            static_cast<std::int64_t>(std::nearbyint(laenge)));
        if (k + 1 < elemente.size()) {
            // Without hand keying laenge equals ideal and the gap is unchanged, so pos follows the
            // engine's starts apart from rounding.
            double luecke = elemente[k + 1].beginn - (elemente[k].beginn + ideal);
            if (b.hand) {
                if (elemente[k + 1].zeichen != elemente[k].zeichen)
                    luecke = luecke * (1.0 - b.abstandKuerzungProzent / 100);
                luecke = zittern(luecke);
            }
            pos = pos + laenge + std::max(luecke, 0.3 * dit);
        }
    }
    // The silence that follows the last element in the engine's layout; it is kept after the
    // hand-keyed last element.
    const double schluss = (static_cast<double>(ende) - kKopfLaenge) / 2 -
                           (elemente.back().beginn + (elemente.back().strich ? 3.0 * dit + 1 : dit));
    const auto& letztes = tasten.back();
    const std::int64_t samples = letztes.first + letztes.second + std::max<std::int64_t>(0, std::llround(schluss));
    const std::uint64_t laenge = kKopfLaenge + 2 * static_cast<std::uint64_t>(samples);
    // An image over kMaxBildLaenge comes back empty.
    if (laenge > kMaxBildLaenge) return bild;
    bild.assign(static_cast<std::size_t>(laenge), 0);
    WavKopfSchreiben(bild.data(), laenge, s.abtastrate);
    if (zeichenAnfaenge) {
        std::vector<std::int64_t> erstes(grossText.size(), -1);
        // Walking backwards, the earliest element of each character writes last, so each character
        // gets its first key-down sample.
        for (std::size_t k = elemente.size(); k-- > 0;) erstes[static_cast<std::size_t>(elemente[k].zeichen)] = tasten[k].first;
        AnfaengeFuellen(*zeichenAnfaenge, erstes, static_cast<std::uint64_t>(samples));
    }

    // Tone: the engine's 200-sample ramps, or hard edges for key clicks;
    // chirp as a pitch offset that decays to under 1 % in the settling time.
    const double rampe = b.klicks ? 1.0 : 200.0;
    // Phase step per sample for the tone; the constant is 2π.
    const double schritt = s.frequenz * 6.28318530717958 / s.abtastrate;
    const double abweichung = b.chirp ? b.chirpHz * 6.28318530717958 / s.abtastrate : 0.0;
    // A per-sample factor of e^(−5/N) for a settling time of N samples. After N samples the offset
    // is e^−5 ≈ 0.7 % of its start; at 30 ms and 8000 Hz, N = 240.
    const double abklingen = b.chirp ? std::exp(-5.0 / (b.chirpMs / 1000 * s.abtastrate)) : 0.0;
    std::uint8_t* daten = bild.data() + kKopfLaenge;
    for (const auto& [beginn, dauer] : tasten) {
        // With clicks the phase starts at π/2 and the ramp is one sample long, so after a zero
        // first sample the tone jumps to near its peak.
        double phase = b.klicks ? kPi / 2 : 0.0;
        // Each element starts with the full chirp offset, which then decays.
        double chirp = abweichung;
        for (std::int64_t i = 0; i < dauer; ++i) {
            const std::int64_t ziel = beginn + i;
            // Samples outside the image are not written; an element reaching past the end is cut
            // there.
            if (ziel < 0 || ziel >= samples) break;
            // Linear ramps of rampe samples at both ends; an element shorter than two ramps never
            // reaches full level.
            const double a = std::min({static_cast<double>(i), static_cast<double>(dauer - 1 - i), rampe}) / rampe;
            const std::int16_t v = Saettigen(a * kTonAmplitude * std::sin(phase));
            std::memcpy(daten + 2 * ziel, &v, 2);
            phase = phase + schritt + chirp;
            chirp = chirp * abklingen;
        }
    }
    return bild;
}

std::vector<std::uint8_t> BandRendern(const Parameter& p, std::u32string_view grossText, const BandSignal& s,
                                      int buchstabenAbstand, const Bandbedingungen& b, BandAnteil anteil) {
    // Builds the transmitter image first, then applies the band conditions to its samples in
    // place.
    std::vector<std::uint8_t> bild = SenderRendern(p, grossText, s, buchstabenAbstand, b);
    BandAnwenden(bild, s, b, anteil);
    return bild;
}

}  // namespace tastolin
