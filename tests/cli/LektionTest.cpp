// Lessons from the command line: the trainers' pool, draw, grouping and
// frame, reproducible with --seed, numbered outputs, and names that do not
// exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ranges>

#include "CliAufruf.h"
#include "cli/Kommandozeile.h"
#include "cli/Lektion.h"
#include "kern/Zufall.h"
#include "engine/WavBild.h"

using namespace tastolin;
using namespace cli_test;

namespace {

// The delivered lesson folders, as an installed program finds them.
const std::string kDaten = std::string("TASTOLIN_ORDNER=") + TASTOLIN_DATENQUELLE;

// The reference image of a trainer sending a whole text, at the given variant, speed and rate with
// a 700 Hz tone and no spacing set.
std::vector<std::uint8_t> Bild(Variante v, int zpm, int rate, const std::u32string& text) {
    Morsegenerator g(v);
    g.Abtastrate = rate;
    Aenderungsmarken m;
    std::u32string t = text;
    g.TonAktualisieren(m, zpm, 700, t);
    return g.WavBild;
}

// Turns bytes into a string so they compare with what Lesen returns.
std::string Bytes(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// "VVVV* ABCDE FGHIJ  +   " → the groups between the frame.
std::vector<std::u32string> Gruppen(const std::u32string& text, std::size_t vorn, std::size_t hinten) {
    // Cuts vorn characters from the front and hinten from the back and splits the rest at each
    // blank; e.g. "ABCDE FGHIJ" finds a blank at 5, gives "ABCDE", goes on at 6, finds none, gives
    // "FGHIJ" and stops.
    std::vector<std::u32string> g;
    const std::u32string mitte = text.substr(vorn, text.size() - vorn - hinten);
    std::size_t i = 0;
    while (i < mitte.size()) {
        const auto blank = mitte.find(U' ', i);
        g.push_back(mitte.substr(i, blank == std::u32string::npos ? std::u32string::npos : blank - i));
        if (blank == std::u32string::npos) break;
        i = blank + 1;
    }
    return g;
}

// Resolves a lesson name or a free pool for the variant through LektionAufloesen; on failure it
// records the message as a test failure and still returns aus.
Lektion Aufgeloest(const std::string& lektion, const std::string& vorrat, Variante v = Variante::Koch) {
    Lektionsoptionen l;
    l.lektion = lektion;
    l.vorrat = vorrat;
    Lektion aus;
    aus.variante = v;
    std::string m;
    EXPECT_TRUE(LektionAufloesen(l, aus, m)) << m;
    return aus;
}

}  // namespace

// Koch names accept "L05", "l5" and a bare "12", and the name comes back with two digits; lesson n
// has n+1 characters, from 2 in L01 to 41 in L40.
TEST(CliLektion, KochVorratUndRahmen) {
    struct Fall {
        const char* lektion;
        std::u32string vorrat;
        const char* name;
    } faelle[] = {
        {"koch:L01", U"KM", "L01"},
        {"koch:l5", U"KMURES", "L05"},
        {"koch:12", U"KMURESNAPTLWI", "L12"},
        {"koch:L40", U"KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X", "L40"},
    };
    for (const auto& f : faelle) {
        const Lektion l = Aufgeloest(f.lektion, "");
        EXPECT_EQ(l.vorrat, f.vorrat) << f.lektion;
        EXPECT_EQ(l.name, f.name);
        for (int gruppen : {1, 10, 37}) {
            // For 1, 10 and 37 groups the text is the opening frame, the asked number of
            // five-character groups from the pool, and the closing frame.
            const std::u32string text = LektionsText(l, gruppen);
            ASSERT_EQ(text.substr(0, 6), U"VVVV* ");
            ASSERT_EQ(text.substr(text.size() - 6), U"  +   ");  // the last group's blank, then " +   "
            const auto g = Gruppen(text, 6, 6);
            ASSERT_EQ(g.size(), static_cast<std::size_t>(gruppen)) << f.lektion;
            for (const auto& gruppe : g) {
                ASSERT_EQ(gruppe.size(), 5u);
                for (char32_t c : gruppe) EXPECT_NE(f.vorrat.find(c), std::u32string::npos);
            }
        }
    }
}

// A free pool takes its window's frame: Koch and TrainerA share one, and TrainerB has "VVV * " in
// front and " +" at the end.
TEST(CliLektion, VorratMitFensterrahmen) {
    struct Fall {
        Variante v;
        std::u32string vorn, hinten;
    } faelle[] = {
        {Variante::Koch, U"VVVV* ", U"  +   "},
        {Variante::TrainerA, U"VVVV* ", U"  +   "},
        {Variante::TrainerB, U"VVV * ", U" +"},
    };
    for (const auto& f : faelle) {
        // Blanks and repeats leave the pool; lower case counts as upper.
        const Lektion l = Aufgeloest("", "k m k", f.v);
        EXPECT_EQ(l.vorrat, U"KM");
        const std::u32string text = LektionsText(l, 4);
        EXPECT_EQ(text.substr(0, f.vorn.size()), f.vorn);
        EXPECT_EQ(text.substr(text.size() - f.hinten.size()), f.hinten);
        EXPECT_EQ(Gruppen(text, f.vorn.size(), f.hinten.size()).size(), 4u);
    }
}

// Every character of the pool equally likely: a chi-square test over many
// draws, at a level a fair draw fails once in a thousand runs.
TEST(CliLektion, ZiehungGleichverteilt) {
    // A fixed seed makes the draw the same on every run of this test.
    ZufallSaeen(20261213);
    const Lektion l = Aufgeloest("koch:L09", "");  // ten characters
    const std::u32string text = LektionsText(l, 2000);
    std::map<char32_t, int> anzahl;
    int alle = 0;
    // 2000 groups of five give 10000 characters, 1000 expected for each of the ten, and the
    // statistic adds (n−1000)²/1000 over them.
    for (char32_t c : Gruppen(text, 6, 6) | std::views::join) {
        ++anzahl[c];
        ++alle;
    }
    ASSERT_EQ(alle, 10000);
    ASSERT_EQ(anzahl.size(), 10u);
    double chi2 = 0;
    for (auto [c, n] : anzahl) chi2 += (n - 1000.0) * (n - 1000.0) / 1000.0;
    EXPECT_LT(chi2, 27.88);  // 9 degrees of freedom, p = 0.001
    // And the newest character gets no extra weight.
    EXPECT_LT(anzahl[U'T'], 1100);
}

// Options are checked before any lesson is looked up, so "a:X" passes here. --lesson and --pool
// exclude each other and text, --groups needs --lesson and stays within 1 to 6553, --count within
// 1 to 99, the seed must be a whole number, and the window must suit the lesson or pool.
TEST(CliLektion, OptionenPruefen) {
    struct Fall {
        std::vector<const char*> args;
        const char* fehler;  // nullptr: accepted
    } faelle[] = {
        {{"--lesson", "koch:L12"}, nullptr},
        {{"--pool", "KM", "--window", "b"}, nullptr},
        {{"--lesson", "a:X", "--window", "a"}, nullptr},
        {{"--lesson", "koch:L12", "--window", "a"}, "--window passt nicht"},
        {{"--pool", "KM", "--window", "main"}, "koch, a und b"},
        {{"--lesson", "koch:L1", "--pool", "KM"}, "nicht beides"},
        {{"--lesson", "koch:L1", "CQ"}, "kein Text"},
        {{"--groups", "3", "CQ"}, "nur mit --lesson"},
        {{"--lesson", "koch:L1", "--groups", "0"}, "1 bis 6553"},
        {{"--lesson", "koch:L1", "--groups", "6554"}, "1 bis 6553"},
        {{"--lesson", "koch:L1", "--count", "100"}, "1 bis 99"},
        {{"--lesson", "koch:L1", "--seed", "-1"}, "ganze Zahl"},
        {{"--lesson", "koch:L1", "--extra-space"}, "--extra-space"},
    };
    for (const auto& f : faelle) {
        std::vector<const char*> args = f.args;
        args.insert(args.begin(), "tastolin-cw");
        Optionen o;
        std::string m;
        const Auswertung a = Auswerten(static_cast<int>(args.size()), args.data(), o, m);
        if (!f.fehler) {
            EXPECT_EQ(a, Auswertung::Ok) << m;
        } else {
            EXPECT_EQ(a, Auswertung::Fehler) << f.fehler;
            EXPECT_NE(m.find(f.fehler), std::string::npos) << m;
        }
    }
    // Without --window a Koch lesson picks the Koch window and 10 groups, and --spacing applies.
    Optionen o;
    std::string m;
    const char* args[] = {"tastolin-cw", "--lesson", "koch:L3", "--speed", "60", "--spacing", "20"};
    ASSERT_EQ(Auswerten(7, args, o, m), Auswertung::Ok) << m;
    EXPECT_EQ(o.variante, Variante::Koch);
    EXPECT_EQ(o.lektion.gruppen, 10);  // as the trainers
    EXPECT_EQ(o.abstand, 20);
}

// One output keeps its name, several get _NN before the extension, a name without extension gets
// .wav, and a trailing slash means a folder with the lesson's name; TextnameZu replaces or adds
// the extension .txt.
TEST(CliLektion, Ausgabenamen) {
    struct Fall {
        const char* ausgabe;
        int nummer, anzahl;
        const char* erwartet;
    } faelle[] = {
        {"L12.wav", 1, 1, "L12.wav"},
        {"L12.mp3", 2, 3, "L12_02.mp3"},
        {"x/uebung", 1, 2, "x/uebung_01.wav"},
        {"x.y/uebung", 1, 1, "x.y/uebung.wav"},
        {"aus/", 3, 12, "aus/L12_03.wav"},
    };
    for (const auto& f : faelle) EXPECT_EQ(Ausgabename(f.ausgabe, "L12", f.nummer, f.anzahl), f.erwartet);
    EXPECT_EQ(TextnameZu("aus/L12_03.mp3"), "aus/L12_03.txt");
    EXPECT_EQ(TextnameZu("a.b/datei"), "a.b/datei.txt");
}

// Three lessons into a folder give three numbered WAV and answer-text pairs.
TEST(CliLektionDateien, NummeriertMitAntworttext) {
    Ordner ordner("tastolin_lektion");
    const auto r = Starten("--lesson koch:L12 --groups 3 --count 3 --seed 5 --speed 90 -o " + ordner().string() + "/");
    ASSERT_EQ(r.rc, 0) << r.fehler;
    EXPECT_EQ(ordner.Dateien(), (std::vector<std::string>{"L12_01.txt", "L12_01.wav", "L12_02.txt", "L12_02.wav",
                                                          "L12_03.txt", "L12_03.wav"}));
    std::vector<std::string> texte;
    for (int i = 1; i <= 3; ++i) {
        const std::string basis = (ordner() / ("L12_0" + std::to_string(i))).string();
        const std::string txt = Lesen(basis + ".txt");
        // One line with CR LF, as the trainers save it.
        ASSERT_GE(txt.size(), 2u);
        EXPECT_EQ(txt.substr(txt.size() - 2), "\r\n");
        const std::u32string text = AusUtf8(txt.substr(0, txt.size() - 2));
        EXPECT_EQ(Gruppen(text, 6, 6).size(), 3u);
        // The sound is the trainer's whole-text image of that text.
        EXPECT_EQ(Lesen(basis + ".wav"), Bytes(Bild(Variante::Koch, 90, 11025, text))) << i;
        texte.push_back(txt);
    }
    EXPECT_NE(texte[0], texte[1]);  // each lesson drawn anew
}

// The same seed repeats both text and sound; another seed gives another text.
TEST(CliLektionDateien, StartwertWiederholtZiehung) {
    Ordner ordner("tastolin_saat");
    const std::string a = (ordner() / "a.wav").string(), b = (ordner() / "b.wav").string(),
                      c = (ordner() / "c.wav").string();
    ASSERT_EQ(Starten("--lesson koch:L20 --seed 42 -o " + a).rc, 0);
    ASSERT_EQ(Starten("--lesson koch:L20 --seed 42 -o " + b).rc, 0);
    ASSERT_EQ(Starten("--lesson koch:L20 --seed 43 -o " + c).rc, 0);
    EXPECT_EQ(Lesen(ordner() / "a.txt"), Lesen(ordner() / "b.txt"));
    EXPECT_EQ(Lesen(a), Lesen(b));
    EXPECT_NE(Lesen(ordner() / "a.txt"), Lesen(ordner() / "c.txt"));
    // Without a seed the program's generator draws anew.
    const std::string d = (ordner() / "d.wav").string(), e = (ordner() / "e.wav").string();
    ASSERT_EQ(Starten("--lesson koch:L20 -o " + d).rc, 0);
    ASSERT_EQ(Starten("--lesson koch:L20 -o " + e).rc, 0);
    EXPECT_NE(Lesen(ordner() / "d.txt"), Lesen(ordner() / "e.txt"));
}

// Trainer lessons come from the delivered folder named through TASTOLIN_ORDNER; group, word and
// character lessons of A get a frame, while the QSO lesson and B's lesson are sent as written. 60
// Zpm gives 8000 Hz, the rate of the reference image.
TEST(CliLektionDateien, LektionenDerTrainerAundB) {
    Ordner ordner("tastolin_altkoch");
    struct Fall {
        const char* lektion;
        Variante v;
        std::string vorn, hinten;  // empty: the lesson as it stands
    } faelle[] = {
        {"a:L12_01_Koch", Variante::TrainerA, "VVVV* ", " +   "},
        {"a:L18_01_Worte", Variante::TrainerA, "VVVV* ", " +   "},
        {"a:L19_01_QSO", Variante::TrainerA, "", ""},
        {"a:L16_01_Zeichen1", Variante::TrainerA, "VVVV* ?????", " +   "},
        {"b:L12_01_Koch", Variante::TrainerB, "", ""},
    };
    for (const auto& f : faelle) {
        const std::string ziel = (ordner() / "x.wav").string();
        const auto r = Starten(std::string("--lesson ") + f.lektion + " --speed 60 -o " + ziel, kDaten);
        ASSERT_EQ(r.rc, 0) << f.lektion << r.fehler;
        const std::string txt = Lesen(ordner() / "x.txt");
        ASSERT_GE(txt.size(), 2u);
        const std::string text = txt.substr(0, txt.size() - 2);
        if (f.vorn.empty()) {
            EXPECT_EQ(text.rfind("VVV", 0), std::string::npos) << f.lektion << ": " << text;
        } else {
            EXPECT_EQ(text.rfind(f.vorn, 0), 0u) << f.lektion << ": " << text;
            EXPECT_EQ(text.substr(text.size() - f.hinten.size()), f.hinten) << f.lektion;
        }
        EXPECT_EQ(Lesen(ziel), Bytes(Bild(f.v, 60, 8000, AusUtf8(text)))) << f.lektion;
    }
    // A group lesson is regrouped in fives; its characters stay in order.
    ASSERT_EQ(Starten("--lesson a:L12_01_Koch -o " + (ordner() / "y.wav").string(), kDaten).rc, 0);
    const std::string y = Lesen(ordner() / "y.txt");
    const std::string datei = Lesen(fs::path(TASTOLIN_DATENQUELLE) / "Morsetexte_AltKochA" / "L12_01_Koch.txt");
    auto ohneBlanks = [](std::string s, std::size_t bis) {
        s = s.substr(0, bis);
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
                s.end());
        return s;
    };
    // substr(6) drops the opening frame, and the length y.size()−6−7 also drops the closing " +
    // " and CR LF; with blanks and line ends removed, the file up to its first comma or line end
    // must hold the same characters in the same order.
    EXPECT_EQ(ohneBlanks(y.substr(6), y.size() - 6 - 7), ohneBlanks(datei, datei.find_first_of(",\r\n")));
}

// Unknown names exit 2 and list what exists: Koch L01 to L40, the lessons and folder of trainer A
// or B, or the three name forms when the prefix is unknown.
TEST(CliLektionDateien, UnbekannteNamenNennenVorhandene) {
    struct Fall {
        const char* lektion;
        std::vector<const char*> genannt;
    } faelle[] = {
        {"koch:L41", {"L01", "L40", "gibt es nicht"}},
        {"koch:", {"L01", "L40"}},
        {"koch:Lx", {"L01", "L40"}},
        {"a:L99_Nichts", {"L12_01_Koch", "L19_01_QSO", "Morsetexte_AltKochA"}},
        {"b:L99_Nichts", {"L12_01_Koch", "Morsetexte_AltKochB"}},
        {"a:benutzerdefiniert", {"L12_01_Koch"}},
        {"x:L12", {"koch:L01", "a:NAME", "b:NAME"}},
        {"L12", {"koch:L01"}},
    };
    Ordner ordner("tastolin_unbekannt");
    for (const auto& f : faelle) {
        const auto r = Starten(std::string("--lesson '") + f.lektion + "' -o " + (ordner() / "x.wav").string(), kDaten);
        EXPECT_EQ(r.rc, 2) << f.lektion;
        for (const char* n : f.genannt) EXPECT_NE(r.fehler.find(n), std::string::npos) << f.lektion << "\n" << r.fehler;
    }
    // A fixed lesson text takes no group count; the answer text needs a
    // name of its own; numbered lessons need a file name or folder.
    struct Verboten {
        std::string args, fehler;
    } verboten[] = {
        {"--lesson a:L12_01_Koch --groups 5 -o " + (ordner() / "x.wav").string(), "festen Text"},
        {"--lesson a:L12_01_Koch --count 2 -o " + (ordner() / "x.wav").string(), "festen Text"},
        {"--lesson koch:L12 -o " + (ordner() / "x.txt").string(), ".txt"},
        {"--lesson koch:L12 --count 2 -o -", "Ordner"},
    };
    for (const auto& v : verboten) {
        const auto r = Starten(v.args, kDaten);
        EXPECT_EQ(r.rc, 2) << v.args;
        EXPECT_NE(r.fehler.find(v.fehler), std::string::npos) << r.fehler;
    }
    // None of the refused calls may leave any file in the folder.
    EXPECT_TRUE(ordner.Dateien().empty());
}

// Without -o the lesson is played and its text then printed on stdout with a newline; the length
// check uses a text of the same shape, since one group of five always has that length.
TEST(CliLektionDateien, AbspielenZeigtDanachDenText) {
    const auto r = Starten("--lesson koch:L01 --groups 1 --speed 300 --seed 1");
    ASSERT_EQ(r.rc, 0) << r.fehler;
    EXPECT_EQ(r.aus.rfind("VVVV* ", 0), 0u) << r.aus;
    EXPECT_EQ(r.aus.size(), std::string("VVVV* KMKMK  +   \n").size()) << r.aus;
}
