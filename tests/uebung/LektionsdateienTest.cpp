/*
 * Tests lesson files: the lesson kind read from a name, the first CSV field of a file in UTF-8 or
 * Windows-1252, and the listing of a lesson folder that leaves out entries that are not regular
 * files. It also covers the built-in lessons checked against their table, and the lesson folders
 * delivered beside the program. Schreiben plants file content in a temporary directory for each
 * check.
 */
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QtAusgabe.h"
#include "uebung/Lektionsdateien.h"
#include "kern/Dateien.h"
#include "engine/Morsecode.h"

using namespace tastolin;

namespace {
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    // A fatal assertion here only leaves this helper; the test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}
}  // namespace

TEST(Lektionsdateien, ArtAusDemNamen) {
    const std::pair<const char*, Lektionsart> faelle[] = {
        {"benutzerdefiniert", Lektionsart::Benutzerdefiniert},
        {"L19_01_QSO", Lektionsart::QSO},
        {"QSO_Worte", Lektionsart::QSO},  // "QSO" wins
        {"L18_01_Worte", Lektionsart::Worte},
        {"L18_01_worte", Lektionsart::Gruppen},
        {"qso", Lektionsart::Gruppen},
        {"L22_09_Mischtext", Lektionsart::Gruppen},
        {"Worte1", Lektionsart::Gruppen},
    };
    // The cases show the check is case-sensitive: lower-case "worte" and "qso" give Gruppen.
    // Worte1 is not taken as Worte, and QSO takes precedence when both appear.
    for (const auto& [name, art] : faelle) EXPECT_EQ(LektionsartVon(name), art) << name;
}

TEST(Lektionsdateien, ErstesFeld) {
    QTemporaryDir d;
    const struct {
        QByteArray inhalt;
        const char* feld;
    } faelle[] = {
        {"KMKMK MMKKM,KKKMM\r\nzweite Zeile\r\n", "KMKMK MMKKM"},
        {"   ABC DEF   \r\n", "ABC DEF"},
        {"\"A,B C\",D\r\n", "A,B C"},
        {"  \"offen, bis zum Ende", "offen, bis zum Ende"},
        {"nur eine Zeile", "nur eine Zeile"},
        {"\r\nzweite", ""},
        {"", ""},
        {"\xEF\xBB\xBF\xC3\x84\xC3\x96\xC3\x9C ABC", "\xC3\x84\xC3\x96\xC3\x9C ABC"},   // UTF-8 with BOM
        {"\xC4\xD6\xDC ABC,\r\n", "\xC3\x84\xC3\x96\xC3\x9C ABC"},                     // Windows-1252
    };
    int i = 0;
    for (const auto& f : faelle) {
        const QString pfad = d.filePath(QString::number(i++) + ".txt");
        Schreiben(pfad, f.inhalt);
        const auto feld = ErstesFeld(pfad);
        ASSERT_TRUE(feld.has_value()) << f.inhalt.toStdString();
        EXPECT_EQ(*feld, QString::fromUtf8(f.feld)) << f.inhalt.toStdString();
    }
    // A missing file gives no value at all, unlike an empty one.
    EXPECT_FALSE(ErstesFeld(d.filePath("fehlt.txt")).has_value());
}

TEST(Lektionsdateien, ListeAusDemOrdner) {
    QTemporaryDir d;
    for (const char* name : {"L02_Zwei.txt", "L01_Eins.txt", "Notiz.dat", ".versteckt.txt", "abc", "L01_Eins.bak"})
        Schreiben(d.filePath(name), "AB");
    QDir(d.path()).mkpath("Unterordner.txt");
    Schreiben(d.filePath("Unterordner.txt/L09.txt"), "AB");
    // A FIFO or a link to a device would hang the trainer when read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("Rohr.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", d.filePath("Null.txt")));
    // The list is sorted and has each name once, even though L01_Eins exists as .txt and .bak. It
    // leaves out the subfolder, the FIFO, the device link and abc. Hidden files are kept.
    EXPECT_EQ(LektionsNamen(d.path()), (QStringList{".versteckt", "L01_Eins", "L02_Zwei", "Notiz"}));
    EXPECT_FALSE(LektionstextFuer(d.path(), "Rohr").has_value());
    EXPECT_FALSE(LektionstextFuer(d.path(), "Null").has_value());
    // A missing folder lists nothing.
    EXPECT_TRUE(LektionsNamen(d.filePath("fehlt")).isEmpty());

    // The last four characters are cut whatever they are; the lesson is
    // read from the name with ".txt", also when it is written in capitals.
    Schreiben(d.filePath("Gross.TXT"), "XYZ");
    EXPECT_EQ(LektionsDatei(d.path(), "Gross"), d.filePath("Gross.TXT"));
    EXPECT_EQ(LektionstextFuer(d.path(), "Gross"), QString("XYZ"));
    // Notiz is listed from Notiz.dat, but its text is looked up only under .txt, so it has none.
    EXPECT_FALSE(LektionstextFuer(d.path(), "Notiz").has_value());
}

TEST(Lektionsdateien, EingebauteLektionenNachIhrerTabelle) {
    const QString zeichen1 = "?,.-(", zeichen2 = "()+,-./?", misch = "(),-./?";
    const QString buchstaben = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\x84\xC3\x96\xC3\x9C";
    const QString abisz = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ziffern = "0123456789";
    const struct {
        QString name;
        int gruppen;
        QString zeichen;
    } tabelle[] = {
        {"L16_01_Zeichen1", 20, zeichen1},
        {"L16_02_Zeichen1", 40, zeichen1},
        {"L16_03_Zeichen1", 40, zeichen1},
        {"L16_04_Zeichen1", 60, zeichen1 + buchstaben},
        {"L16_05_Zeichen1", 60, zeichen1 + buchstaben + ziffern},
        {"L17_03_Zeichen2", 40, zeichen2},
        {"L17_04_Zeichen2", 40, zeichen2 + buchstaben},
        {"L17_05_Zeichen2", 40, zeichen2 + buchstaben + ziffern},
    };
    std::vector<std::tuple<QString, int, QString>> alle;
    for (const auto& t : tabelle) alle.emplace_back(t.name, t.gruppen, t.zeichen);
    // arg with width 2, base 10 and fill '0' pads 9 to "09", giving L22_09 to L22_16.
    for (int k = 9; k <= 16; ++k)
        alle.emplace_back(QString("L22_%1_Mischtext").arg(k, 2, 10, QChar('0')), 50, misch + abisz + ziffern);
    // Eight table lessons and eight mixed texts make sixteen.
    ASSERT_EQ(alle.size(), 16u);
    EXPECT_EQ(EingebauteLektionsnamen().size(), 16);

    for (const auto& [name, gruppen, zeichen] : alle) {
        SCOPED_TRACE(name.toStdString());
        const auto text = EingebauteLektion(name);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(EingebauteLektionsnamen().contains(name));
        const QStringList g = text->split(' ');
        EXPECT_EQ(g.size(), gruppen);
        for (const QString& gruppe : g) {
            EXPECT_EQ(gruppe.size(), 5) << gruppe.toStdString();
            for (QChar c : gruppe) EXPECT_TRUE(zeichen.contains(c)) << QString(c).toStdString();
        }
        EXPECT_TRUE(text->contains(','));  // why it is built in
    }
    const QString erste = *EingebauteLektion("L16_01_Zeichen1");
    // The first lesson opens with each sign repeated over three groups of five.
    EXPECT_TRUE(erste.startsWith("????? ????? ????? ,,,,, ,,,,, ,,,,, ..... ..... ..... ----- ----- ----- "
                                 "((((( ((((( ((((( "));
    // Names just outside the table's ranges give no lesson.
    EXPECT_FALSE(EingebauteLektion("L16_06_Zeichen1").has_value());
    EXPECT_FALSE(EingebauteLektion("L22_08_Mischtext").has_value());
}

// The lesson folders delivered beside the program.
TEST(Lektionsdateien, MitgelieferteOrdner) {
    for (const char* ordnername : {"Morsetexte_AltKochA", "Morsetexte_AltKochB"}) {
        SCOPED_TRACE(ordnername);
        // TASTOLIN_DATENQUELLE gives the source folder the delivered lesson folders are read from.
        const QString ordner = QString(TASTOLIN_DATENQUELLE) + "/" + ordnername;
        const QStringList namen = LektionsNamen(ordner);
        for (const QString& e : EingebauteLektionsnamen()) EXPECT_TRUE(namen.contains(e)) << e.toStdString();
        int worte = 0, qso = 0, gruppen = 0;
        for (const QString& name : namen) {
            SCOPED_TRACE(name.toStdString());
            QFile f(LektionsDatei(ordner, name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray roh = f.readAll();
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString inhalt = utf8.decode(roh);
            EXPECT_FALSE(utf8.hasError());
            // Each file must be valid UTF-8 and end with CRLF.
            EXPECT_TRUE(inhalt.endsWith("\r\n"));
            const QStringList zeilen = TextdateiLesen(f.fileName()).value_or(QStringList{});
            ASSERT_EQ(zeilen.size(), 1);  // the text stands on the first line
            const auto text = LektionstextFuer(ordner, name);
            ASSERT_TRUE(text.has_value());
            if (const auto eingebaut = EingebauteLektion(name)) {
                EXPECT_EQ(zeilen[0], *eingebaut);  // the file shows what is practised
            } else {
                // Only the first field is read, so a file without a comma must give its whole line
                // as the lesson text.
                EXPECT_FALSE(zeilen[0].contains(',')) << "read only up to the comma";
                EXPECT_EQ(*text, zeilen[0]);
            }
            for (QChar c : *text) {
                const char32_t z = Gross(c.unicode());
                // After Gross, every character must be a blank or have a Morse code.
                EXPECT_TRUE(z == U' ' || CodewortSuchen(z, true).has_value()) << QString(c).toStdString();
            }
            switch (LektionsartVon(name)) {
                case Lektionsart::Worte: ++worte; break;
                case Lektionsart::QSO: ++qso; break;
                default: ++gruppen; break;
            }
        }
        // Each folder must hold at least two word lessons, two QSO lessons and thirty group
        // lessons.
        EXPECT_GE(worte, 2);
        EXPECT_GE(qso, 2);
        EXPECT_GE(gruppen, 30);
    }
}
