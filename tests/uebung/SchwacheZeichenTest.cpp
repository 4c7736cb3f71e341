// Weights of the weak characters and the draw that follows them.
#include <QLocale>
#include <gtest/gtest.h>
#include <map>

#include "uebung/SchwacheZeichen.h"

using namespace tastolin;

namespace {

// A character answered `gesendet` times, `falsch` of them typed as `als`
// (0: missed).
struct Antworten {
    char32_t zeichen;
    int gesendet, falsch;
    char32_t als = 0;
};

Zeichenstatistik Statistik(std::initializer_list<Antworten> antworten) {
    Zeichenstatistik s;
    for (const Antworten& a : antworten)
        for (int i = 0; i < a.gesendet; ++i) s.Antwort(a.zeichen, i < a.falsch ? a.als : a.zeichen);
    return s;
}

std::map<QChar, int> Zaehlen(const QString& text) {
    std::map<QChar, int> n;
    for (QChar c : text) ++n[c];
    return n;
}

const Zeichengewicht& Von(const SchwacheZeichen& s, QChar c) {
    for (const Zeichengewicht& z : s.Zeichen())
        if (z.zeichen == c) return z;
    ADD_FAILURE() << "kein Gewicht für " << QString(c).toStdString();
    return s.Zeichen().front();
}

}  // namespace

// Draws over a seeded generator: a bad character clearly more often than
// a good one, and the draw never leaves the lesson.
TEST(SchwacheZeichen, FehlerMachenEinZeichenHaeufiger) {
    struct Fall {
        const char* name;
        Zeichenstatistik statistik;
        QString vorrat;
        QChar oft, selten;
        double mindestensMal;  // oft / selten
    } faelle[] = {
        {"50 % gegen 0 %", Statistik({{U'K', 20, 10, U'R'}, {U'M', 20, 0}}), "KM", 'K', 'M', 3.0},
        {"ausgelassen zählt wie falsch", Statistik({{U'K', 20, 0}, {U'M', 20, 10}}), "KM", 'M', 'K', 3.0},
        {"ungeübt liegt in der Mitte", Statistik({{U'K', 40, 0}, {U'U', 40, 20, U'V'}}), "KMU", 'M', 'K', 2.0},
        {"ungeübt liegt in der Mitte (oben)", Statistik({{U'K', 40, 0}, {U'U', 40, 20, U'V'}}), "KMU", 'U', 'M',
         1.5},
        // R and X go badly, but only K and M are practised.
        {"außerhalb der Lektion",
         Statistik({{U'K', 20, 5, U'R'}, {U'M', 20, 1, U'T'}, {U'R', 30, 25, U'K'}, {U'X', 10, 10}}), "KM", 'K', 'M',
         1.5},
    };
    for (Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::mt19937_64 g(4711);
        SchwacheZeichen s(f.vorrat, f.statistik);
        ASSERT_TRUE(s.HatDaten());
        const QString text = s.Ziehen(6000, g);
        ASSERT_EQ(text.size(), 6000);
        const auto n = Zaehlen(text);
        for (const auto& [c, anzahl] : n) EXPECT_TRUE(f.vorrat.contains(c)) << QString(c).toStdString();
        EXPECT_GE(n.at(f.oft), f.mindestensMal * n.at(f.selten)) << n.at(f.oft) << " / " << n.at(f.selten);
        // The expected shares the window shows match the draw.
        for (const Zeichengewicht& z : s.Zeichen())
            EXPECT_NEAR(n.count(z.zeichen) ? n.at(z.zeichen) / 6000.0 : 0.0, z.anteil, 0.03);
    }
}

// The error rate with its prior: few answers give a moderate estimate,
// many give nearly what they say.
TEST(SchwacheZeichen, WenigeAntwortenZaehlenMaessig) {
    const SchwacheZeichen s("KMURES",
                            Statistik({{U'K', 1, 1}, {U'M', 1, 0}, {U'U', 200, 100}, {U'R', 200, 0}, {U'E', 20, 10}}));
    struct Fall {
        QChar zeichen;
        double rate;
    } faelle[] = {{'K', 2.0 / 5}, {'M', 1.0 / 5}, {'S', 1.0 / 4}, {'E', 11.0 / 24},
                  // Beyond 20 older answers the history counts as 20.
                  {'U', 11.0 / 24}, {'R', 1.0 / 24}};
    for (const Fall& f : faelle)
        EXPECT_NEAR(Von(s, f.zeichen).fehlerrate, f.rate, 1e-9) << QString(f.zeichen).toStdString();
    EXPECT_GT(Von(s, 'E').gewicht, Von(s, 'K').gewicht);
    EXPECT_GT(Von(s, 'K').gewicht, Von(s, 'S').gewicht);
    EXPECT_GT(Von(s, 'S').gewicht, Von(s, 'M').gewicht);
    EXPECT_GT(Von(s, 'M').gewicht, Von(s, 'R').gewicht);
}

// Confusion partners come side by side: the fixed pairs and those the
// file records, when both are in the lesson.
TEST(SchwacheZeichen, VerwechslungspartnerKommenZusammen) {
    struct Fall {
        const char* name;
        Zeichenstatistik statistik;
        QString vorrat;
        QString paar;          // drawn together
        QString ohnePartner;   // characters that come alone
    } faelle[] = {
        {"S/H fest", Statistik({{U'S', 20, 5, U'I'}, {U'H', 20, 2, U'5'}, {U'K', 20, 2, U'R'}}), "KSHM", "SH", "KM"},
        {"U/V fest", Statistik({{U'U', 20, 4}, {U'K', 20, 4}}), "KMUVA", "UV", "KMA"},
        {"aus der Datei", Statistik({{U'K', 20, 6, U'R'}, {U'R', 20, 3, U'K'}, {U'M', 20, 1}}), "KMR", "KR", "M"},
    };
    for (Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SchwacheZeichen s(f.vorrat, f.statistik);
        const QChar a = f.paar[0], b = f.paar[1];
        EXPECT_EQ(Von(s, a).partner, QString(b));
        EXPECT_EQ(Von(s, b).partner, QString(a));
        for (QChar c : f.ohnePartner) EXPECT_TRUE(Von(s, c).partner.isEmpty()) << QString(c).toStdString();
        EXPECT_TRUE(s.Anzeige().contains(QString(a) + '/' + b)) << s.Anzeige().toStdString();

        std::mt19937_64 g(99);
        const QString text = s.Ziehen(6000, g);
        // After a, b comes far more often than its share would give.
        int nachA = 0, bNachA = 0;
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == a) {
                ++nachA;
                bNachA += text[i + 1] == b;
            }
        ASSERT_GT(nachA, 500);
        EXPECT_GT(static_cast<double>(bNachA) / nachA, 1.3 * Von(s, b).anteil);
    }
    // A partner outside the lesson is none.
    const SchwacheZeichen s("KMS", Statistik({{U'K', 20, 6, U'R'}, {U'S', 20, 5, U'H'}}));
    for (QChar c : QStringLiteral("KMS")) EXPECT_TRUE(Von(s, c).partner.isEmpty());
}

// The reasons shown: counts, recent answers, the usual mistake.
TEST(SchwacheZeichen, GruendeAufDeutsch) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Zeichenstatistik st = Statistik({{U'K', 20, 7, U'R'}, {U'M', 15, 0}, {U'U', 10, 4, 0}});
    for (int i = 0; i < 6; ++i) st.Antwortzeit(U'K', 1800);
    for (int i = 0; i < 6; ++i) st.Antwortzeit(U'M', 600);
    const SchwacheZeichen s("KMUS", st);
    EXPECT_EQ(Von(s, 'K').grund, "K: 7 von 20 falsch, oft als R getippt, langsam erkannt (Ø 1,8 s)");
    EXPECT_EQ(Von(s, 'M').grund, "M: 0 von 15 falsch");
    EXPECT_EQ(Von(s, 'U').grund, "U: 4 von 10 falsch, oft ausgelassen");
    EXPECT_EQ(Von(s, 'S').grund, "S: noch nicht geübt");
    EXPECT_EQ(s.Gewaehlt(), "KU");
    EXPECT_EQ(s.Anzeige(), "Öfter geübt: K (7 von 20 falsch, oft als R getippt, langsam erkannt (Ø 1,8 s)), "
                           "U (4 von 10 falsch, oft ausgelassen).");
    EXPECT_TRUE(s.Einzelheiten().startsWith("K: 7 von 20 falsch")) << s.Einzelheiten().toStdString();

    // Nothing known: said so, and every character equally likely.
    SchwacheZeichen leer("KM", Statistik({{U'X', 5, 5}}));
    EXPECT_FALSE(leer.HatDaten());
    EXPECT_TRUE(leer.Anzeige().startsWith("Noch keine Zeichenstatistik")) << leer.Anzeige().toStdString();
    EXPECT_EQ(leer.Gewaehlt(), "");
    std::mt19937_64 g(1);
    const auto n = Zaehlen(leer.Ziehen(4000, g));
    EXPECT_NEAR(n.at('K') / 4000.0, 0.5, 0.04);

    // All alike: nothing stands out.
    const SchwacheZeichen gleich("KM", Statistik({{U'K', 20, 2, U'T'}, {U'M', 20, 2, U'O'}}));
    EXPECT_EQ(gleich.Gewaehlt(), "");
    EXPECT_TRUE(gleich.Anzeige().startsWith("Kein Zeichen fällt auf")) << gleich.Anzeige().toStdString();
}

// Recent answers weigh more: a character that went badly long ago and
// well lately falls behind one that goes badly now.
TEST(SchwacheZeichen, LetzteAntwortenZaehlenMehr) {
    Zeichenstatistik gesamt, letzte;
    LetzteLaeufe l;
    const auto lauf = [&](std::initializer_list<Antworten> a) {
        const Zeichenstatistik z = Statistik(a);
        gesamt.Hinzufuegen(z);
        LetzteErgaenzen(l, z, gesamt);
    };
    for (int i = 0; i < 4; ++i) lauf({{U'K', 20, 12, U'R'}, {U'M', 20, 2, U'T'}});
    for (int i = 0; i < 2; ++i) lauf({{U'K', 10, 0}, {U'M', 10, 6, U'T'}});
    // Over all answers K is worse (48 of 100 against 20 of 100) ...
    EXPECT_EQ(gesamt.zeichen.at(U'K').gesendet - gesamt.zeichen.at(U'K').richtig, 48);
    EXPECT_EQ(gesamt.zeichen.at(U'M').gesendet - gesamt.zeichen.at(U'M').richtig, 20);
    // ... but lately M is.
    const SchwacheZeichen s("KM", gesamt, l);
    EXPECT_EQ(Von(s, 'K').zuletztGesendet, 20);
    EXPECT_EQ(Von(s, 'K').zuletztFalsch, 0);
    EXPECT_EQ(Von(s, 'M').zuletztFalsch, 12);
    EXPECT_GT(Von(s, 'M').gewicht, 2 * Von(s, 'K').gewicht);
    EXPECT_EQ(Von(s, 'M').grund, "M: 20 von 100 falsch, zuletzt 12 von 20, oft als T getippt");
    // Without the record the history decides.
    const SchwacheZeichen ohne("KM", gesamt);
    EXPECT_GT(Von(ohne, 'K').gewicht, Von(ohne, 'M').gewicht);
}

// The record of the last runs: trimmed to the newest runs that reach 20
// answers, dropped when the cumulative file no longer fits it, and read
// back as written.
TEST(SchwacheZeichen, LetzteLaeufeAufzeichnen) {
    Zeichenstatistik gesamt;
    LetzteLaeufe l;
    const auto lauf = [&](int gesendet, int falsch) {
        const Zeichenstatistik z = Statistik({{U'K', gesendet, falsch, U'R'}});
        gesamt.Hinzufuegen(z);
        LetzteErgaenzen(l, z, gesamt);
    };
    struct Schritt {
        int gesendet, falsch;
        std::vector<Laufergebnis> danach;
    } schritte[] = {
        {5, 1, {{1, 5}}},
        {8, 2, {{1, 5}, {2, 8}}},
        {12, 3, {{2, 8}, {3, 12}}},   // the newest 20 answers
        {25, 4, {{4, 25}}},           // one run alone is enough
        {1, 1, {{4, 25}, {1, 1}}},
    };
    for (const Schritt& s : schritte) {
        lauf(s.gesendet, s.falsch);
        EXPECT_EQ(l.at(U'K').laeufe, s.danach);
        EXPECT_EQ(l.at(U'K').stand, gesamt.zeichen.at(U'K').gesendet);
    }
    for (int i = 0; i < 12; ++i) lauf(1, 0);
    EXPECT_EQ(l.at(U'K').laeufe.size(), static_cast<std::size_t>(kLetzteLaeufeHoechstens));

    // Read back; a comma, a quote and CH are characters like any other.
    l[U','] = {3, {{1, 3}}};
    l[U'"'] = {7, {{0, 2}, {2, 5}}};
    l[U'°'] = {4, {{4, 4}}};
    EXPECT_EQ(LetzteAusZeilen(LetzteZeilen(l)), l);

    // Lines that make no sense are left out, the rest is kept.
    const QStringList kaputt = {LetzteZeilen(l).at(0), "K 5 6/5",     "M x 1/2", "U 3",
                                "V 2 1/2 1/2",         "R 9 2/4",     "S 4 1/0"};
    EXPECT_EQ(LetzteAusZeilen(kaputt), (LetzteLaeufe{{U'R', {9, {{2, 4}}}}}));

    // A reset cumulative file (or one changed by hand): the record starts anew.
    Zeichenstatistik neu = Statistik({{U'K', 4, 1, U'R'}});
    LetzteErgaenzen(l, neu, neu);
    EXPECT_EQ(l.at(U'K').laeufe, (std::vector<Laufergebnis>{{1, 4}}));
    // And a record that does not fit the file is not used.
    LetzteLaeufe alt{{U'K', {999, {{10, 10}}}}};
    EXPECT_EQ(Von(SchwacheZeichen("K", neu, alt), 'K').zuletztGesendet, 0);

    EXPECT_EQ(LetzteDateiZu("Zeichen_Koch.csv"), "Zeichen_Koch_zuletzt.txt");
}

// M typed as K in a lesson where R has not come yet: M is the weak one,
// named first with its reason; K comes along as its partner and says so;
// R, never answered, is not called weak.
TEST(SchwacheZeichen, DasSchwacheZeichenWirdGenannt) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Fall {
        const char* name;
        Zeichenstatistik statistik;
        QString vorrat;
    } faelle[] = {
        // After some 47 answers: M 11 % wrong, K 2.4 %.
        {"Wochen", Statistik({{U'M', 47, 5, U'K'}, {U'K', 42, 1, U'M'}, {U'U', 40, 2, U'V'}}), "KMUR"},
        // After a single run: K went well, M did not.
        {"ein Lauf", Statistik({{U'M', 25, 3, U'K'}, {U'K', 25, 0}}), "KM"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const SchwacheZeichen s(f.vorrat, f.statistik);
        EXPECT_EQ(s.Gewaehlt(), "M");
        const QString a = s.Anzeige();
        EXPECT_TRUE(a.startsWith("Öfter geübt: M (")) << a.toStdString();
        EXPECT_TRUE(a.contains("oft als K getippt")) << a.toStdString();
        EXPECT_TRUE(a.contains("K kommt als Partner mit")) << a.toStdString();
        EXPECT_FALSE(a.contains("R (")) << a.toStdString();
        EXPECT_TRUE(s.Einzelheiten().startsWith("M: ")) << s.Einzelheiten().toStdString();
        // Sorted by the learner's own errors, not by how often a character
        // is drawn along.
        EXPECT_GT(Von(s, 'M').fehlerrate, Von(s, 'K').fehlerrate);
    }
    // The partner list reads as a sentence.
    const SchwacheZeichen drei("KMR", Statistik({{U'K', 20, 8, U'M'}, {U'M', 20, 2, U'K'}, {U'R', 20, 2, U'K'}}));
    EXPECT_TRUE(drei.Einzelheiten().contains("oft neben M und R")) << drei.Einzelheiten().toStdString();
}
