// The output stream without a sound server: where the mixer places images
// and voices, what a stop leaves, and an output thread whose server fails
// or hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <thread>

#include "oberflaeche/Klang.h"
#include "ton/Tonausgabe.h"
#include "ton/Tonmischer.h"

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
// The sidetone: a sine of the key's tone between its switching frames,
// 5 ms rise and fall, a function of the frame alone so a rewind mixes the
// same again.
TEST(Tonmischer, MithoertonSteigtKlingtUndFaelltOhneKnack) {
    Tonmischer m;
    m.MithoertonAn(1000, 700);
    m.MithoertonAn(1200, 700);  // pressed again while sounding: nothing new
    m.MithoertonAus(3000);
    EXPECT_EQ(m.KlangEnde(), 3000 + kAusblendFrames);
    const Samples s = Mischen(m, 4000);
    for (std::int64_t f = 0; f < 1000; ++f) ASSERT_EQ(s[f], 0) << f;
    for (std::int64_t f = 1000; f < 1000 + kAusblendFrames; ++f)
        ASSERT_LE(std::abs(s[f]), kMithoerPegel * static_cast<double>(f - 1000) / kAusblendFrames + 1) << f;
    int nulldurchgaenge = 0;
    std::int16_t groesster = 0;
    for (std::int64_t f = 1000 + kAusblendFrames; f < 3000; ++f) {
        groesster = std::max<std::int16_t>(groesster, s[f]);
        if ((s[f - 1] < 0) != (s[f] < 0)) ++nulldurchgaenge;
        // No step between neighbours larger than the sine's own slope.
        ASSERT_LE(std::abs(s[f] - s[f - 1]), 2 * M_PI * 700 / kAusgabeRate * kMithoerPegel + 2) << f;
    }
    EXPECT_NEAR(groesster, kMithoerPegel, 50);
    // 700 Hz over 1780 frames: about 56.5 crossings.
    EXPECT_NEAR(nulldurchgaenge, 2 * 700.0 * (3000 - 1000 - kAusblendFrames) / kAusgabeRate, 2);
    for (std::int64_t f = 3000; f < 3000 + kAusblendFrames; ++f)
        ASSERT_LE(std::abs(s[f]), kMithoerPegel * static_cast<double>(3000 + kAusblendFrames - f) / kAusblendFrames + 1)
            << f;
    for (std::int64_t f = 3000 + kAusblendFrames; f < 4000; ++f) ASSERT_EQ(s[f], 0) << f;

    // A release during the rise falls from where the rise had come.
    Tonmischer k;
    k.MithoertonAn(100, 700);
    k.MithoertonAus(150);
    const Samples kurz = Mischen(k, 1000);
    for (std::int64_t f = 100; f < 150 + kAusblendFrames; ++f)
        ASSERT_LE(std::abs(kurz[f]), kMithoerPegel * 50.0 / kAusblendFrames + 1) << f;
    for (std::int64_t f = 150 + kAusblendFrames; f < 1000; ++f) ASSERT_EQ(kurz[f], 0) << f;
}

TEST(Tonmischer, MithoertonMischtSchonGemischtesNeuUndHaeltDenStromBereit) {
    Tonmischer m;
    const Samples vorher = Mischen(m, 4410);
    EXPECT_FALSE(m.Rueckspulen());
    m.MithoertonAn(1000, 600);
    EXPECT_GE(m.KlangEnde(), 4410 + kAusgabeRate) << "a held key sounds on";
    EXPECT_TRUE(m.Rueckspulen());
    EXPECT_EQ(m.Gemischt(), 1000);
    const Samples einmal = Mischen(m, 2000);
    m.MithoertonAus(2500);
    EXPECT_TRUE(m.Rueckspulen());
    EXPECT_EQ(m.Gemischt(), 2500);
    // Mixed again from the start: the same samples.
    Tonmischer n;
    n.MithoertonAn(1000, 600);
    Samples neu(3000);
    n.Mischen(neu.data(), 3000);
    for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(einmal[i], neu[1000 + i]) << i;

    EXPECT_FALSE(m.Bereit());
    m.Bereithalten(true);
    EXPECT_TRUE(m.Bereit());
    m.Bereithalten(false);
    EXPECT_FALSE(m.Bereit());
}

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

// A sound server in memory: keeps what was written at each stream frame,
// plays at the real pace once started, can be missing, hang or be lost.
class Probesenke : public Senke {
public:
    bool Oeffnen(std::string& fehler) override {
        if (!erreichbar) {
            fehler = "nicht da";
            return false;
        }
        std::lock_guard<std::mutex> lock(m);
        gestartet = false;
        ++geoeffnet;
        strom.clear();
        return true;
    }
    bool Schreiben(std::int64_t ab, const std::int16_t* frames, std::int64_t n) override {
        std::lock_guard<std::mutex> lock(m);
        if (abgerissen) return false;
        if (ab < 0) return true;
        const std::int64_t gehoert = GehoertOhneSperre();
        if (strom.size() < static_cast<std::size_t>(ab + n)) strom.resize(static_cast<std::size_t>(ab + n), 0);
        for (std::int64_t i = 0; i < n; ++i) {
            if (ab + i < gehoert) continue;  // heard already: the server drops it
            auto& ziel = strom[static_cast<std::size_t>(ab + i)];
            if (ziel != 0 && ziel != frames[i]) ++ueberschrieben;
            ziel = frames[i];
        }
        return true;
    }
    void Starten() override {
        std::lock_guard<std::mutex> lock(m);
        gestartet = true;
        start = std::chrono::steady_clock::now();
    }
    std::int64_t Gehoert() override {
        std::lock_guard<std::mutex> lock(m);
        return GehoertOhneSperre();
    }
    bool Warten(std::chrono::microseconds hoechstens, std::string& fehler) override {
        ++runden;
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, hoechstens, [this] { return geweckt; });
        geweckt = false;
        if (abgerissen) {
            fehler = "abgerissen";
            return false;
        }
        if (haengt) {
            fehler = "hängt";
            return false;
        }
        return true;
    }
    void Wecken() override {
        std::lock_guard<std::mutex> lock(m);
        geweckt = true;
        cv.notify_all();
    }
    void Schliessen(bool) override {
        std::lock_guard<std::mutex> lock(m);
        ++geschlossen;
        gestartet = false;
    }
    std::vector<std::int16_t> Strom() {
        std::lock_guard<std::mutex> lock(m);
        return strom;
    }

    std::atomic<bool> erreichbar{true}, haengt{false}, abgerissen{false};
    std::atomic<int> geoeffnet{0}, geschlossen{0}, runden{0};
    std::atomic<std::int64_t> ueberschrieben{0};

private:
    std::int64_t GehoertOhneSperre() const {
        if (!gestartet) return 0;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() *
               kAusgabeRate / 1000000;
    }
    std::mutex m;
    std::condition_variable cv;
    bool geweckt = false, gestartet = false;
    std::chrono::steady_clock::time_point start;
    std::vector<std::int16_t> strom;
};

std::int64_t Frames(int ms) { return std::int64_t{ms} * kAusgabeRate / 1000; }

void Schlafen(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Tonausgabe, OhneServerLaeuftDieUhrMitDerZeit) {
    Tonmischer m;
    auto senke = std::make_unique<Probesenke>();
    senke->erreichbar = false;
    Tonausgabe a(m, std::move(senke));
    const auto start = a.Position();
    m.BildAnhaengen(Ton(4410), kAusgabeRate, 4410, a.Fruehestens());
    a.Wecken();
    Schlafen(300);
    EXPECT_TRUE(a.Ausgefallen());
    EXPECT_FALSE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 0);
    EXPECT_GE(a.Position() - start, Frames(250));
    EXPECT_EQ(a.Fehler(), "nicht da");
}

// A server that hangs or is lost never holds up the clock the windows wait
// on; the thread reconnects once there is something to play.
TEST(Tonausgabe, HaengenderUndAbgerissenerServer) {
    Tonmischer m;
    auto besitz = std::make_unique<Probesenke>();
    Probesenke& senke = *besitz;
    Tonausgabe a(m, std::move(besitz));
    m.BildAnhaengen(Ton(Frames(3000)), kAusgabeRate, Frames(3000), a.Fruehestens());
    a.Wecken();
    Schlafen(100);
    ASSERT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 1);

    senke.haengt = true;
    const auto p0 = a.Position();
    Schlafen(300);
    EXPECT_GE(a.Position() - p0, Frames(250)) << "die Uhr steht mit dem Server";
    EXPECT_TRUE(a.Ausgefallen());
    EXPECT_FALSE(a.Verbunden());
    EXPECT_EQ(a.Fehler(), "hängt");
    senke.haengt = false;

    // Something to play after the retry pause: a new stream.
    Schlafen(1000);
    m.BildAnhaengen(Ton(4410), kAusgabeRate, 4410, a.Fruehestens());
    a.Wecken();
    Schlafen(200);
    EXPECT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 2);
    EXPECT_FALSE(a.Ausgefallen());

    m.BildAnhaengen(Ton(Frames(2000)), kAusgabeRate, Frames(2000), a.Fruehestens());
    senke.abgerissen = true;
    a.Wecken();
    Schlafen(100);
    EXPECT_TRUE(a.Ausgefallen());
    const auto p1 = a.Position();
    Schlafen(200);
    EXPECT_GE(a.Position() - p1, Frames(150));
}

// The server holds a deep queue; what must sound at once (a stop, a voice)
// is written over the part not yet heard, a little after the ear.
TEST(Tonausgabe, TiefeWarteschlangeWirdVonVorneNeuGeschrieben) {
    Tonmischer m;
    auto besitz = std::make_unique<Probesenke>();
    Probesenke& senke = *besitz;
    Tonausgabe a(m, std::move(besitz));
    const Klangmarke bild = m.BildAnhaengen(Ton(static_cast<std::size_t>(Frames(2000)), 8000), kAusgabeRate,
                                            Frames(2000), a.Fruehestens());
    a.Wecken();
    Schlafen(300);
    EXPECT_GE(a.Tiefe(), Frames(250)) << "zu wenig im Server";
    // Stream frame of a timeline frame: the image's first sample marks it.
    auto strom = senke.Strom();
    const auto erster = std::find_if(strom.begin(), strom.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(erster, strom.end());
    const std::int64_t versatz = (erster - strom.begin()) - bild.anfang;
    const auto im = [&](std::int64_t frame) { return strom.at(static_cast<std::size_t>(frame + versatz)); };

    // A voice comes a moment after the ear, not behind the queue.
    auto probe = std::make_shared<const Samples>(Samples(static_cast<std::size_t>(Frames(50)), 3000));
    const auto vorher = a.Position();
    const Klangmarke stimme = m.StimmeStarten(probe, a.Fruehestens());
    a.Wecken();
    EXPECT_LE(stimme.anfang - vorher, Frames(40));
    EXPECT_LT(stimme.anfang, m.Gemischt() - Frames(200)) << "die Stimme hätte hinter der Warteschlange gewartet";
    Schlafen(100);
    strom = senke.Strom();
    EXPECT_EQ(im(stimme.anfang - 1), 8000);
    EXPECT_EQ(im(stimme.anfang), 11000);
    EXPECT_EQ(im(stimme.ende - 1), 11000);
    EXPECT_EQ(im(stimme.ende), 8000);
    EXPECT_GT(senke.ueberschrieben.load(), 0);

    // Stop: from a little after the ear on, everything is silence.
    const auto stopp = a.Fruehestens();
    m.Abbrechen(stopp);
    a.Wecken();
    Schlafen(150);
    strom = senke.Strom();
    EXPECT_EQ(im(stopp - 1), 8000);
    EXPECT_LT(im(stopp + kAusblendFrames / 2), 8000);
    const std::int64_t ende = static_cast<std::int64_t>(strom.size()) - versatz;
    EXPECT_GT(ende, stopp + Frames(300));
    for (std::int64_t f = stopp + kAusblendFrames; f < ende; ++f) ASSERT_EQ(im(f), 0) << "klingt nach dem Stopp";
}

// The sidetone is written into the stream just after the ear, not behind
// the deep queue, and a keying window keeps the stream through silence.
TEST(Tonausgabe, MithoertonKommtKurzNachDemOhrUndDerStromBleibtBereit) {
    Tonmischer m;
    auto besitz = std::make_unique<Probesenke>();
    Probesenke& senke = *besitz;
    Tonausgabe a(m, std::move(besitz));
    m.Bereithalten(true);
    a.Wecken();
    Schlafen(200);
    ASSERT_TRUE(a.Verbunden());
    EXPECT_GE(a.Tiefe(), Frames(250)) << "the silence is queued deep as every sound";
    const std::int64_t gehoert = senke.Gehoert();
    m.MithoertonAn(a.MithoerFruehestens(), 700);
    a.Wecken();
    Schlafen(120);
    m.MithoertonAus(a.MithoerFruehestens());
    a.Wecken();
    Schlafen(60);
    const auto strom = senke.Strom();
    const auto erster = std::find_if(strom.begin(), strom.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(erster, strom.end());
    const std::int64_t einsatz = erster - strom.begin();
    EXPECT_GE(einsatz, gehoert);
    EXPECT_LE(einsatz - gehoert, Frames(15)) << "the sidetone waited behind the queue";
    const auto letzter = std::find_if(strom.rbegin(), strom.rend(), [](std::int16_t v) { return v != 0; });
    const std::int64_t ende = strom.rend() - letzter;
    EXPECT_NEAR(static_cast<double>(ende - einsatz), static_cast<double>(Frames(120)), static_cast<double>(Frames(30)));
    // Silence longer than the idle time: the stream stays while ready.
    Schlafen(3500);
    EXPECT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 1);
    m.Bereithalten(false);
    Schlafen(3500);
    EXPECT_FALSE(a.Verbunden());
}

// Silent for a few seconds, the stream closes and the thread sleeps; the
// next sound opens a new stream at once.
TEST(Tonausgabe, StilleSchliesstDenStromUndSchlaeft) {
    Tonmischer m;
    auto besitz = std::make_unique<Probesenke>();
    Probesenke& senke = *besitz;
    Tonausgabe a(m, std::move(besitz));
    m.BildAnhaengen(Ton(4410), kAusgabeRate, 4410, a.Fruehestens());
    a.Wecken();
    Schlafen(200);
    ASSERT_EQ(a.Stroeme(), 1);
    Schlafen(3500);
    EXPECT_FALSE(a.Verbunden());
    EXPECT_GE(senke.geschlossen.load(), 1);
    const int runden = senke.runden;
    const auto p0 = a.Position();
    Schlafen(1000);
    EXPECT_EQ(senke.runden.load(), runden) << "der Ausgabefaden wacht in der Stille auf";
    EXPECT_GE(a.Position() - p0, Frames(900)) << "die Uhr läuft auch ohne Strom";
    EXPECT_EQ(m.Stuecke(), 0u) << "Gehörtes bleibt im Speicher";

    const auto vorher = a.Position();
    const Klangmarke k = m.BildAnhaengen(Ton(4410), kAusgabeRate, 4410, a.Fruehestens());
    a.Wecken();
    EXPECT_LE(k.anfang - vorher, Frames(40));
    Schlafen(100);
    EXPECT_TRUE(a.Verbunden());
    EXPECT_EQ(a.Stroeme(), 2);
}

}  // namespace
}  // namespace tastolin
