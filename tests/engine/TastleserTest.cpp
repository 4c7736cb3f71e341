#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Faeuste.h"
#include "engine/Abgleich.h"
#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace tastolin;
using faeuste::Faust;

namespace {

std::string U8(const std::u32string& s) { return NachUtf8(s); }

Faust Hand(double wpm, double streuung, double gewicht, double strich) {
    Faust f;
    f.wpm = wpm;
    f.streuung = streuung;
    f.lueckenStreuung = 1.25 * streuung;
    f.gewicht = gewicht;
    f.strich = strich;
    return f;
}

}  // namespace

// Fists as people key them, each seeded: the letters read right, the words
// counted right, the speed read right.
TEST(Tastleser, FaeusteWerdenGelesen) {
    struct Fall {
        const char* name;
        Faust faust;
        double hoechstensCer;  // %
        bool alleWorte;        // every word as sent, else word count within ±5 %
    };
    Faust bug = Hand(22, 0.15, 0.1, 3.2);
    bug.bug = true;
    Faust farnsworth = Hand(25, 0.08, 0, 3);
    farnsworth.farnsworthWpm = 10;
    Faust lernend = Hand(12, 0.12, 0, 3);
    lernend.zeichenVon = 3;
    lernend.zeichenBis = 6;
    lernend.wortVon = 8;
    lernend.wortBis = 10;
    Faust prellen = Hand(20, 0.10, 0, 3);
    prellen.prellAnteil = 0.3;
    prellen.spitzenAnteil = 0.25;
    Faust leicht = Hand(20, 0.08, -0.3, 3);
    Faust drift = Hand(18, 0.10, 0, 3);
    drift.drift = 0.3;
    const Fall faelle[] = {
        {"Handtaste 15 WpM, schwer", Hand(15, 0.12, 0.12, 3.1), 1.5, false},
        {"Handtaste 25 WpM, leicht, kurze Striche", Hand(25, 0.15, -0.1, 2.8), 1.5, false},
        {"Bug 22 WpM", bug, 1.5, false},
        {"Farnsworth 25/10", farnsworth, 0, true},
        {"Lernender 3–6/8–10", lernend, 0, true},
        {"Prellen und Spitzen", prellen, 2.0, false},
        {"leichte Tastung", leicht, 0, true},
        {"Tempo ±30 %", drift, 0, true},
    };
    std::uint64_t saat = 11;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::mt19937_64 zufall(saat++);
        const std::u32string text = faeuste::Zufallstext(zufall, 60);
        const faeuste::Getastet g = faeuste::Tasten(text, f.faust, zufall());
        const Dekodiert d = Dekodieren(g.log);
        const Abgleich a = MitschriftAbgleichen(text, d.text);
        const double cer = 100.0 * a.Fehler() / static_cast<double>(a.richtig + a.falsch + a.fehlt);
        EXPECT_LE(cer, f.hoechstensCer) << U8(d.text);
        const auto gesendet = faeuste::Worte(text).size(), gelesen = faeuste::Worte(d.text).size();
        if (f.alleWorte) EXPECT_EQ(d.text, text);
        else EXPECT_NEAR(static_cast<double>(gelesen), static_cast<double>(gesendet), 0.05 * gesendet) << U8(d.text);
        // The speed is the characters' own, also when bounce chops the marks.
        if (f.faust.drift == 0) {
            EXPECT_NEAR(Beurteilen(d).wpm / f.faust.wpm, 1.0, 0.10);
        }
    }
}

// Bounce and spikes are merged into their neighbours, however many of them.
TEST(Tastleser, PrellenUndSpitzenVerschwinden) {
    struct Fall {
        const char* name;
        std::vector<Tastereignis> log;  // "A" at 50 ms dits, with a disturbance
        std::size_t elemente;
    };
    const Fall faelle[] = {
        {"Prellen beim Schließen", {{0, true}, {1, false}, {2.5, true}, {50, false}, {100, true}, {250, false}}, 2},
        {"Unterbrechung im Strich", {{0, true}, {50, false}, {100, true}, {170, false}, {173, true}, {250, false}}, 2},
        {"Spitze in der Lücke", {{0, true}, {50, false}, {70, true}, {74, false}, {100, true}, {250, false}}, 2},
        {"Prellen beim Öffnen", {{0, true}, {50, false}, {51, true}, {52, false}, {100, true}, {250, false}}, 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto log = f.log;
        // Clean words around it give the decoder the sender's dit.
        const std::u32string rahmen = U"PARIS PARIS PARIS PARIS PARIS";
        std::vector<Tastereignis> voll = TextTasten(rahmen, 50);
        const double mitte = voll.back().ms + 350;
        for (auto& e : log) voll.push_back({e.ms + mitte, e.unten});
        for (const auto& e : TextTasten(rahmen, 50)) voll.push_back({e.ms + mitte + 600, e.unten});
        const Dekodiert d = Dekodieren(voll);
        EXPECT_EQ(U8(d.text), "PARIS PARIS PARIS PARIS PARIS A PARIS PARIS PARIS PARIS PARIS");
        // The live decoder of the sending window merges them as well.
        Tastdekoder live(50);
        for (const auto& e : voll) e.unten ? live.Druecken(e.ms) : live.Loslassen(e.ms);
        live.Abschliessen();
        EXPECT_EQ(U8(live.Ergebnis().text), U8(d.text));
        EXPECT_EQ(live.Ergebnis().elemente.size(), d.elemente.size());
        // (Two events a mark: one frame's events are both frames' marks.)
        EXPECT_EQ(d.elemente.size(), TextTasten(rahmen, 50).size() + f.elemente);
    }
}

// With the text known, gaps are classed as it has them where the keyed
// elements line up with its own; without, the sender's own clusters decide.
TEST(Tastleser, BekannterTextKlassiertDieLuecken) {
    struct Fall {
        const char* name;
        Faust faust;
        const char* ohne;  // read without the text (a prefix)
    };
    Faust wort4;
    wort4.streuung = 0;
    wort4.wortVon = wort4.wortBis = 3.6;
    Faust zeichen6;
    zeichen6.streuung = 0;
    zeichen6.zeichenVon = zeichen6.zeichenBis = 6.5;
    Faust strich15;
    strich15.streuung = 0;
    strich15.strich = 1.4;
    const Fall faelle[] = {
        {"Wortlücken von 3,6 Punkten", wort4, "CQCQDE"},
        {"Zeichenlücken von 6,5 Punkten, Wortlücken 7", zeichen6, "CQCQDE"},
        {"Striche von 1,4 Punkten", strich15, "CQ CQ DE"},
    };
    const std::u32string text = U"CQ CQ DE DL1ABC PSE K";
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto g = faeuste::Tasten(text, f.faust, 1);
        EXPECT_EQ(U8(Dekodieren(g.log).text).rfind(f.ohne, 0), 0u) << U8(Dekodieren(g.log).text);
        const Dekodiert d = Dekodieren(g.log, text);
        EXPECT_EQ(d.text, text);
        EXPECT_TRUE(d.mitSoll);
    }
    // A gap far too long for what the text has there stays what it is.
    auto log = TextTasten(U"A", 50);
    for (const auto& e : TextTasten(U"N", 50)) log.push_back({e.ms + 250 + 350, e.unten});
    EXPECT_EQ(U8(Dekodieren(log, U"A").text), "A N");
    EXPECT_EQ(U8(Dekodieren(log, U"R").text), "A N");  // ".-" and "-." around 7 dits are no R
}

TEST(Tastleser, ProsignsUnlesbaresUndIrrung) {
    struct Fall {
        std::u32string gegeben;
        std::u32string soll;  // empty: none
        const char* text;
        const char* anzeige;
    };
    const std::u32string unlesbar(1, kUnlesbar);
    const Fall faelle[] = {
        {U"CQ < + = %", U"", "CQ < + = %", "CQ <KN> <AR> <BT> <SK>"},
        {U"CQ * & > $", U"", "CQ * & > $", "CQ <KA> <AS> <VE> <BK>"},
        {U"( 73", U"( 73", "( 73", "( 73"},  // the text says "(": the same code reads as it
        {U"CQ DW § DE", U"", "CQ DW § DE", "CQ DW § DE"},  // seven dits are no error sign
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(U8(f.gegeben));
        const auto log = TextTasten(f.gegeben, 50);
        const Dekodiert d = f.soll.empty() ? Dekodieren(log) : Dekodieren(log, f.soll);
        EXPECT_EQ(U8(d.text), f.text);
        EXPECT_EQ(U8(d.anzeige), f.anzeige);
    }
    // The unreadable mark is no character of the code table.
    EXPECT_FALSE(CodewortSuchen(kUnlesbar, true).has_value());
    for (char32_t c : {U'*', U'?', U'\uFFFD', U'(', U'#'}) EXPECT_NE(kUnlesbar, c);
}

// The error sign (eight dits or more) takes back the word before it or the
// one in progress; it stays in the characters, marked, for the judge.
TEST(Tastleser, IrrungTilgtDasWortDavor) {
    struct Fall {
        const char* name;
        int punkteVor;  // word gap (7) or character gap (3) before the sign
        int punkte;
        const char* text;
    };
    const Fall faelle[] = {
        {"nach einer Wortlücke", 7, 8, "CQ DE"},
        {"im Wort", 3, 8, "CQ DE"},
        {"mit zehn Punkten", 7, 10, "CQ DE"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<Tastereignis> log = TextTasten(U"CQ DW", 50);
        double t = log.back().ms + f.punkteVor * 50;
        for (int i = 0; i < f.punkte; ++i) {
            log.push_back({t, true});
            log.push_back({t + 50, false});
            t += 100;
        }
        for (const auto& e : TextTasten(U"DE", 50)) log.push_back({e.ms + t + 300, e.unten});
        const Dekodiert d = Dekodieren(log, U"");
        EXPECT_EQ(U8(d.text), f.text);
        ASSERT_EQ(d.zeichen.size(), 7u);
        EXPECT_TRUE(d.zeichen[4].irrung);
        EXPECT_TRUE(d.zeichen[2].getilgt);
        EXPECT_TRUE(d.zeichen[3].getilgt);
        EXPECT_FALSE(d.zeichen[1].getilgt);
        EXPECT_TRUE(d.zeichen[4].Lesbar());
        const Tasturteil u = Beurteilen(d);
        EXPECT_TRUE(u.unlesbar.empty());
        EXPECT_NE(UrteilJson(d, u).find("{\"char\":\"<HH>\",\"pattern\":\"" + std::string(f.punkte, '.') +
                                        "\",\"spread\":0.0,\"error_sign\":true}"),
                  std::string::npos);
        // Without the text's form the sign stays unreadable, as callers count it.
        EXPECT_EQ(NachUtf8(Dekodieren(log).text),
                  std::string("CQ DW") + (f.punkteVor == 7 ? " " : "") + NachUtf8(std::u32string(1, kUnlesbar)) + " DE");
    }
}
