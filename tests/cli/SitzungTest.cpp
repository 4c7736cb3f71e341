// The built tastolin as a user meets it: on an X server (Xvfb), driven by
// real key presses (xdotool), ended by the session (SIGTERM). Skipped when
// Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "XAnzeige.h"
#include "CliAufruf.h"

using namespace cli_test;
using namespace std::chrono_literals;

namespace {

bool Vorhanden(const char* programm) {
    return std::system(("command -v " + std::string(programm) + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Starte(const std::vector<std::string>& argumente, const std::vector<std::string>& umgebung,
             const fs::path& fehler = "/dev/null") {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setpgid(0, 0);
    for (const std::string& u : umgebung) ::putenv(::strdup(u.c_str()));
    const int fd = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nichts = ::open("/dev/null", O_RDWR);
    ::dup2(nichts, 0);
    ::dup2(nichts, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& a : argumente) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

bool Beendet(pid_t pid, std::chrono::milliseconds frist, int* status = nullptr) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    do {
        int s = 0;
        if (::waitpid(pid, &s, WNOHANG) == pid) {
            if (status) *status = s;
            return true;
        }
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < ende);
    return false;
}

void Beenden(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// One X server per test, on a display no one else uses.
class XSitzung : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Vorhanden("Xvfb") || !Vorhanden("xdotool")) GTEST_SKIP() << "Xvfb oder xdotool fehlt";
        const int n = tastolin::test::FreieAnzeige(90 + ::getpid() % 100);
        anzeige_ = ":" + std::to_string(n);
        // -noreset: a server that resets as its last client leaves refuses
        // the next program for a moment.
        server_ = Starte({"Xvfb", anzeige_, "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, {});
        ASSERT_TRUE(tastolin::test::AnzeigeBereit(n)) << "Xvfb startet nicht";
    }
    void TearDown() override {
        Beenden(programm_);
        Beenden(server_);
    }

    std::string X(const std::string& befehl) const {
        const fs::path aus = ordner_() / ".xdotool";
        std::system(("DISPLAY=" + anzeige_ + " xdotool " + befehl + " >" + aus.string() + " 2>/dev/null").c_str());
        std::string s = Lesen(aus);
        fs::remove(aus);
        return s;
    }
    // Waits for a visible window with this title; false after `frist`.
    bool Fenster(const std::string& titel, std::chrono::milliseconds frist = 15s) const {
        const auto ende = std::chrono::steady_clock::now() + frist;
        while (std::chrono::steady_clock::now() < ende) {
            if (!X("search --onlyvisible --name '" + titel + "'").empty()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    void Taste(const std::string& tasten) const { X("key --delay 50 " + tasten); }
    // Keys go to the window that has the keyboard focus, as a click on its
    // title would give it (there is no window manager).
    void Fokus(const std::string& titel) const {
        X("search --onlyvisible --name '" + titel + "' windowfocus --sync");
    }

    void Starten(const fs::path& programmordner) {
        programm_ = Starte({TASTOLIN, "--ordner", programmordner.string()},
                           {"DISPLAY=" + anzeige_, "QT_QPA_PLATFORM=xcb", "TASTOLIN_KLANG=still"}, fehlerdatei_);
    }
    std::string Meldungen() const { return Lesen(fehlerdatei_); }
    // Waits until the program's log holds `text`.
    bool Gemeldet(const std::string& text, std::chrono::milliseconds frist = 15s) const {
        const auto ende = std::chrono::steady_clock::now() + frist;
        while (std::chrono::steady_clock::now() < ende) {
            if (Meldungen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    Ordner ordner_{"tastolin_sitzung"};
    fs::path fehlerdatei_ = ordner_() / "stderr.txt";
    std::string anzeige_;
    pid_t server_ = -1;
    pid_t programm_ = -1;
};

const char kHaupt[] = "Der etwas andere Tastolin";
const char kKoch[] = "Tastolin nach Koch";

}  // namespace

// The session ends (SIGTERM): every window closes as on a click and saves
// what it keeps; the program then ends by itself.
TEST_F(XSitzung, AbmeldenSpeichertDieEinstellungen) {
    const fs::path d = ordner_() / "programm";
    fs::create_directories(d);
    Starten(d);
    ASSERT_TRUE(Fenster(kHaupt));
    Fokus(kHaupt);
    Taste("alt+k");
    ASSERT_TRUE(Fenster(kKoch));
    ASSERT_FALSE(fs::exists(d / "Koch.ini"));
    ::kill(programm_, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Beendet(programm_, 15s, &status)) << Meldungen();
    programm_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Meldungen();
    EXPECT_TRUE(fs::is_regular_file(d / "Koch.ini"));
    for (const auto& e : fs::directory_iterator(d))
        EXPECT_NE(e.path().filename().string().rfind(".tastolin-", 0), 0u) << e.path();
}

// The session ends while a window waits in a modal box for an answer: the
// box is cancelled, the window that opened it returns from it, and only
// then does every window close and save. The sending window is deleted on
// closing: closed under its own box, it was freed while still running.
TEST_F(XSitzung, AbmeldenBeiOffenerMeldung) {
    const fs::path d = ordner_() / "programm";
    fs::create_directories(d);
    Starten(d);
    ASSERT_TRUE(Fenster(kHaupt)) << Meldungen();
    Fokus(kHaupt);
    Taste("alt+g");
    ASSERT_TRUE(Fenster("^Geben$")) << Meldungen();
    Fokus("^Geben$");
    Taste("t");  // the exercise list has the focus: "Text geben"
    Taste("alt+s");  // started without a text, a box asks for one
    ASSERT_TRUE(Fenster("^Tastolin$")) << Meldungen();
    ::kill(programm_, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Beendet(programm_, 15s, &status)) << Meldungen();
    programm_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Meldungen();
    EXPECT_TRUE(fs::is_regular_file(d / "Geben.ini")) << Meldungen();
}

// The settings writer writes only regular files of its own: a device, a
// folder, a FIFO, or a link that another user put into the program folder
// stays as it is, and the learner is told why in German.
TEST_F(XSitzung, EinstellungenUeberschreibenKeinGeraetUndKeinenFremdenLink) {
    const bool root = ::geteuid() == 0;
    struct Fall {
        const char* name;
        bool nurRoot;
        const char* grund;  // part of the message
    } faelle[] = {
        {"Gerät hinter einem Link", true, "Gerät"},
        {"Ordner", false, "Ordner"},
        {"FIFO", false, "FIFO"},
        {"Link eines anderen Benutzers", true, "Verknüpfung eines anderen Benutzers"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (fall.nurRoot && !root) {
            std::printf("übersprungen ohne root: %s\n", fall.name);
            continue;
        }
        const fs::path d = ordner_() / "programm";
        fs::remove_all(d);
        fs::create_directories(d);
        const fs::path ini = d / "Koch.ini", geraet = ordner_() / "geraet", fremd = ordner_() / "fremd.ini";
        fs::remove(geraet);
        const std::string fremdInhalt = "nicht von Tastolin\r\n";
        if (std::string(fall.name) == "Ordner") {
            fs::create_directory(ini);
        } else if (std::string(fall.name) == "FIFO") {
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        } else if (std::string(fall.name) == "Gerät hinter einem Link") {
            // A twin of /dev/null of our own: a fault destroys only this one.
            ASSERT_EQ(::mknod(geraet.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
            fs::create_symlink(geraet, ini);
        } else {
            std::ofstream(fremd, std::ios::binary) << fremdInhalt;
            fs::create_symlink(fremd, ini);
            ASSERT_EQ(::lchown(ini.c_str(), 65534, 65534), 0);
        }
        Starten(d);
        ASSERT_TRUE(Fenster(kHaupt)) << Meldungen();
        Fokus(kHaupt);
        Taste("alt+k");
        // A file that cannot be read is said as the window opens.
        for (int i = 0; i < 150 && !Fenster(kKoch, 100ms); ++i) {
            if (Fenster("^Tastolin$", 100ms)) {
                Fokus("^Tastolin$");
                Taste("Return");
            }
        }
        ASSERT_TRUE(Fenster(kKoch)) << Meldungen();
        ::kill(programm_, SIGTERM);
        EXPECT_TRUE(Gemeldet(fall.grund)) << Meldungen();
        EXPECT_NE(Meldungen().find("Koch.ini"), std::string::npos) << Meldungen();
        Beenden(programm_);

        if (std::string(fall.name) == "Ordner") {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(ini)));
        } else if (std::string(fall.name) == "FIFO") {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ini)));
        } else if (std::string(fall.name) == "Gerät hinter einem Link") {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ini)));
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(geraet)));
        } else {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ini)));
            EXPECT_EQ(Lesen(fremd), fremdInhalt);
        }
    }
}

// "Mitschrift tippen" on a full disk: the choice holds for this session,
// the file keeps its bytes, and the learner is told.
TEST_F(XSitzung, MitschriftTippenAufVollemDatentraeger) {
    if (::geteuid() != 0) GTEST_SKIP() << "ein voller Datenträger (tmpfs) braucht root";
    const fs::path d = ordner_() / "programm";
    fs::create_directories(d);
    ASSERT_EQ(::mount("tastolin", d.c_str(), "tmpfs", 0, "size=64k"), 0);
    struct Aushaengen {
        fs::path d;
        ~Aushaengen() { ::umount2(d.c_str(), MNT_DETACH); }
    } aushaengen{d};
    std::ofstream(d / "Lernhilfen.ini", std::ios::binary) << "MitschriftKoch=0\r\n";
    {
        // Fill the disk to its last byte.
        std::ofstream f(d / "voll", std::ios::binary);
        const std::string block(4096, 'x');
        while (f.write(block.data(), block.size())) {
        }
    }
    {
        const int fd = ::open((d / "rest").c_str(), O_WRONLY | O_CREAT, 0600);
        while (::write(fd, "x", 1) == 1) {
        }
        ::close(fd);
    }
    const std::string vorher = Lesen(d / "Lernhilfen.ini");
    Starten(d);
    // At start: practise without saving, said once.
    ASSERT_TRUE(Gemeldet("voll")) << Meldungen();
    ASSERT_TRUE(Fenster(kHaupt));
    ASSERT_TRUE(Fenster("^Tastolin$"));
    Fokus("^Tastolin$");
    Taste("Return");
    Fokus(kHaupt);
    Taste("alt+k");
    ASSERT_TRUE(Fenster(kKoch));
    Fokus(kKoch);
    const std::size_t bisher = Meldungen().size();
    Taste("alt+t");
    ASSERT_TRUE(Gemeldet("Lernhilfen.ini")) << Meldungen();
    const std::string neu = Meldungen().substr(bisher);
    EXPECT_NE(neu.find("Der Datenträger ist voll."), std::string::npos) << neu;
    EXPECT_EQ(Lesen(d / "Lernhilfen.ini"), vorher);
}

// Every file the program reads at start, and those the Koch window reads
// as it opens, made into a FIFO (once) and a link to a device (once): a
// window within 5 s, each file named in a German message, nothing hangs.
TEST_F(XSitzung, StartMitFifoUndGeraetAnJedemGelesenenNamen) {
    const std::vector<const char*> beimStart = {"Lernhilfen.ini", "Hauptfenster_Band.ini", "System/tx.ico", "System/cq.ico"};
    const std::vector<const char*> imKoch = {"Koch.ini", "Koch_Band.ini", "Statistik_Koch.txt"};
    for (const char* art : {"FIFO", "Gerät"}) {
        SCOPED_TRACE(art);
        const fs::path d = ordner_() / "programm";
        fs::remove_all(d);
        fs::create_directories(d / "System");
        const auto anlegen = [&](const char* name) {
            const fs::path p = d / name;
            if (std::string(art) == "FIFO") ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << name;
            else fs::create_symlink("/dev/zero", p);
        };
        for (const char* n : beimStart) anlegen(n);
        for (const char* n : imKoch) anlegen(n);
        fs::remove(fehlerdatei_);
        Starten(d);
        // Some window, a message or the main window, within 5 s.
        const auto start = std::chrono::steady_clock::now();
        bool fenster = false;
        while (!fenster && std::chrono::steady_clock::now() - start < 5s)
            fenster = Fenster("^Tastolin$", 100ms) || Fenster(kHaupt, 100ms);
        ASSERT_TRUE(fenster) << Meldungen();
        // Each message answered, then the main window.
        for (int i = 0; i < 150 && !(Fenster(kHaupt, 100ms) && !Fenster("^Tastolin$", 100ms)); ++i) {
            if (Fenster("^Tastolin$", 100ms)) {
                Fokus("^Tastolin$");
                Taste("Return");
            }
        }
        ASSERT_TRUE(Fenster(kHaupt)) << Meldungen();
        Fokus(kHaupt);
        Taste("alt+k");
        for (int i = 0; i < 150 && !Fenster(kKoch, 100ms); ++i) {
            if (Fenster("^Tastolin$", 100ms)) {
                Fokus("^Tastolin$");
                Taste("Return");
            }
        }
        ASSERT_TRUE(Fenster(kKoch)) << Meldungen();
        for (const std::vector<const char*>* liste : {&beimStart, &imKoch}) {
            for (const char* n : *liste) {
                const std::string name = fs::path(n).filename().string();
                EXPECT_TRUE(Gemeldet(name, 3s)) << name << "\n" << Meldungen();
            }
        }
        // German: the reason as the reader gives it, no English system text.
        EXPECT_NE(Meldungen().find("keine gewöhnliche Datei"), std::string::npos) << Meldungen();
        for (const char* englisch : {"No such", "Permission", "denied", "Error", "error"})
            EXPECT_EQ(Meldungen().find(englisch), std::string::npos) << englisch << "\n" << Meldungen();
        Beenden(programm_);
    }
}
