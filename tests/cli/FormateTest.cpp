// Sound formats by extension, read back with libsndfile: FLAC sample for
// sample the WAV, the lossy ones as long as the WAV within one codec frame,
// tags present; failures leave nothing behind.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "CliAufruf.h"
#include "kern/Tonformate.h"

using namespace tastolin;
using namespace cli_test;

namespace {

// Holds what libsndfile reports for a file: its SF_INFO, the samples as 16-bit values, and the
// title and artist tags, left empty when absent.
struct Gelesen {
    SF_INFO info{};
    std::vector<short> samples;
    std::string titel, kuenstler;
};

// A failed open records a test failure and returns an empty result, so the caller's checks fail
// instead of crashing.
Gelesen Einlesen(const fs::path& p) {
    Gelesen g;
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &g.info);
    EXPECT_NE(f, nullptr) << p << ": " << sf_strerror(nullptr);
    if (!f) return g;
    g.samples.resize(static_cast<std::size_t>(g.info.frames * g.info.channels));
    // The vector is cut to the count sf_readf_short returns, which can be below the header's frame
    // count; that count is in frames, which equals samples for the mono files read here.
    g.samples.resize(static_cast<std::size_t>(sf_readf_short(f, g.samples.data(), g.info.frames)));
    if (const char* t = sf_get_string(f, SF_STR_TITLE)) g.titel = t;
    if (const char* k = sf_get_string(f, SF_STR_ARTIST)) g.kuenstler = k;
    sf_close(f);
    return g;
}

}  // namespace

// The format comes from the extension of the last path part, ignoring case; no extension or an
// unknown one means WAV, .oga counts as Ogg, and a dot in a folder name is ignored.
TEST(CliFormat, NachEndung) {
    struct Fall {
        const char* name;
        Tonformat f;
    } faelle[] = {
        {"a.wav", Tonformat::Wav},   {"a.WAV", Tonformat::Wav},     {"a", Tonformat::Wav},
        {"a.raw", Tonformat::Wav},   {"x.mp3/a", Tonformat::Wav},   {"a.flac", Tonformat::Flac},
        {"a.FLAC", Tonformat::Flac}, {"a.ogg", Tonformat::Ogg},     {"a.opus", Tonformat::Opus},
        {"b.Mp3", Tonformat::Mp3},   {"c.d/a.oga", Tonformat::Ogg},
    };
    for (const auto& f : faelle) EXPECT_EQ(TonformatFuer(f.name), f.f) << f.name;
    // Codec rates: lossless keeps, Opus the next of its own rates, MP3 and
    // Vorbis 22050.
    EXPECT_EQ(Zielrate(Tonformat::Flac, 8000), 8000);
    EXPECT_EQ(Zielrate(Tonformat::Flac, 44100), 44100);
    EXPECT_EQ(Zielrate(Tonformat::Opus, 8000), 8000);
    EXPECT_EQ(Zielrate(Tonformat::Opus, 11025), 12000);
    EXPECT_EQ(Zielrate(Tonformat::Opus, 22050), 24000);
    EXPECT_EQ(Zielrate(Tonformat::Opus, 44100), 48000);
    EXPECT_EQ(Zielrate(Tonformat::Mp3, 8000), 22050);
    EXPECT_EQ(Zielrate(Tonformat::Mp3, 44100), 22050);
    EXPECT_EQ(Zielrate(Tonformat::Ogg, 11025), 22050);
}

// For each WAV rate the same text is written as WAV and in each codec, then read back and compared
// with the WAV.
TEST(CliFormat, GeschriebenUndZurueckgelesen) {
    Ordner ordner("tastolin_formate");
    struct Fall {
        const char* endung;
        int major, subtyp;
        int rahmen;  // tolerance: one codec frame, in frames at 48000 (Opus: 20 ms)
    } faelle[] = {
        {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_16, 0},
        {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 2048},
        {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, 960},
        {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 1152},
    };
    for (int rate : {8000, 11025, 22050, 44100}) {
        const std::string gemeinsam = "--window koch --speed 60 --rate " + std::to_string(rate);
        const fs::path wav = ordner() / "ref.wav";
        ASSERT_EQ(Starten(gemeinsam + " -o " + wav.string() + " CQ CQ DE DL1ABC K").rc, 0);
        const Gelesen referenz = Einlesen(wav);
        ASSERT_EQ(referenz.info.samplerate, rate);
        // The WAV path stays as it was: no tags, the plain image.
        EXPECT_EQ(Lesen(wav).size(), 44 + referenz.samples.size() * 2);
        for (const auto& f : faelle) {
            const fs::path ziel = ordner() / (std::string("cq.") + f.endung);
            const auto r = Starten(gemeinsam + " -o " + ziel.string() + " CQ CQ DE DL1ABC K");
            ASSERT_EQ(r.rc, 0) << f.endung << r.fehler;
            const Gelesen g = Einlesen(ziel);
            EXPECT_EQ(g.info.format & SF_FORMAT_TYPEMASK, f.major) << f.endung;
            EXPECT_EQ(g.info.format & SF_FORMAT_SUBMASK, f.subtyp) << f.endung;
            EXPECT_EQ(g.info.channels, 1);
            // The expected rate comes from Zielrate, e.g. Opus at 11025 gives 12000 and MP3 at
            // 8000 gives 22050.
            const int zielrate = Zielrate(TonformatFuer(ziel), rate);
            EXPECT_EQ(g.info.samplerate, zielrate) << f.endung;
            EXPECT_EQ(g.titel, "cq") << f.endung;
            EXPECT_EQ(g.kuenstler, "Tastolin") << f.endung;
            if (f.rahmen == 0) {
                EXPECT_EQ(g.samples, referenz.samples) << f.endung << " " << rate;
                continue;
            }
            // Only FLAC must match sample for sample; for lossy codecs the expected length is the
            // WAV's scaled by zielrate/rate, e.g. MP3 from 8000 Hz multiplies by 22050/8000, about
            // 2.76. Opus's 960 frames at 48 kHz are scaled to its rate, 240 samples at 12000 Hz;
            // the others keep their frame size as given.
            const double soll = static_cast<double>(referenz.samples.size()) * zielrate / rate;
            const int toleranz = f.subtyp == SF_FORMAT_OPUS ? f.rahmen * zielrate / 48000 : f.rahmen;
            EXPECT_NEAR(static_cast<double>(g.samples.size()), soll, toleranz) << f.endung << " " << rate;
            // Still the tone: the loudest sample near the image's peak.
            short spitze = 0;
            for (short s : g.samples) spitze = std::max<short>(spitze, static_cast<short>(std::abs(s)));
            // A peak above 20000 shows the codec kept the tone at nearly full level.
            EXPECT_GT(spitze, 20000) << f.endung;
            EXPECT_LE(spitze, 32767);
        }
        // Emptying the folder between rates keeps one rate's files from being read for the next.
        fs::remove_all(ordner());
        fs::create_directories(ordner());
    }
}

TEST(CliFormat, LektionTraegtIhrenNamen) {
    Ordner ordner("tastolin_formattitel");
    const fs::path ziel = ordner() / "uebung.opus";
    const auto r = Starten("--lesson koch:L03 --groups 2 -o " + ziel.string());
    ASSERT_EQ(r.rc, 0) << r.fehler;
    const Gelesen g = Einlesen(ziel);
    EXPECT_EQ(g.titel, "L03: KMUR");
    EXPECT_EQ(g.kuenstler, "Tastolin");
    EXPECT_TRUE(fs::exists(ordner() / "uebung.txt"));
}

// Every codec must fail with exit 1 for a missing parent folder and for a folder already at the
// target name; at the end only the four folders exist, so nothing partial or temporary is left.
TEST(CliFormat, FehlerHinterlassenNichts) {
    Ordner ordner("tastolin_formatfehler");
    for (const char* endung : {"flac", "ogg", "opus", "mp3"}) {
        const auto r = Starten("-o " + (ordner() / "fehlt" / (std::string("x.") + endung)).string() + " E");
        EXPECT_EQ(r.rc, 1) << endung;
        EXPECT_NE(r.fehler.find("nicht schreiben"), std::string::npos) << r.fehler;
        // A folder as target is refused, not replaced.
        fs::create_directories(ordner() / (std::string("ordner.") + endung));
        EXPECT_EQ(Starten("-o " + (ordner() / (std::string("ordner.") + endung)).string() + " E").rc, 1);
    }
    EXPECT_EQ(ordner.Dateien(), (std::vector<std::string>{"ordner.flac", "ordner.mp3", "ordner.ogg", "ordner.opus"}));
}
