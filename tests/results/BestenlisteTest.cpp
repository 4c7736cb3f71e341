/*
 * Tests the high score list: inserting a result into one level's rows, reading seconds from the
 * clock display, the nine-field plain line that holds one row of all three levels, and the list
 * file in the program folder. The file is written as scrambled digit lines under a password and
 * read back with `ListeLesen`. The reader must survive missing, short or damaged lines. The
 * fixture points the program folder at a temporary folder and restores it afterwards, so files
 * never touch the real folder.
 */
#include "kern/Dateien.h"
#include "oberflaeche/Plattform.h"
#include "uebung/Bestenliste.h"
#include "uebung/Zeichencode.h"
#include "kern/Zufall.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tastolin;

namespace {

// Fills rows from the top in the given order, named N0, N1 and so on; the rows after the last time
// keep their default value, which the tests treat as empty.
Stufenliste MitZeiten(std::initializer_list<int> zeiten) {
    Stufenliste l{};
    int i = 0;
    for (int z : zeiten) {
        l[size_t(i)] = Platz{QStringLiteral("N%1").arg(i), QStringLiteral("01.01.26"), z};
        ++i;
    }
    return l;
}

// Fifteen times from 10 to 150 in steps of 10, used as a full list.
Stufenliste Voll() {
    return MitZeiten({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150});
}

// On a tie the new result goes below the older one: 20 into {10,20,30} lands at index 2. On a full
// list a time equal to the last (150) is refused with -1, while 149 takes index 14 and 10 takes
// index 1.
TEST(Einsortieren, Regeln) {
    struct Fall {
        const char* was;
        Stufenliste vorher;
        int zeit;
        int platz;
    };
    const Fall faelle[] = {
        {"leere Liste", Stufenliste{}, 50, 0},
        {"ueber leere Zeilen, unter Schnellere", MitZeiten({10, 20, 30}), 100, 3},
        {"gleiche Zeit bleibt unter der aelteren", MitZeiten({10, 20, 30}), 20, 2},
        {"schnellste", MitZeiten({10, 20, 30}), 5, 0},
        {"volle Liste, langsamer als alle", Voll(), 151, -1},
        {"volle Liste, gleich dem 15. Platz", Voll(), 150, -1},
        {"volle Liste, knapp schneller als der 15.", Voll(), 149, 14},
        {"volle Liste, gleich dem ersten", Voll(), 10, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Stufenliste l = f.vorher;
        const Platz neu{QStringLiteral("Neu"), QStringLiteral("05.12.26"), f.zeit};
        EXPECT_EQ(ErgebnisEinsortieren(l, neu), f.platz);
        // A refused result must leave the list untouched.
        if (f.platz < 0) {
            EXPECT_EQ(l, f.vorher);
            continue;
        }
        EXPECT_EQ(l[size_t(f.platz)], neu);
        // The rows above stay, the rows below move down by one, the last falls off.
        for (int i = 0; i < f.platz; ++i) EXPECT_EQ(l[size_t(i)], f.vorher[size_t(i)]);
        for (int i = f.platz + 1; i < Listenplaetze; ++i) EXPECT_EQ(l[size_t(i)], f.vorher[size_t(i - 1)]);
    }
}

// The array is one row longer than a list, so the extra row 15 can hold a new entry. One call
// moves C (45) between A (30) and B (60), and every row from 3 on stays empty.
TEST(Einsortieren, SechzehnZeilenInEinemDurchgang) {
    std::array<Platz, Listenplaetze + 1> z{};
    z[0] = {"A", "d", 30};
    z[1] = {"B", "d", 60};
    z[15] = {"C", "d", 45};
    BestenlisteEinsortieren(z);
    EXPECT_EQ(z[0].name, "A");
    EXPECT_EQ(z[1].name, "C");
    EXPECT_EQ(z[2].name, "B");
    for (int i = 3; i <= Listenplaetze; ++i) EXPECT_TRUE(z[size_t(i)].Leer());
}

// ';' separates fields in the stored line, so it becomes ','; the CR LF pair becomes a single
// space. "A;B\r\nC" turns into "A,B C".
TEST(Einsortieren, SemikolonImNamenVerschiebtKeineFelder) {
    Stufenliste l{};
    ErgebnisEinsortieren(l, Platz{QStringLiteral("A;B\r\nC"), QStringLiteral("05.12.26"), 9});
    EXPECT_EQ(l[0].name, QStringLiteral("A,B C"));
}

// Only two-digit minutes and two-digit seconds are accepted, and the seconds must be below 60.
// "1:05", "00:60", "7" and the empty string give no value.
TEST(Uhr, SekundenAusDerAnzeige) {
    const std::pair<const char*, std::optional<int>> faelle[] = {
        {"00:07", 7}, {"01:00", 60}, {"59:59", 3599}, {"zu lange...", std::nullopt},
        {"", std::nullopt}, {"7", std::nullopt}, {"1:05", std::nullopt}, {"00:60", std::nullopt},
    };
    for (auto [uhr, sek] : faelle) EXPECT_EQ(SekundenAusUhr(QString::fromUtf8(uhr)), sek) << uhr;
}

// The date is day.month.two-digit year. The level names are matched with case, so "Leicht" gives
// -1.
TEST(Ergebnis, FrageUndDatum) {
    EXPECT_EQ(NamensFrage(7), QStringLiteral("Herzlichen Glückwunsch!\r\nSie haben die Aufgabe in 7 Sekunden "
                                             "geschafft.\r\nBitte geben Sie Ihren Namen für die Bestenliste ein!"));
    EXPECT_EQ(NamensFrageTitel(), QStringLiteral("Tastolin - Ergebnis speichern"));
    EXPECT_EQ(Ergebnisdatum(QDate(2026, 12, 5)), QStringLiteral("05.12.26"));
    EXPECT_EQ(StufeAusText("leicht"), 0);
    EXPECT_EQ(StufeAusText("schwer"), 2);
    EXPECT_EQ(StufeAusText("Leicht"), -1);
}

// Each level gives name;date;time, and an empty slot gives ";;0". Parsing rejects a line with
// eight or ten fields and a time that is non-numeric, negative or empty.
TEST(Listenzeile, NeunFelder) {
    Bestenliste b{};
    b[0][3] = {"Anna", "05.12.26", 42};
    b[2][3] = {"Bernd Müller", "06.12.26", 300};
    EXPECT_EQ(Listenzeile(b, 3), QStringLiteral("Anna;05.12.26;42;;;0;Bernd Müller;06.12.26;300"));
    EXPECT_EQ(Listenzeile(b, 0), QStringLiteral(";;0;;;0;;;0"));
    const auto p = PlaetzeAusZeile(Listenzeile(b, 3));
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[0], b[0][3]);
    EXPECT_EQ((*p)[1], Platz{});
    EXPECT_EQ((*p)[2], b[2][3]);
    for (const char* kaputt : {"", "a;b;1;c;d;2;e;f", "a;b;x;c;d;2;e;f;3", "a;b;1;c;d;2;e;f;3;4", "a;b;-1;c;d;2;e;f;3",
                               "a;b;;c;d;2;e;f;3"})
        EXPECT_FALSE(PlaetzeAusZeile(QString::fromUtf8(kaputt)).has_value()) << kaputt;
}

class Listendateien : public ::testing::Test {
protected:
    // Lists and the password file resolve inside the temporary folder from here on. The fixed seed
    // keeps every run the same.
    void SetUp() override {
        ASSERT_TRUE(ordner_.isValid());
        alt_ = Programmordner();
        ProgrammordnerSetzen(ordner_.path());
        ZufallSaeen(3);
        beispiel_[0][0] = {"Anna", "05.12.26", 42};
        beispiel_[1][0] = {"Zoë", "06.12.26", 77};
        beispiel_[2][14] = {"Ede", "07.12.26", 999};
    }
    // Without restoring the folder, later tests would write into a deleted temporary folder.
    void TearDown() override { ProgrammordnerSetzen(alt_); }

    QString Pfad() const { return Listendatei(QStringLiteral("Calls")); }
    // Scrambles with the current password, then asserts that the write succeeded.
    void Schreiben(const Bestenliste& b) { ASSERT_TRUE(ListeSchreiben(Pfad(), ListeVerschluesseln(b, Kennwort()))); }
    // An unreadable file yields no lines instead of failing.
    QStringList Zeilen() const { return TextdateiLesen(Pfad()).value_or(QStringList()); }

    QTemporaryDir ordner_;
    QString alt_;
    Bestenliste beispiel_{};
};

// The file holds fifteen CR LF terminated lines, the last one included. Each line is groups of
// five digits joined by spaces, with a final group of up to four digits. The third argument also
// returns the plain lines.
TEST_F(Listendateien, ImProgrammordnerMitFuenfzehnZeilen) {
    EXPECT_EQ(Pfad(), QDir(ordner_.path()).filePath(QStringLiteral("Calls.txt")));
    Schreiben(beispiel_);
    QFile f(Pfad());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray roh = f.readAll();
    EXPECT_EQ(roh.count("\r\n"), 15);
    EXPECT_TRUE(roh.endsWith("\r\n"));
    for (const QString& z : Zeilen()) EXPECT_TRUE(QRegularExpression("^([0-9]{5} )*[0-9]{0,4}$").match(z).hasMatch());
    QStringList klar;
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort(), &klar), beispiel_);
    EXPECT_EQ(klar[0], QStringLiteral("Anna;05.12.26;42;Zoë;06.12.26;77;;;0"));
}

// A stored file users keep for years. Its digits were worked out from the
// file rules (code table, key "Kx7!rT#q", fill digits from the digits of
// pi), not written by this program: a change of table, key or field order
// makes this test fail instead of making existing lists unreadable.
TEST_F(Listendateien, BekannteDateiBleibtLesbar) {
    // TASTOLIN_TESTDATEN is defined by the build and names the folder of stored test files.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TASTOLIN_TESTDATEN "/Calls.txt"), Pfad()));
    Bestenliste erwartet{};
    erwartet[0][0] = {"Erika", "05.12.26", 48};
    erwartet[1][0] = {"Hans-Jürgen", "06.12.26", 61};
    erwartet[2][0] = {"Zoë", "07.12.26", 95};
    erwartet[0][1] = {"Ödön Çelik", "01.01.27", 52};
    erwartet[2][1] = {"Åsa", "08.12.26", 130};
    erwartet[0][2] = {"O'Brien (DL1ABC)", "31.12.26", 57};
    QStringList klar;
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort(), &klar), erwartet);
    ASSERT_EQ(klar.size(), 15);
    EXPECT_EQ(klar[0], "Erika;05.12.26;48;Hans-Jürgen;06.12.26;61;Zoë;07.12.26;95");
    EXPECT_EQ(klar[1], "Ödön Çelik;01.01.27;52;;;0;Åsa;08.12.26;130");
    for (int z = 3; z < 15; ++z) EXPECT_EQ(klar[z], ";;0;;;0;;;0") << z;
    // Scrambled again by the program, it reads back the same rows.
    Schreiben(erwartet);
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), erwartet);
}

// A missing file reads as an empty list.
TEST_F(Listendateien, FehlendeKurzeUndBeschaedigteDateien) {
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), Bestenliste{});

    Schreiben(beispiel_);
    QStringList zeilen = Zeilen();
    zeilen[0] = QStringLiteral("12345 67890 12");  // damaged
    ASSERT_TRUE(TextdateiSchreiben(Pfad(), zeilen));
    Bestenliste erwartet = beispiel_;
    // A damaged line empties only that row, in all three levels.
    for (auto& stufe : erwartet) stufe[0] = Platz{};
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), erwartet);

    // Only five lines remain, so Ede's row at index 14 is lost.
    ASSERT_TRUE(TextdateiSchreiben(Pfad(), zeilen.mid(0, 5)));  // short: the place 15 is gone
    erwartet[2][14] = Platz{};
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), erwartet);

    // Lines that are not digit groups leave every row empty.
    ASSERT_TRUE(TextdateiSchreiben(Pfad(), QStringList(15, QStringLiteral("garbage ;;;"))));
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), Bestenliste{});
}

// Ł is outside the code table: `PlatzSpeicherbar` reports it, and writing drops the character,
// leaving "ukasz".
TEST_F(Listendateien, ZeichenAusserhalbDerTabelleUndSemikolon) {
    Bestenliste b{};
    b[0][0] = {"Łukasz", "05.12.26", 12};
    b[1][0] = {"a;b", "05.12.26", 13};
    EXPECT_FALSE(PlatzSpeicherbar(b[0][0]));
    Schreiben(b);
    const Bestenliste gelesen = ListeLesen(Pfad(), Kennwort());
    EXPECT_EQ(gelesen[0][0], (Platz{"ukasz", "05.12.26", 12}));
    EXPECT_EQ(gelesen[1][0], (Platz{"a,b", "05.12.26", 13}));
}

// The password comes from the settings file, and an empty first line falls back to the standard
// one. The standard password's code is 8 to 24 long.
TEST_F(Listendateien, KennwortAusDerEinstellungsdatei) {
    EXPECT_EQ(Kennwort(), StandardKennwort());
    EXPECT_TRUE(KennwortGueltig(StandardKennwort()));
    const qsizetype lk = Zeichencode(StandardKennwort()).size();
    EXPECT_GE(lk, 8);
    EXPECT_LE(lk, 24);

    ASSERT_TRUE(TextdateiSchreiben(Kennwortdatei(), {QString()}));
    EXPECT_EQ(Kennwort(), StandardKennwort());

    Schreiben(beispiel_);
    ASSERT_TRUE(TextdateiSchreiben(Kennwortdatei(), {QStringLiteral("AnderesKennwort1")}));
    EXPECT_EQ(Kennwort(), QStringLiteral("AnderesKennwort1"));
    // A file scrambled under the old password reads as a different list under the new one. Only
    // rewriting it restores the rows.
    EXPECT_NE(ListeLesen(Pfad(), Kennwort()), beispiel_);  // another password cannot read the old file
    Schreiben(beispiel_);
    EXPECT_EQ(ListeLesen(Pfad(), Kennwort()), beispiel_);
}

}  // namespace
