// The sound output against a real sound server: a private PulseAudio
// with a null sink, recorded with parec while klang_spieler plays images.
// Checks that consecutive images sound with exactly their rendered gaps and
// that no tone loses its beginning. Skipped where PulseAudio is missing.
#include <QDir>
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

#include "Nullsink.h"
#include "common/Klang.h"
#include "klang_bilder.h"

namespace tastolin {
namespace {

using namespace nullsink;

Lauf Spielen(const QProcessEnvironment& env, const QStringList& tokens, int grenzeMs = 60000) {
    const QStringList args{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)};
    return Ausfuehren(env, QStringLiteral(KLANG_SPIELER), args + tokens, grenzeMs);
}

class KlangNullsink : public Nullsink {
protected:
    void Lueckenlos(const QStringList& tokens);
};

// Plays the images of `tokens` and checks they sound back to back with
// exactly their rendered gaps.
void KlangNullsink::Lueckenlos(const QStringList& tokens) {
    std::vector<std::int16_t> soll;
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) {
        if (s.art != klangtest::Schritt::Bild) continue;
        const auto teil = Samples(s.bild);
        soll.insert(soll.end(), teil.begin(), teil.end());
        sollMs += BildDauerMs(s.bild);
    }
    const auto sollEinsatz = Einsaetze(soll);

    AufnahmeStarten();
    const Lauf l = Spielen(env_, tokens);
    const auto gehoert = AufnahmeBeenden();
    ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    ASSERT_EQ(Wert(l.werte, "dienst"), QStringLiteral("ton")) << l.fehler.toStdString();
    EXPECT_EQ(Wert(l.werte, "ausgefallen"), QStringLiteral("0")) << l.fehler.toStdString();
    // Synchronous: the calls together last as long as the sound.
    EXPECT_GE(Wert(l.werte, "dauer_ms").toDouble(), sollMs - 50);
    if (!kZeitGenau) return;

    const auto ist = Einsaetze(gehoert);
    ASSERT_EQ(ist.size(), sollEinsatz.size()) << "gehörte Töne: " << ist.size();
    long maxFehler = 0;
    for (std::size_t k = 1; k < ist.size(); ++k) {
        const long fehler = static_cast<long>(ist[k] - ist[0]) - static_cast<long>(sollEinsatz[k] - sollEinsatz[0]);
        maxFehler = std::max(maxFehler, std::abs(fehler));
        EXPECT_LE(std::abs(fehler), kToleranz) << "Einsatz " << k << " um " << fehler << " Samples verschoben";
    }
    RecordProperty("max_einsatzfehler_samples", static_cast<int>(maxFehler));
    std::printf("Einsätze: %zu, größter Fehler %ld Samples (%.3f ms)\n", ist.size(), maxFehler,
                maxFehler * 1000.0 / kRate);
    AnfaengeVollstaendig(gehoert, ist, soll, sollEinsatz);
}

TEST_F(KlangNullsink, BilderFolgenMitIhrenGerendertenLuecken) { Lueckenlos({"K", "M", "E", "K", "M", "E"}); }

// An image started from a timer while another plays queues behind it.
TEST_F(KlangNullsink, VerschachtelterAufrufSpieltDanach) { Lueckenlos({"^", "K", "M", "E"}); }

// A file started in the background is heard whole, with its own timing; a
// missing file stays silent.
TEST_F(KlangNullsink, DateiImHintergrund) {
    auto bild = klangtest::SchritteRendern({"K"}, kZpm, kFrequenz, kRate).at(0).bild;
    const auto sollEinsatz = Einsaetze(Samples(bild));
    const QString datei = ordner_.path() + QStringLiteral("/K.wav");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bild.data()), static_cast<qint64>(bild.size()));
    f.close();

    AufnahmeStarten();
    const Lauf l = Spielen(env_, {QStringLiteral("=") + datei, QStringLiteral("=/gibt/es/nicht.wav")});
    const auto gehoert = AufnahmeBeenden();
    ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    if (!kZeitGenau) return;
    const auto ist = Einsaetze(gehoert);
    ASSERT_EQ(ist.size(), sollEinsatz.size());
    for (std::size_t k = 1; k < ist.size(); ++k)
        EXPECT_NEAR(static_cast<double>(ist[k] - ist[0]), static_cast<double>(sollEinsatz[k] - sollEinsatz[0]),
                    kToleranz);
    AnfaengeVollstaendig(gehoert, ist, Samples(bild), sollEinsatz);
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

    AufnahmeStarten();
    const Lauf l = Spielen(env_, tokens);
    const auto gehoert = AufnahmeBeenden();
    ASSERT_TRUE(l.beendet) << "klang_spieler hängt";
    ASSERT_EQ(Wert(l.werte, "dienst"), QStringLiteral("ton")) << l.fehler.toStdString();
    // Each image is waited for even when it starts on an idle output.
    EXPECT_GE(Wert(l.werte, "dauer_ms").toDouble(), sollMs - 50);
    if (!kZeitGenau) return;

    const auto ist = Einsaetze(gehoert);
    ASSERT_EQ(ist.size(), sollEinsatz.size());
    for (std::size_t b = 0; b < bildAnfang.size(); ++b) {
        const std::size_t erster = bildAnfang[b];
        const std::size_t ende = b + 1 < bildAnfang.size() ? bildAnfang[b + 1] : ist.size();
        for (std::size_t k = erster + 1; k < ende; ++k)
            EXPECT_EQ(ist[k] - ist[erster], sollEinsatz[k] - sollEinsatz[erster]) << "Bild " << b << ", Einsatz " << k;
    }
    AnfaengeVollstaendig(gehoert, ist, soll, sollEinsatz);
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

// No server at all: the program neither hangs nor fails; it plays silently
// with the images' durations and says once that there is no sound.
TEST(KlangOhneServer, SpieltStillMitDauer) {
    QTemporaryDir leer(QStringLiteral("/tmp/tastolin-ohne-XXXXXX"));
    ASSERT_TRUE(leer.isValid());
    const QStringList tokens{"K", "M", "E"};
    double sollMs = 0;
    for (const auto& s : klangtest::SchritteRendern(tokens, kZpm, kFrequenz, kRate)) sollMs += BildDauerMs(s.bild);

    const Lauf l = Spielen(Umgebung(leer.path()), tokens, 30000);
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
