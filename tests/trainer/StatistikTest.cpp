/*
 * Tests the formatting helpers behind the statistics log: adding a run's minutes to the "hh:mm:ss"
 * total, padding with blanks, the lesson field for each trainer, the layout of a whole log line,
 * the percent text and the header lines. The tests are table-driven or use one fixed example
 * record, and each compares exact strings. Damaged inputs are included to show which ones fall
 * back to zero, which ones are clamped and which ones raise an error.
 */
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "kern/Format.h"
#include "trainer/Statistik.h"
#include "trainer/Uebungslauf.h"

using namespace tastolin;

TEST(Statistikformat, ZeitAddieren) {
    const struct {
        const char* gesamt;
        double minuten;
        const char* ergebnis;
    } faelle[] = {
        {"23:50:00", 20, "24:10:00"},   {"00:00:00", 0.5, "00:00:30"}, {"26:03:15", 0, "26:03:15"},
        {"00:00:00", 1500, "25:00:00"}, {"1:02:03", 0, "01:02:03"},    {"00:00:59", 0.4 / 60, "00:00:59"},
        {"00:00:59", 0.6 / 60, "00:01:00"}, {"", 2, "00:00:00"},       {"abc", 2, "00:00:00"},
        {"12:3x:00", 2, "00:00:00"},
        // A damaged total of absurd size stops at the largest one shown.
        {"9999999999999999:59:59", 0, "999999999:59:59"}, {"999999999:59:59", 10, "999999999:59:59"},
        {"00:00:10", -1e300, "00:00:00"},
    };
    // Hours do not wrap at 24: "23:50:00" plus 20 minutes is "24:10:00". 0.4 / 60 minutes is 0.4 s
    // and leaves "00:00:59", while 0.6 s rounds up to "00:01:00". An unparsable total restarts at
    // "00:00:00". Results are kept between zero and "999999999:59:59", even for a total that is
    // far too large or a huge negative addition.
    for (const auto& f : faelle)
        EXPECT_EQ(ZeitAddieren(QString::fromLatin1(f.gesamt), f.minuten), QString::fromLatin1(f.ergebnis))
            << f.gesamt << " + " << f.minuten;
}

TEST(Statistikformat, Leerstellen) {
    const struct {
        int breite, laenge, blanks;
    } faelle[] = {{7, 3, 4}, {6, 6, 0}, {5, 9, 0}, {11, 10, 1}, {25, 2, 23}, {30, 6, 0}};
    // The number of blanks is width minus length, and zero when the text is as long as the field
    // or longer. For example, 7 and 3 give 4 blanks.
    for (const auto& f : faelle) EXPECT_EQ(Leerstellen(f.breite, f.laenge), QString(f.blanks, ' ')) << f.breite << "/" << f.laenge;
}

TEST(Statistikformat, LektionsFeldJeTrainer) {
    // With 6 as the last value, the alternative trainer's lesson field is the first six
    // characters, "L16_01". Both trainers shorten a user-defined text to "ben.".
    const Trainerstatistik alternativ{"Statistik_KochA.txt", "Statistik für alternativen Koch-Trainer",
                                      "Alternativer Koch-Trainer", 6};
    EXPECT_EQ(LektionsFeld(KochStatistik(), "L05: KMURE S"), "L05");
    EXPECT_EQ(LektionsFeld(KochStatistik(), "benutzerdefiniert"), "ben.");
    EXPECT_EQ(LektionsFeld(alternativ, "L16_01_Zeichen1"), "L16_01");
    EXPECT_EQ(LektionsFeld(alternativ, "benutzerdefiniert"), "ben.");
}

class Statistikzeile : public ::testing::Test {
protected:
    // A fixed record: 3 errors in 50 characters over 2.53 minutes.
    Statistikwerte Beispiel() const {
        Statistikwerte w;
        w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
        w.dauerGesamt = "00:12:30";
        w.zeichenGesamt = "350";
        w.minuten = 2.53;
        w.zeichen = 50;
        w.tempo = "20";
        w.fehler = "3";
        w.lektion = "L05";
        return w;
    }
};

TEST_F(Statistikzeile, BeispielMitDezimalkomma) {
    // Fields are right-aligned and each ends with '|'. 3 errors out of 50 characters give an error
    // percentage of "6,0", written with a decimal comma.
    EXPECT_EQ(StatistikZeile(Beispiel()),
              " 05.12.2026| 11:22:12|   00:12:30|    350|       2,53|     50|       20|     3|  6,0|    L05|");
}

TEST_F(Statistikzeile, OhneAntwortUndLangeWerte) {
    Statistikwerte w = Beispiel();
    w.fehler = "n.a.";
    // "n.a." as the error count also turns the percent field into "n.a.".
    w.zeichenGesamt = "123456789";  // longer than its field: written whole
    EXPECT_EQ(StatistikZeile(w),
              " 05.12.2026| 11:22:12|   00:12:30|123456789|       2,53|     50|       20|  n.a.| n.a.|    L05|");
}

TEST_F(Statistikzeile, FehlerzahlMussEineZahlSein) {
    Statistikwerte w = Beispiel();
    w.fehler = "abc";
    try {
        StatistikZeile(w);
        FAIL() << "no error raised";
    } catch (const Laufzeitfehler& f) {
        // An error count that is neither a number nor "n.a." raises error 13 instead of writing a
        // line.
        EXPECT_EQ(f.nummer, 13);
    }
}

TEST(Statistikformat, ErfuelltProzent) {
    const struct {
        double fehler;
        int zeichen;
        const char* text;
    } faelle[] = {{3, 50, "94"}, {1, 30, "96,7"}, {0, 50, "100"}, {60, 50, "-20"}, {1.5, 50, "97"}};
    // The result is 100 minus errors / characters × 100. So 3 of 50 gives "94" and 1 of 30 gives
    // 96.67, shown as "96,7". 60 of 50 gives "-20" and is not clamped here. 1.5 of 50 gives "97".
    for (const auto& f : faelle) EXPECT_EQ(ErfuelltText(f.fehler, f.zeichen), QString::fromUtf8(f.text)) << f.fehler;
}

TEST(Statistikformat, KopfzeilenGleichLang) {
    const QStringList k = StatistikKopf();
    ASSERT_EQ(k.size(), 3);
    // All three header lines must be the same length, and the first one must contain 10
    // separators.
    EXPECT_EQ(k[0].size(), k[1].size());
    EXPECT_EQ(k[1].size(), k[2].size());
    EXPECT_EQ(k[0].count('|'), 10);
}
