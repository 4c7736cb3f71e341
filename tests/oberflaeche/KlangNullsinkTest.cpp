// The sound output against a real sound server: a private PulseAudio
// with a null sink, recorded with parec while klang_spieler plays images.
// Checks that consecutive images sound with exactly their rendered gaps and
// that no tone loses its beginning. Skipped where PulseAudio is missing.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

#include "Nullsink.h"
#include "oberflaeche/Klang.h"
#include "KlangBilder.h"

namespace tastolin {
namespace {

using namespace nullsink;

// The conditions each scenario is heard under: a quiet machine, and a busy
// one (busy loops on every core) with the program lacking any right to
// real-time priority, as a desktop user runs it.
struct Bedingung {
    const char* name;
    bool last;
    bool ohneEchtzeit;
};
const Bedingung kBedingungen[] = {{"ruhig", false, false}, {"belastet, ohne Echtzeitrechte", true, true}};

Lauf Spielen(const QProcessEnvironment& env, const QStringList& tokens, const Bedingung& b = kBedingungen[0],
             int grenzeMs = 60000) {
    const QStringList args{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)};
    std::optional<Last> last;
    if (b.last) last.emplace();
    return Ausfuehren(env, QStringLiteral(KLANG_SPIELER), args + tokens, grenzeMs, b.ohneEchtzeit);
}

// What a listener hears against the rendered sound `soll` (at the output's
// rate): empty when every tone is heard whole, sample for sample, and every
// onset lies within 1 ms of its place; otherwise what is wrong.
std::string Urteil(const std::vector<std::int16_t>& gehoert, const std::vector<std::int16_t>& soll) {
    const auto sollEinsatz = Einsaetze(soll);
    const auto ist = Einsaetze(gehoert);
    std::string u;
    if (ist.size() != sollEinsatz.size())
        u += std::to_string(ist.size()) + " Einsätze gehört statt " + std::to_string(sollEinsatz.size()) + "; ";
    long maxFehler = 0;
    for (std::size_t k = 1; k < ist.size() && k < sollEinsatz.size(); ++k) {
        const long fehler = static_cast<long>(ist[k] - ist[0]) - static_cast<long>(sollEinsatz[k] - sollEinsatz[0]);
        maxFehler = std::max(maxFehler, std::abs(fehler));
        if (std::abs(fehler) > kToleranz) u += "Einsatz " + std::to_string(k) + " um " + std::to_string(fehler) + " Samples verschoben; ";
    }
    Loecher(gehoert, ist, soll, sollEinsatz, &u);
    // Sample for sample, first samples included: a hole too short to be
    // heard as one is still a loss.
    Abweichungen(gehoert, ist, soll, sollEinsatz, &u);
    std::printf("Einsätze: %zu, größter Fehler %ld Samples (%.3f ms)\n", ist.size(), maxFehler, maxFehler * 1000.0 / kRate);
    return u;
}

class KlangNullsink : public Nullsink {
protected:
    // Plays the images of `tokens` and judges what was heard against them
    // played back to back.
    std::string Lueckenlos(const QStringList& tokens, const Bedingung& b, const QProcessEnvironment& env);
    void Lueckenlos(const QStringList& tokens) {
        for (const Bedingung& b : kBedingungen) {
            SCOPED_TRACE(b.name);
            const std::string u = Lueckenlos(tokens, b, env_);
            if (IsSkipped() || HasFatalFailure()) return;
            EXPECT_EQ(u, "");
        }
    }
};

std::string KlangNullsink::Lueckenlos(const QStringList& tokens, const Bedingung& b, const QProcessEnvironment& env) {
    std::vector<std::int16_t> soll;
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) {
        if (s.art != klangtest::Schritt::Bild) continue;
        const auto teil = Samples(s.bild);
        soll.insert(soll.end(), teil.begin(), teil.end());
        sollMs += BildDauerMs(s.bild);
    }

    AufnahmeStarten();
    const Lauf l = Spielen(env, tokens, b);
    const auto gehoert = AufnahmeBeenden();
    EXPECT_TRUE(l.beendet) << "klang_spieler hängt";
    EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_EQ(Wert(l.werte, "dienst"), QStringLiteral("ton")) << l.fehler.toStdString();
    EXPECT_EQ(Wert(l.werte, "ausgefallen"), QStringLiteral("0")) << l.fehler.toStdString();
    if (b.ohneEchtzeit && AlsRoot()) {
        EXPECT_EQ(Wert(l.werte, "echtzeit"), QString()) << "das Programm hatte doch Echtzeitrechte";
    }
    // Synchronous: the calls together last as long as the sound (the
    // clock runs on the wall time between the server's reports; on a busy
    // machine its end came up to 25 ms early).
    EXPECT_GE(Wert(l.werte, "dauer_ms").toDouble(), sollMs - 100);
    if (!kZeitGenau || HasFailure()) return {};
    const QString verlust = EigeneVerluste(gehoert);
    if (!verlust.isEmpty()) {
        [&] { GTEST_SKIP() << "Verluste der Testumgebung: " << verlust.toStdString(); }();
        return {};
    }
    return Urteil(gehoert, soll);
}

TEST_F(KlangNullsink, BilderFolgenMitIhrenGerendertenLuecken) { Lueckenlos({"K", "M", "E", "K", "M", "E"}); }

// An image started from a timer while another plays queues behind it.
TEST_F(KlangNullsink, VerschachtelterAufrufSpieltDanach) { Lueckenlos({"^", "K", "M", "E"}); }

// The judge hears a loss: the output drops samples in the middle of the
// first tone on purpose, from a single sample to a whole gap.
TEST_F(KlangNullsink, AbsichtlichVerloreneSamplesWerdenGehoert) {
    if (!kZeitGenau) GTEST_SKIP() << "das Gehörte wird im Sanitizer-Bau nicht beurteilt";
    // A gap longer than the quiet between tones splits the tone in two.
    const struct {
        const char* ms;
        bool geteilt;
    } faelle[] = {{"0.02", false}, {"1", false}, {"5", false}, {"30", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.ms) + " ms");
        QProcessEnvironment env = env_;
        env.insert(QStringLiteral("TASTOLIN_KLANG_LOCH"), QString::fromLatin1(f.ms));
        const std::string u = Lueckenlos({"K", "M", "E"}, kBedingungen[0], env);
        if (IsSkipped() || HasFatalFailure()) return;
        std::printf("Urteil: %s\n", u.c_str());
        EXPECT_NE(u.find("Ton 0:"), std::string::npos) << "der Verlust blieb unbemerkt: " << u;
        if (f.geteilt) {
            EXPECT_NE(u.find("Einsätze gehört statt"), std::string::npos) << u;
        } else {
            EXPECT_EQ(u.find("Ton 1:"), std::string::npos) << "nur der erste Ton verliert etwas: " << u;
        }
    }
}

// A file started in the background is heard whole, with its own timing; a
// missing file stays silent.
TEST_F(KlangNullsink, DateiImHintergrund) {
    auto bild = klangtest::SchritteRendern({"K"}, kZpm, kFrequenz, kRate).at(0).bild;
    const QString datei = ordner_.path() + QStringLiteral("/K.wav");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bild.data()), static_cast<qint64>(bild.size()));
    f.close();

    for (const Bedingung& b : kBedingungen) {
        SCOPED_TRACE(b.name);
        AufnahmeStarten();
        const Lauf l = Spielen(env_, {QStringLiteral("=") + datei, QStringLiteral("=/gibt/es/nicht.wav")}, b);
        const auto gehoert = AufnahmeBeenden();
        ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
        if (!kZeitGenau) return;
        TASTOLIN_EIGENE_VERLUSTE_UEBERSPRINGEN(gehoert);
        EXPECT_EQ(Urteil(gehoert, Samples(bild)), "");
    }
}

// After a pause the output has run dry; the next image must still begin
// with its first samples and keep its inner timing.
TEST_F(KlangNullsink, NachEinerPauseFehltKeinAnfang) {
    const QStringList tokens{"K", "-", "M", "-", "E"};
    const auto schritte = klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate);
    std::vector<std::int16_t> soll;
    std::vector<std::size_t> sollEinsatz, bildAnfang;  // bildAnfang: index of each image's first onset
    double sollMs = 0;
    for (const auto& s : schritte) {
        sollMs += s.pause() ? 500 : BildDauerMs(s.bild);
        if (s.pause()) continue;
        const auto teil = Samples(s.bild);
        const std::size_t basis = soll.size();
        // Pad with silence so onsets stay apart like the played pauses.
        soll.insert(soll.end(), teil.begin(), teil.end());
        soll.insert(soll.end(), kMinStille * 2, 0);
        bildAnfang.push_back(sollEinsatz.size());
        for (std::size_t e : Einsaetze(teil)) sollEinsatz.push_back(basis + e);
    }

    for (const Bedingung& b : kBedingungen) {
        SCOPED_TRACE(b.name);
        AufnahmeStarten();
        const Lauf l = Spielen(env_, tokens, b);
        const auto gehoert = AufnahmeBeenden();
        ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
        ASSERT_EQ(Wert(l.werte, "dienst"), QStringLiteral("ton")) << l.fehler.toStdString();
        // Each image is waited for even when it starts on an idle output
        // (synchronous playback returns up to 180 ms early on a busy
        // machine, so that a next image can follow without a gap).
        EXPECT_GE(Wert(l.werte, "dauer_ms").toDouble(), sollMs - 50 - 2 * 180);
        if (!kZeitGenau) return;
        TASTOLIN_EIGENE_VERLUSTE_UEBERSPRINGEN(gehoert);

        const auto ist = Einsaetze(gehoert);
        ASSERT_EQ(ist.size(), sollEinsatz.size());
        for (std::size_t bi = 0; bi < bildAnfang.size(); ++bi) {
            const std::size_t erster = bildAnfang[bi];
            const std::size_t ende = bi + 1 < bildAnfang.size() ? bildAnfang[bi + 1] : ist.size();
            for (std::size_t k = erster + 1; k < ende; ++k)
                EXPECT_EQ(ist[k] - ist[erster], sollEinsatz[k] - sollEinsatz[erster]) << "Bild " << bi << ", Einsatz " << k;
        }
        AnfaengeVollstaendig(gehoert, ist, soll, sollEinsatz);
        std::string loecher;
        EXPECT_EQ(Loecher(gehoert, ist, soll, sollEinsatz, &loecher), 0) << loecher;
        EXPECT_EQ(Abweichungen(gehoert, ist, soll, sollEinsatz, &loecher), 0) << loecher;
    }
}

// A new sample rate is converted on the one stream; both parts are heard in
// order.
TEST_F(KlangNullsink, AbtastratenwechselSpieltBeideTeile) {
    const QStringList tokens{"@22050", "K", "@44100", "M"};
    std::size_t sollAnzahl = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate))
        sollAnzahl += Einsaetze(Samples(s.bild)).size();

    AufnahmeStarten();
    const Lauf l = Spielen(env_, tokens);
    const auto gehoert = AufnahmeBeenden();
    ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
    ASSERT_EQ(Wert(l.werte, "dienst"), QStringLiteral("ton")) << l.fehler.toStdString();
    EXPECT_EQ(Wert(l.werte, "ausgefallen"), QStringLiteral("0")) << l.fehler.toStdString();
    if (kZeitGenau) {
        EXPECT_EQ(Einsaetze(gehoert).size(), sollAnzahl);
    }
}

// The server dies mid-image: playback falls back to silence, keeps the
// timing and says so once.
TEST_F(KlangNullsink, ServerWegWaehrendDerWiedergabe) {
    const QStringList tokens{"0", "0", "0", "0"};  // 4 × 1 s
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) sollMs += BildDauerMs(s.bild);

    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral(KLANG_SPIELER),
            QStringList{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)} + tokens);
    ASSERT_TRUE(p.waitForStarted(10000));
    QThread::msleep(1200);
    ASSERT_GT(pid_, 0);
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    const bool beendet = p.waitForFinished(60000);
    if (!beendet) p.kill();
    ASSERT_TRUE(beendet) << "klang_spieler hängt nach dem Ende des Tonservers";
    const auto werte = Werte(p.readAllStandardOutput());
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(Wert(werte, "dienst"), QStringLiteral("ton"));
    EXPECT_EQ(Wert(werte, "ausgefallen"), QStringLiteral("1"));
    EXPECT_TRUE(fehler.contains(QStringLiteral("Keine Tonausgabe verfügbar"))) << fehler.toStdString();
    EXPECT_EQ(fehler.count(QStringLiteral("Keine Tonausgabe")), 1);
    // The lost part is waited silently (generous: timers, stall detection).
    EXPECT_GE(Wert(werte, "dauer_ms").toDouble(), sollMs - 500);
}

// The server hangs (stopped) mid-image: the program says so within about a
// second, not when the server comes back, and keeps the timing.
TEST_F(KlangNullsink, HaengenderServerWirdBaldBemerkt) {
    const QStringList tokens{"0", "0", "0", "0"};  // 4 × 1 s
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) sollMs += BildDauerMs(s.bild);

    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral(KLANG_SPIELER),
            QStringList{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)} + tokens);
    ASSERT_TRUE(p.waitForStarted(10000));
    QThread::msleep(1200);
    ASSERT_GT(pid_, 0);
    QElapsedTimer uhr;
    uhr.start();
    ::kill(static_cast<pid_t>(pid_), SIGSTOP);
    QThread::msleep(3000);
    ::kill(static_cast<pid_t>(pid_), SIGCONT);
    const bool beendet = p.waitForFinished(60000);
    if (!beendet) p.kill();
    ASSERT_TRUE(beendet) << "klang_spieler hängt mit dem Tonserver";
    const auto werte = Werte(p.readAllStandardOutput());
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(fehler.count(QStringLiteral("Keine Tonausgabe verfügbar")), 1) << fehler.toStdString();
    // The notice came while the server still hung (the program started
    // about 1.2 s before the server was stopped).
    const double hinweisMs = Wert(werte, "hinweis_ms").toDouble();
    EXPECT_GT(hinweisMs, 1000);
    EXPECT_LT(hinweisMs, Wert(werte, "dauer_ms").toDouble() - uhr.elapsed() + 3000 + 1000)
        << "der Hinweis kam erst, als der Server wieder lief";
    EXPECT_GE(Wert(werte, "dauer_ms").toDouble(), sollMs - 500);
}

// The whole program stopped and continued (a debugger, a suspended
// laptop): no notice, no new stream, and what was missed is not played
// afterwards in a burst.
TEST_F(KlangNullsink, AngehaltenesProgrammOhneHinweisUndOhneSchwall) {
    const QStringList tokens{"0", "0", "0", "0"};  // 4 × 1 s
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) sollMs += BildDauerMs(s.bild);

    AufnahmeStarten();
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral(KLANG_SPIELER),
            QStringList{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)} + tokens);
    ASSERT_TRUE(p.waitForStarted(10000));
    QThread::msleep(1500);
    ::kill(static_cast<pid_t>(p.processId()), SIGSTOP);
    QThread::msleep(2500);
    ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
    const bool beendet = p.waitForFinished(60000);
    if (!beendet) p.kill();
    const auto gehoert = AufnahmeBeenden();
    ASSERT_TRUE(beendet) << "klang_spieler hängt nach dem Anhalten";
    const auto werte = Werte(p.readAllStandardOutput());
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(fehler.count(QStringLiteral("Keine Tonausgabe")), 0) << fehler.toStdString();
    EXPECT_EQ(Wert(werte, "ausgefallen"), QStringLiteral("0"));
    EXPECT_EQ(Wert(werte, "stroeme"), QStringLiteral("1"));
    if (!kZeitGenau) return;
    // The stopped time is heard as silence (less the queue in the server),
    // not made up afterwards: no tone sounds more than once.
    std::size_t laut = 0, still = 0, laengsteStille = 0;
    for (auto v : gehoert) {
        const bool l = std::abs(static_cast<int>(v)) > kSchwelle;
        laut += l;
        still = l ? 0 : still + 1;
        laengsteStille = std::max(laengsteStille, still);
    }
    std::size_t sollLaut = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate))
        for (auto v : Samples(s.bild)) sollLaut += std::abs(static_cast<int>(v)) > kSchwelle;
    EXPECT_LE(laut, sollLaut) << "Verpasstes kam nachträglich";
    EXPECT_GE(laengsteStille, static_cast<std::size_t>(kRate) * 3 / 2) << "die angehaltene Zeit wurde nachgespielt";
}

// No server at all: the program neither hangs nor fails; it plays silently
// with the images' durations and says once that there is no sound.
TEST(KlangOhneServer, SpieltStillMitDauer) {
    QTemporaryDir leer(QStringLiteral("/tmp/tastolin-ohne-XXXXXX"));
    ASSERT_TRUE(leer.isValid());
    const QStringList tokens{"K", "M", "E"};
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) sollMs += BildDauerMs(s.bild);

    const Lauf l = Spielen(Umgebung(leer.path()), tokens, kBedingungen[0], 30000);
    ASSERT_TRUE(l.beendet) << "klang_spieler hängt ohne Tonserver";
    EXPECT_EQ(l.code, 0);
    EXPECT_EQ(Wert(l.werte, "dienst"), QStringLiteral("still"));
    const QString fehler = QString::fromUtf8(l.fehler);
    EXPECT_EQ(fehler.count(QStringLiteral("Keine Tonausgabe verfügbar")), 1) << fehler.toStdString();
    EXPECT_GE(Wert(l.werte, "dauer_ms").toDouble(), sollMs - 50);
    EXPECT_LT(Wert(l.werte, "dauer_ms").toDouble(), sollMs + 10000);
}

}  // namespace
}  // namespace tastolin
