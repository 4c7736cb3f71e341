// The drill tells each answer right or wrong, and its result at the end, to
// a screen reader.
#include <QTest>
#include <gtest/gtest.h>

#include "Ansagehoerer.h"
#include "KochUmgebung.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;

namespace {

class DrillAnsage : public test::KochUmgebung {
protected:
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    std::unique_ptr<frmVarSpeed> fenster;
};

}  // namespace

TEST_F(DrillAnsage, RichtigFalschUndErgebnis) {
    fenster = std::make_unique<frmVarSpeed>();
    frmVarSpeed& f = *fenster;
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.regler->hsbSpeed->setValue(60);
    f.regler->hsbSPps->setValue(1);
    test::Ansagehoerer hoerer;
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    ASSERT_TRUE(f.Uebt());
    f.Timer1->stop();  // the test gives the ticks
    f.Timer1_Timer();

    // Right, wrong, then no answer; typed into the answer box.
    QStringList gegeben;
    const auto antworten = [&](const QString& was) {
        const QString z = f.txtAusgabe->text();
        gegeben << z;
        const QString getippt = was == "richtig" ? z : was == "falsch" ? (z == "K" ? "M" : "K") : QString();
        if (!getippt.isEmpty()) QTest::keyClick(f.txtHoertext, getippt.toLower().at(0).toLatin1());
        uhrMs += 20000;
        f.Timer1_Timer();
        return getippt;
    };
    antworten("richtig");
    // The details of an answer hold the running score.
    EXPECT_EQ(hoerer.LetzteEinzelheiten(), "1 von 1 Zeichen richtig, 100 %");
    const QString falsch = antworten("falsch");
    antworten("nichts");
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    ASSERT_FALSE(f.Uebt());

    const QStringList erwartet = {
        "Richtig: " + gegeben[0],
        // 61 back to 60: the drill says when its speed reaches a step of five.
        "Falsch: " + gegeben[1] + ", getippt " + falsch + ". Tempo auf 60 Zpm gesenkt",
        "Falsch: " + gegeben[2] + ", keine Antwort",
        "Übung beendet: 1 von 3 Zeichen richtig, 33,3 %, effektives Tempo " + f.lblZpM->text() + " Z/min.",
    };
    EXPECT_EQ(hoerer.Ansagen(), erwartet);
    EXPECT_EQ(f.lblAnsage->text(), erwartet.last());
}
