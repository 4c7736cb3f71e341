/*
 * Tests reading the statistics log back into entries, the "ready for next lesson" hint built from
 * a sequence of entries, and the optional trailing fields for set speed and noise. All lines are
 * produced by the real StatistikZeile, so writer and reader are checked against each other.
 * Unreadable lines are expected to come back empty rather than to fail, so the hint logic can skip
 * them. Each test sets a German default locale before building lines.
 */
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "trainer/Statistik.h"
#include "uebung/Statistikauswertung.h"

using namespace tastolin;

namespace {

// A log line as the trainer writes it.
QString Zeile(const QString& lektion, const QString& fehler, int zeichen = 50, double minuten = 5.0) {
    // Defaults are 50 characters and 5 minutes, which is long enough for a run to count toward the
    // hint.
    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
    w.dauerGesamt = "00:12:30";
    w.zeichenGesamt = "350";
    w.minuten = minuten;
    w.zeichen = zeichen;
    w.tempo = "20";
    w.fehler = fehler;
    w.lektion = lektion;
    return StatistikZeile(w);
}

}  // namespace

TEST(Statistikauswertung, ZeileLesen) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto e = StatistikzeileLesen(Zeile("L05", "3", 50, 2.53));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->datum, QDate(2026, 12, 5));
    EXPECT_DOUBLE_EQ(e->minuten, 2.53);
    EXPECT_EQ(e->zeichen, 50);
    EXPECT_DOUBLE_EQ(*e->tempo, 20);
    // 3 errors in 50 characters give 6 % errors, and Erfuellt returns 94.
    EXPECT_DOUBLE_EQ(*e->fehlerProzent, 6.0);
    EXPECT_DOUBLE_EQ(*e->Erfuellt(), 94.0);
    EXPECT_EQ(e->lektion, "L05");

    // "n.a." leaves the error percentage empty instead of zero.
    EXPECT_FALSE(StatistikzeileLesen(Zeile("L05", "n.a."))->fehlerProzent.has_value());
    // More errors typed than characters sent: nothing right, not below zero.
    EXPECT_DOUBLE_EQ(*StatistikzeileLesen(Zeile("L05", "168"))->Erfuellt(), 0.0);
    for (const QString& kaputt : {QString(), StatistikKopf()[0], StatistikKopf()[2], QString("eins|"),
                                  Zeile("L05", "3").replace("05.12.2026", "35.12.2026"),
                                  Zeile("L05", "3").replace("5,00", "x,00"), Zeile("L05", "3").chopped(1)}) {
        SCOPED_TRACE(kaputt.toStdString());
        EXPECT_FALSE(StatistikzeileLesen(kaputt).has_value());
    }
}

TEST(Statistikauswertung, BereitFuerDieNaechsteLektion) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Each case gives log lines, the lesson chosen, and the expected hint, where an empty hint
    // means "not ready".
    struct Fall {
        const char* name;
        QStringList zeilen;
        QString lektion;
        QString hinweis;
    } faelle[] = {
        {"drei Läufe mit 90 % und mehr", {Zeile("L12", "0"), Zeile("L12", "5"), Zeile("L12", "2")},
         "L12: KMURE SNAPT LW", "Bereit für L13"},
        {"genau 90 %", {Zeile("L12", "5"), Zeile("L12", "5"), Zeile("L12", "5")}, "L12: KMURE SNAPT LW",
         "Bereit für L13"},
        {"nur zwei Läufe", {Zeile("L12", "0"), Zeile("L12", "0")}, "L12: KMURE SNAPT LW", ""},
        {"einer knapp darunter", {Zeile("L12", "0"), Zeile("L12", "6", 59), Zeile("L12", "0")},
         "L12: KMURE SNAPT LW", ""},
        {"der letzte darunter", {Zeile("L12", "0"), Zeile("L12", "0"), Zeile("L12", "0"), Zeile("L12", "9")},
         "L12: KMURE SNAPT LW", ""},
        {"ein alter schlechter Lauf zählt nicht",
         {Zeile("L12", "20"), Zeile("L12", "1"), Zeile("L12", "1"), Zeile("L12", "1")}, "L12: KMURE SNAPT LW",
         "Bereit für L13"},
        {"andere Lektionen dazwischen",
         {Zeile("L12", "1"), Zeile("L11", "40"), Zeile("L12", "1"), Zeile("ben.", "40"), Zeile("L12", "1")},
         "L12: KMURE SNAPT LW", "Bereit für L13"},
        {"ohne Fehlerzahl übergangen",
         {Zeile("L12", "1"), Zeile("L12", "1"), Zeile("L12", "n.a."), Zeile("L12", "1")}, "L12: KMURE SNAPT LW",
         "Bereit für L13"},
        {"beschädigte Zeilen übergangen", {Zeile("L03", "0"), "Unsinn|", Zeile("L03", "0"), "", Zeile("L03", "0")},
         "L03: KMUR", "Bereit für L04"},
        {"nach der letzten Lektion", {Zeile("L40", "0"), Zeile("L40", "0"), Zeile("L40", "0")},
         "L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X", ""},
        {"benutzerdefiniert", {Zeile("ben.", "0"), Zeile("ben.", "0"), Zeile("ben.", "0")}, "benutzerdefiniert", ""},
        {"leere Datei", {}, "L01: KM", ""},
        {"kurze Läufe zählen nicht",
         {Zeile("L12", "0", 50, 0.2), Zeile("L12", "0", 50, 0.2), Zeile("L12", "0", 50, 0.2)},
         "L12: KMURE SNAPT LW", ""},
        {"knapp zu kurz", {Zeile("L12", "0", 99, 1.99), Zeile("L12", "0", 99, 1.99), Zeile("L12", "0", 99, 1.99)},
         "L12: KMURE SNAPT LW", ""},
        {"zwei Minuten reichen", {Zeile("L12", "0", 50, 2), Zeile("L12", "0", 50, 2), Zeile("L12", "0", 50, 2)},
         "L12: KMURE SNAPT LW", "Bereit für L13"},
        {"100 Zeichen reichen", {Zeile("L12", "0", 100, 1), Zeile("L12", "0", 100, 1), Zeile("L12", "0", 100, 1)},
         "L12: KMURE SNAPT LW", "Bereit für L13"},
        {"ein kurzer schlechter Lauf übergangen",
         {Zeile("L12", "0"), Zeile("L12", "0"), Zeile("L12", "0"), Zeile("L12", "9", 10, 0.2)},
         "L12: KMURE SNAPT LW", "Bereit für L13"},
    };
    // 5 errors in 50 is exactly 90 % and counts, while 6 in 59 is about 89.8 % and breaks the row.
    // A single bad run before three good ones is harmless. Lines for other lessons or user text,
    // lines without an error count, and damaged lines are skipped without breaking the row. Lesson
    // 40 and user-defined text give no hint. A run qualifies with 2 minutes or 100 characters;
    // 1.99 minutes with 99 characters does not. A short bad run after a full row is ignored.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(NaechsteLektionHinweis(StatistikLesen(f.zeilen), f.lektion), f.hinweis);
    }
}

// The set speed goes after the lesson, the band noise after that; each is
// known by its unit, so lines of every age read alike: ten fields only,
// the SNR alone (older lines), the speed alone, both.
TEST(Statistikauswertung, SolltempoUndRauschabstandAlsFelder) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString zehn = Zeile("L05", "2");
    // The factor is written with one decimal and a decimal comma.
    EXPECT_EQ(SolltempoFeld({100, 1.0}), "100 Zpm x1,0");
    EXPECT_EQ(SolltempoFeld({60, 2.5}), "60 Zpm x2,5");
    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
    w.dauerGesamt = "00:12:30";
    w.zeichenGesamt = "350";
    w.minuten = 5.0;
    w.zeichen = 50;
    w.tempo = "20";
    w.fehler = "2";
    w.lektion = "L05";
    // Without a set speed or noise value, the line is exactly the ten-field line, so older readers
    // see the same layout.
    ASSERT_EQ(StatistikZeile(w), zehn);
    w.soll = Solltempo{100, 1.5};
    EXPECT_EQ(StatistikZeile(w), zehn + "100 Zpm x1,5|");
    w.snrDb = -3;
    // The speed field comes first and the noise field after it, each ending with '|'.
    EXPECT_EQ(StatistikZeile(w), zehn + "100 Zpm x1,5|  -3 dB|");

    const struct {
        const char* name;
        QString zeile;
        bool gelesen;
        std::optional<Solltempo> soll;
        std::optional<double> snr;
    } faelle[] = {
        {"zehn Felder", zehn, true, std::nullopt, std::nullopt},
        {"nur Rauschabstand", zehn + "   6 dB|", true, std::nullopt, 6.0},
        {"nur Tempo", zehn + "100 Zpm x1,0|", true, Solltempo{100, 1.0}, std::nullopt},
        {"beides", zehn + " 80 Zpm x2,5|  -3 dB|", true, Solltempo{80, 2.5}, -3.0},
        {"andere Reihenfolge", zehn + "  -3 dB| 80 Zpm x2,5|", true, Solltempo{80, 2.5}, -3.0},
        {"Dezimalpunkt", zehn + " 80 Zpm x1.5|", true, Solltempo{80, 1.5}, std::nullopt},
        {"ohne Abstand", zehn + " 80 Zpm|", true, Solltempo{80, 1.0}, std::nullopt},
        {"Tempo doppelt", zehn + " 80 Zpm x1,0| 80 Zpm x1,0|", false, std::nullopt, std::nullopt},
        {"Rauschabstand doppelt", zehn + " 6 dB| 6 dB|", false, std::nullopt, std::nullopt},
        {"unbekanntes Feld", zehn + " laut|", false, std::nullopt, std::nullopt},
        {"Tempo null", zehn + " 0 Zpm x1,0|", false, std::nullopt, std::nullopt},
        {"Abstand null", zehn + " 80 Zpm x0|", false, std::nullopt, std::nullopt},
        {"leeres Feld", zehn + "|", false, std::nullopt, std::nullopt},
        {"drei Felder zu viel", zehn + " 80 Zpm x1,0| 6 dB| 6 dB|", false, std::nullopt, std::nullopt},
    };
    // Extra fields are recognised by their unit in either order. A decimal point is accepted, and
    // a speed without a factor reads as 1.0. A duplicate, an unknown or empty field, a zero speed
    // or factor, and three extra fields make the whole line unreadable. 2 errors in 50 characters
    // give 96 for every readable case.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto e = StatistikzeileLesen(f.zeile);
        ASSERT_EQ(e.has_value(), f.gelesen);
        if (!e) continue;
        EXPECT_EQ(e->soll, f.soll);
        EXPECT_EQ(e->snrDb, f.snr);
        EXPECT_EQ(e->lektion, "L05");
        EXPECT_DOUBLE_EQ(*e->Erfuellt(), 96.0);
    }
}
