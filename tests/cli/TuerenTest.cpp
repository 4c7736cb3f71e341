// tastolin-cw at the edges of its files and pipes: a closed pipe, signals
// and a killed run's temporary files, key logs with control characters and
// absurd times, input far beyond what an image can hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "CliAufruf.h"

using namespace cli_test;

namespace {

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

void Schreiben(const fs::path& p, const std::string& inhalt) {
    std::ofstream f(p, std::ios::binary);
    f << inhalt;
}

// A whole shell command line; $cw is the tool.
Lauf Befehl(const std::string& zeile) {
    const fs::path tmp = fs::temp_directory_path();
    const std::string kennung = std::to_string(::getpid());
    const fs::path aus = tmp / ("tastolin_tuer_out_" + kennung), fehler = tmp / ("tastolin_tuer_err_" + kennung);
    const std::string befehl = "export TASTOLIN_KLANG=still; cw=" + std::string(TASTOLIN_CW) + "; { " + zeile +
                               "; } >" + aus.string() + " 2>" + fehler.string();
    const int status = std::system(befehl.c_str());
    Lauf l{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Lesen(aus), Lesen(fehler)};
    fs::remove(aus);
    fs::remove(fehler);
    return l;
}

std::vector<std::string> Temporaere(const fs::path& ordner) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(ordner))
        if (e.path().filename().string().rfind(".tastolin-", 0) == 0) n.push_back(e.path().filename().string());
    return n;
}

// No byte below 0x20 but the line end, no DEL, no C1 control.
bool OhneSteuerzeichen(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    }
    return true;
}

}  // namespace

// A closed output pipe: said in German, exit 1, not a silent death by
// SIGPIPE (141).
TEST(CliTueren, GeschlossenePipeWirdGesagt) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "PARIS ";
    const Lauf l = Befehl("{ $cw --speed 60 -o - '" + text + "'; echo $? >&2; } | head -c 10 >/dev/null");
    EXPECT_NE(l.fehler.find("Der Empfänger hat die Verbindung beendet."), std::string::npos) << l.fehler;
    EXPECT_NE(l.fehler.find("\n1\n"), std::string::npos) << l.fehler;
}

// Stale temporary files of a killed run go at the next run into that
// folder, also with --count; not while another run writes there; never
// files of another pattern.
TEST(CliTueren, AlteTemporaereDateienImZielordnerWeg) {
    Ordner o("tastolin_tueren_tmp");
    const fs::path d = o() / "aus";
    fs::create_directories(d);
    Schreiben(d / ".tastolin-Ab12Cd", "x");
    Schreiben(d / ".tastolin-kurz", "x");
    Schreiben(d / "eigen.txt", "x");
    // Another run holds the folder: nothing is removed.
    {
        const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        const Lauf l = Starten("--lesson koch:L02 --groups 1 --count 2 --speed 60 -o " + Q(d) + "/");
        ::close(fd);
        ASSERT_EQ(l.rc, 0) << l.fehler;
        EXPECT_TRUE(fs::exists(d / ".tastolin-Ab12Cd"));
    }
    const Lauf l = Starten("--lesson koch:L02 --groups 1 --count 2 --speed 60 -o " + Q(d) + "/");
    ASSERT_EQ(l.rc, 0) << l.fehler;
    EXPECT_FALSE(fs::exists(d / ".tastolin-Ab12Cd"));
    EXPECT_TRUE(fs::exists(d / ".tastolin-kurz"));
    EXPECT_TRUE(fs::exists(d / "eigen.txt"));

    // A plain text output cleans its folder the same way.
    Schreiben(d / ".tastolin-Zz99Yy", "x");
    ASSERT_EQ(Starten("--speed 60 -o " + Q(d / "t.wav") + " TEST").rc, 0);
    EXPECT_FALSE(fs::exists(d / ".tastolin-Zz99Yy"));
}

// Killed with -9 in the middle of --count: whatever it left is gone after
// the next run into that folder. Other signals it can catch leave nothing.
TEST(CliTueren, NachKillNichtsUebrig) {
    Ordner o("tastolin_tueren_kill");
    for (int s : {SIGKILL, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(s);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::setenv("TASTOLIN_KLANG", "still", 1);
            const int nichts = ::open("/dev/null", O_WRONLY);
            ::dup2(nichts, 1);
            ::dup2(nichts, 2);
            const std::string ziel = o().string() + "/";
            execl(TASTOLIN_CW, TASTOLIN_CW, "--lesson", "koch:L40", "--groups", "3000", "--count", "5", "--speed", "25",
                  "--rate", "8000", "-o", ziel.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::usleep(700 * 1000);
        ::kill(kind, s);
        int status = 0;
        ::waitpid(kind, &status, 0);
        if (s != SIGKILL) {
            EXPECT_TRUE(Temporaere(o()).empty());
        }
        ASSERT_EQ(Starten("--speed 60 -o " + Q(o() / "t.wav") + " TEST").rc, 0);
        EXPECT_TRUE(Temporaere(o()).empty());
    }
}

// A key log's bad line is shown without its control characters, the file
// name too; a time beyond any practice is refused like any bad line.
TEST(CliTueren, TastlogZeigtKeineSteuerzeichen) {
    Ordner o("tastolin_tueren_log");
    const fs::path log = o() / "log\x1b[31m.txt";
    Schreiben(log, "0 1\n\x1b]0;\x07\xc2\x9b" "5 1\n");
    Lauf l = Starten("--tastlog " + Q(log));
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(OhneSteuerzeichen(l.fehler)) << l.fehler;
    EXPECT_NE(l.fehler.find("\\x1B"), std::string::npos) << l.fehler;

    const fs::path gross = o() / "gross.txt";
    Schreiben(gross, "0 1\n9223372036854775807 0\n");
    l = Starten("--tastlog " + Q(gross));
    EXPECT_EQ(l.rc, 2) << l.aus;
    EXPECT_NE(l.fehler.find("Zeile 2"), std::string::npos) << l.fehler;
    EXPECT_NE(l.fehler.find("über einem Tag"), std::string::npos) << l.fehler;
    EXPECT_EQ(l.aus.find("%"), std::string::npos) << l.aus;

    // A FIFO as the key log: refused at once, not waited on.
    const fs::path fifo = o() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    l = Starten("--tastlog " + Q(fifo));
    EXPECT_EQ(l.rc, 1);
    EXPECT_NE(l.fehler.find("keine gewöhnliche Datei"), std::string::npos) << l.fehler;
}

// -i stops reading as soon as the input cannot fit into one image, not
// after 256 MiB.
TEST(CliTueren, EingabeEndetSobaldSieNichtPasst) {
    Ordner o("tastolin_tueren_ein");
    const fs::path fifo = o() / "ein";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::atomic<long long> geschrieben{0};
    std::thread schreiber([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const std::string block(1 << 16, 'E');
        while (geschrieben < (200LL << 20)) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) break;
            geschrieben += n;
        }
        ::close(fd);
    });
    const Lauf l = Starten("-i " + Q(fifo) + " -o " + Q(o() / "t.wav"));
    schreiber.join();
    EXPECT_EQ(l.rc, 1);
    EXPECT_NE(l.fehler.find("zu lang"), std::string::npos) << l.fehler;
    EXPECT_LT(geschrieben.load(), 32LL << 20);
    EXPECT_FALSE(fs::exists(o() / "t.wav"));
}
