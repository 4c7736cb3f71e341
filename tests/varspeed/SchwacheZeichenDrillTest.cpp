// "Schwache Zeichen üben" in the single-character drill, by real clicks
// with a per-character file in the program folder.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "trainer/SchwacheZeichenWahl.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;

namespace {

class SchwachDrill : public test::KochUmgebung {
protected:
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    std::unique_ptr<frmVarSpeed> fenster;
};

}  // namespace

TEST_F(SchwachDrill, GibtDieSchwachenZeichenOefter) {
    // M went wrong half the time, K never.
    Zeichenstatistik s;
    for (int i = 0; i < 30; ++i) s.Antwort(U'K', U'K');
    for (int i = 0; i < 30; ++i) s.Antwort(U'M', i < 15 ? U'N' : U'M');
    ASSERT_TRUE(TextdateiSchreiben(Pfad(kZeichenEinzelzeichen), s.CsvZeilen()));

    fenster = std::make_unique<frmVarSpeed>();
    frmVarSpeed& f = *fenster;
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.regler->hsbSpeed->setValue(60);
    f.cbZpmConst->setChecked(true);
    QTest::mouseClick(f.schwach->cbSchwach, Qt::LeftButton);
    ASSERT_TRUE(f.schwach->cbSchwach->isChecked());
    QApplication::processEvents();
    EXPECT_EQ(f.schwach->lblSchwach->text(), "Öfter geübt: M (15 von 30 falsch, oft als N getippt).");

    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    ASSERT_TRUE(f.Uebt());
    f.Timer1->stop();
    for (int i = 0; i < 300; ++i) {
        // Every answer right: K and M alike from now on.
        const QString gegeben = f.txtAusgabe->text().toLower();
        if (!gegeben.isEmpty()) QTest::keyClick(f.txtHoertext, gegeben.at(0).toLatin1());
        f.Timer1_Timer();
    }
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    ASSERT_FALSE(f.Uebt());
    const QString gegeben = QString(f.GegebeneZeichen()).remove(' ');
    ASSERT_EQ(gegeben.size(), 300);
    EXPECT_EQ(gegeben.count('K') + gegeben.count('M'), 300);
    EXPECT_GE(gegeben.count('M'), 3 * gegeben.count('K')) << gegeben.toStdString();

    // The drill's answers went into the file; its recent runs now weigh
    // three times, and M (all right lately) is no longer picked.
    QApplication::processEvents();
    const auto neu = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(neu.has_value());
    // The last character given was never judged.
    EXPECT_EQ(neu->zeichen.at(U'M').gesendet, 30 + gegeben.left(299).count('M'));
    EXPECT_TRUE(f.schwach->lblSchwach->text().startsWith("Kein Zeichen fällt auf"))
        << f.schwach->lblSchwach->text().toStdString();
    const QString einzelheiten = f.schwach->lblSchwach->toolTip();
    EXPECT_TRUE(einzelheiten.contains("zuletzt 0 von")) << einzelheiten.toStdString();
}
