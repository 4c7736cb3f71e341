// Sound service without a sound server: image durations, the silent
// service, the factory and the recording stand-in.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "oberflaeche/Klang.h"
#include "engine/WavBild.h"
#include "KlangBilder.h"

namespace tastolin {
namespace {

// A header as the engine writes it, then the given fields patched.
std::vector<std::uint8_t> Bild(std::size_t datenBytes, int rate, int kanaele = 1, int bits = 16) {
    std::vector<std::uint8_t> b(44 + datenBytes, 0);
    WavKopfSchreiben(b.data(), b.size(), rate);
    b[22] = static_cast<std::uint8_t>(kanaele);
    b[34] = static_cast<std::uint8_t>(bits);
    return b;
}

struct DauerFall {
    const char* name;
    std::vector<std::uint8_t> bild;
    double ms;
};

TEST(KlangBildDauer, AusDemKopf) {
    auto keinRiff = Bild(88200, 44100);
    keinRiff[0] = 'X';
    auto keinWave = Bild(88200, 44100);
    keinWave[8] = 'X';
    auto keinPcm = Bild(88200, 44100);
    keinPcm[20] = 3;
    const DauerFall faelle[] = {
        {"eine Sekunde 44100 mono", Bild(88200, 44100), 1000.0},
        {"E bei 8000 und 100 Zpm", Bild(1600, 8000), 100.0},
        {"Stereo", Bild(176400, 44100, 2), 1000.0},
        {"8 Bit", Bild(8000, 8000, 1, 8), 1000.0},
        {"halber Frame am Ende zählt nicht", Bild(1601, 8000), 100.0},
        {"nur Kopf", Bild(0, 8000), 0.0},
        {"kein RIFF", keinRiff, 0.0},
        {"kein WAVE", keinWave, 0.0},
        {"kein PCM", keinPcm, 0.0},
        {"Rate 0", Bild(1600, 0), 0.0},
        {"24 Bit", Bild(1600, 8000, 1, 24), 0.0},
        {"zu kurz", std::vector<std::uint8_t>(43, 'R'), 0.0},
        {"leer", {}, 0.0},
    };
    for (const auto& f : faelle) EXPECT_DOUBLE_EQ(BildDauerMs(f.bild), f.ms) << f.name;
}

TEST(KlangBildDauer, GerendertesBildHatSeineSampleZahl) {
    const auto s = klangtest::SchritteRendern({"K"}, 100, 700, 44100);
    ASSERT_EQ(s.size(), 1u);
    const auto format = WavKopfLesen(s[0].bild.data(), s[0].bild.size());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->abtastrate, 44100);
    EXPECT_EQ(format->kanaele, 1);
    EXPECT_EQ(format->bits, 16);
    // K at 100 Zpm (dit 2205 samples): dah, dit, dah, each with one dit after.
    const double samples = 3 * 2205 + 1 + 2205 + 2205 + 2205 + 3 * 2205 + 1 + 2205;
    EXPECT_DOUBLE_EQ(BildDauerMs(s[0].bild), samples * 1000.0 / 44100);
}

// The silent service waits the image's duration with the event loop
// running; the bounds are generous, the point is "waits" vs. "returns".
TEST(KlangStill, WartetDieBilddauerUndLaesstTimerLaufen) {
    Tondienst still(true);
    bool timerLief = false;
    QTimer::singleShot(20, [&] { timerLief = true; });
    QElapsedTimer uhr;
    uhr.start();
    still.BildSpielen(Bild(2 * 13230, 44100));  // 300 ms
    EXPECT_GE(uhr.elapsed(), 200);  // returns up to 100 ms early, for a next image to follow
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_TRUE(timerLief);
}

TEST(KlangStill, UngueltigeBilderKehrenSofortZurueck) {
    Tondienst still(true);
    auto keinRiff = Bild(2 * 441000, 44100);  // would last 10 s
    keinRiff[0] = 'X';
    QElapsedTimer uhr;
    uhr.start();
    still.BildSpielen(keinRiff);
    still.BildSpielen({});
    still.DateiStarten(QStringLiteral("/gibt/es/nicht.wav"));
    still.Leeren();
    EXPECT_LT(uhr.elapsed(), 2000);
}

class KlangFabrik : public ::testing::Test {
protected:
    void SetUp() override {
        vorher_ = qgetenv("TASTOLIN_KLANG");
        hatteWert_ = qEnvironmentVariableIsSet("TASTOLIN_KLANG");
        alt_ = KlangSetzen(nullptr);
    }
    void TearDown() override {
        if (hatteWert_)
            qputenv("TASTOLIN_KLANG", vorher_);
        else
            qunsetenv("TASTOLIN_KLANG");
        KlangSetzen(std::move(alt_));
    }
    QByteArray vorher_;
    bool hatteWert_ = false;
    std::unique_ptr<Klangdienst> alt_;
};

TEST_F(KlangFabrik, StillErzwingtDenStillenDienst) {
    qputenv("TASTOLIN_KLANG", "still");
    auto* ton = dynamic_cast<Tondienst*>(&Klang());
    ASSERT_NE(ton, nullptr);
    QThread::msleep(50);
    EXPECT_EQ(ton->Stroeme(), 0);  // no sound server asked
    EXPECT_FALSE(ton->Ausgefallen());
    // Created once; later calls get the same service.
    EXPECT_EQ(&Klang(), &Klang());
}

TEST_F(KlangFabrik, AufnahmeErsetztDenDienstUndZeichnetAuf) {
    auto eigener = std::make_unique<AufnahmeKlangdienst>();
    auto* aufnahme = eigener.get();
    EXPECT_EQ(KlangSetzen(std::move(eigener)), nullptr);
    const auto bilder = klangtest::SchritteRendern({"K", "M"}, 100, 700, 8000);
    for (const auto& s : bilder) Klang().BildSpielen(s.bild);
    Klang().DateiStarten(QStringLiteral("sounds/K.wav"));
    ASSERT_EQ(aufnahme->bilder.size(), 2u);
    EXPECT_EQ(aufnahme->bilder[1], bilder[1].bild);
    EXPECT_EQ(aufnahme->dateien, QStringList{QStringLiteral("sounds/K.wav")});
    auto zurueck = KlangSetzen(nullptr);
    EXPECT_EQ(zurueck.get(), aufnahme);
}

TEST(KlangHinweisText, EinmalGesetztBleibtErGleich) {
    KlangAusfallMelden();
    const QString h = KlangHinweis();
    EXPECT_TRUE(h.startsWith(QStringLiteral("Keine Tonausgabe verfügbar"))) << h.toStdString();
    KlangAusfallMelden();
    EXPECT_EQ(KlangHinweis(), h);
}

// While an image plays, clicks and keys wait and come afterwards in their
// order; a running button's click comes at once and can stop the sound.
TEST(KlangWarten, HaeltEingabenZurueckAusserAufLaufendenKnoepfen) {
    Tondienst still(true);
    QWidget fenster;
    auto* feld = new QLineEdit(&fenster);
    auto* anderer = new QPushButton(QStringLiteral("Anderer"), &fenster);
    anderer->move(0, 40);
    auto* stopp = new QPushButton(QStringLiteral("Stopp"), &fenster);
    stopp->move(0, 80);
    fenster.show();
    int andererGeklickt = 0;
    QObject::connect(anderer, &QPushButton::clicked, [&] { ++andererGeklickt; });
    QObject::connect(stopp, &QPushButton::clicked, [&] { still.Abbrechen(); });
    Stopptaste(stopp, true);

    QString waehrenddessen;
    int andererWaehrenddessen = -1;
    QTimer::singleShot(50, [&] {
        QTest::keyClicks(feld, QStringLiteral("ab"));
        QTest::mouseClick(anderer, Qt::LeftButton);
    });
    QTimer::singleShot(150, [&] {
        waehrenddessen = feld->text();
        andererWaehrenddessen = andererGeklickt;
        QTest::mouseClick(stopp, Qt::LeftButton);
    });
    QElapsedTimer uhr;
    uhr.start();
    still.BildSpielen(Bild(2 * 441000, 44100));  // 10 s, stopped after 150 ms
    EXPECT_LT(uhr.elapsed(), 2000);
    EXPECT_EQ(waehrenddessen, QString());
    EXPECT_EQ(andererWaehrenddessen, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(feld->text(), QStringLiteral("ab"));
    EXPECT_EQ(andererGeklickt, 1);

    // No longer running: its clicks wait like any other.
    Stopptaste(stopp, false);
    bool stoppWaehrenddessen = false;
    QObject::disconnect(stopp, nullptr, nullptr, nullptr);
    int gestoppt = 0;
    QObject::connect(stopp, &QPushButton::clicked, [&] { ++gestoppt; });
    QTimer::singleShot(30, [&] { QTest::mouseClick(stopp, Qt::LeftButton); });
    QTimer::singleShot(100, [&] { stoppWaehrenddessen = gestoppt > 0; });
    still.BildSpielen(Bild(2 * 8820, 44100));  // 200 ms
    EXPECT_FALSE(stoppWaehrenddessen);
    QCoreApplication::processEvents();
    EXPECT_EQ(gestoppt, 1);
}

// Images queued one after the other count as heard in their order; a stop
// makes all of them heard at once.
TEST(KlangStill, MarkenInDerReihenfolgeUndNachStoppGehoert) {
    Tondienst still(true);
    const Klangmarke a = still.Einreihen(Bild(2 * 4410, 44100));  // 100 ms
    const Klangmarke b = still.Einreihen(Bild(2 * 44100, 44100));  // 1 s
    EXPECT_EQ(b.anfang, a.ende);
    EXPECT_GT(still.VorausMs(), 1000);
    EXPECT_FALSE(still.Gehoert(a));
    QTest::qWait(300);
    EXPECT_TRUE(still.Gehoert(a));
    EXPECT_TRUE(still.Begonnen(b));
    EXPECT_FALSE(still.Gehoert(b));
    still.Abbrechen();
    EXPECT_TRUE(still.Gehoert(b));
    EXPECT_LT(still.VorausMs(), 35);  // at most the short way from the ear to where a stop cuts
}

// No sound server: the timing stays, the notice comes once, in a window.
TEST(KlangOhneServerImProzess, HinweisEinmalUndDauerBleibt) {
    if (!KlangHinweis().isEmpty()) GTEST_SKIP() << "Hinweis in diesem Prozess schon gegeben";
    QTemporaryDir leer;
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + leer.path() + QStringLiteral("/kein-server")).toUtf8());
    qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    int angezeigt = 0;
    KlangHinweisAnzeigerSetzen([&](const QString& text) {
        ++angezeigt;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Keine Tonausgabe verfügbar")));
    });
    {
        Tondienst dienst(false);
        QElapsedTimer uhr;
        uhr.start();
        dienst.BildSpielen(Bild(2 * 13230, 44100));  // 300 ms
        dienst.BildSpielen(Bild(2 * 13230, 44100));
        EXPECT_GE(uhr.elapsed(), 500);
        EXPECT_LT(uhr.elapsed(), 5000);
        EXPECT_TRUE(dienst.Ausgefallen());
        QTest::qWait(20);
    }
    KlangHinweisAnzeigerSetzen({});
    qunsetenv("PULSE_SERVER");
    qunsetenv("PULSE_CLIENTCONFIG");
    EXPECT_EQ(angezeigt, 1);
}

}  // namespace
}  // namespace tastolin
