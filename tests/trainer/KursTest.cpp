// The course's rules without a window: lesson line, new characters, the
// length of a run in minutes, and what the last run counts for.
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "trainer/Statistik.h"
#include "uebung/Kurs.h"

using namespace tastolin;

namespace {

// Builds a log line through the real StatistikZeile. Only lesson, error count, character count and
// minutes vary, so LaufBeurteilen reads exactly what the trainer writes.
QString Zeile(const QString& lektion, const QString& fehler, int zeichen, double minuten) {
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

TEST(Kurs, LektionUndNeueZeichen) {
    // The lesson number comes from the "Lnn:" prefix. Other text gives 0, and so does 41, one past
    // the last lesson, 40.
    EXPECT_EQ(LektionsNummer("L07: KMURE SNA"), 7);
    EXPECT_EQ(LektionsNummer("L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X"), 40);
    EXPECT_EQ(LektionsNummer("benutzerdefiniert"), 0);
    EXPECT_EQ(LektionsNummer("L41: X"), 0);
    // Lesson 1 introduces two characters; later lessons add one each.
    EXPECT_EQ(NeueZeichen(1), "KM");
    EXPECT_EQ(NeueZeichen(2), "U");
    EXPECT_EQ(NeueZeichen(40), "X");
    EXPECT_EQ(KursZeile("L01: KM"), "Lektion 1 von 40: K M – neu: K und M");
    EXPECT_EQ(KursZeile("L02: KMU"), "Lektion 2 von 40: K M U – neu: U");
    EXPECT_EQ(KursZeile("benutzerdefiniert"), "");
    // Each new character appears as two groups of five.
    EXPECT_EQ(VorstellText("U"), "UUUUU UUUUU");
    EXPECT_EQ(VorstellText("KM"), "KKKKK KKKKK MMMMM MMMMM");
}

TEST(Kurs, GruppenFuerMinuten) {
    // 10 groups took 30 s: two minutes need 40 groups, one more for safety.
    EXPECT_EQ(GruppenFuerMinuten(2, 10, 30000), 41);
    EXPECT_EQ(GruppenFuerMinuten(1, 10, 60000), 11);
    // With no groups and no time measured, the result still stays at one group or more.
    EXPECT_GE(GruppenFuerMinuten(5, 0, 0), 1);
}

// The default course run counts; the line says for what and why not.
TEST(Kurs, WasDerLetzteLaufZaehlt) {
    // The default locale is set before any case line is built or read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Fall {
        const char* name;
        QStringList zeilen;
        QString lektion;
        bool gezaehlt;
        int reihe;
        QString text;
    } faelle[] = {
        {"ein Zwei-Minuten-Lauf zählt", {Zeile("L02", "2", 60, 2.0)}, "L02: KMU", true, 1,
         "Zählt für L03: 1 von 3 Läufen mit mindestens 90 %"},
        {"zwei in Folge", {Zeile("L02", "0", 60, 2.1), Zeile("L02", "3", 60, 2.0)}, "L02: KMU", true, 2,
         "Zählt für L03: 2 von 3 Läufen mit mindestens 90 %"},
        {"die Reihe ist voll", {Zeile("L02", "0", 60, 2), Zeile("L02", "0", 60, 2), Zeile("L02", "0", 60, 2),
                                Zeile("L02", "0", 60, 2)},
         "L02: KMU", true, 3, "Zählt für L03: 3 von 3 Läufen mit mindestens 90 %"},
        {"zehn Gruppen in einer halben Minute", {Zeile("L01", "0", 50, 0.5)}, "L01: KM", false, 0,
         "Zählt nicht: kürzer als 2 Minuten"},
        {"darunter beginnt die Reihe neu", {Zeile("L02", "0", 60, 2), Zeile("L02", "9", 60, 2)}, "L02: KMU", true,
         0, "Zählt für L03, aber unter 90 %: 0 von 3 Läufen mit mindestens 90 %"},
        {"ein kurzer Lauf dazwischen bricht sie nicht",
         {Zeile("L02", "0", 60, 2), Zeile("L02", "9", 10, 0.2), Zeile("L02", "0", 60, 2)}, "L02: KMU", true, 2,
         "Zählt für L03: 2 von 3 Läufen mit mindestens 90 %"},
        {"ohne Fehlerzahl", {Zeile("L02", "n.a.", 60, 2)}, "L02: KMU", false, 0, "Zählt nicht: ohne Fehlerzahl"},
        {"letzte Lektion", {Zeile("L40", "0", 60, 2)}, "L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X", true,
         1, "Zählt: 1 von 3 Läufen mit mindestens 90 %"},
        {"eine andere Lektion", {Zeile("L01", "0", 60, 2)}, "L02: KMU", false, 0, ""},
        {"benutzerdefiniert", {Zeile("ben.", "0", 60, 2)}, "benutzerdefiniert", false, 0, ""},
    };
    // Only the last line is judged against the chosen lesson. With 60 characters, 2 errors is
    // about 96.7 % and 3 errors is 95 %, so both count. 9 errors is 85 %, which still counts for
    // the lesson but resets the row to 0. The row stops at 3 even after four good runs. A run of
    // 0.2 minutes is not counted and does not break the row. A line for another lesson, or for a
    // user-defined text, yields an empty text.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const Laufurteil u = LaufBeurteilen(StatistikLesen(f.zeilen), f.lektion);
        EXPECT_EQ(u.gezaehlt, f.gezaehlt);
        EXPECT_EQ(u.reihe, f.reihe);
        EXPECT_EQ(u.text, f.text);
    }
    // Rule and hint agree: a full row is the hint.
    EXPECT_EQ(NaechsteLektionHinweis(StatistikLesen(faelle[2].zeilen), "L02: KMU"), "Bereit für L03");
    EXPECT_EQ(KursRegel("L01: KM"),
              "Ein Lauf zählt ab 2 Minuten; 3 Läufe nacheinander mit mindestens 90 % führen zu L02.");
}
