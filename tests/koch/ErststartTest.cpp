// A first start from an empty program folder: the main window points to
// the Koch course until it has been begun, by real clicks.
#include <QApplication>
#include <QFileInfo>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "koch/frmKoch.h"
#include "main/frmMain.h"
#include "uebung/Statistikauswertung.h"

using namespace tastolin;

namespace {

class Erststart : public test::KochUmgebung {
protected:
    void SetUp() override {
        KochUmgebung::SetUp();
        FensterOeffnerSetzen(QStringLiteral("frmKoch"), [] { Fensterverzeichnis::Zeigen<frmKoch>(); });
    }
    void TearDown() override {
        Fensterverzeichnis::AlleSchliessen();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        haupt.reset();
        FensterOeffnerSetzen(QStringLiteral("frmKoch"), {});
        KochUmgebung::TearDown();
    }
    frmMain& Hauptfenster() {
        haupt = std::make_unique<frmMain>();
        haupt->show();
        return *haupt;
    }
    // The learner goes back to the main window.
    static void Zurueck(frmMain& m) {
        m.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    }
    static void Schliessen(QWidget* w) {
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<frmMain> haupt;
};

}  // namespace

TEST_F(Erststart, HauptfensterZeigtZumKurs) {
    frmMain& m = Hauptfenster();
    ASSERT_TRUE(m.kursHinweis->isVisible());
    // The main window keeps its start: the pair game at 100 Zpm.
    EXPECT_EQ(m.AktuelleAnsicht(), frmMain::Ansicht::Uebung);
    EXPECT_EQ(m.hsbSpeed->value(), 100);

    // One click opens the Koch trainer with its offer; closed without
    // taking it, the hint stays and no file has been written for it.
    QTest::mouseClick(m.btKursHinweis, Qt::LeftButton);
    frmKoch* k = Fensterverzeichnis::Offen<frmKoch>();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    EXPECT_TRUE(k->kursAngebot->isVisible());
    Schliessen(k);
    Zurueck(m);
    EXPECT_TRUE(m.kursHinweis->isVisible());
    EXPECT_FALSE(QFileInfo::exists(Pfad("Lernhilfen.ini")));

    // Taken: the trainer begins L01, and the main window no longer points
    // to the course, now or at the next start.
    QTest::mouseClick(m.btKursHinweis, Qt::LeftButton);
    k = Fensterverzeichnis::Offen<frmKoch>();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    QTest::mouseClick(k->btKurs, Qt::LeftButton);
    EXPECT_EQ(k->cbKoch->currentText(), "L01: KM");
    EXPECT_TRUE(k->mitschrift->cbMitschrift->isChecked());
    EXPECT_TRUE(k->cbUZaktiv->isChecked());
    Zurueck(m);
    EXPECT_FALSE(m.kursHinweis->isVisible());
    Schliessen(k);
    haupt.reset();
    EXPECT_FALSE(Hauptfenster().kursHinweis->isVisible());
}

// A folder with logged Koch runs has begun the course long ago.
TEST_F(Erststart, GeloggteLaeufeZaehlenAlsBegonnen) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), {"   Datum   |"}));
    EXPECT_FALSE(Hauptfenster().kursHinweis->isVisible());
}

namespace {

// Inside the part of the scroll area the window shows now.
bool ImBlick(QWidget* fenster, QWidget* w) {
    // As the learner sees it: once the layout has settled.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    auto* flaeche = fenster->findChild<QScrollArea*>();
    if (!flaeche || !w->isVisible()) return false;
    QWidget* sicht = flaeche->viewport();
    const QRect r(w->mapTo(sicht, QPoint(0, 0)), w->size());
    return sicht->rect().contains(r);
}

// The copy as a learner types it: one character wrong in the second group.
QString MitEinemFehler(const QString& gruppen) {
    QString t = gruppen;
    t[7] = t[7] == QChar('K') ? QChar('M') : QChar('K');
    return t;
}

}  // namespace

// A new learner from an empty folder, by clicks and keys only: the course
// is begun from the main window, L01's characters are introduced once, each
// run lasts two minutes and counts, the line under the result says so, and
// three runs at 90 % or more bring "Bereit für L02" into view beside the
// result. After a restart the main window offers to go on.
TEST_F(Erststart, NeuerLernenderBisBereitFuerL02) {
    frmMain& m = Hauptfenster();
    QTest::mouseClick(m.btKursHinweis, Qt::LeftButton);
    frmKoch* k = Fensterverzeichnis::Offen<frmKoch>();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    k->resize(994, 752);
    QTest::mouseClick(k->btKurs, Qt::LeftButton);
    ASSERT_EQ(k->cbKoch->currentText(), "L01: KM");
    EXPECT_TRUE(k->lblKurs->isVisible());
    EXPECT_EQ(k->lblKurs->text(), "Lektion 1 von 40: K M – neu: K und M");
    EXPECT_EQ(k->cbDauer->currentText(), "2 Minuten");
    // The rule is on view before the first run.
    EXPECT_EQ(k->lblZaehlt->text(),
              "Ein Lauf zählt ab 2 Minuten; 3 Läufe nacheinander mit mindestens 90 % führen zu L02.");
    EXPECT_TRUE(k->lblZaehlt->isVisible());

    const QString zeilen[] = {"Zählt für L02: 1 von 3 Läufen mit mindestens 90 %",
                              "Zählt für L02: 2 von 3 Läufen mit mindestens 90 %",
                              "Zählt für L02: 3 von 3 Läufen mit mindestens 90 % – Bereit für L02"};
    for (int lauf = 0; lauf < 3; ++lauf) {
        SCOPED_TRACE(lauf);
        klang->bilder.clear();
        QTest::mouseClick(k->cbAusgabe, Qt::LeftButton);
        // The run's own text: each character an image and the gaps between.
        const auto eigene = 2 * static_cast<std::size_t>(k->Ausgabetext.size()) - 1;
        if (lauf == 0) EXPECT_GT(klang->bilder.size(), eigene + 20);  // K and M, ten times each, first
        else EXPECT_EQ(klang->bilder.size(), eigene);                 // once only
        ASSERT_TRUE(k->mitschrift->Offen());
        QTest::keyClicks(k->mitschrift->txtMitschrift, MitEinemFehler(k->Gruppentext).toLower());
        QTest::keyClick(k->mitschrift->txtMitschrift, Qt::Key_Return);
        EXPECT_EQ(k->lblFehler->text(), "1");
        EXPECT_EQ(k->lblZaehlt->text(), zeilen[lauf]);
        EXPECT_EQ(k->lblBereit->text(), lauf < 2 ? "" : "Bereit für L02");
        // Result and progress in view at once, without scrolling.
        for (QWidget* w : std::initializer_list<QWidget*>{k->lblFehler, k->lblProz, k->lblZaehlt, k->lblAnsage})
            EXPECT_TRUE(ImBlick(k, w)) << w->objectName().toStdString();
    }
    EXPECT_TRUE(ImBlick(k, k->lblBereit));
    EXPECT_TRUE(dialoge->gefragt.empty());
    // Two minutes each, as logged.
    const auto eintraege = StatistikEndeLesen(Pfad("Statistik_Koch.txt"));
    ASSERT_EQ(eintraege.size(), 3u);
    for (const auto& e : eintraege) {
        EXPECT_GE(e.minuten, 2.0);
        EXPECT_LT(e.minuten, 2.5);
        EXPECT_EQ(e.lektion, "L01");
    }

    // A restart: the main window offers to go on with the course.
    Schliessen(k);
    haupt.reset();
    frmMain& neu = Hauptfenster();
    ASSERT_TRUE(neu.kursHinweis->isVisible());
    EXPECT_EQ(test::Ohne(neu.btKursHinweis->text()), "Kurs fortsetzen (L01)");
    QTest::mouseClick(neu.btKursHinweis, Qt::LeftButton);
    k = Fensterverzeichnis::Offen<frmKoch>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->cbKoch->currentText(), "L01: KM");
    EXPECT_EQ(k->lblBereit->text(), "Bereit für L02");
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));

    // On to L02 by key: U is new and is played before the first run.
    QTest::keyClick(k->cbKoch, Qt::Key_Down);
    ASSERT_EQ(k->cbKoch->currentText(), "L02: KMU");
    EXPECT_EQ(k->lblKurs->text(), "Lektion 2 von 40: K M U – neu: U");
    EXPECT_EQ(k->cbDauer->currentText(), "2 Minuten");
    klang->bilder.clear();
    QTest::mouseClick(k->cbAusgabe, Qt::LeftButton);
    EXPECT_GE(klang->bilder.size(), 2 * static_cast<std::size_t>(k->Ausgabetext.size()) - 1 + 10);
    QTest::keyClicks(k->mitschrift->txtMitschrift, k->Gruppentext);
    QTest::keyClick(k->mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_EQ(k->lblZaehlt->text(), "Zählt für L03: 1 von 3 Läufen mit mindestens 90 %");
}
