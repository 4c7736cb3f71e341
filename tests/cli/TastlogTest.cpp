/*
 * Runs the tastolin-cw tool on key log files through the Starten helper and compares its output
 * with what the engine's own Dekodieren, Beurteilen and report functions make of the same events.
 * A log is built in memory from text with TextTasten, written with TastprotokollText, then passed
 * to the tool as a file, as JSON output and on standard input. Further cases cover malformed
 * lines, missing or oversized files, bad options, an empty log, and where the text to be sent
 * comes from: the log's header, a Soll line or --soll.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CliAufruf.h"
#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace cli_test;
using namespace tastolin;

namespace {

// Binary mode writes the bytes unchanged, so line ends reach the tool exactly as given; an
// existing file is truncated.
void Schreiben(const fs::path& p, const std::string& inhalt) {
    std::ofstream f(p, std::ios::binary);
    f << inhalt;
}

}  // namespace

// What the window saves, read back by tastolin-cw: the same text and report.
TEST(Tastlog, ProtokollHinUndZurueck) {
    Ordner o("tastolin_tastlog");
    std::vector<Tastereignis> log = TextTasten(U"CQ DE DL1ABC", 57.5, 3.2);
    // The press comes 7 × 57.5 ms after the last release, a word gap; held 600 ms, far beyond a
    // 172.5 ms dah, it still decodes as T.
    log.push_back({log.back().ms + 7 * 57.5, true});
    log.push_back({log.back().ms + 600, false});  // a dah too long: a mark the judge must name
    const fs::path datei = o() / "Tastprotokoll.txt";
    Schreiben(datei, TastprotokollText(log, "Freies Geben"));
    // The expected result is built from a log written without the header line, so the equality
    // checks below also require that "Freies Geben" changes neither decoding nor judgement.
    const Dekodiert d = Dekodieren(TastprotokollLesen(TastprotokollText(log)).ereignisse);
    const Tasturteil u = Beurteilen(d);

    const Lauf text = Starten("--tastlog " + datei.string());
    EXPECT_EQ(text.rc, 0) << text.fehler;
    // The report comes after the decoded text and one blank line.
    EXPECT_EQ(text.aus, "CQ DE DL1ABC T\n\n" + UrteilText(d, u));
    EXPECT_NE(text.aus.find("Strich zu Punkt: 3,"), std::string::npos);

    const Lauf json = Starten("--json --tastlog=" + datei.string());
    EXPECT_EQ(json.rc, 0) << json.fehler;
    EXPECT_EQ(json.aus, UrteilJson(d, u) + "\n");
    for (const char* schluessel : {"{\"text\":\"CQ DE DL1ABC T\",\"wpm\":", ",\"dah_dit\":", ",\"gaps\":{\"element\":",
                                   ",\"character\":", ",\"word\":", ",\"score\":", ",\"elements\":[{\"start_ms\":0.000,"})
        EXPECT_NE(json.aus.find(schluessel), std::string::npos) << schluessel;

    // "-" reads the log from standard input; the output must match the file run byte for byte.
    const Lauf ein = Starten("--tastlog - <" + datei.string());
    EXPECT_EQ(ein.aus, text.aus);
}

TEST(Tastlog, FehlerhafteProtokolleUndAufrufe) {
    Ordner o("tastolin_tastlog_fehler");
    struct Fall {
        const char* name;
        std::string inhalt;  // empty: no file
        std::string argumente;
        int rc;
        const char* meldung;
    };
    // The one file is shared by all cases and removed before each, so a case with empty inhalt
    // runs with no file at all.
    const fs::path datei = o() / "log.txt";
    // Exit 2 marks malformed content or arguments, exit 1 a file that cannot be read.
    const Fall faelle[] = {
        {"Zeit geht zurück", "0 1\n50 0\n# Pause\n40 1\n", "--tastlog " + datei.string(), 2,
         ": Zeile 4: Die Zeit 40 ms geht hinter die vorige (50 ms) zurück."},
        {"unbekannte Angabe", "0 1\n50 an\n", "--tastlog " + datei.string(), 2, "Zeile 2: Unbekannte Angabe „an“"},
        {"keine Zeit", "x 1\n", "--json --tastlog " + datei.string(), 2, "Zeile 1: „x“ ist keine Zeit"},
        {"Datei fehlt", "", "--tastlog " + (o() / "fehlt.txt").string(), 1, "lässt sich nicht lesen"},
        {"Datei fehlt im Aufruf", "", "--tastlog", 2, "--tastlog braucht den Namen"},
        {"fremde Option", "0 1\n1 0\n", "--tastlog " + datei.string() + " --speed 80", 2, "„--speed“ passt nicht"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs::remove(datei);
        if (!f.inhalt.empty()) Schreiben(datei, f.inhalt);
        const Lauf l = Starten(f.argumente);
        EXPECT_EQ(l.rc, f.rc);
        EXPECT_NE(l.fehler.find(f.meldung), std::string::npos) << l.fehler;
        // On any error nothing at all reaches standard output.
        EXPECT_EQ(l.aus, "");
    }
    // A huge file is refused before it is read (a sparse file costs no disk).
    {
        std::ofstream f(datei, std::ios::binary);
    }
    // resize_file grows the empty file to one byte past kMaxProtokollBytes without writing any
    // data.
    fs::resize_file(datei, kMaxProtokollBytes + 1);
    const Lauf gross = Starten("--tastlog " + datei.string());
    EXPECT_EQ(gross.rc, 2);
    EXPECT_NE(gross.fehler.find("zu groß"), std::string::npos) << gross.fehler;
}

TEST(Tastlog, LeeresProtokoll) {
    Ordner o("tastolin_tastlog_leer");
    Schreiben(o() / "leer.txt", "# nichts getastet\n");
    const Lauf l = Starten("--tastlog " + (o() / "leer.txt").string());
    EXPECT_EQ(l.rc, 0);
    // An empty log still succeeds: an empty text line, a blank line, then the note.
    EXPECT_EQ(l.aus, "\n\nDas Tastprotokoll enthält keine Tastung.\n");
}

// The text to be sent, from the log's header or from --soll: character gaps
// as long as the word gaps leave no words to hear without it.
TEST(Tastlog, SollAusKopfOderAufruf) {
    Ordner o("tastolin_tastlog_soll");
    std::vector<Tastereignis> log;
    double t = 0;
    // At 60 ms per dit each character's next start is 6.5 dits (390 ms) after its last release; a
    // space adds 0.5 × 60 = 30 ms, giving 7 dits (420 ms). Without the text to be sent, 6.5 and 7
    // cannot be told apart and the decoder hears no spaces.
    for (char32_t c : std::u32string(U"CQ CQ DE DL1ABC K")) {
        if (c == U' ') {
            t += 0.5 * 60;  // 7 dits instead of 6.5
            continue;
        }
        // TextTasten times start at 0 for each character, so they are shifted by t.
        for (const auto& x : TextTasten(std::u32string(1, c), 60)) log.push_back({x.ms + t, x.unten});
        t = log.back().ms + 6.5 * 60;
    }
    struct Fall {
        const char* name;
        std::string kopf;       // the log's comment line
        std::string argumente;  // after --tastlog FILE
        const char* gelesen;
        const char* wortluecke;  // in the JSON
    };
    // In the last case --soll= wins over the header's own Soll line.
    const Fall faelle[] = {
        {"ohne Soll", "Freies Geben", "", "CQCQDEDL1ABCK", "\"word\":null"},
        {"Kopf des Fensters", "Tastolin, Geben: Text geben – CQ CQ DE DL1ABC K", "", "CQ CQ DE DL1ABC K",
         "\"word\":7.000"},
        {"Soll-Zeile", "Soll: CQ CQ DE DL1ABC K", "", "CQ CQ DE DL1ABC K", "\"word\":7.000"},
        {"--soll", "Freies Geben", " --soll 'CQ CQ DE DL1ABC K'", "CQ CQ DE DL1ABC K", "\"word\":7.000"},
        {"--soll= vor dem Kopf", "Soll: EEE", " --soll='CQ CQ DE DL1ABC K'", "CQ CQ DE DL1ABC K", "\"word\":7.000"},
    };
    const fs::path datei = o() / "log.txt";
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Schreiben(datei, TastprotokollText(log, f.kopf));
        const Lauf l = Starten("--tastlog " + datei.string() + f.argumente);
        EXPECT_EQ(l.rc, 0) << l.fehler;
        EXPECT_EQ(l.aus.substr(0, l.aus.find('\n')), f.gelesen);
        EXPECT_NE(l.aus.find("Zwischen den Buchstaben zu lange Pausen: 6,5 statt 3 Punkte"), std::string::npos) << l.aus;
        const Lauf j = Starten("--json --tastlog " + datei.string() + f.argumente);
        EXPECT_EQ(j.rc, 0) << j.fehler;
        EXPECT_NE(j.aus.find(f.wortluecke), std::string::npos) << j.aus;
        EXPECT_NE(j.aus.find(",\"faults\":[{\"kind\":\"character_gap\",\"measured\":6.500,\"ideal\":3.000,"),
                  std::string::npos)
            << j.aus;
    }
    // --soll as the last argument has no value and must fail with exit 2.
    const Lauf fehlt = Starten("--tastlog " + datei.string() + " --soll");
    EXPECT_EQ(fehlt.rc, 2);
    EXPECT_NE(fehlt.fehler.find("--soll braucht den Text"), std::string::npos) << fehlt.fehler;
}
