// The Qt sound output against a real sound server: a private PulseAudio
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

#include "common/Klang.h"
#include "klang_bilder.h"

namespace tastolin {
namespace {

constexpr int kRate = 44100;
constexpr int kZpm = 100;
constexpr int kFrequenz = 700;
// Low: the tone ramps up linearly from zero. Recording and expectation use
// the same threshold, so both see the same sample of the ramp.
constexpr int kSchwelle = 64;
constexpr std::size_t kMinStille = 500;  // shorter than a dit (2205 samples)
constexpr long kToleranz = kRate / 1000;  // 1 ms

// First samples above the threshold after at least kMinStille quiet ones.
std::vector<std::size_t> Einsaetze(const std::vector<std::int16_t>& s) {
    std::vector<std::size_t> e;
    std::size_t ruhig = kMinStille;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) > kSchwelle) {
            if (ruhig >= kMinStille) e.push_back(i);
            ruhig = 0;
        } else {
            ++ruhig;
        }
    }
    return e;
}

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bild) {
    std::vector<std::int16_t> s((bild.size() - 44) / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(bild[44 + 2 * i] | (bild[45 + 2 * i] << 8));
    return s;
}

std::map<QString, QString> Werte(const QByteArray& ausgabe) {
    std::map<QString, QString> w;
    for (const QByteArray& zeile : ausgabe.split('\n')) {
        const int gleich = zeile.indexOf('=');
        if (gleich > 0) w[QString::fromUtf8(zeile.left(gleich))] = QString::fromUtf8(zeile.mid(gleich + 1)).trimmed();
    }
    return w;
}

QString Wert(const std::map<QString, QString>& w, const char* name) {
    const auto it = w.find(QString::fromLatin1(name));
    return it == w.end() ? QString() : it->second;
}

void Anhalten(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

struct Lauf {
    bool beendet = false;
    int code = -1;
    QByteArray aus, fehler;
    std::map<QString, QString> werte;
};

// Environment for the server and its clients: its own runtime folder and
// home, no other server, no autospawn.
QProcessEnvironment Umgebung(const QString& ordner) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* n : {"PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                          "PULSE_COOKIE", "TASTOLIN_KLANG"})
        env.remove(QString::fromLatin1(n));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), ordner);
    env.insert(QStringLiteral("HOME"), ordner);
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), ordner + QStringLiteral("/client.conf"));
    QFile conf(ordner + QStringLiteral("/client.conf"));
    if (conf.open(QIODevice::WriteOnly)) conf.write("autospawn = no\n");
    return env;
}

Lauf Spielen(const QProcessEnvironment& env, const QStringList& tokens, int grenzeMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(env);
    QStringList args{QString::number(kZpm), QString::number(kFrequenz), QString::number(kRate)};
    p.start(QStringLiteral(KLANG_SPIELER), args + tokens);
    Lauf l;
    if (!p.waitForStarted(10000)) return l;
    l.beendet = p.waitForFinished(grenzeMs);
    if (!l.beendet) {
        p.kill();
        p.waitForFinished(3000);
    }
    l.code = p.exitCode();
    l.aus = p.readAllStandardOutput();
    l.fehler = p.readAllStandardError();
    l.werte = Werte(l.aus);
    return l;
}

class KlangNullsink : public ::testing::Test {
protected:
    void SetUp() override {
        pulseaudio_ = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        parec_ = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (pulseaudio_.isEmpty() || parec_.isEmpty())
            GTEST_SKIP() << "pulseaudio oder parec (Pakete pulseaudio, pulseaudio-utils) fehlt: "
                            "Test mit echtem Tonserver übersprungen";
        ASSERT_TRUE(ordner_.isValid());
        env_ = Umgebung(ordner_.path());

        QProcess pa;
        pa.setProcessEnvironment(env_);
        const QString socket = ordner_.path() + QStringLiteral("/pulse/native");
        pa.start(pulseaudio_, {QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("--use-pid-file=yes"),
                               QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                               QStringLiteral("--load=module-null-sink sink_name=nullsink rate=44100 channels=1")});
        ASSERT_TRUE(pa.waitForFinished(15000)) << "pulseaudio startet nicht";
        ASSERT_EQ(pa.exitCode(), 0) << pa.readAllStandardError().toStdString();
        gestartet_ = true;
        QFile pidDatei(ordner_.path() + QStringLiteral("/pulse/pid"));
        if (pidDatei.open(QIODevice::ReadOnly)) pid_ = pidDatei.readAll().trimmed().toLongLong();

        // A low-latency client keeps the null sink from sleeping in 2 s blocks.
        wach_.setProcessEnvironment(env_);
        wach_.setStandardOutputFile(QProcess::nullDevice());
        wach_.start(parec_, {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"), QStringLiteral("--raw"),
                             QStringLiteral("--latency-msec=10")});
        ASSERT_TRUE(wach_.waitForStarted(5000));
        QThread::msleep(2500);
    }

    void TearDown() override {
        Anhalten(aufnahme_);
        Anhalten(wach_);
        if (!gestartet_) return;
        QProcess kill;
        kill.setProcessEnvironment(env_);
        kill.start(pulseaudio_, {QStringLiteral("--kill")});
        kill.waitForFinished(5000);
        if (pid_ > 0) {
            for (int i = 0; i < 100 && ::kill(static_cast<pid_t>(pid_), 0) == 0; ++i) QThread::msleep(30);
            if (::kill(static_cast<pid_t>(pid_), 0) == 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
        }
    }

    void Lueckenlos(const QStringList& tokens);
    QString Aufnahmedatei() const { return ordner_.path() + QStringLiteral("/gehoert.raw"); }

    void AufnahmeStarten() {
        aufnahme_.setProcessEnvironment(env_);
        aufnahme_.setStandardOutputFile(Aufnahmedatei());
        aufnahme_.start(parec_, {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"), QStringLiteral("--raw"),
                                 QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                                 QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
        ASSERT_TRUE(aufnahme_.waitForStarted(5000));
        QThread::msleep(300);
    }

    std::vector<std::int16_t> AufnahmeBeenden() {
        QThread::msleep(300);
        Anhalten(aufnahme_);
        QFile f(Aufnahmedatei());
        std::vector<std::int16_t> s;
        if (!f.open(QIODevice::ReadOnly)) return s;
        const QByteArray roh = f.readAll();
        s.resize(static_cast<std::size_t>(roh.size()) / 2);
        std::memcpy(s.data(), roh.constData(), s.size() * 2);
        return s;
    }

    // Every onset heard has its tone's first samples (none cut off).
    static void AnfaengeVollstaendig(const std::vector<std::int16_t>& gehoert, const std::vector<std::size_t>& ist,
                                     const std::vector<std::int16_t>& soll, const std::vector<std::size_t>& sollEinsatz) {
        for (std::size_t k = 0; k < ist.size() && k < sollEinsatz.size(); ++k)
            for (std::size_t j = 0; j < 16; ++j) {
                ASSERT_LT(ist[k] + j, gehoert.size());
                ASSERT_NEAR(gehoert[ist[k] + j], soll[sollEinsatz[k] + j], 2) << "Einsatz " << k << ", Sample " << j;
            }
    }

    QTemporaryDir ordner_{QStringLiteral("/tmp/tastolin-pa-XXXXXX")};
    QProcessEnvironment env_;
    QString pulseaudio_, parec_;
    bool gestartet_ = false;
    qint64 pid_ = 0;
    QProcess wach_, aufnahme_;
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

// A file started in the background is heard with its own timing; a missing
// file stays silent. (QSoundEffect's new stream loses the first ~4 ms of a
// file, so the timing is taken from the second tone on.)
TEST_F(KlangNullsink, DateiImHintergrund) {
    auto bild = klangtest::SchritteRendern({"K"}, kZpm, kFrequenz, kRate).at(0).bild;
    const auto sollEinsatz = Einsaetze(Samples(bild));
    bild.resize(bild.size() + 2 * kRate / 5, 0);  // QSoundEffect drops the last ~100 ms
    WavKopfSchreiben(bild.data(), bild.size(), kRate);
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
    const auto ist = Einsaetze(gehoert);
    ASSERT_EQ(ist.size(), sollEinsatz.size());
    for (std::size_t k = 2; k < ist.size(); ++k)
        EXPECT_NEAR(static_cast<double>(ist[k] - ist[1]), static_cast<double>(sollEinsatz[k] - sollEinsatz[1]),
                    kToleranz);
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

// A new sample rate reopens the output; both parts are heard in order.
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
    EXPECT_EQ(Einsaetze(gehoert).size(), sollAnzahl);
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
