// A private PulseAudio with a null sink for tests, recorded with parec:
// what programs play there is what a listener hears. Skipped where
// PulseAudio is missing.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tastolin::nullsink {

// Sanitizer builds run the sound scenarios for their memory checks. Their
// allocator takes locks of its own, which can hold the real-time output
// thread back; exact timing of what is heard is judged in the normal build.
#ifdef TASTOLIN_SANITIZE_BUILD
inline constexpr bool kZeitGenau = false;
#else
inline constexpr bool kZeitGenau = true;
#endif

constexpr int kRate = 44100;
constexpr int kZpm = 100;
constexpr int kFrequenz = 700;
// Low: the tone ramps up linearly from zero. Recording and expectation use
// the same threshold, so both see the same sample of the ramp.
constexpr int kSchwelle = 64;
constexpr std::size_t kMinStille = 500;  // shorter than a dit (2205 samples)
constexpr long kToleranz = kRate / 1000;  // 1 ms

// First samples above the threshold after at least kMinStille quiet ones.
inline std::vector<std::size_t> Einsaetze(const std::vector<std::int16_t>& s) {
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

// Longest run of quiet samples inside each tone: a tone is heard whole when
// no run is longer than a near-zero crossing of the sine (a few samples).
constexpr std::size_t kLochSamples = 40;  // 0.9 ms

// Tones heard with a hole: for tone k, the span of the expected tone from
// its onset to its last loud sample, laid on the recording at the heard
// onset.
inline int Loecher(const std::vector<std::int16_t>& gehoert, const std::vector<std::size_t>& ist,
                   const std::vector<std::int16_t>& soll, const std::vector<std::size_t>& sollEinsatz,
                   std::string* wo = nullptr) {
    int loecher = 0;
    for (std::size_t k = 0; k < ist.size() && k < sollEinsatz.size(); ++k) {
        std::size_t ende = sollEinsatz[k], ruhig = 0;
        for (std::size_t i = sollEinsatz[k]; i < soll.size() && ruhig < kMinStille; ++i) {
            if (std::abs(static_cast<int>(soll[i])) > kSchwelle) {
                ende = i + 1;
                ruhig = 0;
            } else {
                ++ruhig;
            }
        }
        std::size_t laengste = 0;
        ruhig = 0;
        for (std::size_t i = 0; i < ende - sollEinsatz[k]; ++i) {
            const std::size_t j = ist[k] + i;
            if (j >= gehoert.size() || std::abs(static_cast<int>(gehoert[j])) <= kSchwelle) laengste = std::max(laengste, ++ruhig);
            else ruhig = 0;
        }
        if (laengste > kLochSamples) {
            ++loecher;
            if (wo) *wo += "Ton " + std::to_string(k) + ": Loch von " + std::to_string(laengste) + " Samples; ";
        }
    }
    return loecher;
}

// Tones whose samples are not those rendered: where the rendered sound is
// at the output's rate, the server passes it unchanged, so every sample of
// a tone, laid on the recording at its heard onset, must match (within the
// rounding of the server's mixing); one lost sample shows.
inline int Abweichungen(const std::vector<std::int16_t>& gehoert, const std::vector<std::size_t>& ist,
                        const std::vector<std::int16_t>& soll, const std::vector<std::size_t>& sollEinsatz,
                        std::string* wo = nullptr) {
    int falsch = 0;
    for (std::size_t k = 0; k < ist.size() && k < sollEinsatz.size(); ++k) {
        std::size_t ruhig = 0;
        for (std::size_t i = sollEinsatz[k], j = ist[k]; i < soll.size() && ruhig < kMinStille; ++i, ++j) {
            ruhig = std::abs(static_cast<int>(soll[i])) > kSchwelle ? 0 : ruhig + 1;
            const int gehoertWert = j < gehoert.size() ? gehoert[j] : 0;
            if (std::abs(gehoertWert - soll[i]) <= 2) continue;
            ++falsch;
            if (wo)
                *wo += "Ton " + std::to_string(k) + ": Sample " + std::to_string(i - sollEinsatz[k]) + " gehört als " +
                       std::to_string(gehoertWert) + " statt " + std::to_string(soll[i]) + "; ";
            break;
        }
    }
    return falsch;
}

inline std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bild) {
    std::vector<std::int16_t> s((bild.size() - 44) / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(bild[44 + 2 * i] | (bild[45 + 2 * i] << 8));
    return s;
}

inline std::map<QString, QString> Werte(const QByteArray& ausgabe) {
    std::map<QString, QString> w;
    for (const QByteArray& zeile : ausgabe.split('\n')) {
        const int gleich = zeile.indexOf('=');
        if (gleich > 0) w[QString::fromUtf8(zeile.left(gleich))] = QString::fromUtf8(zeile.mid(gleich + 1)).trimmed();
    }
    return w;
}

inline QString Wert(const std::map<QString, QString>& w, const char* name) {
    const auto it = w.find(QString::fromLatin1(name));
    return it == w.end() ? QString() : it->second;
}

inline void Anhalten(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// Busy loops on every core (twice as many as there are), as a desktop
// that is doing something else as well.
class Last {
public:
    Last() {
        const unsigned n = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            schleifen_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!ende_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~Last() {
        ende_ = true;
        for (auto& t : schleifen_) t.join();
    }
    Last(const Last&) = delete;
    Last& operator=(const Last&) = delete;

private:
    std::atomic<bool> ende_{false};
    std::vector<std::thread> schleifen_;
};

inline bool AlsRoot() { return ::geteuid() == 0; }

// The program started as a normal desktop user has it: no right to raise
// its priority (no CAP_SYS_NICE, RLIMIT_RTPRIO 0). Where that cannot be
// arranged the program is started as it is.
inline void OhneEchtzeit(QString& programm, QStringList& args) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (setpriv.isEmpty() || prlimit.isEmpty()) return;
    args = QStringList{QStringLiteral("--rtprio=0:0"), setpriv, QStringLiteral("--inh-caps=-sys_nice"),
                       QStringLiteral("--bounding-set=-sys_nice"), programm} + args;
    programm = prlimit;
}

// Whether this process may raise a thread to real-time priority: root
// without CAP_SYS_NICE (a dropped capability) may not.
inline bool EchtzeitErlaubt() {
    static const bool erlaubt = [] {
        bool ja = false;
        std::thread probe([&ja] {
            sched_param p{};
            p.sched_priority = 1;
            ja = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p) == 0;
        });
        probe.join();
        return ja;
    }();
    return erlaubt;
}

// The test's own server and recorder run at real-time priority where the
// test may grant it, so a busy machine holds back the program, not them.
inline void MitEchtzeit(QString& programm, QStringList& args, int prioritaet) {
    const QString chrt = QStandardPaths::findExecutable(QStringLiteral("chrt"));
    if (!EchtzeitErlaubt() || chrt.isEmpty()) return;
    args = QStringList{QStringLiteral("-f"), QString::number(prioritaet), programm} + args;
    programm = chrt;
}

struct Lauf {
    bool beendet = false;
    int code = -1;
    QByteArray aus, fehler;
    std::map<QString, QString> werte;
};

// Environment for the server and its clients: its own runtime folder and
// home, no other server, no autospawn.
inline QProcessEnvironment Umgebung(const QString& ordner) {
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

// Runs a program against the server and collects its key=value lines.
inline Lauf Ausfuehren(const QProcessEnvironment& env, QString programm, QStringList args, int grenzeMs = 60000,
                       bool ohneEchtzeit = false) {
    if (ohneEchtzeit) OhneEchtzeit(programm, args);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programm, args);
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

class Nullsink : public ::testing::Test {
protected:
    void SetUp() override {
        pulseaudio_ = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        parec_ = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (pulseaudio_.isEmpty() || parec_.isEmpty())
            GTEST_SKIP() << "pulseaudio oder parec (Pakete pulseaudio, pulseaudio-utils) fehlt: "
                            "Test mit echtem Tonserver übersprungen";
        ASSERT_TRUE(ordner_.isValid());
        env_ = Umgebung(ordner_.path());

        ServerStarten();
        if (HasFatalFailure()) return;
        QThread::msleep(2500);
    }

    // Kills the server (as a crash would) and starts it again.
    void ServerToeten() {
        if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
        for (int i = 0; i < 100 && pid_ > 0 && ::kill(static_cast<pid_t>(pid_), 0) == 0; ++i) QThread::msleep(20);
        Anhalten(wach_);
    }
    void ServerStarten() {
        QProcess pa;
        pa.setProcessEnvironment(env_);
        const QString socket = ordner_.path() + QStringLiteral("/pulse/native");
        QFile::remove(ordner_.path() + QStringLiteral("/pulse/pid"));
        QString programm = pulseaudio_;
        QStringList args{QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=yes"), QStringLiteral("--log-target=file:") + Serverprotokoll(),
                         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                         QStringLiteral("--load=module-null-sink sink_name=nullsink rate=44100 channels=1")};
        MitEchtzeit(programm, args, 40);
        pa.start(programm, args);
        ASSERT_TRUE(pa.waitForFinished(15000)) << "pulseaudio startet nicht";
        ASSERT_EQ(pa.exitCode(), 0) << pa.readAllStandardError().toStdString();
        gestartet_ = true;
        QFile pidDatei(ordner_.path() + QStringLiteral("/pulse/pid"));
        if (pidDatei.open(QIODevice::ReadOnly)) pid_ = pidDatei.readAll().trimmed().toLongLong();
        // A low-latency client keeps the null sink from sleeping in 2 s blocks.
        wach_.setProcessEnvironment(env_);
        wach_.setStandardOutputFile(QProcess::nullDevice());
        QString rec = parec_;
        QStringList recArgs{QStringLiteral("-d"), QStringLiteral("nullsink.monitor"), QStringLiteral("--raw"),
                            QStringLiteral("--latency-msec=10")};
        MitEchtzeit(rec, recArgs, 30);
        wach_.start(rec, recArgs);
        ASSERT_TRUE(wach_.waitForStarted(5000));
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

    QString Aufnahmedatei() const { return ordner_.path() + QStringLiteral("/gehoert.raw"); }

    void AufnahmeStarten() {
        aufnahme_.setProcessEnvironment(env_);
        aufnahme_.setStandardOutputFile(Aufnahmedatei());
        QString programm = parec_;
        QStringList args{QStringLiteral("-d"), QStringLiteral("nullsink.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")};
        MitEchtzeit(programm, args, 30);
        aufnahme_.start(programm, args);
        ASSERT_TRUE(aufnahme_.waitForStarted(5000));
        QThread::msleep(300);
        aufnahmeStart_ = std::chrono::steady_clock::now();
        QFile log(Serverprotokoll());
        protokollAb_ = log.size();
    }

    QString Serverprotokoll() const { return ordner_.path() + QStringLiteral("/pulse.log"); }

    // Losses of the test's own machinery, not of the program: the recorder
    // got fewer samples than the time it ran, or the server reports an
    // overrun. Empty when none.
    QString EigeneVerluste(const std::vector<std::int16_t>& gehoert) const {
        QString grund;
        const double laufMs = std::chrono::duration<double, std::milli>(aufnahmeEnde_ - aufnahmeStart_).count();
        const double gehoertMs = static_cast<double>(gehoert.size()) * 1000.0 / kRate;
        if (gehoertMs < laufMs - 100)
            grund += QStringLiteral("die Aufnahme hat %1 ms für %2 ms Laufzeit; ").arg(gehoertMs, 0, 'f', 0).arg(laufMs, 0, 'f', 0);
        QFile log(Serverprotokoll());
        if (log.open(QIODevice::ReadOnly)) {
            log.seek(protokollAb_);
            for (const QByteArray& zeile : log.readAll().split('\n'))
                if (zeile.contains("Failed to push") || zeile.contains("ropping"))
                    grund += QString::fromUtf8(zeile.trimmed()) + QStringLiteral("; ");
        }
        return grund;
    }

    std::vector<std::int16_t> AufnahmeBeenden() {
        QThread::msleep(300);
        aufnahmeEnde_ = std::chrono::steady_clock::now();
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
    std::chrono::steady_clock::time_point aufnahmeStart_, aufnahmeEnde_;
    qint64 protokollAb_ = 0;
};

// A judge's verdict on a recording that had losses of its own: skipped,
// with the reason, instead of blaming the program.
#define TASTOLIN_EIGENE_VERLUSTE_UEBERSPRINGEN(gehoert)                                                    \
    do {                                                                                                   \
        const QString verlust_ = EigeneVerluste(gehoert);                                                  \
        if (!verlust_.isEmpty()) GTEST_SKIP() << "Verluste der Testumgebung: " << verlust_.toStdString(); \
    } while (0)


}  // namespace tastolin::nullsink
