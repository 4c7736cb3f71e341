/*
 * Opens the statistics viewer frmSKoch on a fixture log and a per-character CSV written into the
 * temporary program folder. It checks the three tabs, the series and bars derived from that data,
 * PNG export through scripted save dialogs, and a damaged per-character file. Oeffnen writes both
 * files and opens the viewer through StatistikZeigen. Kategorien and Balken read the first
 * horizontal axis and the first bar set out of a chart view, so the tests compare plain lists.
 */
#include <QApplication>
#include <QFile>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "common/Dateien.h"
#include "koch/Statistik.h"
#include "koch/Statistikdiagramme.h"
#include "koch/Zeichenstatistik.h"

using namespace tastolin;

namespace {

// Five runs on two days, one without an error count, one without a speed,
// and two damaged lines between them.
const QStringList kLog = {
    " 05.12.2026| 11:22:12|   00:02:30|     50|       2,50|     50|       20|     3|  6,0|    L05|",
    " 05.12.2026| 11:40:00|   00:05:00|    100|       2,50|     50|       22|     1|  2,0|    L05|",
    "hier hat jemand von Hand geschrieben",
    " 06.12.2026| 09:00:00|   00:08:00|    150|       3,00|     50|       25|  n.a.| n.a.|    L05|",
    " 06.12.2026| 09:10:00|   00:08:30|    200|       0,50|     50|         |     5| 10,0|    L06|",
    " 07.13.2026| 09:10:00|   00:08:30|    200|       0,50|     50|       30|     5| 10,0|    L06|",
    " 06.12.2026| 09:20:00|   00:11:00|    250|       2,50|     50|       24|     0|  0,0|    L06|",
};

// CRLF lines in the order of the header. Percent right is Richtig over Gesendet: K 18/20 = 90, M
// 10/20 = 50, U 9/10 = 90, R 4/4 = 100. "R:3 T:5" lists the characters M was taken for, each with
// its count.
const char* const kZeichen =
    "Zeichen,Gesendet,Richtig,Ausgelassen,Verwechselt mit,Antwortzeit ms,Antworten\r\n"
    "K,20,18,0,R:2,0,0\r\n"
    "M,20,10,2,R:3 T:5,0,0\r\n"
    "U,10,9,1,,0,0\r\n"
    "R,4,4,0,,0,0\r\n";

class Diagrammfenster : public test::KochUmgebung {
protected:
    void TearDown() override {
        // Any viewer still open is closed, and the deletions that closing posts are run at once,
        // before the base TearDown restores the sound and dialog services.
        if (auto* s = Fensterverzeichnis::Offen<frmSKoch>()) s->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KochUmgebung::TearDown();
    }
    frmSKoch* Oeffnen() {
        EXPECT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + kLog));
        QFile f(Pfad("Zeichen_Koch.csv"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kZeichen);
        f.close();
        return StatistikZeigen<frmSKoch>(nullptr, KochStatistik());
    }
    static QStringList Kategorien(QChartView* v) {
        // value(0) yields null when the chart has no horizontal axis; qobject_cast then gives null
        // and the result is an empty list.
        auto* achse = qobject_cast<QBarCategoryAxis*>(v->chart()->axes(Qt::Horizontal).value(0));
        return achse ? achse->categories() : QStringList{};
    }
    static QList<qreal> Balken(QChartView* v) {
        auto* reihe = qobject_cast<QBarSeries*>(v->chart()->series().value(0));
        QList<qreal> r;
        // No bar series, or one without sets, reads as an empty list.
        if (!reihe || reihe->barSets().isEmpty()) return r;
        for (int i = 0; i < reihe->barSets()[0]->count(); ++i) r << reihe->barSets()[0]->at(i);
        return r;
    }
};

}  // namespace

TEST_F(Diagrammfenster, ReiterAusDerFixtur) {
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->reiter->count(), 3);
    EXPECT_EQ(test::Ohne(s->reiter->tabText(0)), "Tabelle");
    EXPECT_EQ(test::Ohne(s->reiter->tabText(1)), "Verlauf");
    EXPECT_EQ(test::Ohne(s->reiter->tabText(2)), "Zeichen");

    // Verlauf: damaged lines skipped; a missing speed or count leaves out
    // only that point.
    const auto reihen = s->diagramme->verlauf->oben->chart()->series();
    // Two line series in the upper Verlauf chart: effective speed first, percent fulfilled second.
    ASSERT_EQ(reihen.size(), 2);
    auto* tempo = qobject_cast<QLineSeries*>(reihen[0]);
    auto* erfuellt = qobject_cast<QLineSeries*>(reihen[1]);
    ASSERT_TRUE(tempo && erfuellt);
    EXPECT_EQ(tempo->name(), "eff. Tempo (Z/min)");
    EXPECT_EQ(erfuellt->name(), "Erfüllt %");
    // Of seven log lines, the hand-written one and the one with month 13 are dropped, which leaves
    // five runs. The run with an empty speed column drops only its speed point, so four remain:
    // 20, 22, 25, 24.
    ASSERT_EQ(tempo->count(), 4);
    EXPECT_EQ(tempo->at(0).y(), 20);
    EXPECT_EQ(tempo->at(3).y(), 24);
    ASSERT_EQ(erfuellt->count(), 4);
    // Percent fulfilled is 100 minus the error percent: 6,0 gives 94 and 2,0 gives 98. The n.a.
    // run is left out, so the third point is the 10,0 run: 90.
    EXPECT_EQ(erfuellt->at(0).y(), 94);
    EXPECT_EQ(erfuellt->at(2).y(), 90);
    EXPECT_LT(tempo->at(0).x(), tempo->at(1).x());

    // One bar per day, dated with a two-digit year, summing the fifth column of every run that
    // day. That includes the runs without speed or count: 2,50 + 2,50 = 5.0 and 3,00 + 0,50 + 2,50
    // = 6.0.
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), (QStringList{"05.12.26", "06.12.26"}));
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten), (QList<qreal>{5.0, 6.0}));

    // Zeichen: worst first (on a tie the more often sent), then the most
    // frequent confusions.
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->oben), (QStringList{"M", "K", "U", "R"}));
    EXPECT_EQ(Balken(s->diagramme->zeichen->oben), (QList<qreal>{50.0, 90.0, 90.0, 100.0}));
    // Confusion pairs from the CSV, sorted by count descending: M→T 5, M→R 3, K→R 2.
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->unten), (QStringList{"M→T", "M→R", "K→R"}));
    EXPECT_EQ(Balken(s->diagramme->zeichen->unten), (QList<qreal>{5.0, 3.0, 2.0}));
    EXPECT_TRUE(dialoge->gefragt.empty());
}

// Edits saved from the table show in the charts at once.
TEST_F(Diagrammfenster, GespeicherteAenderungenImVerlauf) {
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    // Only the first log line is kept and saved, so the Verlauf chart is rebuilt from it: one day,
    // bar 2.5.
    s->txtStatistik->setPlainText(kLog[0]);
    s->btSpeichern_Click();
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), QStringList{"05.12.26"});
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten), QList<qreal>{2.5});
}

TEST_F(Diagrammfenster, AlsPngSpeichern) {
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    s->show();
    s->reiter->setCurrentIndex(1);
    QApplication::processEvents();
    // Each queued answer serves one save dialog in turn; this path is written as a PNG, and the
    // file's leading bytes are checked.
    dialoge->dateien = {Pfad("Verlauf.png")};
    QTest::mouseClick(s->diagramme->verlauf->btBild, Qt::LeftButton);
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Speichern);
    EXPECT_EQ(dialoge->gefragt[0].text, "Verlauf.png");
    QFile f(Pfad("Verlauf.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\x89PNG"));

    // Cancel writes nothing; an unwritable place is said.
    dialoge->dateien = {std::nullopt, Pfad("fehlt/Zeichen.png")};
    s->reiter->setCurrentIndex(2);
    QApplication::processEvents();
    QTest::mouseClick(s->diagramme->zeichen->btBild, Qt::LeftButton);
    QTest::mouseClick(s->diagramme->zeichen->btBild, Qt::LeftButton);
    ASSERT_EQ(dialoge->gefragt.size(), 4u);
    EXPECT_EQ(dialoge->gefragt[3].art, SkriptDialoge::Frage::Meldung);
    EXPECT_TRUE(dialoge->gefragt[3].text.contains("konnte nicht gespeichert werden"));
}

// A damaged per-character file is reported and set aside; the viewer still
// opens with its log.
TEST_F(Diagrammfenster, BeschaedigteZeichendatei) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + kLog));
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Zeichen_Koch.csv"), {"Unsinn"}));
    // The CSV holds a single line that is not a valid file; the viewer must still open.
    frmSKoch* s = StatistikZeigen<frmSKoch>(nullptr, KochStatistik());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("ist beschädigt"));
    // The damaged file no longer sits under its own name, and the Zeichen chart is empty while the
    // Verlauf bars still come from the log.
    EXPECT_FALSE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
    EXPECT_TRUE(Kategorien(s->diagramme->zeichen->oben).isEmpty());
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten).size(), 2);
}

TEST(Zeichendateiname, NebenDemProtokoll) {
    // As the two cases show, the per-character name keeps the part after "Statistik_" and trades
    // ".txt" for ".csv".
    EXPECT_EQ(ZeichendateiZu("Statistik_Koch.txt"), "Zeichen_Koch.csv");
    EXPECT_EQ(ZeichendateiZu("Statistik_KochB.txt"), "Zeichen_KochB.csv");
}
