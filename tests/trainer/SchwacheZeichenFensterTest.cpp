// "Schwache Zeichen üben" in the Koch trainer, by real clicks on the window
// with a per-character file in the program folder.
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "trainer/SchwacheZeichenWahl.h"
#include "uebung/Zeichenstatistik.h"
#include "koch/frmKoch.h"

using namespace tastolin;

namespace {

class SchwachKoch : public test::KochUmgebung {
protected:
    void SetUp() override {
        KochUmgebung::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    frmKoch& Neu() {
        fenster = std::make_unique<frmKoch>();
        fenster->show();
        return *fenster;
    }
    // K went wrong half the time (taken for R), M never, U now and then.
    void ZeichendateiAnlegen() {
        Zeichenstatistik s;
        for (int i = 0; i < 20; ++i) s.Antwort(U'K', i < 10 ? U'R' : U'K');
        for (int i = 0; i < 20; ++i) s.Antwort(U'M', U'M');
        for (int i = 0; i < 20; ++i) s.Antwort(U'U', i < 3 ? U'V' : U'U');
        ASSERT_TRUE(TextdateiSchreiben(Pfad("Zeichen_Koch.csv"), s.CsvZeilen()));
    }
    static std::map<QChar, int> Zaehlen(const QString& text) {
        std::map<QChar, int> n;
        for (QChar c : text) ++n[c];
        return n;
    }
    // The line shows once the window has handled the click.
    static void Abwarten() { QApplication::processEvents(); }

    std::unique_ptr<frmKoch> fenster;
};

}  // namespace

TEST_F(SchwachKoch, GezogenWirdNachDenFehlern) {
    ZeichendateiAnlegen();
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    f.cbAG->setEditText("40");
    QLabel* zeile = f.schwach->lblSchwach;
    EXPECT_FALSE(zeile->isVisible());

    QTest::mouseClick(f.schwach->cbSchwach, Qt::LeftButton);
    ASSERT_TRUE(f.schwach->cbSchwach->isChecked());
    Abwarten();
    ASSERT_TRUE(zeile->isVisible());
    EXPECT_EQ(zeile->text(), "Öfter geübt: K (10 von 20 falsch, oft als R getippt).");
    EXPECT_TRUE(zeile->toolTip().contains("M: 0 von 20 falsch")) << zeile->toolTip().toStdString();
    EXPECT_TRUE(zeile->toolTip().contains("U: 3 von 20 falsch, oft als V getippt")) << zeile->toolTip().toStdString();
    EXPECT_EQ(TextdateiLesen(Pfad("Lernhilfen.ini")).value_or(QStringList{}), QStringList{"SchwacheZeichenKoch=1"});

    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_EQ(f.Uebungstext.size(), 200);
    const auto n = Zaehlen(f.Uebungstext);
    for (const auto& [c, anzahl] : n) EXPECT_TRUE(QStringLiteral("KMU").contains(c)) << QString(c).toStdString();
    EXPECT_GE(n.at('K'), 3 * n.at('M')) << f.Uebungstext.toStdString();
    EXPECT_GT(n.at('K'), n.at('U'));

    // Another lesson: the line follows.
    AuswahlSetzen(f.cbKoch, "L01: KM");
    Abwarten();
    EXPECT_EQ(zeile->text(), "Öfter geübt: K (10 von 20 falsch, oft als R getippt).");
    // Off: the line goes, the draw is even again, and the choice is kept.
    QTest::mouseClick(f.schwach->cbSchwach, Qt::LeftButton);
    EXPECT_FALSE(zeile->isVisible());
    EXPECT_EQ(TextdateiLesen(Pfad("Lernhilfen.ini")).value_or(QStringList{}), QStringList{"SchwacheZeichenKoch=0"});
}

// Without a per-character file the window says so and draws as always;
// the file grows from runs with a typed copy, and the line follows it.
TEST_F(SchwachKoch, OhneZeichendateiWieSonst) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("4");
    ZufallSaeen(77);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    const QString gleichmaessig = f.Uebungstext;

    QTest::mouseClick(f.schwach->cbSchwach, Qt::LeftButton);
    Abwarten();
    EXPECT_EQ(f.schwach->lblSchwach->text(),
              "Noch keine Zeichenstatistik für diese Zeichen: gezogen wird wie sonst, jedes Zeichen gleich oft. "
              "Sie entsteht aus den Läufen mit „Mitschrift tippen“.");
    ZufallSaeen(77);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_EQ(f.Uebungstext, gleichmaessig);

    // A run copied with every K taken for M.
    QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
    ASSERT_TRUE(f.mitschrift->cbMitschrift->isChecked());
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    const int k = static_cast<int>(f.Uebungstext.count('K'));
    ASSERT_GE(k, 2) << f.Uebungstext.toStdString();
    QString mitschrift = f.Gruppentext;
    mitschrift.replace('K', 'M');
    QTest::keyClicks(f.mitschrift->txtMitschrift, mitschrift);
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
    EXPECT_EQ(TextdateiLesen(Pfad("Zeichen_Koch_zuletzt.txt")).value_or(QStringList{}).value(1),
              QStringLiteral("K %1 %1/%1").arg(k));
    Abwarten();
    EXPECT_EQ(f.schwach->lblSchwach->text(),
              QStringLiteral("Öfter geübt: K (%1 von %1 falsch, oft als M getippt); M kommt als Partner mit; "
                             "nebeneinander: K/M.")
                  .arg(k));
}

// The choice outlives the window; the box is reached with Tab after the
// other options.
TEST_F(SchwachKoch, WahlBleibtUndIstErreichbar) {
    ZeichendateiAnlegen();
    {
        frmKoch& f = Neu();
        QTest::mouseClick(f.schwach->cbSchwach, Qt::LeftButton);
        EXPECT_EQ(f.mitschrift->cbMitschrift->nextInFocusChain(), f.schwach->cbSchwach);
        f.close();
    }
    fenster.reset();
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    EXPECT_TRUE(f.schwach->cbSchwach->isChecked());
    Abwarten();
    EXPECT_TRUE(f.schwach->lblSchwach->isVisible());
    const QString zeile = f.schwach->lblSchwach->text();
    EXPECT_TRUE(zeile.startsWith("Öfter geübt: K")) << zeile.toStdString();
}
