/*
 * Tests the send-quality judgement by keying a fixed contact with synthetic fists, decoding the
 * key log against the known text, and passing the decoding to Beurteilen for a score, faults and
 * advice. Each fault kind must cost more as it grows and be named first. Scores must stay within
 * limits a teacher would accept. A single bad element must stay isolated, and timing no hand can
 * make must go unscored. The JSON output is checked, and the cost table must stay monotonic and
 * match both the README and the manual page.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Faeuste.h"
#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace tastolin;
using faeuste::Faust;

namespace {

// The same text is keyed for every fist and also handed to Dekodieren as the known text, so the
// judgement compares the timing against what was meant. It is long enough that each fault shows in
// many elements and gaps.
const std::u32string kQso = U"CQ CQ DE DL1ABC DL1ABC PSE K = UR RST 599 5NN HR IN KOELN = NAME IS HANS HANS = "
                            U"QSL VIA BURO 73 ES GUD DX CQ DE DL1ABC K";

// Keeps the decoding next to the judgement so a test can check that the text came through intact
// before it trusts the score.
struct Urteil {
    Dekodiert d;
    Tasturteil u;
};

// Keyed exactly (no jitter) unless the fist says otherwise; judged with the
// text known, as the sending window and a saved log have it.
Urteil Beurteilt(const Faust& f) {
    Urteil r;
    // Only the key log of the keying result is used here; callers compare the decoded text with
    // kQso themselves.
    r.d = Dekodieren(faeuste::Tasten(kQso, f, 3).log, kQso);
    r.u = Beurteilen(r.d);
    return r;
}

}  // namespace

// Every fault at two sizes: the score falls with its size, the fault is the
// costliest and told first, in words a learner understands.
TEST(Tasturteil, JederFehlerKostetNachSeinerGroesse) {
    // One fault kind per case: setzen writes a single fist field, applied once at the small size
    // and once at the large size.
    struct Fall {
        const char* name;
        void (*setzen)(Faust&, double);
        double klein, gross;
        Fehlerart art;
        const char* ratKlein;  // the first advice at the small size
        double hoechstensGross;  // score at the large size at most
    };
    // Both sizes lie on the same side of the ideal, with the large one further off, e.g. dah ratio
    // 2.6 then 2.0 against 3. The advice prefixes end before the letters or places, which depend
    // on where the fault shows.
    const Fall faelle[] = {
        {"Striche zu kurz", [](Faust& f, double v) { f.strich = v; }, 2.6, 2.0, Fehlerart::StrichPunkt,
         "Striche länger halten: im Mittel 2,6 statt 3 Punkte (bei ", 80},
        {"Striche zu lang", [](Faust& f, double v) { f.strich = v; }, 3.5, 4.5, Fehlerart::StrichPunkt,
         "Striche kürzer halten: im Mittel 3,5 statt 3 Punkte (bei ", 90},
        {"Zeichenlücken zu lang", [](Faust& f, double v) { f.zeichenVon = f.zeichenBis = v; }, 4, 6,
         Fehlerart::Zeichenluecke, "Zwischen den Buchstaben zu lange Pausen: 4,0 statt 3 Punkte (nach ", 80},
        {"Zeichenlücken zu kurz", [](Faust& f, double v) { f.zeichenVon = f.zeichenBis = v; }, 2.4, 2.0,
         Fehlerart::Zeichenluecke, "Zwischen den Buchstaben zu kurze Pausen: 2,4 statt 3 Punkte (nach ", 90},
        {"Wortlücken zu kurz", [](Faust& f, double v) { f.wortVon = f.wortBis = v; }, 5.5, 4, Fehlerart::Wortluecke,
         "Zwischen den Wörtern zu kurze Pausen: 5,5 statt 7 Punkte (nach ", 90},
        {"Wortlücken zu lang", [](Faust& f, double v) { f.wortVon = f.wortBis = v; }, 9, 12, Fehlerart::Wortluecke,
         "Zwischen den Wörtern zu lange Pausen: 9,0 statt 7 Punkte (nach ", 95},
        {"leichte Tastung", [](Faust& f, double v) { f.gewicht = v; }, -0.15, -0.3, Fehlerart::Gewichtung,
         "Taste länger gedrückt halten: Punkte 0,85 und Lücken im Zeichen 1,15 statt je 1 Punkt lang", 80},
        {"schwere Tastung", [](Faust& f, double v) { f.gewicht = v; }, 0.15, 0.3, Fehlerart::Gewichtung,
         "Taste früher loslassen: Punkte 1,15 und Lücken im Zeichen 0,85 statt je 1 Punkt lang", 80},
        {"Tempo schwankt", [](Faust& f, double v) { f.drift = v; }, 0.15, 0.3, Fehlerart::Tempo,
         "Gleichmäßiges Tempo halten: es schwankt um ±15 %, zwischen 17 und 23 WpM", 90},
        {"ungleiche Elemente", [](Faust& f, double v) { f.streuung = v, f.lueckenStreuung = 0.01; }, 0.18, 0.3,
         Fehlerart::Streuung, "Gleichmäßiger tasten: die Elemente liegen im Mittel 1", 95},
    };
    Faust sauber;
    // Without random spread the clean fist must score exactly 100 with no fault, so every later
    // deduction comes from the one field set.
    sauber.streuung = 0;
    const Urteil perfekt = Beurteilt(sauber);
    ASSERT_EQ(perfekt.d.text, kQso);
    EXPECT_EQ(perfekt.u.wertung, 100);
    EXPECT_TRUE(perfekt.u.fehler.empty());
    EXPECT_TRUE(perfekt.u.rat.empty());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Both copies start from the clean fist, so each differs from the baseline in only one
        // field.
        Faust klein = sauber, gross = sauber;
        f.setzen(klein, f.klein);
        f.setzen(gross, f.gross);
        const Urteil a = Beurteilt(klein), b = Beurteilt(gross);
        EXPECT_EQ(a.d.text, kQso);
        EXPECT_LT(a.u.wertung, perfekt.u.wertung);
        EXPECT_LT(b.u.wertung, a.u.wertung);
        EXPECT_LE(b.u.wertung, f.hoechstensGross);
        for (const Urteil* r : {&a, &b}) {
            ASSERT_FALSE(r->u.fehler.empty());
            EXPECT_EQ(r->u.fehler.front().art, f.art);
            ASSERT_FALSE(r->u.rat.empty());
            // The advice list follows the fault order: its first entry is the advice of the
            // costliest fault.
            EXPECT_EQ(r->u.rat.front(), r->u.fehler.front().rat);
        }
        // An rfind starting at position 0 that returns 0 is a prefix test.
        EXPECT_EQ(a.u.rat.front().rfind(f.ratKlein, 0), 0u) << a.u.rat.front();
        // One fault is charged once: nothing else costs more than a trifle.
        for (const auto& x : b.u.fehler) {
            // Other kinds may appear as side effects of one fault, but each must stay under 2
            // points, so the same error is not charged twice.
            if (x.art != f.art) {
                EXPECT_LT(x.kosten, 2.0) << Regel(x.art).name;
            }
        }
    }
}

// The limits a teacher would sign.
TEST(Tasturteil, GrenzenDerWertung) {
    // Each case sets one fault at a size a teacher would penalise and gives the highest score
    // allowed for it.
    struct Fall {
        const char* name;
        void (*setzen)(Faust&);
        double hoechstens;
        const char* genannt;  // in the advice
    };
    const Fall faelle[] = {
        {"Strich zu Punkt 2,0", [](Faust& f) { f.strich = 2.0; }, 80, "Striche länger halten: im Mittel 2,0"},
        {"Strich zu Punkt 1,5", [](Faust& f) { f.strich = 1.5; }, 70, "Striche länger halten: im Mittel 1,5"},
        {"Zeichenlücken von 6 Punkten", [](Faust& f) { f.zeichenVon = f.zeichenBis = 6; }, 80,
         "Zwischen den Buchstaben zu lange Pausen: 6,0 statt 3 Punkte"},
        {"Wortlücken von 4 Punkten", [](Faust& f) { f.wortVon = f.wortBis = 4; }, 90,
         "Zwischen den Wörtern zu kurze Pausen: 4,0 statt 7 Punkte"},
        {"Tempo ±30 %", [](Faust& f) { f.drift = 0.3; }, 90, "Gleichmäßiges Tempo halten: es schwankt um ±29 %"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Faust faust;
        faust.streuung = 0;
        f.setzen(faust);
        const Urteil r = Beurteilt(faust);
        EXPECT_EQ(r.d.text, kQso);
        EXPECT_LE(r.u.wertung, f.hoechstens);
        bool genannt = false;
        // Any advice entry may name the fault, since it need not come first here.
        for (const auto& rat : r.u.rat) genannt = genannt || rat.find(f.genannt) != std::string::npos;
        EXPECT_TRUE(genannt) << (r.u.rat.empty() ? "" : r.u.rat.front());
    }
}

// One dit far too long among many is named as itself and moves nothing else.
TEST(Tasturteil, EinzelnesElementWirdAlleinGenannt) {
    // Keyed at 80 ms per dit, which the test expects back as punktMs.
    auto log = TextTasten(U"PARIS PARIS PARIS", 80);
    // The second mark (the first dah of P's ".--.") stays; the first dit grows by 51 ms.
    for (std::size_t i = 1; i < log.size(); ++i) log[i].ms += 51;
    const Dekodiert d = Dekodieren(log);
    ASSERT_EQ(NachUtf8(d.text), "PARIS PARIS PARIS");
    const Tasturteil u = Beurteilen(d);
    // The outlier must not pull the dah/dit ratio or the dit length, and every other element keeps
    // zero deviation.
    EXPECT_NEAR(u.strichPunkt, 3.0, 1e-9);
    EXPECT_NEAR(u.punktMs, 80, 1e-9);
    for (std::size_t i = 1; i < u.elemente.size(); ++i) EXPECT_NEAR(u.elemente[i].abweichung, 0, 1e-9) << i;
    ASSERT_EQ(u.fehler.size(), 1u);
    EXPECT_EQ(u.fehler[0].art, Fehlerart::Ausreisser);
    // The fault points at element 0, the stretched first dit of P.
    EXPECT_EQ(u.fehler[0].element, 0);
    ASSERT_EQ(u.rat.size(), 1u);
    EXPECT_EQ(u.rat[0], "Ein einzelner Punkt in „P“ (1. Element) war 1,6 statt 1 Punkt lang");
    EXPECT_GT(u.wertung, 95);
    EXPECT_LT(u.wertung, 100);
}

// Timing no hand makes is named, not scored.
TEST(Tasturteil, UnmoeglichesTimingWirdNichtBewertet) {
    struct Fall {
        const char* name;
        double punktMs;
        const char* teil;
    };
    // The speeds follow from 1200 divided by the dit length in ms: 1200 / 0.0001 = 12000000 and
    // 1200 / 6 = 200.
    const Fall faelle[] = {
        {"Elemente von 0,0001 ms", 0.0001, "Elemente von 0,0001 ms, das wären 12000000 WpM"},
        {"200 WpM", 6, "Elemente von 6 ms, das wären 200 WpM"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const Dekodiert d = Dekodieren(TextTasten(U"PARIS PARIS", f.punktMs));
        EXPECT_EQ(NachUtf8(d.text), "PARIS PARIS");
        const Tasturteil u = Beurteilen(d);
        // Unscored means bewertet is false, the score is 0 and no faults are listed; the reason is
        // given in unmoeglich instead.
        EXPECT_FALSE(u.bewertet);
        EXPECT_EQ(u.wertung, 0);
        EXPECT_TRUE(u.fehler.empty());
        EXPECT_NE(u.unmoeglich.find(f.teil), std::string::npos) << u.unmoeglich;
        const std::string json = UrteilJson(d, u);
        EXPECT_NE(json.find("\"score\":null"), std::string::npos);
        EXPECT_NE(UrteilText(d, u).find("Wertung: keine. Unmögliches Timing"), std::string::npos);
    }
    // 60 WpM from a keyer is fast, not impossible.
    EXPECT_TRUE(Beurteilen(Dekodieren(TextTasten(U"PARIS PARIS", 20))).bewertet);
}

TEST(Tasturteil, JsonNenntFehlerRatUndFehlendeLuecken) {
    struct Fall {
        std::u32string text;
        double strich;
        std::vector<const char*> teile;
    };
    // "E" has no gap at all, so all three gap means are null. PARIS has element and character gaps
    // but no word gap. A dah of 2 dits gives a dah_dit fault costing 28.44. The last case shows
    // that the raw text and its display form are both written.
    const Fall faelle[] = {
        {U"E", 3, {"\"gaps\":{\"element\":null,\"character\":null,\"word\":null}", "\"advice\":[]", "\"faults\":[]",
                   "\"score\":100.0"}},
        {U"PARIS", 3, {"\"gaps\":{\"element\":1.000,\"character\":3.000,\"word\":null}"}},
        {U"PARIS PARIS", 2,
         {"\"advice\":[\"Striche länger halten: im Mittel 2,0 statt 3 Punkte (bei P, A, R)\"]",
          "\"faults\":[{\"kind\":\"dah_dit\",\"measured\":2.000,\"ideal\":3.000,\"cost\":28.44,", "\"word\":7.000"}},
        {U"CQ <", 3, {"\"text\":\"CQ <\"", "\"display\":\"CQ <KN>\""}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(NachUtf8(f.text));
        // Keyed at 60 ms per dit, with the dah length in dits taken from the case.
        const Dekodiert d = Dekodieren(TextTasten(f.text, 60, f.strich));
        const std::string json = UrteilJson(d, Beurteilen(d));
        for (const char* teil : f.teile) EXPECT_NE(json.find(teil), std::string::npos) << teil << " in " << json;
    }
}

// Costs never fall as a fault grows, and the table is the one README.md prints.
TEST(Tasturteil, Kostentafel) {
    for (const auto& regel : kKostentafel) {
        SCOPED_TRACE(regel.name);
        // Away from the ideal, upward and (for ratios) downward.
        for (double schritt : {1.1, 1 / 1.1}) {
            // A rule with ideal 0 measures a percentage that only grows, so it has no downward
            // direction.
            if (regel.ideal == 0 && schritt < 1) continue;
            double vorher = 0;
            // The walk runs from 1× up to 20× or down to 0.05× the ideal, far enough that the cost
            // must have reached its cap.
            for (double anteil = 1; anteil < 20 && anteil > 0.05; anteil *= schritt) {
                // For a ratio the measured value scales the ideal; for an ideal of 0 it is a
                // percentage, e.g. anteil 1.1 gives 10.
                const double gemessen = regel.ideal > 0 ? regel.ideal * anteil : 100 * (anteil - 1);
                const double k = Kosten(regel.art, gemessen);
                EXPECT_GE(k, vorher) << gemessen;
                EXPECT_LE(k, regel.hoechstens);
                vorher = k;
            }
            EXPECT_EQ(vorher, regel.hoechstens);
        }
        EXPECT_EQ(Kosten(regel.art, regel.ideal), 0);
        // Regel must return a reference into kKostentafel itself, not a copy.
        EXPECT_EQ(&Regel(regel.art), &regel);
    }
    // Too short weighs as too long by the same factor.
    EXPECT_DOUBLE_EQ(Kosten(Fehlerart::StrichPunkt, 2.0), Kosten(Fehlerart::StrichPunkt, 4.5));
    // The README path comes from the build as TASTOLIN_README.
    std::ifstream readme(TASTOLIN_README);
    const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
    const auto abschnitt = text.find("## Wie das Geben bewertet wird");
    ASSERT_NE(abschnitt, std::string::npos);
    // The search starts at the section heading, so the table must appear inside that section.
    EXPECT_NE(text.find(KostentafelText(), abschnitt), std::string::npos) << KostentafelText();
}

// The manual page of tastolin-cw prints the same table, one rule a paragraph.
TEST(Tasturteil, ManualPageHoldsTheCostTable) {
    std::ifstream datei(TASTOLIN_MANSEITE);
    const std::string text{std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
    const auto abschnitt = text.find(".SH WERTUNG");
    ASSERT_NE(abschnitt, std::string::npos);
    // Fixed decimals with a decimal comma, as in the German manual page, e.g. 0.25 with 2 places
    // gives "0,25".
    const auto komma = [](double x, int stellen) {
        char b[32];
        std::snprintf(b, sizeof b, "%.*f", stellen, x);
        std::string s = b;
        for (char& c : s)
            if (c == '.') c = ',';
        return s;
    };
    for (const Kostenregel& k : kKostentafel) {
        // The exact troff paragraph for one rule: a .TP tag, the name in bold, the key in italics,
        // then ideal, free range, deduction per percent and cap.
        const std::string absatz = std::string(".TP\n.B ") + k.name + "\n\\fI" + k.schluessel + "\\fR: Ideal " +
                                   komma(k.ideal, 0) + ", frei bis " + komma(k.frei, 0) + " %, Abzug " +
                                   komma(k.proProzent, 2) + " je weiteres %, höchstens " + komma(k.hoechstens, 0) +
                                   ".\n";
        EXPECT_NE(text.find(absatz, abschnitt), std::string::npos) << absatz;
    }
    // --soll is in the synopsis and among the options.
    EXPECT_NE(text.find(".RB [ \\-\\-soll"), std::string::npos);
    EXPECT_NE(text.find(".BI \\-\\-soll \" TEXT\""), std::string::npos);
}
