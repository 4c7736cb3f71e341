// A run's statistics line and its record of the last runs go only into
// files the reader accepts: a file too big or damaged is kept aside and a
// new one (with its header) starts, one that cannot be read (a FIFO, a
// device) is named and left; a link of another user is not followed.
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "kern/Dateien.h"
#include "koch/frmKoch.h"
#include "trainer/Einstellungen.h"
#include "trainer/Statistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "kern/Schreiber.h"
#include "uebung/SchwacheZeichen.h"
#include "uebung/Statistikzeile.h"
#include "uebung/Zeichenstatistik.h"

using namespace tastolin;

namespace {

class StatistikAnhaengen : public test::KochUmgebung {
protected:
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    // One lesson of the course, sounded, typed and checked, as a learner
    // does it: the run ends by itself and is logged.
    void Lauf() {
        fenster = std::make_unique<frmKoch>();
        frmKoch& f = *fenster;
        f.show();
        if (f.kursAngebot->isVisible()) {
            QTest::mouseClick(f.btKurs, Qt::LeftButton);
        } else {
            // A log is there already: the course counts as begun.
            AuswahlSetzen(f.cbKoch, "L01: KM");
            if (!f.mitschrift->cbMitschrift->isChecked()) QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
            if (!f.cbUZaktiv->isChecked()) QTest::mouseClick(f.cbUZaktiv, Qt::LeftButton);
        }
        f.cbAG->setEditText("1");
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
        QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    }
    QStringList Meldungen() const {
        QStringList m;
        for (const auto& g : dialoge->gefragt)
            if (g.art == SkriptDialoge::Frage::Meldung) m << g.text;
        return m;
    }
    QStringList Beiseite(const QString& anfang) const {
        return QDir(ordner.path()).entryList({anfang + "_beschädigt_*"}, QDir::Files);
    }
    QStringList Zeilen(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }

    std::unique_ptr<frmKoch> fenster;
};

}  // namespace

// Too big, no header, binary junk: kept aside whole, a new log with header
// and this run's line beside it, and said. An empty file just gets its
// header.
TEST_F(StatistikAnhaengen, BeschaedigteStatistikWirdBeiseitegelegt) {
    struct Fall {
        const char* name;
        std::function<void(const QString&)> anlegen;
        const char* mangel;  // "" when nothing is to be said
    } faelle[] = {
        {"200 MB", [](const QString& p) { ASSERT_TRUE(test::SonderdateiAnlegen(p, test::Sonderart::Riesig, qint64{200} << 20)); },
         "größer als 16 MB"},
        {"ohne Kopf", [](const QString& p) { ASSERT_TRUE(TextdateiSchreiben(p, {"eine Zeile|"})); }, "Kopfzeilen fehlen"},
        {"Binärmüll", [](const QString& p) { ASSERT_TRUE(DateiSchreiben(p, QByteArray("\x00\xff\xfe garbage", 12))); },
         "Kopfzeilen fehlen"},
        {"leer", [](const QString& p) { ASSERT_TRUE(DateiSchreiben(p, QByteArray())); }, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QDir(ordner.path()).removeRecursively();
        QDir().mkpath(ordner.path());
        dialoge->gefragt.clear();
        fall.anlegen(Pfad("Statistik_Koch.txt"));
        const qint64 vorher = QFileInfo(Pfad("Statistik_Koch.txt")).size();
        Lauf();
        const QStringList zeilen = Zeilen("Statistik_Koch.txt");
        ASSERT_EQ(zeilen.size(), 4) << zeilen.join("\n").toStdString();
        EXPECT_EQ(zeilen.mid(0, 3), StatistikKopf());
        const QStringList beiseite = Beiseite("Statistik_Koch");
        if (*fall.mangel) {
            ASSERT_EQ(beiseite.size(), 1);
            EXPECT_EQ(QFileInfo(Pfad(beiseite[0])).size(), vorher);
            const QStringList m = Meldungen();
            ASSERT_EQ(m.size(), 1) << m.join("\n").toStdString();
            EXPECT_TRUE(m[0].contains("Statistik_Koch.txt") && m[0].contains(fall.mangel) &&
                        m[0].contains(beiseite[0]))
                << m[0].toStdString();
        } else {
            EXPECT_TRUE(beiseite.isEmpty());
            EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join("\n").toStdString();
        }
        fenster.reset();
    }
}

// A FIFO or a link to a device at the log's name: said with its reason,
// left as it is, nothing appended, no hang.
TEST_F(StatistikAnhaengen, UnlesbareStatistikWirdGenannt) {
    for (const auto art : {test::Sonderart::Fifo, test::Sonderart::Geraet}) {
        SCOPED_TRACE(test::SonderName(art));
        QDir(ordner.path()).removeRecursively();
        QDir().mkpath(ordner.path());
        dialoge->gefragt.clear();
        ASSERT_TRUE(test::SonderdateiAnlegen(Pfad("Statistik_Koch.txt"), art));
        Lauf();
        const QStringList m = Meldungen();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_TRUE(m[0].contains("Statistik_Koch.txt") && m[0].contains("keine gewöhnliche Datei") &&
                    m[0].contains("nicht in die Statistik eingetragen"))
            << m.join("\n").toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(Pfad("Statistik_Koch.txt")).constData(), &st), 0);
        EXPECT_EQ(art == test::Sonderart::Fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        EXPECT_TRUE(Beiseite("Statistik_Koch").isEmpty());
        fenster.reset();
    }
}

// Run as root (as CI does), a link another user put in place is not
// appended through: its target stays as it was, and the learner is told.
TEST_F(StatistikAnhaengen, FremdeVerknuepfungWirdNichtVerfolgt) {
    if (::geteuid() != 0) GTEST_SKIP() << "eine Verknüpfung eines anderen Benutzers anlegen braucht root";
    QTemporaryDir draussen;
    const QString ziel = draussen.filePath("fremd.txt");
    ASSERT_TRUE(TextdateiSchreiben(ziel, StatistikKopf()));
    const QByteArray vorher = DateiInhalt(ziel).value_or(QByteArray());
    const QByteArray link = QFile::encodeName(Pfad("Statistik_Koch.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(ziel).constData(), link.constData()), 0);
    ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
    Lauf();
    EXPECT_EQ(DateiInhalt(ziel).value_or(QByteArray()), vorher);
    const QStringList m = Meldungen();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.join("\n").contains("Verknüpfung eines anderen Benutzers")) << m.join("\n").toStdString();
}

// The record of the last runs: damaged → kept aside, named, begun anew;
// a FIFO → named and left; never written over unseen.
TEST_F(StatistikAnhaengen, LetzteLaeufeNieStillUeberschrieben) {
    const QString name = LetzteDateiZu(kZeichenKoch);
    struct Fall {
        const char* name;
        std::function<void(const QString&)> anlegen;
        const char* text;
        bool beiseite;
    } faelle[] = {
        {"Müll", [](const QString& p) { ASSERT_TRUE(TextdateiSchreiben(p, {"kein Kopf", "K x y"})); }, "Zeile 1", true},
        {"kein UTF-8", [](const QString& p) { ASSERT_TRUE(DateiSchreiben(p, QByteArray("\xff\xfe\x00", 3))); },
         "keine UTF-8-Datei", true},
        {"zu groß", [](const QString& p) { ASSERT_TRUE(test::SonderdateiAnlegen(p, test::Sonderart::Riesig, qint64{2} << 20)); },
         "größer als 1 MB", true},
        {"FIFO", [](const QString& p) { ASSERT_TRUE(test::SonderdateiAnlegen(p, test::Sonderart::Fifo)); },
         "keine gewöhnliche Datei", false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QDir(ordner.path()).removeRecursively();
        QDir().mkpath(ordner.path());
        dialoge->gefragt.clear();
        fall.anlegen(Pfad(name));
        const qint64 vorher = QFileInfo(Pfad(name)).size();
        Lauf();
        const QStringList m = Meldungen();
        ASSERT_EQ(m.size(), 1) << m.join("\n").toStdString();
        EXPECT_TRUE(m[0].contains(name) && m[0].contains(fall.text)) << m[0].toStdString();
        const QStringList beiseite = Beiseite(name.chopped(4));
        if (fall.beiseite) {
            ASSERT_EQ(beiseite.size(), 1);
            EXPECT_EQ(QFileInfo(Pfad(beiseite[0])).size(), vorher);
            EXPECT_EQ(LetzteLaeufeLesen(kZeichenKoch).stand, LetzteLaeufeDatei::Stand::Gut);
        } else {
            EXPECT_TRUE(beiseite.isEmpty());
            EXPECT_TRUE(QFileInfo(Pfad(name)).isSymLink() || !QFileInfo(Pfad(name)).isFile());
        }
        // The run itself was counted.
        EXPECT_EQ(Zeilen("Statistik_Koch.txt").size(), 4);
        fenster.reset();
    }
}

namespace {
long KeinPlatz(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}
}  // namespace

// The per-character file that cannot be written says why.
TEST_F(StatistikAnhaengen, ZeichenstatistikNenntDenGrund) {
    Zeichenstatistik lauf;
    lauf.Antwort(U'K', U'K');
    SchreibfunktionSetzen(KeinPlatz);
    const bool gut = ZeichenstatistikErgaenzen(nullptr, kZeichenKoch, lauf);
    SchreibfunktionSetzen(nullptr);
    EXPECT_FALSE(gut);
    const QStringList m = Meldungen();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains("Zeichen_Koch.csv") && m[0].contains("konnte nicht geschrieben werden") &&
                m[0].contains("Der Datenträger ist voll."))
        << m[0].toStdString();
}
