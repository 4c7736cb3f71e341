/*
 * Tests the keying chain end to end. Tastprotokoll reads and writes logs of timed key events.
 * Dekodieren and the streaming Tastdekoder turn those events into elements, gaps and characters.
 * Beurteilen and the report functions judge the timing. Taste turns paddle actions into key events
 * for each keyer type. Most cases build their events with TextTasten at a known dit length, so the
 * decoded text, the measured ratios and the score can be compared with exact expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tasten.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace tastolin;

namespace {

std::string Text(const Dekodiert& d) { return NachUtf8(d.text); }

// Lengths of a keyed signal in dits: "1" a dit-long mark, "_1" a dit-long gap.
std::string Bild(const std::vector<Tastereignis>& e, double punkt) {
    // Each interval runs from one event to the next and is rounded to whole dits. An interval that
    // starts with the key up is prefixed with "_". For example, events at 0 (down), 50 (up), 100
    // (down) and 250 (up) with punkt 50 draw as "1_13".
    std::string r;
    // Writing i + 1 < size instead of i < size - 1 keeps an empty vector from wrapping the
    // unsigned bound.
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        const double dits = (e[i + 1].ms - e[i].ms) / punkt;
        r += e[i].unten ? "" : "_";
        r += std::to_string(static_cast<int>(std::lround(dits)));
    }
    return r;
}

}  // namespace

// A log line is a time in ms followed by 1 for key down or 0 for key up. '#' starts a comment.
// CRLF, tabs, a decimal comma and two events at the same time are all accepted.
TEST(Tastprotokoll, GuteProtokolle) {
    struct Fall {
        const char* name;
        std::string text;
        std::vector<Tastereignis> erwartet;
    };
    const Fall faelle[] = {
        {"schlicht", "0 1\n50 0\n", {{0, true}, {50, false}}},
        {"Kommentare, Leerzeilen, CRLF", "# Kopf\r\n\r\n0 1 # an\r\n  60.5\t0\r\n", {{0, true}, {60.5, false}}},
        {"Dezimalkomma und gleiche Zeit", "10,25 1\n10.25 0\n", {{10.25, true}, {10.25, false}}},
        {"leer", "", {}},
        {"ohne Zeilenende", "5 1\n7 0", {{5, true}, {7, false}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const Tastprotokoll p = TastprotokollLesen(f.text);
        EXPECT_TRUE(p.Gut()) << p.fehler;
        EXPECT_EQ(p.ereignisse, f.erwartet);
    }
}

TEST(Tastprotokoll, FehlerNennenDieZeile) {
    struct Fall {
        std::string text;
        int zeile;
        const char* teil;
    };
    const Fall faelle[] = {
        {"0 1\n50 0\n40 1\n", 3, "geht hinter die vorige (50 ms) zurück"},
        {"0 1\n# x\nabc 0\n", 3, "„abc“ ist keine Zeit"},
        {"0 1\n10 2\n", 2, "Unbekannte Angabe „2“"},
        {"0 1\n10 0 x\n", 2, "Unbekannte Angabe „x“ am Zeilenende"},
        {"0\n", 1, "Nach der Zeit fehlt"},
        {"-5 1\n", 1, "keine Zeit"},
        {"nan 1\n", 1, "keine Zeit"},
        {"1e400 1\n", 1, "keine Zeit"},
        {"0x10 1\n", 1, "keine Zeit"},
        {std::string("0 1\n5\x01 0\n"), 2, "„5?“"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const Tastprotokoll p = TastprotokollLesen(f.text);
        EXPECT_FALSE(p.Gut());
        // On any error no events are kept at all, not even those from the lines before the bad
        // one.
        EXPECT_EQ(p.fehlerzeile, f.zeile);
        EXPECT_NE(p.fehler.find("Zeile " + std::to_string(f.zeile) + ": "), std::string::npos) << p.fehler;
        EXPECT_NE(p.fehler.find(f.teil), std::string::npos) << p.fehler;
        EXPECT_TRUE(p.ereignisse.empty());
    }
}

TEST(Tastprotokoll, ZuGrosseProtokolle) {
    std::string viele;
    // The file gets one event more than the limit allows. The error is reported on line
    // kMaxTastereignisse + 1, the first line that goes over it.
    for (std::size_t i = 0; i <= kMaxTastereignisse; ++i) viele += i % 2 ? "1 0\n" : "1 1\n";
    const Tastprotokoll p = TastprotokollLesen(viele);
    EXPECT_EQ(p.fehlerzeile, static_cast<int>(kMaxTastereignisse) + 1);
    EXPECT_NE(p.fehler.find("zu groß"), std::string::npos);
    // The byte limit is checked on its own, even when the text holds nothing but comment
    // characters.
    const Tastprotokoll riesig = TastprotokollLesen(std::string(kMaxProtokollBytes + 1, '#'));
    EXPECT_NE(riesig.fehler.find("zu groß"), std::string::npos);
    EXPECT_NE(TastprotokollDateiLesen("/nicht/vorhanden.txt").fehler.find("lässt sich nicht lesen"), std::string::npos);
}

TEST(Tastprotokoll, TextUndLesenGebenDasGleiche) {
    const auto e = TextTasten(U"CQ DE DL1ABC", 48.125);
    const std::string text = TastprotokollText(e, "Übung 1\nzweite Zeile");
    // rfind at position 0 tests for a prefix. The line break in the title is joined into the
    // single header line with a space.
    EXPECT_EQ(text.rfind("# Übung 1 zweite Zeile\n", 0), 0u);
    const Tastprotokoll p = TastprotokollLesen(text);
    ASSERT_TRUE(p.Gut()) << p.fehler;
    EXPECT_EQ(p.ereignisse, e);
    // Long times are written in full, not cut off; read back up to a day.
    const std::vector<Tastereignis> lang{{0.25, true}, {86'399'999.5, false}};
    const Tastprotokoll q = TastprotokollLesen(TastprotokollText(lang));
    ASSERT_TRUE(q.Gut()) << q.fehler;
    EXPECT_EQ(q.ereignisse, lang);
    // Beyond a day no practice lasts: refused like any bad line.
    const std::string absurd = TastprotokollText({{0.25, true}, {1e70, false}});
    EXPECT_GT(absurd.size(), 71u) << absurd;
    const Tastprotokoll r = TastprotokollLesen(absurd);
    EXPECT_FALSE(r.Gut());
    EXPECT_EQ(r.fehlerzeile, 2);
}

// The text to be sent, as a log's header names it.
TEST(Tastprotokoll, SollImKopf) {
    struct Fall {
        std::string text;
        const char* soll;
    };
    // The target text comes from "Soll:" or from what follows "Text geben – ". Only the first such
    // header counts, surrounding spaces are trimmed, and "Freies Geben" gives an empty target.
    const Fall faelle[] = {
        {"# Soll: CQ DE DL1ABC\n0 1\n50 0\n", "CQ DE DL1ABC"},
        {"# Tastolin, Geben: Text geben – PARIS – 73\r\n0 1\n", "PARIS – 73"},
        {"# Tastolin, Geben: Freies Geben\n0 1\n", ""},
        {"# Übung\n#Soll:  ÄÖÜ \n0 1\n", "ÄÖÜ"},
        {"0 1\n# Soll: zu spät\n50 0\n", ""},  // after the first event it is a comment
        {"# Soll: A\n# Soll: B\n", "A"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const Tastprotokoll p = TastprotokollLesen(f.text);
        EXPECT_TRUE(p.Gut()) << p.fehler;
        EXPECT_EQ(p.soll, f.soll);
    }
    const auto e = TextTasten(U"K", 50);
    // A line break inside the target text is written as a space, so the target reads back as one
    // line.
    const Tastprotokoll p = TastprotokollLesen(TastprotokollText(e, "Übung", "CQ\nDE"));
    EXPECT_EQ(p.soll, "CQ DE");
    EXPECT_EQ(p.ereignisse, e);
}

TEST(Tastdekoder, MusterUndTabelle) {
    // A true entry means a dah. An empty pattern, six dahs and eight dots all give kUnlesbar.
    EXPECT_EQ(ZeichenAusMuster({false, true}), U'A');
    EXPECT_EQ(ZeichenAusMuster({true, true, true, true, true}), U'0');
    EXPECT_EQ(ZeichenAusMuster({false, true, false, true}), U'Ä');
    EXPECT_EQ(ZeichenAusMuster({true, true, true, true}), U'°');  // CH
    EXPECT_EQ(ZeichenAusMuster({false, false, false, true, true, false, false}), U'ß');
    EXPECT_EQ(ZeichenAusMuster({true, true, true, true, true, true}), kUnlesbar);
    EXPECT_EQ(ZeichenAusMuster({}), kUnlesbar);
    EXPECT_EQ(ZeichenAusMuster(std::vector<bool>(8, false)), kUnlesbar);
    // Every character with a code reads back as itself or one with the same code.
    for (char32_t c = 34; c <= 95; ++c) {
        const auto w = CodewortSuchen(c, true);
        if (!w || *w == kPlatzhalter) continue;
        const Elemente e = ElementeAus(*w);
        std::vector<bool> m(e.strich.begin(), e.strich.begin() + e.anzahl);
        EXPECT_EQ(CodewortSuchen(ZeichenAusMuster(m), true), w) << static_cast<int>(c);
    }
}

TEST(Tastdekoder, SaubereTastungBeiAllenTempi) {
    const std::u32string text = U"CQ CQ DE DL1ABC/P = 73 ÄÖÜ ? 0123456789 PARIS";
    for (double wpm : {5.0, 12.0, 20.0, 35.0, 60.0}) {
        SCOPED_TRACE(wpm);
        // The speed goes from WpM to characters per minute to dit ms. For example, 20 WpM gives 60
        // ms.
        const double punkt = PunktMsAusZpm(ZpmAusWpm(wpm));
        const Dekodiert d = Dekodieren(TextTasten(text, punkt));
        EXPECT_EQ(d.text, text);
        ASSERT_FALSE(d.elemente.empty());
        EXPECT_DOUBLE_EQ(d.elemente[0].dauer, 3 * punkt);  // C begins with a dah
        EXPECT_TRUE(d.elemente[0].strich);
        const Tasturteil u = Beurteilen(d);
        EXPECT_NEAR(u.wpm, wpm, 1e-9);
        EXPECT_NEAR(u.strichPunkt, 3.0, 1e-9);
        EXPECT_NEAR(u.elementLuecke, 1.0, 1e-9);
        EXPECT_NEAR(u.zeichenLuecke, 3.0, 1e-9);
        EXPECT_NEAR(u.wortLuecke, 7.0, 1e-9);
        // Ideal timing gives exactly 3, 1, 3 and 7 dits for the dah, element, character and word
        // ratios, so nothing is marked down.
        EXPECT_EQ(u.wertung, 100.0);
        EXPECT_TRUE(u.unlesbar.empty());
    }
}

TEST(Tastdekoder, NurPunkteOderNurStricheWerdenRichtigEingeschaetzt) {
    // (A lone mark has nothing to be measured against; it reads as a dit.)
    for (const std::u32string text : {U"EEE III SSS HHH 5", U"TTT MMM OOO 0", U"E"}) {
        const Dekodiert d = Dekodieren(TextTasten(text, 80));
        EXPECT_EQ(d.text, text) << NachUtf8(text);
    }
}

TEST(Tastdekoder, FolgtEinemLangsamerWerdendenSender) {
    // 30 WpM falling to 15 WpM, each character a little slower than the last.
    std::vector<Tastereignis> log;
    std::u32string gesendet;
    double t = 0;
    const std::u32string worte[] = {U"PARIS", U"CODEX", U"73", U"TEST", U"KOCH"};
    for (int w = 0; w < 40; ++w) {
        // The comma operator adds the 7-dit word gap and the space only from the second word on,
        // at that word's own speed.
        if (w) t += 7 * PunktMsAusZpm(ZpmAusWpm(30 - 15.0 * w / 40)), gesendet += U' ';
        const std::u32string& wort = worte[w % 5];
        gesendet += wort;
        for (std::size_t i = 0; i < wort.size(); ++i) {
            const double punkt = PunktMsAusZpm(ZpmAusWpm(30 - 15.0 * w / 40));
            // Characters inside a word are separated by 3 dits at the current speed.
            if (i) t += 3 * punkt;
            auto e = TextTasten(std::u32string(1, wort[i]), punkt);
            for (auto& x : e) log.push_back({x.ms + t, x.unten});
            // The next character's gap is measured from the key-up that ends this character.
            t = log.back().ms;
        }
    }
    const Dekodiert d = Dekodieren(log);
    EXPECT_EQ(d.text, gesendet);
    // The last word, w = 39, is sent at 30 − 15 × 39 / 40 = 15.375 WpM, so its dit is about 1.95
    // times the first. An estimate above 1.8 times shows the decoder followed the change.
    EXPECT_GT(d.elemente.back().punkt, 1.8 * d.elemente.front().punkt);
}

// A hand at its limit: every element and gap ±25 % off and the speed
// swinging ±30 % once a minute. Marks and gaps must be split at balanced
// thresholds, or the slow end runs characters together.
TEST(Tastdekoder, ZitterndeHandMitTempodrift) {
    const std::u32string text = U"CQ CQ DE DL1ABC DL1ABC PSE K = UR RST 599 5NN HR IN KOELN = NAME IS HANS HANS = "
                                U"QSL VIA BURO ? 73 ES GUD DX";
    for (double wpm : {5.0, 25.0, 60.0}) {
        for (double richtung : {-1.0, 1.0}) {
            SCOPED_TRACE(std::to_string(wpm) + (richtung > 0 ? " schneller" : " langsamer"));
            // Seeding from the speed and the direction makes every combination repeatable.
            std::mt19937_64 zufall(static_cast<std::uint64_t>(wpm * 10 + richtung));
            std::uniform_real_distribution<double> streu(0.75, 1.25);
            const double punkt = PunktMsAusZpm(ZpmAusWpm(wpm));
            const auto ideal = TextTasten(text, punkt);
            std::vector<Tastereignis> log;
            double t = 0;
            for (std::size_t i = 0; i < ideal.size(); ++i) {
                if (i > 0) {
                    // The tempo factor swings between 0.7 and 1.3 over a 60,000 ms period. Its
                    // sign follows richtung.
                    const double tempo = 1 + richtung * 0.3 * std::sin(2 * 3.14159265 * t / 60000);
                    // Each ideal interval is stretched or shrunk by the tempo and then scattered
                    // by a factor between 0.75 and 1.25.
                    t += (ideal[i].ms - ideal[i - 1].ms) / tempo * streu(zufall);
                }
                log.push_back({t, ideal[i].unten});
            }
            EXPECT_EQ(NachUtf8(Dekodieren(log).text), NachUtf8(text));
        }
    }
}

TEST(Tastdekoder, StromweiseMitRueckmeldungen) {
    Tastdekoder dek(60);
    std::string elemente, zeichen;
    int worte = 0;
    dek.beiElement = [&](const GetastetesElement& e) { elemente += e.strich ? '-' : '.'; };
    dek.beiZeichen = [&](const GetastetesZeichen& z) { zeichen += NachUtf8(std::u32string(1, z.zeichen)); };
    dek.beiWortende = [&] { ++worte; };
    // At 60 ms per dit, K (dah, dit, dah) lasts 3 + 1 + 1 + 1 + 3 = 9 dits, so its last key-up
    // falls at 540 ms.
    for (const auto& e : TextTasten(U"K", 60)) e.unten ? dek.Druecken(e.ms) : dek.Loslassen(e.ms);
    EXPECT_EQ(elemente, "-.-");
    EXPECT_EQ(zeichen, "");  // still open: the next element may follow
    // One dit of silence is not yet enough to end the character.
    dek.Zeit(540 + 60);
    EXPECT_EQ(zeichen, "");
    dek.Zeit(540 + 120);  // two dits of silence close the character
    EXPECT_EQ(zeichen, "K");
    EXPECT_EQ(worte, 0);
    // Five dits of silence after the character report a word end.
    dek.Zeit(540 + 300);
    EXPECT_EQ(worte, 1);
    dek.Druecken(1000);
    // A second press while the key is already down, and a second release while it is already up,
    // are ignored, so the mark from 1000 to 1060 is one dit: E.
    dek.Druecken(1001);  // repeats change nothing
    dek.Loslassen(1060);
    dek.Loslassen(1070);
    dek.Abschliessen();
    EXPECT_EQ(NachUtf8(dek.Ergebnis().text), "K E");
    // The gaps are K's two element gaps plus the gap from 540 to 1000, which is 460 ms and classed
    // as a word gap.
    ASSERT_EQ(dek.Ergebnis().luecken.size(), 3u);
    EXPECT_EQ(dek.Ergebnis().luecken[2].art, Lueckenklasse::Wort);
    EXPECT_DOUBLE_EQ(dek.Ergebnis().luecken[2].dauer, 460);
}

TEST(Tasturteil, AbweichungenVerhaeltnisseUndUnlesbares) {
    // Dahs of 3.5 dits, character gaps of 4: the judge sees both.
    auto log = TextTasten(U"TEST", 50, 3.5);
    const Dekodiert d = Dekodieren(log);
    EXPECT_EQ(Text(d), "TEST");
    Tasturteil u = Beurteilen(d);
    EXPECT_NEAR(u.strichPunkt, 3.5, 1e-9);
    ASSERT_EQ(u.elemente.size(), 6u);
    // A dah of 175 ms against the 150 ms expected is 25 ms too long. Deviations are given in
    // percent of a dit, so 25 ms at a 50 ms dit gives 50.
    EXPECT_NEAR(u.elemente[0].abweichung, 50, 1e-9);  // half a dit too long
    EXPECT_NEAR(u.elemente[0].anrechnung, 1 - 0.0667 / 0.4, 1e-3);
    EXPECT_NEAR(u.elemente[1].abweichung, 0, 1e-9);
    EXPECT_LT(u.wertung, 100);
    EXPECT_GT(u.wertung, 80);

    // A six-dah "character" cannot be read and is named.
    std::vector<Tastereignis> schlecht = TextTasten(U"E", 50);
    for (int i = 0; i < 6; ++i) {
        // Marks of 150 ms, each started 200 ms after the last, leave 50 ms gaps, that is one dit,
        // so the six dahs form a single character. E ends at 50 ms, so the first dah at 200 ms
        // follows a 3-dit character gap.
        const double t = 200 + i * 200;
        schlecht.push_back({t, true});
        schlecht.push_back({t + 150, false});
    }
    const Dekodiert d2 = Dekodieren(schlecht);
    EXPECT_EQ(d2.text, std::u32string(U"E") + kUnlesbar);
    const Tasturteil u2 = Beurteilen(d2);
    ASSERT_EQ(u2.unlesbar, std::vector<int>{1});
    const std::string bericht = UrteilText(d2, u2);
    // The report counts characters from 1, so index 1 is named as the 2nd character.
    EXPECT_NE(bericht.find("Nicht lesbar: 2. Zeichen „------“"), std::string::npos) << bericht;
    EXPECT_NE(UrteilJson(d2, u2).find("\"unreadable\":[{\"index\":1,\"pattern\":\"------\"}]"), std::string::npos);
    EXPECT_LT(u2.wertung, 20);  // the unreadable character earns nothing
}

TEST(Tasturteil, StreuungJeZeichenUndPausen) {
    // "S" with dits of 1, 1.2 and 0.8 of the sender's dit (the mean dit is 1).
    std::vector<Tastereignis> log = {{0, true}, {50, false}, {100, true}, {160, false}, {210, true}, {250, false},
                                     // a long pause, then E: neither judged nor counted as a word gap
                                     {5000, true}, {5050, false}};
    const Dekodiert d = Dekodieren(log);
    EXPECT_EQ(Text(d), "S E");
    const Tasturteil u = Beurteilen(d);
    ASSERT_EQ(u.zeichen.size(), 2u);
    // The dits of 50, 60 and 40 ms differ from the 50 ms mean by 0, +20 and −20 percent of a dit.
    // The spread is therefore the root mean square, sqrt((0 + 400 + 400) / 3).
    EXPECT_NEAR(u.zeichen[0].streuung, std::sqrt((0 + 400 + 400) / 3.0), 1e-6);
    EXPECT_NEAR(u.zeichen[0].groessteAbweichung, 20, 1e-6);
    EXPECT_EQ(u.luecken.size(), 2u);
    // The pause from 250 ms to 5000 ms is left out of the gaps, so only S's two element gaps
    // remain and no word gap is measured.
    EXPECT_EQ(u.wortLuecke, 0);
    const std::string json = UrteilJson(d, u);
    // With no dahs keyed, the dah-to-dit ratio is written as 0.000.
    for (const char* schluessel : {"\"text\":\"S E\"", "\"wpm\":", "\"dah_dit\":0.000", "\"gaps\":{\"element\":",
                                   "\"character\":", "\"word\":", "\"score\":", "\"elements\":[{"})
        EXPECT_NE(json.find(schluessel), std::string::npos) << schluessel << " in " << json;
}

TEST(Tasturteil, LeeresProtokoll) {
    const Dekodiert d = Dekodieren({});
    const Tasturteil u = Beurteilen(d);
    EXPECT_EQ(u.wertung, 0);
    // An empty log is reported with a single sentence and a score of 0.
    EXPECT_EQ(UrteilText(d, u), "Das Tastprotokoll enthält keine Tastung.\n");
    EXPECT_EQ(UrteilJson(d, u).rfind("{\"text\":\"\",\"wpm\":0.00,", 0), 0u);
}

TEST(Tasten, TempoUndUmrechnung) {
    // 100 characters per minute give a 50 ms dit, the same relation that Taste(…, 100) relies on
    // in the keyer tests.
    EXPECT_DOUBLE_EQ(PunktMsAusZpm(100), 50);
    EXPECT_DOUBLE_EQ(ZpmAusPunktMs(50), 100);
    EXPECT_DOUBLE_EQ(WpmAusZpm(100), 24);  // PARIS: 50 ms dit
    EXPECT_DOUBLE_EQ(PunktMsAusZpm(ZpmAusWpm(20)), 60);
    Taste t(Tastenart::IambicA, 1000);
    // A requested speed of 1000 comes back as 300 and one of 10 as 25. A NaN leaves the current
    // speed unchanged.
    EXPECT_EQ(t.Zpm(), 300);
    t.ZpmSetzen(std::nan(""));
    EXPECT_EQ(t.Zpm(), 300);
    t.ZpmSetzen(10);
    EXPECT_EQ(t.Zpm(), 25);
}

// Paddle actions at times in dits, and what each keyer makes of them.
TEST(Tasten, Keyer) {
    struct Schritt {
        double dits;
        Paddel p;
        bool gedrueckt;
    };
    struct Fall {
        const char* name;
        Tastenart art;
        std::vector<Schritt> schritte;
        std::string bild;  // marks and gaps in dits, as Bild() draws them
    };
    constexpr auto P = Paddel::Punkt, S = Paddel::Strich, H = Paddel::Handtaste;
    const Fall faelle[] = {
        {"Handtaste", Tastenart::Handtaste, {{0, H, true}, {1.5, H, false}, {4, P, true}, {9, P, false}}, "2_35"},
        {"Punkte halten", Tastenart::IambicA, {{0, P, true}, {4.5, P, false}}, "1_11_11"},
        {"Striche halten", Tastenart::IambicA, {{0, S, true}, {3.5, S, false}}, "3"},
        {"Strich kurz getippt gibt ganzen Strich", Tastenart::IambicA, {{0, S, true}, {0.2, S, false}}, "3"},
        {"Punktspeicher im Strich", Tastenart::IambicA, {{0, S, true}, {1, P, true}, {1.5, P, false}, {2, S, false}},
         "3_11"},
        {"Strichspeicher in der Pause", Tastenart::IambicA, {{0, P, true}, {1.2, S, true}, {1.5, S, false}, {1.8, P, false}},
         "1_13"},
        {"Squeeze A: loslassen endet nach dem Element", Tastenart::IambicA,
         {{0, P, true}, {0.5, S, true}, {4.5, P, false}, {4.5, S, false}}, "1_13"},
        {"Squeeze B: ein Element mehr", Tastenart::IambicB,
         {{0, P, true}, {0.5, S, true}, {4.5, P, false}, {4.5, S, false}}, "1_13_11"},
        {"Squeeze ab Strich (C)", Tastenart::IambicA,
         {{0, S, true}, {0.5, P, true}, {11, S, false}, {11, P, false}}, "3_11_13_11"},
        {"Ultimatic: der zuletzt gedrückte gilt", Tastenart::Ultimatic,
         {{0, P, true}, {0.5, S, true}, {12, S, false}, {14.5, P, false}}, "1_13_13_13_11"},
        {"Bug: Punkte von selbst, Striche von Hand", Tastenart::Bug,
         {{0, P, true}, {2.5, P, false}, {5, S, true}, {8, S, false}}, "1_11_23"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // At 100 characters per minute a dit is 50 ms, which is why the step times are multiplied
        // by 50.
        Taste t(f.art, 100);
        std::vector<Tastereignis> aus;
        t.beiAenderung = [&](const Tastereignis& e) { aus.push_back(e); };
        for (const auto& s : f.schritte) t.Paddeln(s.p, s.gedrueckt, s.dits * 50);
        // A time far past the last step lets every element that is still queued finish, so the key
        // must end up and have nothing scheduled.
        t.Zeit(100000);
        EXPECT_FALSE(t.Unten());
        // Handtaste trace: down from 0 to 1.5 draws as 2 (lround rounds halves away from zero).
        // The gap from 1.5 to 4 draws as _3, and holding the dit paddle from 4 to 9 keys one
        // straight 5-dit mark.
        EXPECT_EQ(Bild(aus, 50), f.bild);
        EXPECT_EQ(t.NaechsteAenderung(), INFINITY);
    }
}

TEST(Tasten, ZeitpunkteSindExaktAuchBeiGrobemTakt) {
    Taste t(Tastenart::IambicB, 100);
    std::vector<Tastereignis> aus;
    t.beiAenderung = [&](const Tastereignis& e) { aus.push_back(e); };
    // The dah starts at 10 ms and lasts 3 dits, so it ends at 160 ms. The repeated press at 20 ms
    // does not restart it.
    t.Paddeln(Paddel::Strich, true, 10);
    t.Paddeln(Paddel::Strich, true, 20);  // auto-repeat of a held key
    EXPECT_EQ(t.NaechsteAenderung(), 160);
    // Although the clock only arrives at 333 ms, the events keep their scheduled times. Releasing
    // at 333 ms, during the second dah (210 to 360 ms), still lets that dah finish.
    t.Zeit(333);  // a late timer still gives the scheduled times
    t.AllesLoslassen(333);
    t.Zeit(1000);
    EXPECT_EQ(aus, (std::vector<Tastereignis>{{10, true}, {160, false}, {210, true}, {360, false}}));
    // The keyed signal decodes as what was keyed.
    Tastdekoder d(t.PunktMs());
    for (const auto& e : aus) e.unten ? d.Druecken(e.ms) : d.Loslassen(e.ms);
    d.Abschliessen();
    EXPECT_EQ(d.Ergebnis().text, U"M");
}

// An operator who presses the right paddle for each element (and lets go
// within it) keys every character with every keyer; the decoder reads it.
TEST(Tasten, JederKeyerGibtJedesZeichen) {
    const std::u32string text = U"PARIS CQ 0123456789 ÄÖÜ ?=/";
    for (Tastenart art : {Tastenart::Handtaste, Tastenart::IambicA, Tastenart::IambicB, Tastenart::Ultimatic,
                          Tastenart::Bug}) {
        SCOPED_TRACE(static_cast<int>(art));
        // At 120 characters per minute the dit comes from PunktMs, so every timing below scales
        // with it.
        Taste taste(art, 120);
        std::vector<Tastereignis> aus;
        taste.beiAenderung = [&](const Tastereignis& e) { aus.push_back(e); };
        const double d = taste.PunktMs();
        double t = 0;
        for (char32_t c : text) {
            if (c == U' ') {
                // A space adds 4 dits to the 3 already left after the character, which makes a
                // 7-dit word gap.
                t += 4 * d;
                continue;
            }
            const Elemente e = ElementeAus(*CodewortSuchen(c, true));
            for (int i = 0; i < e.anzahl; ++i) {
                const bool strich = e.strich[static_cast<std::size_t>(i)];
                const double laenge = strich ? 3 * d : d;
                // Straight keys, and the dah side of the bug, are held for the whole element.
                // Every other element comes from the keyer.
                const bool vonHand = art == Tastenart::Handtaste || (art == Tastenart::Bug && strich);
                const Paddel p = vonHand ? Paddel::Handtaste : strich ? Paddel::Strich : Paddel::Punkt;
                taste.Paddeln(p, true, t);
                // Paddles are let go after half a dit, before the keyer could start a second
                // element of the same kind.
                taste.Paddeln(p, false, t + (vonHand ? laenge : 0.5 * d));
                // Each element is followed by a 1-dit gap, and the extra 2 dits after a character
                // make its gap 3.
                t += laenge + d;
            }
            t += 2 * d;
        }
        taste.Zeit(t);
        EXPECT_EQ(NachUtf8(Dekodieren(aus).text), NachUtf8(text));
        EXPECT_EQ(Beurteilen(Dekodieren(aus)).wertung, 100);
    }
}
