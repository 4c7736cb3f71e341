/*
 * Checks what the band conditions do to rendered Morse images: in-band noise level, fading speed,
 * seed determinism, hand-keying timing, chirp and clicks, interfering stations, input checks,
 * presets, and that chunked processing matches whole-image processing. Test images go through
 * BandAnwenden, BandRendern or SenderRendern, or an Empfaenger. The helpers then decode the sample
 * bytes after the WAV header and measure them. Spektrum with Fft gives Welch power spectra,
 * LeistungZwischen sums them over a frequency range, and Tastungen finds key-down runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "engine/Bandbedingungen.h"
#include "engine/WavBild.h"

using namespace tastolin;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Decodes the 16-bit samples after the header into doubles; the image must hold at least
// kKopfLaenge bytes, and an odd trailing byte is dropped by the division.
std::vector<double> Samples(const std::vector<std::uint8_t>& bild) {
    std::vector<double> r((bild.size() - kKopfLaenge) / 2);
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::int16_t v;
        std::memcpy(&v, bild.data() + kKopfLaenge + 2 * i, 2);
        r[i] = v;
    }
    return r;
}

// A long key-down tone as the engine renders it: full amplitude 32000.
std::vector<std::uint8_t> Dauerton(int rate, int frequenz, double sekunden) {
    // The sample count truncates rate × seconds, e.g. 8000 × 12.0 gives 96000 samples.
    const auto n = static_cast<std::size_t>(rate * sekunden);
    std::vector<std::uint8_t> bild(kKopfLaenge + 2 * n);
    WavKopfSchreiben(bild.data(), bild.size(), rate);
    for (std::size_t i = 0; i < n; ++i) {
        // The product starts with 2 * kPi, so the whole phase is computed in double before lrint
        // rounds to the nearest integer.
        const auto v = static_cast<std::int16_t>(std::lrint(32000 * std::sin(2 * kPi * frequenz * i / rate)));
        std::memcpy(bild.data() + kKopfLaenge + 2 * i, &v, 2);
    }
    return bild;
}

// In-place iterative radix-2 transform; n must be a power of two, as 4096 and 1024 are in the
// callers.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal permutation: j holds the bit-reversed i, advanced by carrying from the top bit
    // down; swapping only when i < j moves each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // Twiddle step e^(-2πi/len) for this stage, the forward-transform sign.
        const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                // Butterfly: the lower half gets u + v and the upper half u − v, with wk advanced
                // one step per k.
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Welch: averaged Hann-windowed periodograms, one-sided, arbitrary scale.
std::vector<double> Spektrum(const std::vector<double>& x, std::size_t n) {
    // Bins 0 to n/2, DC to Nyquist; a signal shorter than n yields no segment and an all-zero
    // spectrum.
    std::vector<double> p(n / 2 + 1, 0.0);
    std::vector<std::complex<double>> a(n);
    // Segments overlap by half, as start advances by n/2.
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        for (std::size_t i = 0; i < n; ++i) a[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * kPi * i / n));
        Fft(a);
        // Power is summed over segments, not averaged, so only ratios between spectra of equal
        // length and n mean anything, as in the SNR check.
        for (std::size_t k = 0; k <= n / 2; ++k) p[k] += std::norm(a[k]);
    }
    return p;
}

// Bin k lies at k·fs/n; at 8000 Sps and n = 4096 the spacing is about 1.95 Hz, so 450..950 Hz
// takes bins 231 to 486, bounds inclusive.
double LeistungZwischen(const std::vector<double>& p, double fs, std::size_t n, double von, double bis) {
    double s = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * fs / static_cast<double>(n);
        if (f >= von && f <= bis) s += p[k];
    }
    return s;
}

}  // namespace

TEST(Bandbedingungen, SnrIn500HzUmDenTonGemessen) {
    constexpr int kRate = 8000, kTon = 700;
    constexpr std::size_t kFft = 4096;
    const auto ton = Dauerton(kRate, kTon, 12.0);
    for (int filter : {0, 250, 500, 2400}) {
        for (double snr : {-10.0, 0.0, 10.0, 20.0, 30.0}) {
            SCOPED_TRACE("Filter " + std::to_string(filter) + " Hz, SNR " + std::to_string(snr) + " dB");
            Bandbedingungen b;
            b.rauschen = true;
            b.snrDb = snr;
            b.filterHz = filter;
            b.seed = 7;
            const BandSignal s{kRate, kTon, 100};
            // Three copies of one tone, since BandAnwenden changes the image in place: signal
            // alone, disturbances alone, and both together.
            auto nurTon = ton, nurRauschen = ton, alles = ton;
            BandAnwenden(nurTon, s, b, BandAnteil::NurSignal);
            BandAnwenden(nurRauschen, s, b, BandAnteil::NurStoerungen);
            BandAnwenden(alles, s, b);
            // Skip the filter's settling at the start.
            auto t = Samples(nurTon), r = Samples(nurRauschen);
            // Drops kRate samples, the first second.
            t.erase(t.begin(), t.begin() + kRate);
            r.erase(r.begin(), r.begin() + kRate);
            const double pt = LeistungZwischen(Spektrum(t, kFft), kRate, kFft, kTon - 250, kTon + 250);
            const double pr = LeistungZwischen(Spektrum(r, kFft), kRate, kFft, kTon - 250, kTon + 250);
            // Power ratio in the 500 Hz window in dB; e.g. a set SNR of 10 dB needs pt/pr between
            // about 8.9 and 11.2.
            EXPECT_NEAR(10 * std::log10(pt / pr), snr, 0.5);

            // The parts add up to what is heard.
            const auto a = Samples(alles), st = Samples(nurTon), sr = Samples(nurRauschen);
            int abweichend = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (std::abs(a[i] - st[i] - sr[i]) > 1.0) ++abweichend;
            // With 96000 samples this tolerates 9 samples where the sum of the parts misses the
            // mix by more than 1, which allows each part to be rounded separately to int16.
            EXPECT_LE(abweichend, static_cast<int>(a.size() / 10000));
        }
    }
}

TEST(Bandbedingungen, QsbSchwanktInnerhalbDerDopplerBreite) {
    constexpr int kRate = 8000, kTon = 700;
    // 700 Hz × 50 ms = 35 periods exactly, so the RMS of an unfaded tone is the same in every
    // block.
    constexpr std::size_t kBlock = 400;  // 50 ms, a whole number of tone periods
    const auto ton = Dauerton(kRate, kTon, 400.0);
    // RMS per 50 ms block, an envelope sampled at 20 Hz.
    auto Huelle = [&](const std::vector<std::uint8_t>& bild) {
        const auto x = Samples(bild);
        std::vector<double> h;
        for (std::size_t i = 0; i + kBlock <= x.size(); i += kBlock) {
            double s = 0;
            for (std::size_t k = 0; k < kBlock; ++k) s += x[i + k] * x[i + k];
            h.push_back(std::sqrt(s / kBlock));
        }
        return h;
    };
    // Standard deviation over mean, scale-free.
    auto Streuung = [](const std::vector<double>& h) {
        double m = 0, q = 0;
        for (double v : h) m += v;
        m /= static_cast<double>(h.size());
        for (double v : h) q += (v - m) * (v - m);
        return std::sqrt(q / static_cast<double>(h.size())) / m;
    };

    for (double doppler : {0.1, 0.3, 1.0}) {
        SCOPED_TRACE("Doppler " + std::to_string(doppler) + " Hz");
        Bandbedingungen b;
        b.qsb = true;
        b.qsbDopplerHz = doppler;
        b.qsbTiefeProzent = 100;
        b.seed = 3;
        auto bild = ton;
        BandAnwenden(bild, {kRate, kTon, 100}, b);
        auto h = Huelle(bild);
        EXPECT_GT(Streuung(h), 0.3);
        double m = 0;
        for (double v : h) m += v;
        m /= static_cast<double>(h.size());
        // Removing the mean keeps the DC bin from swamping the fading spectrum.
        for (double& v : h) v -= m;
        // 400 s give 8000 envelope points; 1024-point segments at a step of 512 make 14 segments,
        // with a bin spacing of 20/1024 ≈ 0.02 Hz.
        constexpr std::size_t kN = 1024;  // envelope at 20 Hz: 51 s segments
        const auto p = Spektrum(h, kN);
        const double hr = 1000.0 / 50.0;
        const double gesamt = LeistungZwischen(p, hr, kN, 0, hr / 2);
        // Over 90 % of the fading power must lie below twice the Doppler rate, e.g. below 0.2 Hz
        // for 0.1 Hz, and under 5 % above three times it.
        EXPECT_GT(LeistungZwischen(p, hr, kN, 0, 2 * doppler) / gesamt, 0.9);
        EXPECT_LT(LeistungZwischen(p, hr, kN, 3 * doppler, hr / 2) / gesamt, 0.05);
    }

    // Off: the envelope stays flat.
    Bandbedingungen aus;
    aus.qsbDopplerHz = 1.0;
    // qsb stays false here, so only the filter works and the envelope should be flat.
    aus.filterHz = 500;  // something else on, so the image is processed
    auto bild = ton;
    BandAnwenden(bild, {kRate, kTon, 100}, aus);
    auto h = Huelle(bild);
    h.erase(h.begin());  // filter settling
    EXPECT_LT(Streuung(h), 0.001);
}

TEST(Bandbedingungen, GleicherSeedGleicheBytesAndererSeedAndere) {
    auto b = *BandVorgabe("DX mit QSB");
    b.klicks = true;
    b.qrmStationen = 3;
    b.qrnProMinute = 120;
    const BandSignal s{11025, 650, 90};
    const std::u32string text = U"CQ DE DL1ABC PSE K";
    const Parameter& p = ParameterFuer(Variante::Hauptfenster);
    b.seed = 42;
    const auto a1 = BandRendern(p, text, s, 10, b);
    const auto a2 = BandRendern(p, text, s, 10, b);
    ASSERT_GT(a1.size(), kKopfLaenge);
    EXPECT_EQ(a1, a2);
    b.seed = 43;
    const auto c = BandRendern(p, text, s, 10, b);
    EXPECT_NE(a1, c);
    // A valid WAV header with the image's own length.
    std::uint32_t daten;
    // Offset 40 holds the data chunk size of a 44-byte WAV header; it must equal the bytes after
    // the header.
    std::memcpy(&daten, a1.data() + 40, 4);
    EXPECT_EQ(daten, a1.size() - kKopfLaenge);
}

TEST(Bandbedingungen, OhneEffekteDasBildDerEngine) {
    const std::u32string text = U"PARIS DE DL1ABC 73";
    for (Variante v : {Variante::Hauptfenster, Variante::Koch, Variante::TrainerA}) {
        for (int rate : {8000, 11025, 22050, 44100}) {
            Morsegenerator g(v);
            g.Abtastrate = rate;
            g.BuchstabenAbstand = 20;
            ElementeErzeugen(g.Puffer, rate, 120, 600);
            std::u32string t = text;
            g.WavAusText(t);
            const Bandbedingungen aus;
            // The BandSignal takes the same rate, pitch and speed as the elements built above, and
            // the gap argument 20 matches BuchstabenAbstand, so without effects both paths must
            // give identical bytes.
            EXPECT_EQ(BandRendern(g.parameter(), Gross(t), {rate, 600, 120}, 20, aus), g.WavBild);
        }
    }
}

namespace {
// Key-down runs (begin, length) in samples: silence of 40 samples ends a run.
std::vector<std::pair<std::size_t, std::size_t>> Tastungen(const std::vector<double>& x) {
    std::vector<std::pair<std::size_t, std::size_t>> r;
    // still starts at 1000 so the first nonzero sample opens a run; letzte of zero means no run
    // has been seen yet.
    std::size_t still = 1000, beginn = 0, letzte = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != 0) {
            // Only 40 or more zero samples in a row close a run, so the zero samples inside a sine
            // wave do not split a tone.
            if (still >= 40) {
                if (letzte) r.emplace_back(beginn, letzte - beginn + 1);
                beginn = i;
            }
            letzte = i;
            still = 0;
        } else {
            ++still;
        }
    }
    if (letzte) r.emplace_back(beginn, letzte - beginn + 1);
    return r;
}
}  // namespace

TEST(Bandbedingungen, HandtastungVerhaeltnisUndAbstaende) {
    const Parameter& p = ParameterFuer(Variante::Hauptfenster);
    // At 8000 Sps the dit is 800 samples (100 ms).
    const BandSignal s{8000, 700, 50};  // dit 800 samples
    Bandbedingungen b;
    b.hand = true;
    b.handJitterProzent = 0;
    b.strichVerhaeltnis = 4.0;
    b.abstandKuerzungProzent = 50;
    // "TE T" keys a dah, a dit, then after a word gap a dah: three runs.
    const auto runs = Tastungen(Samples(SenderRendern(p, U"TE T", s, 10, b)));
    ASSERT_EQ(runs.size(), 3u);
    // Ratio 4.0 makes the dah 4 × 800 = 3200 samples.
    EXPECT_NEAR(static_cast<double>(runs[0].second), 3200, 2);  // dah at 4 : 1
    EXPECT_NEAR(static_cast<double>(runs[1].second), 800, 2);
    // The main window's character gap of 4 dits and word gap of 10, both halved.
    EXPECT_NEAR(static_cast<double>(runs[1].first - (runs[0].first + runs[0].second)), 1600, 4);
    EXPECT_NEAR(static_cast<double>(runs[2].first - (runs[1].first + runs[1].second)), 4000, 4);

    // Jitter moves lengths within the set percentage.
    b.handJitterProzent = 20;
    b.strichVerhaeltnis = 3.0;
    b.abstandKuerzungProzent = 0;
    const auto zitternd = Tastungen(Samples(SenderRendern(p, U"EEEEEEEEEE", s, 10, b)));
    ASSERT_EQ(zitternd.size(), 10u);
    bool verschieden = false;
    for (const auto& [beginn, laenge] : zitternd) {
        // ±20 % of 800 gives 640 to 960 samples, with 2 samples of slack for the edges Tastungen
        // sees.
        EXPECT_GE(static_cast<double>(laenge), 800 * 0.8 - 2);
        EXPECT_LE(static_cast<double>(laenge), 800 * 1.2 + 2);
        // At least one dit must differ from 800 by more than 10 samples, so the jitter is really
        // applied.
        verschieden = verschieden || std::abs(static_cast<double>(laenge) - 800) > 10;
    }
    EXPECT_TRUE(verschieden);
}

TEST(Bandbedingungen, ChirpSchwingtEinUndKlicksHabenHarteFlanken) {
    const Parameter& p = ParameterFuer(Variante::Hauptfenster);
    const BandSignal s{44100, 700, 40};  // dah of 450 ms
    // Counts sign changes between samples von and bis.
    auto Nulldurchgaenge = [](const std::vector<double>& x, std::size_t von, std::size_t bis) {
        int n = 0;
        for (std::size_t i = von + 1; i < bis; ++i)
            if ((x[i - 1] < 0) != (x[i] < 0)) ++n;
        return n;
    };
    // Index of the nth sign change, or −1 if there are fewer.
    auto Durchgang = [](const std::vector<double>& x, int nummer) {
        int n = 0;
        for (std::size_t i = 1; i < x.size(); ++i)
            if ((x[i - 1] < 0) != (x[i] < 0) && ++n == nummer) return static_cast<double>(i);
        return -1.0;
    };
    Bandbedingungen b;
    b.chirp = true;
    b.chirpMs = 20;
    const auto ohne = Samples(SenderRendern(p, U"T", s, 10, Bandbedingungen{}));
    b.chirpHz = 100;
    const auto hoch = Samples(SenderRendern(p, U"T", s, 10, b));
    b.chirpHz = -100;
    const auto tief = Samples(SenderRendern(p, U"T", s, 10, b));
    // 100 Hz decaying in 4 ms add about a third of a period by the tenth
    // zero crossing (7 ms): 20 samples at 44100 Sps.
    EXPECT_LT(Durchgang(hoch, 10), Durchgang(ohne, 10) - 12);
    EXPECT_GT(Durchgang(tief, 10), Durchgang(ohne, 10) + 12);
    // Settled after 20 ms: the pitch is the tone's.
    for (const auto* x : {&hoch, &tief}) EXPECT_NEAR(Nulldurchgaenge(*x, 1323, 1323 + 4410), 140, 1);

    Bandbedingungen k;
    k.klicks = true;
    const auto y = Samples(SenderRendern(p, U"T", s, 10, k));
    // Sample 1 at full level shows an unshaped edge; the default shaped edge keeps it under 200.
    EXPECT_GT(std::abs(y[1]), 30000);  // full amplitude at once
    const Bandbedingungen sanft;
    const auto z = Samples(SenderRendern(p, U"T", s, 10, sanft));
    EXPECT_LT(std::abs(z[1]), 200);
}

TEST(Bandbedingungen, QrmSendetAufAnderenTonhoehen) {
    constexpr int kRate = 8000, kTon = 700;
    // Sixty seconds of zero samples, so every bit of power comes from the interfering stations.
    std::vector<std::uint8_t> still(kKopfLaenge + 2 * kRate * 60, 0);
    WavKopfSchreiben(still.data(), still.size(), kRate);
    Bandbedingungen b;
    b.qrmStationen = 3;
    b.seed = 5;
    BandAnwenden(still, {kRate, kTon, 100}, b);
    const auto p = Spektrum(Samples(still), 4096);
    const double gesamt = LeistungZwischen(p, kRate, 4096, 0, 4000);
    EXPECT_GT(gesamt, 0);
    // Over 90 % of the power must lie 40 to 320 Hz off the tone on either side, none on the tone
    // itself.
    EXPECT_GT(LeistungZwischen(p, kRate, 4096, kTon - 320, kTon - 40) +
                  LeistungZwischen(p, kRate, 4096, kTon + 40, kTon + 320),
              0.9 * gesamt);
}

TEST(Bandbedingungen, FalscheWerteWerdenAbgelehnt) {
    struct Fall {
        const char* name;
        // Captureless lambdas convert to this function pointer.
        void (*setzen)(Bandbedingungen&);
        const char* wort;
    };
    const Fall faelle[] = {
        {"SNR zu klein", [](Bandbedingungen& b) { b.snrDb = -21; }, "Rauschabstand"},
        {"SNR zu groß", [](Bandbedingungen& b) { b.snrDb = 41; }, "Rauschabstand"},
        {"SNR NaN", [](Bandbedingungen& b) { b.snrDb = std::nan(""); }, "Rauschabstand"},
        {"Filter", [](Bandbedingungen& b) { b.filterHz = 300; }, "Filterbreite"},
        {"QSB zu langsam", [](Bandbedingungen& b) { b.qsbDopplerHz = 0.05; }, "QSB-Geschwindigkeit"},
        {"QSB zu schnell", [](Bandbedingungen& b) { b.qsbDopplerHz = 1.5; }, "QSB-Geschwindigkeit"},
        {"QSB-Tiefe", [](Bandbedingungen& b) { b.qsbTiefeProzent = 101; }, "QSB-Tiefe"},
        {"QRN negativ", [](Bandbedingungen& b) { b.qrnProMinute = -1; }, "QRN-Rate"},
        {"QRN unendlich", [](Bandbedingungen& b) { b.qrnProMinute = INFINITY; }, "QRN-Rate"},
        {"QRM vier", [](Bandbedingungen& b) { b.qrmStationen = 4; }, "QRM-Stationen"},
        {"QRM negativ", [](Bandbedingungen& b) { b.qrmStationen = -1; }, "QRM-Stationen"},
        {"Chirp", [](Bandbedingungen& b) { b.chirpHz = 101; }, "Chirp"},
        {"Chirp-Zeit", [](Bandbedingungen& b) { b.chirpMs = 10; }, "einschwingen"},
        {"Zittern", [](Bandbedingungen& b) { b.handJitterProzent = 51; }, "Zittern"},
        {"Verhältnis", [](Bandbedingungen& b) { b.strichVerhaeltnis = 1.5; }, "Verhältnis"},
        {"Verkürzung", [](Bandbedingungen& b) { b.abstandKuerzungProzent = -5; }, "Verkürzung"},
    };
    // Defaults must pass with no message; each case breaks one field and expects exactly one
    // message naming it.
    EXPECT_TRUE(BandbedingungenPruefen(Bandbedingungen{}).empty());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Bandbedingungen b;
        f.setzen(b);
        const auto m = BandbedingungenPruefen(b);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_NE(m[0].find(f.wort), std::string::npos) << m[0];
    }
}

TEST(Bandbedingungen, VorgabenSindGueltigUndVerschieden) {
    ASSERT_EQ(BandVorgaben().size(), 4u);
    std::vector<std::vector<std::uint8_t>> bilder;
    for (const auto& name : BandVorgaben()) {
        SCOPED_TRACE(name);
        const auto b = BandVorgabe(name);
        ASSERT_TRUE(b.has_value());
        EXPECT_TRUE(BandbedingungenPruefen(*b).empty());
        EXPECT_TRUE(b->rauschen);
        // Every preset renders the same text with the same signal, so differences come from the
        // preset alone.
        bilder.push_back(BandRendern(ParameterFuer(Variante::Koch), U"VVV TEST", {8000, 700, 100}, 10, *b));
    }
    // Each image is compared only with the first one.
    for (std::size_t i = 1; i < bilder.size(); ++i) EXPECT_NE(bilder[i], bilder[0]);
    EXPECT_FALSE(BandVorgabe("Sturm").has_value());
    EXPECT_FALSE(BandVorgabe("").has_value());
}

TEST(Bandbedingungen, StueckweiseWieAmStueck) {
    auto b = *BandVorgabe("Abends auf 40 m");
    b.qrmStationen = 3;
    b.seed = 9;
    const BandSignal s{11025, 700, 100};
    const auto sauber = SenderRendern(ParameterFuer(Variante::Koch), U"KMRSU AEPTL", s, 10, b);
    auto ganz = sauber;
    BandAnwenden(ganz, s, b);
    // Pieces of uneven sizes, as a stream or a trainer's characters come.
    auto stuecke = sauber;
    Empfaenger e(s, b);
    ASSERT_TRUE(e.Aktiv());
    std::size_t pos = kKopfLaenge;
    for (std::size_t groesse : {2u, 130u, 4096u, 64u, 1000002u}) {
        const std::size_t n = std::min(groesse, stuecke.size() - pos);
        e.Verarbeiten(stuecke.data() + pos, n);
        pos += n;
    }
    e.Verarbeiten(stuecke.data() + pos, stuecke.size() - pos);
    // Chunked and whole processing must give the same bytes, so the receiver's state carries
    // across calls.
    EXPECT_EQ(stuecke, ganz);
    // Default conditions make the receiver inactive.
    EXPECT_FALSE(Empfaenger(s, Bandbedingungen{}).Aktiv());
}
