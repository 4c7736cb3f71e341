/*
 * Tests the file, number and window helpers against real files and the Qt event loop. The Ordner
 * fixture gives each test its own temporary directory, and the two Roh helpers read and write raw
 * bytes there, so a test can check byte for byte what a writer produced or feed a reader exact
 * input. The Zeitformen test switches the default QLocale and leaves it set to German.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "kern/Format.h"
#include "oberflaeche/Plattform.h"

using namespace tastolin;

namespace {

// An unopenable file gives an empty array, so a missing file and an empty one compare alike here;
// tests that need the difference use DateiLaenge or QFile::exists.
QByteArray Roh(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void Roh(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Each test gets a fresh directory, removed with the fixture, so files from one test never reach
// another.
class Ordner : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Pfad(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(Ordner, TextdateiMitCrLfUndUtf8) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("a.txt"), {QStringLiteral("Übung"), QString(), QStringLiteral("ß")}));
    // Every line ends in CR LF, the last and the empty one included: three lines give three CR LF
    // pairs and no byte order mark.
    EXPECT_EQ(Roh(Pfad("a.txt")), QByteArray("\xC3\x9C" "bung\r\n\r\n\xC3\x9F\r\n"));
    EXPECT_EQ(*TextdateiLesen(Pfad("a.txt")), (QStringList{QStringLiteral("Übung"), QString(), QStringLiteral("ß")}));
}

// Cases: bytes that are not UTF-8 are read as the expectation shows, a UTF-8 byte order mark is
// dropped, a lone CR ends a line, and a final line break adds no empty line, while a file of just
// CR LF is one empty line and an empty file has none.
TEST_F(Ordner, LesenErkenntWindowsDateien) {
    struct Fall {
        QByteArray roh;
        QStringList zeilen;
    } faelle[] = {
        {QByteArray("Gr\xFC\xDF" "e\r\n\x80"), {QStringLiteral("Grüße"), QStringLiteral("€")}},
        {QByteArray("\xEF\xBB\xBF" "CQ\nDE"), {QStringLiteral("CQ"), QStringLiteral("DE")}},
        {QByteArray("A\rB\r\n"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QByteArray(""), {}},
        {QByteArray("\r\n"), {QString()}},
    };
    for (const auto& f : faelle) {
        Roh(Pfad("w.txt"), f.roh);
        EXPECT_EQ(*TextdateiLesen(Pfad("w.txt")), f.zeilen) << f.roh.toHex().constData();
    }
    // A missing file gives no value, unlike an empty file's empty list.
    EXPECT_FALSE(TextdateiLesen(Pfad("fehlt.txt")).has_value());
}

// The failed write goes into a folder that does not exist; listing hidden files too makes any
// leftover temporary file show up.
TEST_F(Ordner, SchreibfehlerLaesstAlteDateiStehen) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("b.txt"), {QStringLiteral("alt")}));
    EXPECT_FALSE(TextdateiSchreiben(Pfad("fehlt/b.txt"), {QStringLiteral("neu")}));
    EXPECT_EQ(*TextdateiLesen(Pfad("b.txt")), QStringList{QStringLiteral("alt")});
    // No temporary files remain beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("b.txt")});
}

TEST_F(Ordner, AnhaengenUndLaenge) {
    // Both a missing file and a directory report -1; after appending, 9 bytes are three
    // one-character lines with CR LF each.
    EXPECT_EQ(DateiLaenge(Pfad("s.txt")), -1);
    ASSERT_TRUE(ZeilenAnhaengen(Pfad("s.txt"), {QStringLiteral("1")}));
    ASSERT_TRUE(ZeilenAnhaengen(Pfad("s.txt"), {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(Roh(Pfad("s.txt")), QByteArray("1\r\n2\r\n3\r\n"));
    EXPECT_EQ(DateiLaenge(Pfad("s.txt")), 9);
    EXPECT_EQ(DateiLaenge(dir.path()), -1);
}

TEST_F(Ordner, PositionsdateiHinUndZurueck) {
    PositionsSchreiber s;
    s.Zahl(700);
    s.Zahl(0);
    s.Zahl(-1);
    s.Text(QStringLiteral("L05: KMURE"));
    s.Text(QStringLiteral("zwei\r\nZeilen"));
    ASSERT_TRUE(s.Speichern(Pfad("x.ini")));
    EXPECT_EQ(Roh(Pfad("x.ini")), QByteArray(" 700\r\n 0\r\n-1\r\nL05: KMURE\r\nzwei  Zeilen\r\n"));

    PositionsLeser l(Pfad("x.ini"));
    int a = 0, b = 1, c = 0;
    QString t, u;
    EXPECT_TRUE(l.Zahl(a) && l.Zahl(b) && l.Zahl(c) && l.Text(t) && l.Text(u));
    EXPECT_EQ(a, 700);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(t, QStringLiteral("L05: KMURE"));
    EXPECT_EQ(l.FehlerZeile(), 0);
    QString mehr;
    EXPECT_FALSE(l.Text(mehr));
    EXPECT_EQ(l.FehlerZeile(), 6);
}

TEST_F(Ordner, PositionsdateiStopptAnDerErstenSchlechtenZeile) {
    Roh(Pfad("y.ini"), " 1 \r\nabc\r\n 3\r\n");
    PositionsLeser l(Pfad("y.ini"));
    int w = 0;
    EXPECT_TRUE(l.Zahl(w));
    EXPECT_EQ(w, 1);
    EXPECT_FALSE(l.Zahl(w));
    EXPECT_EQ(w, 1);  // untouched
    EXPECT_EQ(l.FehlerZeile(), 2);
    EXPECT_FALSE(l.Zahl(w));  // stays stopped, even though line 3 is fine
    PositionsLeser fehlt(Pfad("nichts.ini"));
    EXPECT_FALSE(fehlt.Offen());
    EXPECT_FALSE(fehlt.Zahl(w));
    EXPECT_EQ(fehlt.FehlerZeile(), 1);
}

// Worked roundings: 0.05 with "0.0" gives "0,1", 59.5 gives "60", and -2.5 gives "-3"; "#" drops a
// zero integer part to an empty text while "#0" keeps "0".
TEST(Zahlformat, MusterMitDezimalkomma) {
    struct Fall {
        double wert;
        const char* muster;
        const char* text;
    } faelle[] = {
        {2.5333, "0.00", "2,53"}, {1234.5, "#0.00", "1234,50"}, {6, "0.0", "6,0"}, {0.05, "0.0", "0,1"},
        {59.5, "#", "60"},        {0.2, "#", ""},              {0.2, "#0", "0"}, {-2.5, "#0", "-3"},
    };
    for (const auto& f : faelle) EXPECT_EQ(ZahlFormat(f.wert, f.muster), QString::fromUtf8(f.text)) << f.muster;
}

// Comma and point both count as the decimal separator and surrounding spaces are trimmed; more
// than one separator, nan and inf give no value.
TEST(Zahlformat, EingabenLesen) {
    EXPECT_EQ(ZahlLesen(QStringLiteral(" 2,5 ")), 2.5);
    EXPECT_EQ(ZahlLesen(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(ZahlLesen(QStringLiteral("7")), 7.0);
    for (const char* schlecht : {"", "abc", "1,2,3", "nan", "inf"})
        EXPECT_FALSE(ZahlLesen(QString::fromLatin1(schlecht)).has_value()) << schlecht;
}

// Date and time texts keep their fixed forms under an English locale, while GroesseText follows
// the locale's decimal separator; 1536 bytes show as 1.50 kB.
TEST(Zeitformen, FesteFormenUnabhaengigVomGebietsschema) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime t(QDate(2026, 12, 5), QTime(11, 22, 12));
    EXPECT_EQ(DatumText(t), QStringLiteral("05.12.2026"));
    EXPECT_EQ(ZeitText(t), QStringLiteral("11:22:12"));
    EXPECT_EQ(DatumKurzText(t), QStringLiteral("05.12.26"));
    EXPECT_EQ(Zeitstempel(t), QStringLiteral("05.12.2026_11-22-12"));
    EXPECT_EQ(GroesseText(1536), QStringLiteral("1.50 kB"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GroesseText(1536), QStringLiteral("1,50 kB"));
}

// Existing files in the target are kept, missing nested folders are created, and the top-level
// Koch.ini is not copied.
TEST_F(Ordner, AussaeenUeberschreibtNichts) {
    QDir(dir.path()).mkpath(QStringLiteral("quelle/System"));
    QDir(dir.path()).mkpath(QStringLiteral("quelle/Morsetexte_AltKochA/Sub"));
    Roh(Pfad("quelle/System/tx.ico"), "neu");
    Roh(Pfad("quelle/Morsetexte_AltKochA/Sub/L1.txt"), "KM");
    Roh(Pfad("quelle/Koch.ini"), "nicht mitliefern");
    QDir(dir.path()).mkpath(QStringLiteral("ziel/System"));
    Roh(Pfad("ziel/System/tx.ico"), "vom Benutzer");
    DatenAussaeen(Pfad("quelle"), Pfad("ziel"));
    EXPECT_EQ(Roh(Pfad("ziel/System/tx.ico")), QByteArray("vom Benutzer"));
    EXPECT_EQ(Roh(Pfad("ziel/Morsetexte_AltKochA/Sub/L1.txt")), QByteArray("KM"));
    EXPECT_FALSE(QFile::exists(Pfad("ziel/Koch.ini")));
}

namespace {
class Probefenster : public QWidget {};
}  // namespace

// Closed windows are deleted later, so posted DeferredDelete events must be sent before Offen
// reports null; the last close and flush leave no window behind.
TEST(Fensterverzeichnis, EinFensterJeKlasse) {
    auto* a = Fensterverzeichnis::Zeigen<Probefenster>();
    auto* b = Fensterverzeichnis::Zeigen<Probefenster>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Fensterverzeichnis::Offen<Probefenster>(), a);
    Fensterverzeichnis::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Fensterverzeichnis::Offen<Probefenster>(), nullptr);
    auto* c = Fensterverzeichnis::Zeigen<Probefenster>();
    EXPECT_NE(c, nullptr);
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each dialog kind answers from its own queue in order; once the queue is empty, file and input
// dialogs give no value and the message gives Ja. All six calls are recorded in gefragt, with
// title and suggested file name.
TEST(SkriptDialoge, AntwortenDerReiheNachUndAbbruchAmEnde) {
    SkriptDialoge d;
    d.dateien = {QStringLiteral("/tmp/a.wav")};
    d.eingaben = {QStringLiteral("3")};
    d.meldungen = {Antwort::Nein};
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save");
    o.dateiname = QStringLiteral("ABC.wav");
    EXPECT_EQ(d.DateiSpeichern(nullptr, o), QStringLiteral("/tmp/a.wav"));
    EXPECT_FALSE(d.DateiSpeichern(nullptr, o).has_value());
    EXPECT_EQ(d.Eingabe(nullptr, QStringLiteral("Fehler?"), {}, {}), QStringLiteral("3"));
    EXPECT_FALSE(d.Eingabe(nullptr, QStringLiteral("Fehler?"), {}, {}).has_value());
    EXPECT_EQ(d.Meldung(nullptr, QStringLiteral("x"), {}, Knoepfe::JaNein, Symbol::Frage), Antwort::Nein);
    EXPECT_EQ(d.Meldung(nullptr, QStringLiteral("x"), {}, Knoepfe::JaNein, Symbol::Frage), Antwort::Ja);
    ASSERT_EQ(d.gefragt.size(), 6u);
    EXPECT_EQ(d.gefragt[0].text, QStringLiteral("ABC.wav"));
    EXPECT_EQ(d.gefragt[0].titel, QStringLiteral("Save"));
}
