// The one writer as the user meets it: through the built tastolin-cw (and
// the built tastolin for its start-up clean-up).
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "CliAufruf.h"

using namespace cli_test;

namespace {

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

void Schreiben(const fs::path& p, const std::string& inhalt) {
    std::ofstream f(p, std::ios::binary);
    f << inhalt;
}

// A whole shell command line (cd, umask, pipes); TASTOLIN_CW is the tool.
Lauf Befehl(const std::string& zeile) {
    const fs::path tmp = fs::temp_directory_path();
    const std::string kennung = std::to_string(::getpid());
    const fs::path aus = tmp / ("tastolin_sh_out_" + kennung), fehler = tmp / ("tastolin_sh_err_" + kennung);
    const std::string befehl = "export TASTOLIN_KLANG=still; cw=" + std::string(TASTOLIN_CW) + "; { " + zeile + "; } >" +
                               aus.string() + " 2>" + fehler.string();
    const int status = std::system(befehl.c_str());
    Lauf l{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Lesen(aus), Lesen(fehler)};
    fs::remove(aus);
    fs::remove(fehler);
    return l;
}

bool IstEnglisch(const std::string& s) {
    for (const char* wort : {"error", "Error", "System", "No such", "Permission", "denied", "space left", "Unspecified"})
        if (s.find(wort) != std::string::npos) return true;
    return false;
}

// A 64 KiB tmpfs: a full disk after a few kilobytes. Needs root (CI runs as
// root); elsewhere the cases are skipped.
class VollerDatentraeger {
public:
    explicit VollerDatentraeger(const fs::path& ort) : ort_(ort) {
        fs::create_directories(ort_);
        if (::geteuid() == 0 && ::mount("tastolin", ort_.c_str(), "tmpfs", 0, "size=64k") == 0) da_ = true;
    }
    ~VollerDatentraeger() {
        if (da_) ::umount2(ort_.c_str(), MNT_DETACH);
    }
    bool Da() const { return da_; }

private:
    fs::path ort_;
    bool da_ = false;
};

std::vector<std::string> Namen(const fs::path& ordner) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(ordner)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

const char* const kFormate[] = {"wav", "mp3", "flac", "ogg", "opus"};

}  // namespace

// A full disk: every format, text and lesson mode exit 1 with a German
// message naming the file and the reason; old sound and answer text stay as
// they were, and nothing else is left.
TEST(CliSchreiber, VollerDatentraegerLaesstAltesStehen) {
    Ordner o("tastolin_voll");
    VollerDatentraeger voll(o() / "voll");
    if (!voll.Da()) GTEST_SKIP() << "ein kleines tmpfs braucht root";
    const fs::path d = o() / "voll";
    Schreiben(d / "lang.txt", std::string(3000, 'E'));
    for (const char* endung : kFormate) {
        const std::string ton = std::string("x.") + endung;
        for (const std::string& aufruf :
             {"--lesson koch:L12 --groups 100 --seed 3 -o " + Q(d / ton), "--speed 30 -i " + Q(d / "lang.txt") + " -o " + Q(d / ton)}) {
            Schreiben(d / ton, "alt");
            Schreiben(d / "x.txt", "alte Antwort");
            const Lauf l = Starten(aufruf);
            EXPECT_EQ(l.rc, 1) << aufruf;
            EXPECT_NE(l.fehler.find("„" + (d / ton).string() + "“"), std::string::npos) << l.fehler;
            EXPECT_NE(l.fehler.find("Der Datenträger ist voll."), std::string::npos) << l.fehler;
            EXPECT_FALSE(IstEnglisch(l.fehler)) << l.fehler;
            EXPECT_EQ(Lesen(d / ton), "alt") << aufruf;
            EXPECT_EQ(Lesen(d / "x.txt"), "alte Antwort") << aufruf;
            std::vector<std::string> soll{"lang.txt", ton, "x.txt"};
            std::sort(soll.begin(), soll.end());
            EXPECT_EQ(Namen(d), soll) << aufruf;
            fs::remove(d / ton);
        }
    }
}

// A signal while encoding leaves neither a file nor a temporary file.
TEST(CliSchreiber, SignalHinterlaesstNichts) {
    Ordner o("tastolin_signal");
    Schreiben(o() / "lang.txt", std::string(20000, '0'));
    for (const char* endung : {"mp3", "opus", "flac", "ogg", "wav"}) {
        for (bool lektion : {false, true}) {
            for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
                const std::string ziel = (o() / (std::string("x.") + endung)).string();
                const pid_t kind = fork();
                ASSERT_GE(kind, 0);
                if (kind == 0) {
                    ::setenv("TASTOLIN_KLANG", "still", 1);
                    if (lektion)
                        execl(TASTOLIN_CW, TASTOLIN_CW, "--lesson", "koch:L40", "--groups", "6000", "--speed", "25",
                              "--rate", "8000", "-o", ziel.c_str(), static_cast<char*>(nullptr));
                    else
                        execl(TASTOLIN_CW, TASTOLIN_CW, "--speed", "25", "--rate", "8000", "-i",
                              (o() / "lang.txt").c_str(), "-o", ziel.c_str(), static_cast<char*>(nullptr));
                    _exit(127);
                }
                ::usleep(400 * 1000);
                ::kill(kind, signal);
                int status = 0;
                ASSERT_EQ(::waitpid(kind, &status, 0), kind);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                    << endung << " finished before the signal";
                EXPECT_EQ(o.Dateien(), std::vector<std::string>{"lang.txt"}) << endung << " " << lektion;
            }
        }
    }
}

// "-" is standard output: the sound goes there, no file is created; the
// same for /dev/stdout and a FIFO.
TEST(CliSchreiber, StandardausgabeErzeugtKeineDatei) {
    Ordner o("tastolin_stdout");
    for (const std::string& ziel : {std::string("-"), std::string("/dev/stdout")}) {
        for (const std::string& aufruf : {"--lesson koch:L3 --groups 2 --seed 1 -o " + ziel, "-o " + ziel + " E"}) {
            const Lauf l = Befehl("cd " + Q(o()) + " && $cw " + aufruf);
            EXPECT_EQ(l.rc, 0) << aufruf << l.fehler;
            EXPECT_EQ(l.aus.substr(0, 4), "RIFF") << aufruf;
            EXPECT_TRUE(o.Dateien().empty()) << aufruf;
        }
    }
    EXPECT_FALSE(fs::exists("/dev/stdout.wav"));
    EXPECT_FALSE(fs::exists("/dev/stdout.txt"));
}

// Sound and answer text are replaced together or not at all.
TEST(CliSchreiber, LektionTonUndTextZusammen) {
    Ordner o("tastolin_paar");
    Schreiben(o() / "x.mp3", "alt");
    fs::create_directory(o() / "x.txt");  // the answer cannot be written
    const Lauf l = Starten("--lesson koch:L5 --groups 3 -o " + Q(o() / "x.mp3"));
    EXPECT_EQ(l.rc, 1);
    EXPECT_NE(l.fehler.find("x.txt"), std::string::npos) << l.fehler;
    EXPECT_NE(l.fehler.find("Ordner"), std::string::npos) << l.fehler;
    EXPECT_EQ(Lesen(o() / "x.mp3"), "alt");
    EXPECT_EQ(o.Dateien(), (std::vector<std::string>{"x.mp3", "x.txt"}));
    fs::remove(o() / "x.txt");
    ASSERT_EQ(Starten("--lesson koch:L5 --groups 3 -o " + Q(o() / "x.mp3")).rc, 0);
    EXPECT_NE(Lesen(o() / "x.mp3"), "alt");
    EXPECT_EQ(o.Dateien(), (std::vector<std::string>{"x.mp3", "x.txt"}));
}

// One rule for every output: a new file follows the umask, an existing one
// keeps its mode, a link is written through.
TEST(CliSchreiber, RechteUndVerknuepfungen) {
    Ordner o("tastolin_rechte");
    for (const char* endung : kFormate) {
        const std::string ton = std::string("n.") + endung;
        for (bool lektion : {false, true}) {
            fs::remove(o() / ton);
            fs::remove(o() / "n.txt");
            const std::string aufruf = lektion ? "--lesson koch:L2 --groups 1 -o " + Q(o() / ton) : "-o " + Q(o() / ton) + " E";
            const Lauf l = Befehl("umask 027; $cw " + aufruf);
            ASSERT_EQ(l.rc, 0) << l.fehler;
            struct stat st {};
            ASSERT_EQ(::stat((o() / ton).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u) << aufruf;
            if (lektion) {
                ASSERT_EQ(::stat((o() / "n.txt").c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0640u) << aufruf;
            }
            // An existing file keeps its mode.
            ::chmod((o() / ton).c_str(), 0604);
            const Lauf l2 = Starten("-o " + Q(o() / ton) + " EE");
            ASSERT_EQ(l2.rc, 0) << l2.fehler;
            ASSERT_EQ(::stat((o() / ton).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0604u) << ton;
        }
        // Through a link named like the sound file.
        const fs::path verweis = o() / (std::string("v.") + endung);
        fs::remove(verweis);
        fs::create_symlink(o() / ton, verweis);
        const auto vorher = Lesen(o() / ton);
        ASSERT_EQ(Starten("-o " + Q(verweis) + " TEST").rc, 0);
        EXPECT_TRUE(fs::is_symlink(verweis)) << endung;
        EXPECT_NE(Lesen(o() / ton), vorher) << endung;
    }
}

// A tone above half the sample rate: a rate chosen by the speed is raised,
// a rate the user gave is refused in German.
TEST(CliSchreiber, TonUeberHalberAbtastrate) {
    Ordner o("tastolin_ton");
    ASSERT_EQ(Starten("--speed 50 --tone 5000 -o " + Q(o() / "a.wav") + " E").rc, 0);
    SF_INFO info{};
    SNDFILE* f = sf_open((o() / "a.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 11025);
    const Lauf l = Starten("--speed 50 --tone 5000 --rate 8000 -o " + Q(o() / "b.wav") + " E");
    EXPECT_EQ(l.rc, 2);
    EXPECT_NE(l.fehler.find("halben Abtastrate"), std::string::npos) << l.fehler;
    EXPECT_FALSE(fs::exists(o() / "b.wav"));
}

// Messages are German and name the file and the reason.
TEST(CliSchreiber, MeldungenDeutsch) {
    Ordner o("tastolin_meldung");
    fs::create_directory(o() / "ordner.mp3");
    ::mkfifo((o() / "fifo.txt").c_str(), 0600);
    struct Fall {
        std::string aufruf, grund;
    } faelle[] = {
        {"-o " + Q(o() / "fehlt" / "x.mp3") + " E", "Der Ordner existiert nicht."},
        {"-o " + Q(o() / "ordner.mp3") + " E", "Das Ziel ist ein Ordner."},
        {"--lesson koch:L2 --groups 1 -o " + Q(o() / "fifo.wav"), "benannte Pipe"},
    };
    for (const auto& f : faelle) {
        const Lauf l = Starten(f.aufruf);
        EXPECT_EQ(l.rc, 1) << f.aufruf;
        EXPECT_NE(l.fehler.find("nicht schreiben: "), std::string::npos) << l.fehler;
        EXPECT_NE(l.fehler.find(f.grund), std::string::npos) << l.fehler;
        EXPECT_FALSE(IstEnglisch(l.fehler)) << l.fehler;
    }
    EXPECT_FALSE(fs::exists(o() / "fifo.wav"));
    EXPECT_TRUE(fs::is_fifo(o() / "fifo.txt"));
}

// FLAC into a FIFO: the reader gets a whole, valid file (a pipe cannot seek
// back to the header).
TEST(CliSchreiber, FlacInFifo) {
    Ordner o("tastolin_fifo");
    ASSERT_EQ(::mkfifo((o() / "f.flac").c_str(), 0600), 0);
    fs::create_directory(o() / "datei");
    // The same name: the title tag is the file's name.
    ASSERT_EQ(Starten("-o " + Q(o() / "datei" / "f.flac") + " --speed 60 'TEST TEST'").rc, 0);
    const Lauf l = Befehl("$cw --speed 60 -o " + Q(o() / "f.flac") + " 'TEST TEST' & cat " + Q(o() / "f.flac") + " > " +
                          Q(o() / "gelesen.flac") + "; wait $!");
    ASSERT_EQ(l.rc, 0) << l.fehler;
    EXPECT_TRUE(fs::is_fifo(o() / "f.flac"));
    EXPECT_EQ(fs::file_size(o() / "gelesen.flac"), fs::file_size(o() / "datei" / "f.flac"));
    SF_INFO a{}, b{};
    SNDFILE* fa = sf_open((o() / "gelesen.flac").c_str(), SFM_READ, &a);
    SNDFILE* fb = sf_open((o() / "datei" / "f.flac").c_str(), SFM_READ, &b);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    sf_close(fa);
    sf_close(fb);
    EXPECT_EQ(a.frames, b.frames);
    if (std::system("command -v flac >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("flac -s -t " + Q(o() / "gelesen.flac")).c_str()), 0);
    }
}

// Temporary names are short: a 250-byte file name still saves.
TEST(CliSchreiber, LangerDateiname) {
    Ordner o("tastolin_lang");
    const std::string name = std::string(246, 'n') + ".mp3";
    ASSERT_EQ(name.size(), 250u);
    const Lauf l = Starten("-o " + Q(o() / name) + " E");
    EXPECT_EQ(l.rc, 0) << l.fehler;
    EXPECT_EQ(o.Dateien(), std::vector<std::string>{name});
}

// At start the program removes its own stale temporary files, only its
// own pattern, and only when no other instance holds the folder.
TEST(TastolinStart, AlteTemporaereDateienWeg) {
    Ordner o("tastolin_start");
    const fs::path d = o() / "programm";
    fs::create_directories(d / "Morsetexte_AltKochA");
    for (const fs::path& p : {d / ".tastolin-Ab12Cd", d / "Morsetexte_AltKochA" / ".tastolin-zz99ZZ", d / ".tastolin-kurz",
                              d / "Koch.ini.tmpAbCdEf", d / "eigen.txt"})
        Schreiben(p, "x");
    const std::string start = "QT_QPA_PLATFORM=offscreen TASTOLIN_KLANG=still timeout -s TERM 4 " + std::string(TASTOLIN) +
                              " --ordner " + Q(d) + " >/dev/null 2>&1";
    // Another instance holds the folder: the second start removes nothing.
    const pid_t erste = fork();
    ASSERT_GE(erste, 0);
    if (erste == 0) {
        execl("/bin/sh", "sh", "-c", start.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first one removes them as it starts; put one back once it holds
    // the folder, then the second start must leave it.
    for (int i = 0; i < 100 && fs::exists(d / ".tastolin-Ab12Cd"); ++i) ::usleep(50 * 1000);
    EXPECT_FALSE(fs::exists(d / ".tastolin-Ab12Cd"));
    EXPECT_FALSE(fs::exists(d / "Morsetexte_AltKochA" / ".tastolin-zz99ZZ"));
    Schreiben(d / ".tastolin-Xy34Zw", "x");
    // (It says so in a message box, which waits here: the timeout ends it.)
    std::system(("QT_QPA_PLATFORM=offscreen TASTOLIN_KLANG=still timeout -s TERM 2 " + std::string(TASTOLIN) +
                 " --ordner " + Q(d) + " >/dev/null 2>&1")
                    .c_str());
    EXPECT_TRUE(fs::exists(d / ".tastolin-Xy34Zw"));
    int status = 0;
    ::waitpid(erste, &status, 0);
    // Not the program's pattern: left alone.
    EXPECT_TRUE(fs::exists(d / ".tastolin-kurz"));
    EXPECT_TRUE(fs::exists(d / "Koch.ini.tmpAbCdEf"));
    EXPECT_TRUE(fs::exists(d / "eigen.txt"));
}

// The command-line tool links no GUI library, directly or through another;
// the sound server's libraries are loaded only to play.
TEST(CliProgramm, LinktKeineOberflaeche) {
    const Lauf l = Befehl("ldd $cw || readelf -d $cw");
    ASSERT_EQ(l.rc, 0) << l.fehler;
    EXPECT_NE(l.aus.find("libQt6Core"), std::string::npos) << l.aus;
    for (const char* bibliothek : {"Qt6Widgets", "Qt6Gui", "Qt6Charts", "Qt6OpenGL", "Qt6DBus", "libGL", "libX11", "libpulse"})
        EXPECT_EQ(l.aus.find(bibliothek), std::string::npos) << bibliothek << "\n" << l.aus;
}
