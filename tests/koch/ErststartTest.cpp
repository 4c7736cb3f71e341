// A first start from an empty program folder: the main window points to
// the Koch course until it has been begun, by real clicks.
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "koch/frmKoch.h"
#include "main/frmMain.h"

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
