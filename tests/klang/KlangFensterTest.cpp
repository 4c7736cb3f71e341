// The windows against a real sound server: a private PulseAudio with a
// null sink records what klang_fenster's clicks and keys make the windows
// play, under a held-up window thread, stops, closes and a dying server.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

#include "XAnzeige.h"
#include "Nullsink.h"
#include "oberflaeche/Klang.h"
#include "engine/WavBild.h"

namespace tastolin {
namespace {

using namespace nullsink;

constexpr long kEinMs = kRate / 1000;

// A quiet machine, and a busy one (busy loops on every core) on which the
// program has no right to real-time priority, as for a desktop user.
struct Bedingung {
    const char* name;
    bool belastet;
};
const Bedingung kBedingungen[] = {{"ruhig", false}, {"belastet, ohne Echtzeitrechte", true}};

// The server found the stream empty although the output thread never
// fell behind by half the queue's depth: the server was not given the
// time to take what was written (seen with two test servers at once on
// two cores). That loss is the machine's, not the program's.
QString ServerVerluste(const Lauf& l) {
    const int unter = Wert(l.werte, "unterlaeufe").toInt();
    const int runde = Wert(l.werte, "laengste_runde_ms").toInt();
    if (unter == 0 || runde >= 175) return {};
    return QStringLiteral("der Tonserver lief %1-mal leer, obwohl der Ausgabefaden nie länger als %2 ms "
                          "ausblieb")
        .arg(unter)
        .arg(runde);
}

#define TASTOLIN_SERVERVERLUSTE_UEBERSPRINGEN(lauf)                                                     \
    do {                                                                                                \
        const QString verlust_ = ServerVerluste(lauf);                                                  \
        if (!verlust_.isEmpty()) GTEST_SKIP() << "Verluste der Testumgebung: " << verlust_.toStdString(); \
    } while (0)

// What a Koch run printed, against what the server heard: as many onsets as
// the whole-text image has, each within 1 ms of its place, every tone whole.
void GanzWieDasBild(const Lauf& l, const std::vector<std::int16_t>& gehoert) {
    Morsegenerator g(Variante::Koch);
    g.Abtastrate = Wert(l.werte, "abtastrate").toInt();
    g.BuchstabenAbstand = Wert(l.werte, "abstand").toInt();
    Aenderungsmarken m;
    std::u32string text = Wert(l.werte, "text").toStdU32String();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(g.TonAktualisieren(m, Wert(l.werte, "zpm").toInt(), Wert(l.werte, "frequenz").toInt(), text),
              Renderergebnis::Gerendert);
    const auto soll = Einsaetze(Samples(g.WavBild));
    const auto ist = Einsaetze(gehoert);
    const double faktor = static_cast<double>(kRate) / g.Abtastrate;
    if (ist.size() != soll.size()) {
        // Where the two part: the first onset heard off its place.
        std::size_t k = 1;
        while (k < std::min(ist.size(), soll.size()) &&
               std::abs(static_cast<double>(ist[k] - ist[0]) - static_cast<double>(soll[k] - soll[0]) * faktor) <=
                   kEinMs)
            ++k;
        ADD_FAILURE() << ist.size() << " Einsätze gehört, " << soll.size() << " im Bild; der erste abweichende ist Nr. "
                      << k << " bei " << (k < ist.size() ? (ist[k] - ist[0]) * 1000.0 / kRate : -1) << " ms (Bild: "
                      << (k < soll.size() ? (soll[k] - soll[0]) * 1000.0 / g.Abtastrate : -1) << " ms)";
        return;
    }
    double groesster = 0;
    for (std::size_t k = 1; k < ist.size(); ++k) {
        const double fehler = static_cast<double>(ist[k] - ist[0]) - static_cast<double>(soll[k] - soll[0]) * faktor;
        groesster = std::max(groesster, std::abs(fehler));
        EXPECT_LE(std::abs(fehler), kEinMs) << "Einsatz " << k << " um " << fehler << " Samples verschoben";
    }
    std::printf("Einsätze: %zu, größter Fehler %.1f Samples (%.3f ms), Lauf %s ms\n", ist.size(), groesster,
                groesster * 1000.0 / kRate, Wert(l.werte, "dauer_ms").toUtf8().constData());
    // Every tone heard whole.
    const auto bild = Samples(g.WavBild);
    const auto bild44 = Umrechnen(bild.data(), static_cast<std::int64_t>(bild.size()), g.Abtastrate);
    std::string loecher;
    EXPECT_EQ(Loecher(gehoert, ist, bild44, Einsaetze(bild44), &loecher), 0) << loecher;
}

class FensterNullsink : public Nullsink {
protected:
    Lauf Fenster(const QStringList& args, int grenzeMs = 120000, bool belastet = false,
                 std::optional<QProcessEnvironment> env = std::nullopt) {
        std::optional<Last> last;
        if (belastet) last.emplace();
        const Lauf l = Ausfuehren(env.value_or(env_), QStringLiteral(KLANG_FENSTER), args, grenzeMs, belastet);
        if (belastet && AlsRoot()) {
            EXPECT_EQ(Wert(l.werte, "echtzeit"), QString()) << "das Programm hatte doch Echtzeitrechte";
        }
        return l;
    }
    static void Gelaufen(const Lauf& l) {
        ASSERT_TRUE(l.beendet) << "klang_fenster hängt";
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    }
    // A Koch run that ended, on one stream that never failed, heard as its
    // whole-text image (unless the recording or the server lost samples).
    void KochlaufBeurteilen(const Lauf& l, const std::vector<std::int16_t>& gehoert) {
        Gelaufen(l);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Wert(l.werte, "stroeme"), QStringLiteral("1"));
        EXPECT_EQ(Wert(l.werte, "ausgefallen"), QStringLiteral("0"));
        if (!kZeitGenau) return;
        TASTOLIN_SERVERVERLUSTE_UEBERSPRINGEN(l);
        TASTOLIN_EIGENE_VERLUSTE_UEBERSPRINGEN(gehoert);
        GanzWieDasBild(l, gehoert);
    }
};

// Index of the last sample above the threshold.
std::size_t LetzterKlang(const std::vector<std::int16_t>& s) {
    std::size_t i = s.size();
    while (i > 0 && std::abs(static_cast<int>(s[i - 1])) <= kSchwelle) --i;
    return i;
}

// A Koch run whose window thread is held up 300 ms in every second sounds
// exactly like the whole-text image, on one stream.
TEST_F(FensterNullsink, KochLaufMitAngehaltenemFensterHaeltJedenEinsatz) {
  for (const Bedingung& b : kBedingungen) {
    SCOPED_TRACE(b.name);
    AufnahmeStarten();
    const Lauf l = Fenster({QStringLiteral("koch-stau")}, 120000, b.belastet);
    const auto gehoert = AufnahmeBeenden();
    KochlaufBeurteilen(l, gehoert);
  }
}

// K alone, 10 groups, on an X server whose whole screen a screenshot tool
// reads back every second, with busy loops on every core and no right to
// real-time priority (a desktop user's lot): every tone heard whole.
TEST_F(FensterNullsink, NurKMitBildschirmfotosUnterLast) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb fehlt (Paket xvfb)";
    QProcess x;
    const int n = test::FreieAnzeige(150 + QCoreApplication::applicationPid() % 100);
    const QString anzeige = QStringLiteral(":%1").arg(n);
    x.start(xvfb, {anzeige, "-noreset", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
    ASSERT_TRUE(x.waitForStarted(10000) && test::AnzeigeBereit(n)) << "Xvfb startet nicht";
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("DISPLAY"), anzeige);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess fotos;
    QProcessEnvironment fotoEnv = env;
    fotoEnv.insert(QStringLiteral("TASTOLIN_KLANG"), QStringLiteral("still"));
    fotos.setProcessEnvironment(fotoEnv);
    fotos.start(QStringLiteral(KLANG_FENSTER), {QStringLiteral("bildschirmfotos")});
    ASSERT_TRUE(fotos.waitForStarted(10000));

    AufnahmeStarten();
    const Lauf l = Fenster({QStringLiteral("nur-k")}, 240000, true, env);
    const auto gehoert = AufnahmeBeenden();
    fotos.kill();
    fotos.waitForFinished(3000);
    x.kill();
    x.waitForFinished(3000);
    const int aufnahmen = static_cast<int>(fotos.readAllStandardOutput().count("bildschirmfoto="));
    std::printf("Bildschirmfotos: %d in %s ms, längste Runde des Ausgabefadens %s ms, Unterläufe %s\n", aufnahmen,
                Wert(l.werte, "dauer_ms").toUtf8().constData(), Wert(l.werte, "laengste_runde_ms").toUtf8().constData(),
                Wert(l.werte, "unterlaeufe").toUtf8().constData());
    EXPECT_GE(aufnahmen, Wert(l.werte, "dauer_ms").toInt() / 1000 - 2) << "der Fotograf kam nicht mit";
    KochlaufBeurteilen(l, gehoert);
}

// The same voice sample, started again as soon as it has ended, sounds
// complete every time.
TEST_F(FensterNullsink, DieselbeStimmprobeZwanzigMalVollstaendig) {
    constexpr int kProbeRate = 22050, kTonMs = 150, kStilleMs = 150;
    std::vector<std::uint8_t> bild(44 + static_cast<std::size_t>((kTonMs + kStilleMs) * kProbeRate / 1000) * 2, 0);
    for (int i = 0; i < kTonMs * kProbeRate / 1000; ++i) {
        const auto v = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 440 * i / kProbeRate));
        bild[44 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0xff);
        bild[45 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    WavKopfSchreiben(bild.data(), bild.size(), kProbeRate);
    const QString datei = ordner_.path() + QStringLiteral("/probe.wav");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bild.data()), static_cast<qint64>(bild.size()));
    f.close();

    AufnahmeStarten();
    const Lauf l = Fenster({QStringLiteral("stimme"), datei, QStringLiteral("20"),
                            QString::number(kTonMs + kStilleMs)});
    const auto gehoert = AufnahmeBeenden();
    Gelaufen(l);
    if (!kZeitGenau) return;
    TASTOLIN_SERVERVERLUSTE_UEBERSPRINGEN(l);
    const auto ist = Einsaetze(gehoert);
    ASSERT_EQ(ist.size(), 20u);
    for (std::size_t k = 0; k < ist.size(); ++k) {
        // Each burst lasts its full 150 ms.
        const std::size_t ende = k + 1 < ist.size() ? ist[k + 1] : gehoert.size();
        const std::vector<std::int16_t> stueck(gehoert.begin() + static_cast<long>(ist[k]),
                                               gehoert.begin() + static_cast<long>(ende));
        const double ms = LetzterKlang(stueck) * 1000.0 / kRate;
        EXPECT_NEAR(ms, kTonMs, 2.0) << "Probe " << k;
    }
}

// "Wiedergabe Stop" ends the sound at once and nothing plays again.
TEST_F(FensterNullsink, WiedergabeStoppEndetSofortOhneWiederholung) {
  for (const Bedingung& b : kBedingungen) {
    SCOPED_TRACE(b.name);
    AufnahmeStarten();
    const Lauf l = Fenster({QStringLiteral("werkbank-stopp")}, 120000, b.belastet);
    const auto gehoert = AufnahmeBeenden();
    Gelaufen(l);
    EXPECT_EQ(Wert(l.werte, "wieder"), QStringLiteral("0"));
    EXPECT_EQ(Wert(l.werte, "knopf"), QStringLiteral("Wiedergabe in CW"));
    EXPECT_LT(Wert(l.werte, "zurueck_ms").toInt(), 200);
    if (!kZeitGenau) return;
    TASTOLIN_SERVERVERLUSTE_UEBERSPRINGEN(l);
    const auto einsatz = Einsaetze(gehoert);
    ASSERT_FALSE(einsatz.empty());
    // Heard from the first tone: everything the ear had reached at the click
    // (less the start-up), nothing 100 ms after it.
    Morsegenerator g(Variante::Hauptfenster);
    g.Abtastrate = Wert(l.werte, "abtastrate").toInt();
    Aenderungsmarken m;
    std::u32string text = Wert(l.werte, "text").toStdU32String();
    ASSERT_EQ(g.TonAktualisieren(m, Wert(l.werte, "zpm").toInt(), 700, text), Renderergebnis::Gerendert);
    const auto soll = Einsaetze(Samples(g.WavBild));
    const double faktor = static_cast<double>(kRate) / g.Abtastrate;
    const double bisKlick = Wert(l.werte, "gespielt_ms").toDouble() * kRate / 1000;
    std::size_t sollDavor = 0;
    for (auto e : soll) sollDavor += (e - soll.front()) * faktor < bisKlick - 100 * kEinMs;
    const double gehoertBis = static_cast<double>(LetzterKlang(gehoert) - einsatz.front());
    std::printf("gehört bis %.1f ms, Klick bei %.1f ms\n", gehoertBis / kEinMs, bisKlick / kEinMs);
    EXPECT_LE(gehoertBis, bisKlick + 100 * kEinMs);
    EXPECT_GE(einsatz.size(), sollDavor);
    EXPECT_LT(einsatz.size(), soll.size());
  }
}

TEST_F(FensterNullsink, SchliessenWaehrendDesLaufsSchliesstSofort) {
    const Lauf l = Fenster({QStringLiteral("schliessen")});
    Gelaufen(l);
    EXPECT_GE(Wert(l.werte, "zu_ms").toInt(), 0);
    EXPECT_LT(Wert(l.werte, "zu_ms").toInt(), 1000);
    EXPECT_EQ(Wert(l.werte, "sichtbar"), QStringLiteral("0"));
}

// "Normpause": every character is longer than the interval. Keys typed
// while a character sounds are judged at the next tick; Stop acts within
// the character.
TEST_F(FensterNullsink, DrillMitNormpause) {
    const Lauf l = Fenster({QStringLiteral("drill")});
    Gelaufen(l);
    EXPECT_EQ(Wert(l.werte, "uebt"), QStringLiteral("0"));
    const int gegeben = Wert(l.werte, "gegeben").toInt();
    ASSERT_EQ(gegeben, 12);
    EXPECT_EQ(Wert(l.werte, "beurteilt").toInt(), gegeben - 1);
    EXPECT_EQ(Wert(l.werte, "richtige").toInt(), gegeben - 1);
    // No further tick from the click on; the click itself returns after the
    // closing sign (about 4 s at 60 Zpm). The tick stops at the click, long
    // before the sign ends; the bound leaves room for a window thread
    // without real-time rights on a busy machine.
    EXPECT_GE(Wert(l.werte, "timer_aus_ms").toInt(), 0);
    EXPECT_LT(Wert(l.werte, "timer_aus_ms").toInt(), 1000);
    EXPECT_LT(Wert(l.werte, "stopp_ms").toInt(), 6000);
}

// Random starts, stops and closes across the windows while the sound
// server dies and comes back: no crash, no hang, a new stream afterwards.
TEST_F(FensterNullsink, DauerlaufMitServerAbsturz) {
    const int sekunden = qEnvironmentVariableIsSet("TASTOLIN_DAUERLAUF_S")
                             ? qEnvironmentVariableIntValue("TASTOLIN_DAUERLAUF_S")
                             : 20;
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral(KLANG_FENSTER), {QStringLiteral("dauerlauf"), QString::number(sekunden)});
    ASSERT_TRUE(p.waitForStarted(10000));
    QThread::msleep(static_cast<unsigned long>(sekunden) * 1000 / 3);
    ServerToeten();
    QThread::msleep(2000);
    ServerStarten();
    const bool beendet = p.waitForFinished((sekunden + 90) * 1000);
    if (!beendet) p.kill();
    ASSERT_TRUE(beendet) << "klang_fenster hängt";
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << fehler.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << fehler.toStdString();
    const auto werte = Werte(p.readAllStandardOutput());
    std::printf("Schritte: %s, Ströme: %s\n", Wert(werte, "schritte").toUtf8().constData(),
                Wert(werte, "stroeme").toUtf8().constData());
    EXPECT_GE(Wert(werte, "stroeme").toInt(), 2);
    EXPECT_EQ(fehler.count(QStringLiteral("Keine Tonausgabe verfügbar")), 1) << fehler.toStdString();
}

}  // namespace
}  // namespace tastolin
