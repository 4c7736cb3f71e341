// The output stream without a sound server: where the mixer places images
// and voices, what a stop leaves, and an output thread whose server fails
// or hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "common/Klang.h"
#include "common/Tonausgabe.h"
#include "common/Tonmischer.h"

namespace tastolin {
namespace {

using Samples = Tonmischer::Samples;

Samples Ton(std::size_t n, std::int16_t wert = 1000) { return Samples(n, wert); }

Samples Mischen(Tonmischer& m, std::int64_t n) {
    Samples s(static_cast<std::size_t>(n));
    m.Mischen(s.data(), n);
    return s;
}

TEST(Tonmischer, BilderFolgenOhneLueckeUndBeginnenAufLeeremStromSofort) {
    Tonmischer m;
    Mischen(m, 1000);
    const Klangmarke a = m.BildAnhaengen(Ton(300), kAusgabeRate, 300);
    const Klangmarke b = m.BildAnhaengen(Ton(200, 2000), kAusgabeRate, 200);
    EXPECT_EQ(a.anfang, 1000);  // the next frame mixed
    EXPECT_EQ(a.ende, 1300);
    EXPECT_EQ(b.anfang, 1300);
    EXPECT_EQ(b.ende, 1500);
    const Samples s = Mischen(m, 600);
    EXPECT_EQ(s[0], 1000);
    EXPECT_EQ(s[299], 1000);
    EXPECT_EQ(s[300], 2000);
    EXPECT_EQ(s[499], 2000);
    EXPECT_EQ(s[500], 0);
    // Idle again: the next image starts with the next block.
    EXPECT_EQ(m.BildAnhaengen(Ton(10), kAusgabeRate, 10).anfang, 1600);
}

// Images of one rate sit where their frames would sit in one long image, so
// rounding never adds up over a run; a new rate starts where the run ended.
TEST(Tonmischer, FolgenEinerRateRundenNichtAuf) {
    struct Fall {
        int rate;
        std::int64_t frames;
    };
    for (const Fall f : {Fall{8000, 123}, Fall{11025, 77}, Fall{22050, 101}, Fall{44100, 55}}) {
        Tonmischer m;
        std::int64_t ende = 0;
        for (int k = 0; k < 200; ++k) {
            const std::int64_t soll = AusgabeFrames(std::int64_t{k} * f.frames, f.rate);
            const std::int64_t laenge = AusgabeFrames(f.frames, f.rate);
            const Klangmarke mk = m.BildAnhaengen(Ton(static_cast<std::size_t>(laenge)), f.rate, f.frames);
            ASSERT_EQ(mk.anfang, soll) << f.rate << " Stück " << k;
            ende = mk.ende;
        }
        EXPECT_EQ(ende, AusgabeFrames(200 * f.frames, f.rate));
        const Klangmarke neu = m.BildAnhaengen(Ton(10), f.rate == 8000 ? 22050 : 8000, 10);
        EXPECT_EQ(neu.anfang, ende);
    }
}

TEST(Tonmischer, StoppBlendetAusUndVerwirftWasNochNichtKlang) {
    Tonmischer m;
    const Klangmarke a = m.BildAnhaengen(Ton(10000, 20000), kAusgabeRate, 10000);
    const Klangmarke b = m.BildAnhaengen(Ton(10000, 20000), kAusgabeRate, 10000);
    Mischen(m, 1000);
    m.Abbrechen();
    EXPECT_NE(a.abbruch, m.AbbruchNr());
    const Samples s = Mischen(m, 1000);
    // A short fade, falling all the way, then silence.
    EXPECT_EQ(s[0], 20000);
    for (std::size_t i = 1; i < static_cast<std::size_t>(kAusblendFrames); ++i) EXPECT_LE(s[i], s[i - 1]) << i;
    EXPECT_LT(s[kAusblendFrames / 2], 12000);
    for (std::size_t i = static_cast<std::size_t>(kAusblendFrames); i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
    EXPECT_EQ(m.WarteEnde(), 1000);
    (void)b;
    // The next image starts on an idle stream, not behind the dropped ones.
    EXPECT_EQ(m.BildAnhaengen(Ton(10), kAusgabeRate, 10).anfang, 2000);
}

// Every start of a voice sample is a voice of its own: the same sample,
// started again and again, sounds complete every time, also over images.
TEST(Tonmischer, DieselbeStimmeVieleMaleVollstaendig) {
    Tonmischer m;
    auto probe = std::make_shared<const Samples>(Samples{100, 200, 300, 400, 500});
    Samples gehoert;
    for (int i = 0; i < 20; ++i) {
        m.StimmeStarten(probe);
        const Samples s = Mischen(m, 5);
        gehoert.insert(gehoert.end(), s.begin(), s.end());
    }
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 5; ++k) ASSERT_EQ(gehoert[static_cast<std::size_t>(i * 5 + k)], (*probe)[static_cast<std::size_t>(k)]);

    m.BildAnhaengen(Ton(5, 32000), kAusgabeRate, 5);
    m.StimmeStarten(probe);
    m.StimmeStarten(probe);
    const Samples s = Mischen(m, 6);
    EXPECT_EQ(s[0], 32200);  // summed
    EXPECT_EQ(s[4], 32767);  // clipped, not wrapped
    EXPECT_EQ(s[5], 0);
}

TEST(Tonmischer, BildNurMitSeinerDauerKlingtStill) {
    Tonmischer m;  // an image too big to convert keeps its place and length
    const Klangmarke a = m.BildAnhaengen({}, 8000, 8000);
    EXPECT_EQ(a.ende - a.anfang, kAusgabeRate);
    const Samples s = Mischen(m, 100);
    for (auto v : s) EXPECT_EQ(v, 0);
}

// Conversion keeps length and place: the onset of a tone stays where its
// frames say.
TEST(Umrechnung, LaengeUndEinsatzBleiben) {
    for (int rate : {8000, 11025, 22050, 44100}) {
        std::vector<std::int16_t> ein(static_cast<std::size_t>(rate / 10), 0);  // 100 ms
        const std::size_t einsatz = ein.size() / 2;
        for (std::size_t i = einsatz; i < ein.size(); ++i)
            ein[i] = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 700 * static_cast<double>(i - einsatz) / rate));
        const auto aus = Umrechnen(ein.data(), static_cast<std::int64_t>(ein.size()), rate);
        EXPECT_EQ(static_cast<std::int64_t>(aus.size()), AusgabeFrames(static_cast<std::int64_t>(ein.size()), rate));
        std::size_t erster = 0;
        while (erster < aus.size() && std::abs(aus[erster]) < 2000) ++erster;
        const double soll = static_cast<double>(einsatz) * kAusgabeRate / rate;
        EXPECT_NEAR(static_cast<double>(erster), soll, kAusgabeRate / 2000.0 + 16) << rate;  // well within 1 ms
    }
}

// A server that can fail to connect, and can hang in a write.
class Probesenke : public Senke {
public:
    bool Oeffnen(std::string& fehler) override {
        if (!erreichbar) fehler = "nicht da";
        return erreichbar.load();
    }
    bool Schreiben(const std::int16_t*, std::int64_t n) override {
        while (haengt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        geschrieben += n;
        // A real server takes frames at their pace.
        std::this_thread::sleep_for(std::chrono::microseconds(n * 1000000 / kAusgabeRate));
        return !abgerissen;
    }
    std::int64_t LatenzFrames() override { return 0; }
    void Schliessen() override {}
    std::atomic<bool> erreichbar{true}, haengt{false}, abgerissen{false};
    std::atomic<std::int64_t> geschrieben{0};
};

std::int64_t Frames(int ms) { return std::int64_t{ms} * kAusgabeRate / 1000; }

TEST(Tonausgabe, OhneServerLaeuftDieUhrMitDerZeit) {
    Tonmischer m;
    auto senke = std::make_unique<Probesenke>();
    senke->erreichbar = false;
    Tonausgabe a(m, std::move(senke));
    const auto start = a.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(a.Ausgefallen());
    EXPECT_FALSE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 0);
    EXPECT_GE(a.Position() - start, Frames(250));
    EXPECT_EQ(a.Fehler(), "nicht da");
}

// A server that hangs or dies never holds up the clock the windows wait on;
// the thread reconnects once there is something to play.
TEST(Tonausgabe, HaengenderUndAbgerissenerServer) {
    Tonmischer m;
    auto besitz = std::make_unique<Probesenke>();
    Probesenke& senke = *besitz;
    Tonausgabe a(m, std::move(besitz));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 1);

    senke.haengt = true;
    const auto p0 = a.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(a.Position() - p0, Frames(250)) << "die Uhr steht mit dem Server";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    senke.haengt = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(a.Ausgefallen());
    EXPECT_FALSE(a.Verbunden());

    // Something to play after the retry pause: a new stream.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    m.BildAnhaengen(Ton(4410), kAusgabeRate, 4410);
    a.Wecken();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 2);
    EXPECT_FALSE(a.Ausgefallen());

    senke.abgerissen = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(a.Ausgefallen());
    const auto p1 = a.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GE(a.Position() - p1, Frames(150));
}

}  // namespace
}  // namespace tastolin
