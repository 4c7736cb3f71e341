/*
 * Tests the command-line front end in two ways: option parsing is called in-process through
 * Auswerten, and the built program named by TASTOLIN_CW is run through the shell with its stderr
 * captured in a file. Output files are compared byte for byte with the image a Morsegenerator
 * renders in memory for the same variant, speed, tone, rate and spacing, so the command line and
 * the windows must agree exactly. Each CliDatei test works in its own folder, which is created in
 * SetUp and removed in TearDown. Other cases cover input decoding, exit codes, and that failures,
 * a full disk or a signal leave no file behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/Kommandozeile.h"

using namespace tastolin;
namespace fs = std::filesystem;

namespace {

// Auswerten takes argc and argv as main receives them, so a program name is inserted as argv[0];
// the vector is taken by value, so the caller's list stays unchanged.
Auswertung Lesen(std::vector<const char*> args, Optionen& o, std::string& m) {
    args.insert(args.begin(), "tastolin-cw");
    return Auswerten(static_cast<int>(args.size()), args.data(), o, m);
}

struct Ergebnis {
    int rc;
    std::string fehler;
};

// Runs the command line through std::system with TASTOLIN_KLANG=still in its environment and
// stderr sent to one fixed file in the temp folder, which is then read back whole; rc is the exit
// status, or -1 when the program did not exit normally, for example when it was killed. Arguments
// pass through the shell, so callers quote texts and file names with single quotes.
Ergebnis Aufrufen(const std::string& argumente) {
    const std::string fehlerdatei = (fs::temp_directory_path() / "tastolin_cw_stderr.txt").string();
    const std::string befehl = std::string("TASTOLIN_KLANG=still ") + TASTOLIN_CW + " " + argumente + " 2>" + fehlerdatei;
    const int status = std::system(befehl.c_str());
    std::ifstream f(fehlerdatei);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>())};
}

// Reads the file as raw bytes; a missing file gives an empty vector, so a later comparison fails
// instead of throwing.
std::vector<std::uint8_t> Datei(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Builds the reference image the way a window does: a generator of the variant gets the rate and
// letter spacing, then TonAktualisieren gets speed, tone, text and the extra-space flag, and
// WavBild holds the WAV bytes; the Aenderungsmarken are passed in and then discarded.
std::vector<std::uint8_t> ImSpeicher(Variante v, int zpm, int hz, int rate, int abstand, std::u32string text,
                                     bool extra = false) {
    Morsegenerator g(v);
    g.Abtastrate = rate;
    g.BuchstabenAbstand = abstand;
    Aenderungsmarken m;
    g.TonAktualisieren(m, zpm, hz, text, extra);
    return g.WavBild;
}

class CliDatei : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes apart.
        ordner = fs::temp_directory_path() / ("tastolin_cli_" + std::to_string(::getpid()));
        fs::create_directories(ordner);
    }
    void TearDown() override { fs::remove_all(ordner); }
    fs::path ordner;
};

}  // namespace

// With plain words only: main window, 100 Zpm, 700 Hz, spacing 10, no output file, and the words
// joined by single blanks.
TEST(CliOptionen, Vorgaben) {
    Optionen o;
    std::string m;
    ASSERT_EQ(Lesen({"CQ", "DE", "DL1ABC"}, o, m), Auswertung::Ok);
    EXPECT_EQ(o.variante, Variante::Hauptfenster);
    EXPECT_EQ(o.zpm, 100);
    EXPECT_EQ(o.frequenz, 700);
    EXPECT_EQ(o.abtastrate, 22050);  // the workbench's rate for 100 Zpm
    EXPECT_EQ(o.abstand, 10);
    EXPECT_EQ(o.text, U"CQ DE DL1ABC");
    EXPECT_TRUE(o.ausgabe.empty());
}

// Without --rate the rate follows the speed; the pairs sit on the steps, e.g. 79 gives 8000 but 80
// gives 11025, and 150 gives 22050 but 151 gives 44100.
TEST(CliOptionen, RateNachTempo) {
    for (auto [tempo, rate] : {std::pair{"25", 8000}, {"79", 8000}, {"80", 11025}, {"99", 11025}, {"150", 22050},
                               {"151", 44100}, {"300", 44100}}) {
        Optionen o;
        std::string m;
        ASSERT_EQ(Lesen({"--speed", tempo, "E"}, o, m), Auswertung::Ok);
        EXPECT_EQ(o.abtastrate, rate) << tempo;
    }
}

// Each bad call must return Fehler with a message naming what is allowed; "1e2" is refused
// although it equals 100, so speed takes plain integers only. --spacing needs koch, a or b and at
// least 10 there, --extra-space needs main, and -i with text on the line is refused.
TEST(CliOptionen, FehlerNennenErlaubteWerte) {
    struct Fall {
        std::vector<const char*> args;
        const char* erwartet;
    } faelle[] = {
        {{"--speed", "24", "E"}, "25 bis 300"},
        {{"--speed", "301", "E"}, "25 bis 300"},
        {{"--speed", "1e2", "E"}, "25 bis 300"},
        {{"--tone", "99", "E"}, "100 bis 5000"},
        {{"--tone=5001", "E"}, "100 bis 5000"},
        {{"--rate", "16000", "E"}, "8000, 11025, 22050 und 44100"},
        {{"--spacing", "9", "--window", "koch", "E"}, "10 bis 90"},
        {{"--spacing", "20", "E"}, "koch, a und b"},
        {{"--window", "x", "E"}, "main, koch, single, a und b"},
        {{"--extra-space", "--window", "koch", "E"}, "nur für --window main"},
        {{"--bla", "E"}, "Unbekannte Option"},
        {{"E", "--speed"}, "fehlt ihr Wert"},
        {{}, "Kein Text"},
        {{"-i", "x.txt", "E"}, "nicht beides"},
    };
    for (const auto& f : faelle) {
        Optionen o;
        std::string m;
        EXPECT_EQ(Lesen(f.args, o, m), Auswertung::Fehler) << f.erwartet;
        EXPECT_NE(m.find(f.erwartet), std::string::npos) << m;
    }
}

// After "--" every word is text, even ones that look like options, while options before it still
// count; reusing o shows that a lone --help gives Hilfe.
TEST(CliOptionen, DoppelstrichBeendetOptionen) {
    Optionen o;
    std::string m;
    ASSERT_EQ(Lesen({"--speed", "60", "--", "-TEST", "--speed"}, o, m), Auswertung::Ok);
    EXPECT_EQ(o.text, U"-TEST --speed");
    EXPECT_EQ(o.zpm, 60);
    EXPECT_EQ(Lesen({"--help"}, o, m), Auswertung::Hilfe);
}

// Covers every window; the text mixes case, umlauts, ß, symbols, Ø and é, so whatever filtering
// the two paths do must match. The second case gets 8000 Hz from --speed 79 by the speed rule, the
// fourth sets the rate explicitly.
TEST_F(CliDatei, AusgabeGleichFensterbild) {
    struct Fall {
        const char* optionen;
        Variante v;
        int zpm, hz, rate, abstand;
        bool extra;
    } faelle[] = {
        {"", Variante::Hauptfenster, 100, 700, 22050, 10, false},
        {"--window main --extra-space --speed 79 --tone 1200", Variante::Hauptfenster, 79, 1200, 8000, 10, true},
        {"--window koch --speed 80 --spacing 25", Variante::Koch, 80, 700, 11025, 25, false},
        {"--window single --speed 150 --rate 44100", Variante::Einzelzeichen, 150, 700, 44100, 10, false},
        {"--window a --spacing 15 --rate 8000", Variante::TrainerA, 100, 700, 8000, 15, false},
        {"--window b --speed 60", Variante::TrainerB, 60, 700, 8000, 10, false},
    };
    const std::u32string text = U"CQ CQ de DL1ABC = ÄÖÜ ß°§ Ø1 test é +";
    for (const auto& f : faelle) {
        const fs::path aus = ordner / "aus.wav";
        // Single quotes keep the UTF-8 text one shell argument, and "--" keeps it from being read
        // as options.
        const auto r = Aufrufen(std::string(f.optionen) + " -o " + aus.string() + " -- '" + NachUtf8(text) + "'");
        ASSERT_EQ(r.rc, 0) << f.optionen << r.fehler;
        EXPECT_EQ(Datei(aus), ImSpeicher(f.v, f.zpm, f.hz, f.rate, f.abstand, text, f.extra)) << f.optionen;
    }
}

// CR LF, LF and a lone CR each end a line and each line end turns into one blank, so the empty
// line gives two blanks in "CQ DE  DL1ABC K"; the final line end leaves no blank after K.
TEST_F(CliDatei, EingabedateiZeilenMitLeerzeichen) {
    {
        std::ofstream f(ordner / "text.txt", std::ios::binary);
        f << "CQ\r\nDE\n\nDL1ABC\rK\r\n";
    }
    {
        std::ofstream f(ordner / "ansi.txt", std::ios::binary);
        f << "GR\xDC\xDF\r\n";  // Windows-1252: Ü ß
    }
    const auto r = Aufrufen("--window koch -i " + (ordner / "text.txt").string() + " -o " + (ordner / "a.wav").string());
    ASSERT_EQ(r.rc, 0) << r.fehler;
    EXPECT_EQ(Datei(ordner / "a.wav"), ImSpeicher(Variante::Koch, 100, 700, 22050, 10, U"CQ DE  DL1ABC K"));
    // Bytes that are not valid UTF-8 are taken as Windows-1252, so this file must render exactly
    // like the text "GRÜß".
    const auto r2 = Aufrufen("--window koch -i " + (ordner / "ansi.txt").string() + " -o " + (ordner / "b.wav").string());
    ASSERT_EQ(r2.rc, 0) << r2.fehler;
    EXPECT_EQ(Datei(ordner / "b.wav"), ImSpeicher(Variante::Koch, 100, 700, 22050, 10, U"GRÜß"));
}

// Exit 2 is for refused input (only uncodable characters, empty text, speed below 25) and none of
// them may create the target; exit 1 is for file errors: a missing input, a folder as input, an
// output folder that does not exist.
TEST_F(CliDatei, Fehlerfaelle) {
    const fs::path ziel = ordner / "x.wav";
    EXPECT_EQ(Aufrufen("-o " + ziel.string() + " 'éé'").rc, 2);
    EXPECT_EQ(Aufrufen("-o " + ziel.string() + " ''").rc, 2);
    EXPECT_EQ(Aufrufen("--speed 20 -o " + ziel.string() + " E").rc, 2);
    EXPECT_FALSE(fs::exists(ziel));
    const auto fehlt = Aufrufen("-i " + (ordner / "fehlt.txt").string() + " -o " + ziel.string());
    EXPECT_EQ(fehlt.rc, 1);
    // The message for a missing file is in German, and the one for a folder must not contain the
    // word "directory".
    EXPECT_NE(fehlt.fehler.find("nicht lesen: Die Datei gibt es nicht."), std::string::npos) << fehlt.fehler;
    const auto ordnerStattDatei = Aufrufen("-i " + ordner.string() + " -o " + ziel.string());
    EXPECT_EQ(ordnerStattDatei.rc, 1);
    EXPECT_EQ(ordnerStattDatei.fehler.find("directory"), std::string::npos) << ordnerStattDatei.fehler;
    const auto r = Aufrufen("-o " + (ordner / "kein" / "x.wav").string() + " E");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.fehler.find("nicht schreiben"), std::string::npos);
}

// A full disk mid-way must not leave a partial file behind.
TEST_F(CliDatei, VolleAusgabeHinterlaesstNichts) {
    // "-o -" writes the image to stdout, which the shell points at /dev/full, so writing fails and
    // exit 1 is expected.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "kein /dev/full";
    const auto r = Aufrufen("-o - E >/dev/full");
    EXPECT_EQ(r.rc, 1);
    // Unwritable folder: no temporary file is left either.
    fs::create_directories(ordner / "zu");
    // Read and execute without write: the folder can be entered but nothing created in it. Root
    // ignores these bits, so the check runs only for other users, and owner_all is restored
    // afterwards so TearDown can remove the folder.
    fs::permissions(ordner / "zu", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_EQ(Aufrufen("-o " + (ordner / "zu" / "x.wav").string() + " E").rc, 1);
        EXPECT_TRUE(fs::is_empty(ordner / "zu"));
    }
    fs::permissions(ordner / "zu", fs::perms::owner_all);
}

TEST_F(CliDatei, OhneAusgabeWirdGespielt) {
    // The silent service keeps the timing: the call lasts about as long as
    // the sound and writes nothing.
    const auto r = Aufrufen("--speed 300 E");
    EXPECT_EQ(r.rc, 0) << r.fehler;
    EXPECT_TRUE(fs::is_empty(ordner));
}

// After writing to /dev/null it must still be a character device, not a regular file put in its
// place.
TEST_F(CliDatei, GeraetBleibtGeraet) {
    ASSERT_EQ(Aufrufen("-o /dev/null E").rc, 0);
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(CliDatei, ZuLangFuerWav) {
    // 60 000 zeros at 25 Zpm and 8000 samples per second pass 4 GiB.
    {
        std::ofstream f(ordner / "lang.txt");
        f << std::string(60000, '0');
    }
    const auto r = Aufrufen("--speed 25 --rate 8000 -i " + (ordner / "lang.txt").string() + " -o " +
                            (ordner / "lang.wav").string());
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.fehler.find("4 GiB"), std::string::npos) << r.fehler;
    // A higher speed makes the image smaller, a lower one larger.
    EXPECT_NE(r.fehler.find("höheres Tempo"), std::string::npos) << r.fehler;
    EXPECT_EQ(r.fehler.find("kleineres Tempo"), std::string::npos) << r.fehler;
    EXPECT_NE(r.fehler.find("kleinere Abtastrate"), std::string::npos) << r.fehler;
    // Besides the refusal, no partial WAV may remain.
    EXPECT_FALSE(fs::exists(ordner / "lang.wav"));
}

// With extra space on, é and ! have no code in the main window and drop out, so only A remains,
// followed by the blanks; Laenge must equal what the layout computes for that same text.
TEST(Textsammler, ZeichenOhneCodeFallenWeg) {
    Tonpuffer p;
    ElementeErzeugen(p, 8000, 100, 700);
    // The layout uses the main window's parameters, the dot's length in samples from the 8000 Hz,
    // 100 Zpm, 700 Hz buffer, and spacing 10.
    const Layout l(ParameterFuer(Variante::Hauptfenster), static_cast<std::int64_t>(p.Punkt.size()), 10);
    Textsammler s(l, Variante::Hauptfenster, true);
    s.Hinzufuegen(U"aé!");
    // Extra space behind every character, also behind the ones that vanish.
    EXPECT_EQ(s.Text(), U"A    ");
    EXPECT_EQ(s.Laenge(), l.Laenge(U"A    "));
}

// Standard input, /dev/stdin and a FIFO are read once, as a file is.
TEST_F(CliDatei, EingabeAusRohrUndFifo) {
    // The empty line in the printf text gives two blanks before DL1ABC, and the final LF leaves
    // none.
    const auto erwartet = ImSpeicher(Variante::Hauptfenster, 100, 700, 22050, 10, U"CQ DE  DL1ABC");
    ASSERT_EQ(::mkfifo((ordner / "fifo").c_str(), 0600), 0);
    // The backslashes are escaped for C++, so printf itself receives \r\n and emits CR LF and LF.
    const std::string text = "printf 'CQ\\r\\nDE\\n\\nDL1ABC\\n'";
    struct Fall {
        std::string aufruf;
    } faelle[] = {
        {"-i - -o " + (ordner / "a.wav").string() + " < <(" + text + ")"},
        {"-i /dev/stdin -o " + (ordner / "a.wav").string() + " < <(" + text + ")"},
        {"-i " + (ordner / "fifo").string() + " -o " + (ordner / "a.wav").string() + " & " + text + " > " +
         (ordner / "fifo").string() + "; wait $!"},
    };
    // bash -c is needed for the <( ) process substitution. For the FIFO the program starts in the
    // background, printf then opens the FIFO for writing, and wait $! makes the program's exit
    // status the script's. Removing a.wav first keeps a stale file from passing the check.
    for (const auto& f : faelle) {
        fs::remove(ordner / "a.wav");
        const std::string befehl = "bash -c \"TASTOLIN_KLANG=still " + std::string(TASTOLIN_CW) + " " + f.aufruf + "\"";
        const int status = std::system(befehl.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f.aufruf;
        EXPECT_EQ(Datei(ordner / "a.wav"), erwartet) << f.aufruf;
    }
}

// Nothing to sound: exit 2 and an existing target stays as it was.
TEST_F(CliDatei, NichtsZuSendenLaesstZielStehen) {
    // The calls offer only blanks, only é, a file of blanks, a no-break space and é, an empty -o
    // name or an empty -i name; each must exit 2 and leave the three bytes "alt" as they are.
    const fs::path ziel = ordner / "alt.wav";
    {
        std::ofstream f(ziel);
        f << "alt";
        std::ofstream t(ordner / "leer.txt");
        t << "  \r\n\xC2\xA0 \xC3\xA9\r\n";  // blanks, a no-break space, é
    }
    for (const std::string& aufruf :
         {"-o " + ziel.string() + " '   '", "-o " + ziel.string() + " 'é é'",
          "-i " + (ordner / "leer.txt").string() + " -o " + ziel.string(), std::string("-o '' E"), std::string("-i '' -o ") + ziel.string()}) {
        const auto r = Aufrufen(aufruf);
        EXPECT_EQ(r.rc, 2) << aufruf << r.fehler;
        EXPECT_EQ(Datei(ziel), std::vector<std::uint8_t>({'a', 'l', 't'})) << aufruf;
    }
    // An empty -o name gets its own message.
    EXPECT_NE(Aufrufen("-o '' E").fehler.find("braucht einen Dateinamen"), std::string::npos);
}

// Writing through a symlink replaces the content of the file it points to, and the link and that
// file's mode (owner read and write, group read) must remain.
TEST_F(CliDatei, UeberschreibenBehaeltRechteUndVerknuepfung) {
    const fs::path echt = ordner / "echt.wav", verweis = ordner / "verweis.wav";
    {
        std::ofstream f(echt);
        f << "alt";
    }
    fs::permissions(echt, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(echt, verweis);
    ASSERT_EQ(Aufrufen("-o " + verweis.string() + " E").rc, 0);
    EXPECT_TRUE(fs::is_symlink(verweis));
    EXPECT_EQ(Datei(echt), ImSpeicher(Variante::Hauptfenster, 100, 700, 22050, 10, U"E"));
    EXPECT_EQ(fs::status(echt).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A dangling link gets its target.
    fs::create_symlink(ordner / "neu.wav", ordner / "haengt.wav");
    ASSERT_EQ(Aufrufen("-o " + (ordner / "haengt.wav").string() + " E").rc, 0);
    EXPECT_TRUE(fs::is_symlink(ordner / "haengt.wav"));
    EXPECT_TRUE(fs::is_regular_file(ordner / "neu.wav"));
}

// Killed while writing a long image: no file and no temporary file stay.
TEST_F(CliDatei, AbbruchDurchSignalHinterlaesstNichts) {
    {
        std::ofstream f(ordner / "lang.txt");
        f << std::string(20000, '0');  // about 1.4 GB at 8000 samples per second
    }
    // For each signal the child execs the program on the long job; after 300 ms the parent sends
    // the signal and requires death by that very signal, so a run that finished within 300 ms
    // fails the check. _exit(127) is reached only if execl fails and skips the parent's cleanup in
    // the child. Afterwards only lang.txt may remain in the folder.
    for (int signal : {SIGTERM, SIGINT}) {
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            execl(TASTOLIN_CW, TASTOLIN_CW, "--speed", "25", "--rate", "8000", "-i", (ordner / "lang.txt").c_str(), "-o",
                  (ordner / "lang.wav").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::usleep(300 * 1000);
        ::kill(kind, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "finished before the signal";
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(e.path().filename().string());
        EXPECT_EQ(namen, std::vector<std::string>{"lang.txt"});
    }
}

// The same file sounds as the workbench shows it: no-break spaces and line
// or paragraph separators are word gaps; malformed UTF-8 is Windows-1252.
TEST_F(CliDatei, EingabeWieWerkbank) {
    // In the first case a no-break space and the UTF-8 line and paragraph separators each become
    // one blank; in the second, the invalid sequence makes the whole file fall back to
    // Windows-1252, and the expected text is that reading.
    struct Fall {
        const char* roh;
        std::u32string text;
    } faelle[] = {
        {"A\xC2\xA0" "B\xE2\x80\xA8" "C\xE2\x80\xA9" "D", U"A B C D"},
        {"\xED\xA0\x80" "E", U"\u00ED \u20AC" "E"},  // a surrogate: not UTF-8
    };
    for (const auto& f : faelle) {
        {
            std::ofstream d(ordner / "t.txt", std::ios::binary);
            d << f.roh;
        }
        const auto r = Aufrufen("-i " + (ordner / "t.txt").string() + " -o " + (ordner / "t.wav").string());
        ASSERT_EQ(r.rc, 0) << r.fehler;
        EXPECT_EQ(Datei(ordner / "t.wav"), ImSpeicher(Variante::Hauptfenster, 100, 700, 22050, 10, f.text)) << f.roh;
    }
}
