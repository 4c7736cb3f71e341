/*
 * Tests the per-character statistic: counting answers in memory, counting a transcript alignment,
 * and merging runs into the CSV file with damaged or special files handled. The Zeichendatei
 * fixture builds on KochUmgebung, which provides Pfad, ordner and the recording dialoge. Roh reads
 * a file's raw bytes, Schreiben plants content before a merge, and Beiseite finds the copies a
 * damaged file was moved to. Beispiel builds one fixed statistic that serves both the field checks
 * and the file round trip.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "kern/Dateien.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"

using namespace tastolin;

namespace {

class Zeichendatei : public test::KochUmgebung {
protected:
    // A file that cannot be opened comes back as an empty array, so it compares equal to an empty
    // file.
    QByteArray Roh(const QString& name) const {
        QFile f(Pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Schreiben(const QString& name, const QByteArray& inhalt) {
        QFile f(Pfad(name));
        // A fatal assertion in a void helper only leaves the helper; the calling test goes on and
        // must check for itself.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QStringList Beiseite() const {
        // The pattern matches the copies a damaged statistic is moved to, so each case can count
        // them.
        return QDir(ordner.path()).entryList({QStringLiteral("Zeichen_Koch_beschädigt_*.csv")}, QDir::Files);
    }
};

// K is sent three times: once right, once taken for R, once left out (0 counts as ausgelassen).
// The comma and quote pairs exercise CSV quoting, and the colon exercises the confusion field. The
// two answer times add up to 1000 ms over 2 answers.
Zeichenstatistik Beispiel() {
    Zeichenstatistik s;
    s.Antwort(U'K', U'K');
    s.Antwort(U'K', U'R');
    s.Antwort(U'K', 0);
    s.Antwort(U',', U'"');
    s.Antwort(U'"', U',');
    s.Antwort(U'ß', U':');
    s.Antwort(U'°', U'°');
    s.Antwortzeit(U'K', 640);
    s.Antwortzeit(U'K', 360);
    return s;
}

}  // namespace

TEST(Zeichenstatistik, AntwortenZaehlen) {
    const Zeichenstatistik s = Beispiel();
    const Zeichenwerte& k = s.zeichen.at(U'K');
    EXPECT_EQ(k.gesendet, 3);
    EXPECT_EQ(k.richtig, 1);
    EXPECT_EQ(k.ausgelassen, 1);
    EXPECT_EQ(k.verwechselt.at(U'R'), 1);
    EXPECT_EQ(k.antwortMs, 1000);
    EXPECT_EQ(k.antworten, 2);
    // Trefferquote yields an optional; here 1 right of 3 sent gives 33.33 %.
    EXPECT_NEAR(*k.Trefferquote(), 100.0 / 3, 1e-9);
}

TEST(Zeichenstatistik, AbgleichZaehltGesendeteZeichen) {
    Zeichenstatistik s;
    s.AbgleichZaehlen(MitschriftAbgleichen(U"KMKMK MM", U"KMRMKX M"));
    // K M K→R M K, then X M for M M: the blank typed one late costs
    // nothing, so X was taken for M.
    EXPECT_EQ(s.zeichen.at(U'K').gesendet, 3);
    EXPECT_EQ(s.zeichen.at(U'K').richtig, 2);
    EXPECT_EQ(s.zeichen.at(U'K').verwechselt.at(U'R'), 1);
    EXPECT_EQ(s.zeichen.at(U'M').gesendet, 4);
    EXPECT_EQ(s.zeichen.at(U'M').richtig, 3);
    EXPECT_EQ(s.zeichen.at(U'M').verwechselt.at(U'X'), 1);
    EXPECT_EQ(s.zeichen.at(U'M').ausgelassen, 0);
    // X was only typed, never sent, so it gets no entry of its own.
    EXPECT_EQ(s.zeichen.count(U'X'), 0u);

    // An extra character is counted for no sent one.
    Zeichenstatistik t;
    // An inserted X is an extra character, not a confusion, so K and M are both counted right.
    t.AbgleichZaehlen(MitschriftAbgleichen(U"KM", U"KXM"));
    EXPECT_EQ(t.zeichen.at(U'K').richtig, 1);
    EXPECT_EQ(t.zeichen.at(U'M').richtig, 1);
    EXPECT_EQ(t.zeichen.count(U'X'), 0u);
}

TEST_F(Zeichendatei, HinUndZurueck) {
    ASSERT_TRUE(ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, Beispiel()));
    const QByteArray roh = Roh(kZeichenKoch);
    // The file starts with the header line, ended by CRLF.
    EXPECT_TRUE(roh.startsWith((ZeichenstatistikKopf() + "\r\n").toUtf8()));
    // Fields run character, sent, right, left out, confusions, answer ms, answers. A comma as the
    // character is quoted, and the confusion field holding a quote has its quote doubled inside
    // quotes: `":1` is written as `""":1"`.
    EXPECT_TRUE(roh.contains("\",\",1,0,0,\"\"\":1\",0,0\r\n")) << roh.toStdString();
    // A colon as the confused character is written unquoted, giving the field "::1".
    EXPECT_TRUE(roh.contains(QString("ß,1,0,0,::1,0,0").toUtf8()));
    // 3 sent, 1 right, 1 left out, R taken once, 1000 ms over 2 answers.
    EXPECT_TRUE(roh.contains("K,3,1,1,R:1,1000,2"));

    const auto gelesen = ZeichenstatistikLaden(nullptr, kZeichenKoch);
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(gelesen->zeichen, Beispiel().zeichen);

    // A second run adds up.
    ASSERT_TRUE(ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, Beispiel()));
    const auto doppelt = ZeichenstatistikLaden(nullptr, kZeichenKoch);
    ASSERT_TRUE(doppelt.has_value());
    EXPECT_EQ(doppelt->zeichen.at(U'K').gesendet, 6);
    EXPECT_EQ(doppelt->zeichen.at(U'K').verwechselt.at(U'R'), 2);
    // A healthy file raises no message.
    EXPECT_TRUE(dialoge->gefragt.empty());
}

TEST_F(Zeichendatei, BeschaedigteDateiWirdGemeldetUndBeiseitegelegt) {
    const QByteArray kopf = (ZeichenstatistikKopf() + "\r\n").toUtf8();
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* zeile;
    } faelle[] = {
        {"falscher Kopf", "Zeichen;Gesendet\r\nK;1\r\n", "(Zeile 1)"},
        {"leere Datei", "", "(Zeile 1)"},
        {"zu wenige Felder", kopf + "K,3,1,1\r\n", "(Zeile 2)"},
        {"keine Zahl", kopf + "K,drei,1,1,,0,0\r\n", "(Zeile 2)"},
        {"negative Zahl", kopf + "K,3,-1,1,,0,0\r\n", "(Zeile 2)"},
        {"zwei Zeichen", kopf + "KM,3,1,1,,0,0\r\n", "(Zeile 2)"},
        {"doppeltes Zeichen", kopf + "K,3,1,1,,0,0\r\nK,1,1,0,,0,0\r\n", "(Zeile 3)"},
        {"mehr Treffer als gesendet", kopf + "K,3,4,0,,0,0\r\n", "(Zeile 2)"},
        {"Verwechslung ohne Zahl", kopf + "K,3,1,1,R:,0,0\r\n", "(Zeile 2)"},
        {"offenes Anführungszeichen", kopf + "\",3,1,1,,0,0\r\n", "(Zeile 2)"},
        {"kein UTF-8", kopf + "\xdf,1,1,0,,0,0\r\n", "(keine UTF-8-Datei)"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Copies from the previous case are removed, so exactly one copy can be found afterwards.
        for (const QString& alt : Beiseite()) QFile::remove(Pfad(alt));
        dialoge->gefragt.clear();
        Schreiben(kZeichenKoch, f.inhalt);

        Zeichenstatistik lauf;
        lauf.Antwort(U'M', U'M');
        // The merge still succeeds: the damaged file is moved aside and this run starts a fresh
        // count.
        EXPECT_TRUE(ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, lauf));

        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Meldung);
        EXPECT_TRUE(dialoge->gefragt[0].text.startsWith("Die Zeichenstatistik „Zeichen_Koch.csv“ ist beschädigt"))
            << dialoge->gefragt[0].text.toStdString();
        EXPECT_TRUE(dialoge->gefragt[0].text.contains(QString::fromUtf8(f.zeile)));
        const QStringList beiseite = Beiseite();
        ASSERT_EQ(beiseite.size(), 1);
        EXPECT_EQ(Roh(beiseite[0]), f.inhalt);  // set aside untouched
        // The new file holds only the header and this run's single right M.
        EXPECT_EQ(Roh(kZeichenKoch), (ZeichenstatistikKopf() + "\r\nM,1,1,0,,0,0\r\n").toUtf8());
    }
}

// A per-character file that is no regular file (or cannot be read) is
// said and left alone; a huge one is kept aside and the count starts anew.
// None of them hangs or fills the memory.
TEST_F(Zeichendatei, BesondereDateienHaengenNicht) {
    using test::Sonderart;
    // ergaenzt is the value the merge is expected to return. A non-regular file is reported and
    // left in place; an oversized one is moved aside and counting restarts.
    struct Fall {
        Sonderart art;
        const char* meldung;
        bool ergaenzt;
    } faelle[] = {
        {Sonderart::Ordner, "ist keine gewöhnliche Datei", false},
        {Sonderart::Fifo, "ist keine gewöhnliche Datei", false},
        {Sonderart::Geraet, "ist keine gewöhnliche Datei", false},
        {Sonderart::Riesig, "„Zeichen_Koch.csv“ ist beschädigt (größer als 1 MB). Sie wurde als „Zeichen_Koch_beschädigt_",
         true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(test::SonderName(f.art));
        // Each case starts from an empty folder, because a directory or FIFO at the path cannot
        // simply be overwritten.
        QDir(ordner.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ordner.path()));
        dialoge->gefragt.clear();
        ASSERT_TRUE(test::SonderdateiAnlegen(Pfad(kZeichenKoch), f.art));
        // The file's type before the merge is taken, so the check can show the special file was
        // neither replaced nor removed.
        const QFileInfo vorher(Pfad(kZeichenKoch));
        Zeichenstatistik lauf;
        lauf.Antwort(U'M', U'M');
        EXPECT_EQ(ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, lauf), f.ergaenzt);
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_TRUE(dialoge->gefragt[0].text.startsWith("Die Zeichenstatistik „")) << dialoge->gefragt[0].text.toStdString();
        EXPECT_TRUE(dialoge->gefragt[0].text.contains(QString::fromUtf8(f.meldung))) << dialoge->gefragt[0].text.toStdString();
        if (f.ergaenzt) {
            EXPECT_EQ(Beiseite().size(), 1);
            EXPECT_EQ(Roh(kZeichenKoch), (ZeichenstatistikKopf() + "\r\nM,1,1,0,,0,0\r\n").toUtf8());
        } else {
            EXPECT_TRUE(dialoge->gefragt[0].text.endsWith("Sie bleibt unverändert; diese Übung wird darin nicht gezählt."));
            const QFileInfo nachher(Pfad(kZeichenKoch));
            EXPECT_EQ(nachher.isSymLink(), vorher.isSymLink());
            EXPECT_EQ(nachher.isDir(), vorher.isDir());
            EXPECT_EQ(nachher.isFile(), vorher.isFile());
        }
    }
    // Without read permission, as a normal user: said, nothing written.
    QDir(ordner.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(ordner.path()));
    ASSERT_TRUE(test::SonderdateiAnlegen(Pfad(kZeichenKoch), Sonderart::OhneRecht));
    // The lambda's codes are: 0 for success, 1 for an unexpected merge, 2 for the wrong number of
    // messages, 3 for the wrong text. A negative value means no normal user could be used, as the
    // skip below shows.
    const int antwort = test::AlsNormalerNutzer([&] {
        dialoge->gefragt.clear();
        Zeichenstatistik lauf;
        lauf.Antwort(U'M', U'M');
        if (ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, lauf)) return 1;
        if (dialoge->gefragt.size() != 1) return 2;
        return dialoge->gefragt[0].text.contains(QStringLiteral("kann nicht gelesen werden")) ? 0 : 3;
    });
    if (antwort < 0) GTEST_SKIP() << "Kein normaler Benutzer verfügbar; als root wäre die Datei lesbar.";
    EXPECT_EQ(antwort, 0);
    // The unreadable file still holds exactly its former bytes, so nothing was written.
    EXPECT_EQ(Roh(kZeichenKoch), "1\r\n");
}
