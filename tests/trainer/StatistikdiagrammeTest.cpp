/*
 * Drives the statistics viewer and its chart helpers through a scripted fixture. Each TEST_F
 * writes a log and a per-character CSV into the fixture's folder, opens the viewer with
 * StatistikZeigen, and reads the resulting series, axes and tables back through the Kategorien,
 * Balken, Spalten and Reihe helpers. Dialogs are answered from the fixture's dialoge script, and
 * the questions asked land in dialoge->gefragt, which the tests count to check which prompts
 * appeared. The plain TESTs call MinutenNachZeitraum, Verlaufspunkte and ZeichendateiZu directly,
 * without a window.
 */
#include <QApplication>
#include <QFile>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QDateTimeAxis>
#include <QComboBox>
#include <QTest>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>
#include <iostream>

#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "trainer/Statistik.h"
#include "trainer/Statistikdiagramme.h"
#include "uebung/Zeichenstatistik.h"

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

// Per-character CSV with CRLF lines holding sent, correct and omitted counts and confusions as
// target:count pairs. The right shares are K 18/20 = 90 %, M 10/20 = 50 %, U 9/10 = 90 % and R 4/4
// = 100 %, which fixes the order the tests expect.
const char* const kZeichen =
    "Zeichen,Gesendet,Richtig,Ausgelassen,Verwechselt mit,Antwortzeit ms,Antworten\r\n"
    "K,20,18,0,R:2,0,0\r\n"
    "M,20,10,2,R:3 T:5,0,0\r\n"
    "U,10,9,1,,0,0\r\n"
    "R,4,4,0,,0,0\r\n";

// Fixture for the viewer tests; Oeffnen and the helpers below are shared with Verlaufsfenster.
class Diagrammfenster : public test::KochUmgebung {
protected:
    // Close the viewer first, then run deferred deletions so that a window queued for deletion by
    // close is gone before KochUmgebung::TearDown runs.
    void TearDown() override {
        if (auto* s = Fensterverzeichnis::Offen<frmSKoch>()) s->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KochUmgebung::TearDown();
    }
    // Writes the header plus kLog as the log and kZeichen as the CSV, then opens the viewer; it
    // uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value.
    frmSKoch* Oeffnen() {
        EXPECT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + kLog));
        QFile f(Pfad("Zeichen_Koch.csv"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kZeichen);
        f.close();
        return StatistikZeigen<frmSKoch>(nullptr, KochStatistik());
    }
    // Labels of the first horizontal axis, or an empty list when that axis is missing or is not a
    // category axis, so a chart without data compares equal to an empty list.
    static QStringList Kategorien(QChartView* v) {
        auto* achse = qobject_cast<QBarCategoryAxis*>(v->chart()->axes(Qt::Horizontal).value(0));
        return achse ? achse->categories() : QStringList{};
    }
    // Values of the first bar set of the first series; the list is empty when the first series is
    // not a bar series or has no sets.
    static QList<qreal> Balken(QChartView* v) {
        auto* reihe = qobject_cast<QBarSeries*>(v->chart()->series().value(0));
        QList<qreal> r;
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
    // The top chart holds four series in index order: tempo, Erfüllt, the 90 % mark and the set
    // speed.
    ASSERT_EQ(reihen.size(), 4);
    auto* tempo = qobject_cast<QLineSeries*>(reihen[0]);
    auto* erfuellt = qobject_cast<QLineSeries*>(reihen[1]);
    auto* soll = qobject_cast<QLineSeries*>(reihen[3]);
    ASSERT_TRUE(tempo && erfuellt && soll);
    EXPECT_EQ(soll->count(), 0);  // lines from before the set speed was noted
    EXPECT_EQ(tempo->name(), "eff. Tempo (Z/min)");
    EXPECT_EQ(erfuellt->name(), "Erfüllt %");
    // Tempo points come from the runs at 11:22, 11:40, 09:00 and 09:20; the 09:10 run has an empty
    // speed field, and the line dated 07.13. is rejected as damaged.
    ASSERT_EQ(tempo->count(), 4);
    EXPECT_EQ(tempo->at(0).y(), 20);
    EXPECT_EQ(tempo->at(3).y(), 24);
    ASSERT_EQ(erfuellt->count(), 4);
    // Erfüllt is 100 minus the error percent, so 6,0 gives 94 and 10,0 gives 90; the n.a. run adds
    // no point.
    EXPECT_EQ(erfuellt->at(0).y(), 94);
    EXPECT_EQ(erfuellt->at(2).y(), 90);
    EXPECT_LT(tempo->at(0).x(), tempo->at(1).x());

    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), (QStringList{"05.12.", "06.12."}));
    // Minutes per day: on 05.12., 2,50 + 2,50 = 5; on 06.12., 3,00 + 0,50 + 2,50 = 6.
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten), (QList<qreal>{5.0, 6.0}));

    // Zeichen: worst first (on a tie the more often sent), then the most
    // frequent confusions.
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->oben), (QStringList{"M", "K", "U", "R"}));
    // Right share per character: M has 50, K and U both have 90 with K first because it was sent
    // 20 times against U's 10, and R has 100.
    EXPECT_EQ(Balken(s->diagramme->zeichen->oben), (QList<qreal>{50.0, 90.0, 90.0, 100.0}));
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->unten), (QStringList{"M→T", "M→R", "K→R"}));
    // Confusion counts come from the Verwechselt column (M R:3 T:5 and K R:2) and are sorted by
    // count.
    EXPECT_EQ(Balken(s->diagramme->zeichen->unten), (QList<qreal>{5.0, 3.0, 2.0}));
    // Nothing was asked or reported while the viewer opened.
    EXPECT_TRUE(dialoge->gefragt.empty());
}

// Edits saved from the table show in the charts at once.
TEST_F(Diagrammfenster, GespeicherteAenderungenImVerlauf) {
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    s->txtStatistik->setPlainText(kLog[0]);
    // Saving replaces the log with only the first run, so the minutes chart shrinks to one day of
    // 2,50 minutes.
    s->btSpeichern_Click();
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), QStringList{"05.12."});
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten), QList<qreal>{2.5});
}

TEST_F(Diagrammfenster, AlsPngSpeichern) {
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    s->show();
    s->reiter->setCurrentIndex(1);
    QApplication::processEvents();
    // The scripted save dialog returns this path for the next question.
    dialoge->dateien = {Pfad("Verlauf.png")};
    QTest::mouseClick(s->diagramme->verlauf->btBild, Qt::LeftButton);
    // The save dialog was asked exactly once and offered Verlauf.png.
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Speichern);
    EXPECT_EQ(dialoge->gefragt[0].text, "Verlauf.png");
    QFile f(Pfad("Verlauf.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The written file starts with the PNG signature bytes.
    EXPECT_TRUE(f.readAll().startsWith("\x89PNG"));

    // Cancel writes nothing; an unwritable place is said.
    dialoge->dateien = {std::nullopt, Pfad("fehlt/Zeichen.png")};
    s->reiter->setCurrentIndex(2);
    QApplication::processEvents();
    QTest::mouseClick(s->diagramme->zeichen->btBild, Qt::LeftButton);
    QTest::mouseClick(s->diagramme->zeichen->btBild, Qt::LeftButton);
    // Two save dialogs plus one message for the failed write make four questions in all.
    ASSERT_EQ(dialoge->gefragt.size(), 4u);
    EXPECT_EQ(dialoge->gefragt[3].art, SkriptDialoge::Frage::Meldung);
    EXPECT_TRUE(dialoge->gefragt[3].text.contains("konnte nicht gespeichert werden"));
}

// A damaged per-character file is reported and set aside; the viewer still
// opens with its log.
TEST_F(Diagrammfenster, BeschaedigteZeichendatei) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + kLog));
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Zeichen_Koch.csv"), {"Unsinn"}));
    frmSKoch* s = StatistikZeigen<frmSKoch>(nullptr, KochStatistik());
    ASSERT_NE(s, nullptr);
    // A single message reports the damaged CSV, and the file is removed from the folder.
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("ist beschädigt"));
    EXPECT_FALSE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
    EXPECT_TRUE(Kategorien(s->diagramme->zeichen->oben).isEmpty());
    // The log charts still show both days.
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten).size(), 2);
}

namespace {
// A run with a fixed 50 characters, speed 20 and 4 % errors, so its Erfüllt is 96; only the date,
// time, minutes and lesson vary.
Statistikeintrag Lauf(QDate tag, QTime zeit, double minuten, const char* lektion = "L05") {
    Statistikeintrag e;
    e.datum = tag;
    e.zeit = zeit;
    e.minuten = minuten;
    e.zeichen = 50;
    e.tempo = 20;
    e.fehlerProzent = 4;
    e.lektion = lektion;
    return e;
}
}  // namespace

// Minutes by day while few days, else by week, month or year; periods
// without practice stand as zero.
TEST(Statistikdiagramme, MinutenNachZeitraum) {
    // A German locale is needed for the day, week and month labels.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate mo(2026, 11, 30);  // a Monday, week 49
    const struct {
        const char* name;
        std::vector<Statistikeintrag> e;
        QStringList namen;
        QList<double> minuten;
    } faelle[] = {
        {"leer", {}, {}, {}},
        {"ein Tag", {Lauf(mo, QTime(9, 0), 2), Lauf(mo, QTime(10, 0), 3)}, {"30.11."}, {5}},
        {"Tage ohne Übung", {Lauf(mo, QTime(9, 0), 2), Lauf(mo.addDays(3), QTime(9, 0), 4)},
         {"30.11.", "01.12.", "02.12.", "03.12."}, {2, 0, 0, 4}},
        {"Wochen", {Lauf(mo, QTime(9, 0), 2), Lauf(mo.addDays(16), QTime(9, 0), 4), Lauf(mo.addDays(20), QTime(9, 0), 1)},
         {"KW 49", "KW 50", "KW 51"}, {2, 0, 5}},
        {"Monate", {Lauf(mo, QTime(9, 0), 2), Lauf(mo.addDays(120), QTime(9, 0), 4)},
         {"Nov. 26", "Dez. 26", "Jan. 27", "Feb. 27", "März 27"}, {2, 0, 0, 0, 4}},
        {"Jahre", {Lauf(QDate(2020, 5, 1), QTime(9, 0), 2), Lauf(QDate(2026, 5, 1), QTime(9, 0), 4)},
         {"2020", "2021", "2022", "2023", "2024", "2025", "2026"}, {2, 0, 0, 0, 0, 0, 4}},
    };
    // In the week case, mo+16 and mo+20 both fall in KW 51, giving 4 + 1 = 5, with KW 50 as zero.
    // In the month case, mo+120 lies in March 2027, giving five months with three zeros. Runs six
    // years apart give seven yearly bars.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList namen;
        QList<double> minuten;
        for (const auto& t : MinutenNachZeitraum(f.e)) {
            namen << t.name;
            minuten << t.minuten;
        }
        EXPECT_EQ(namen, f.namen);
        EXPECT_EQ(minuten, f.minuten);
    }
}

// Many runs become means per day, more days means per week; the result is
// weighted by characters.
TEST(Statistikdiagramme, VerlaufspunkteGemittelt) {
    std::vector<Statistikeintrag> e = {Lauf(QDate(2026, 12, 1), QTime(9, 0), 1), Lauf(QDate(2026, 12, 1), QTime(9, 5), 1),
                                       Lauf(QDate(2026, 12, 2), QTime(9, 0), 1)};
    e[1].zeichen = 150;
    e[1].fehlerProzent = 20;
    e[1].tempo = 40;
    // m is an in/out argument: its start value Woche is overwritten by the grouping that
    // Verlaufspunkte chooses for the given limit.
    Mittel m = Mittel::Woche;
    // With a limit of 3 points, all three runs fit, so each run is its own point.
    EXPECT_EQ(Verlaufspunkte(e, m, 3).size(), 3u);
    EXPECT_EQ(m, Mittel::Lauf);
    // A limit of 2 forces means per day, and 1 December holds e[0] and e[1].
    const auto tage = Verlaufspunkte(e, m, 2);
    EXPECT_EQ(m, Mittel::Tag);
    ASSERT_EQ(tage.size(), 2u);
    // Tempo is the plain mean of 20 and 40.
    EXPECT_DOUBLE_EQ(*tage[0].tempo, 30);
    // Erfüllt is weighted by characters: (96·50 + 80·150) / 200 = 84.
    EXPECT_DOUBLE_EQ(*tage[0].erfuellt, (96.0 * 50 + 80.0 * 150) / 200);
    // A limit of 1 leaves a single weekly mean.
    EXPECT_EQ(Verlaufspunkte(e, m, 1).size(), 1u);
    EXPECT_EQ(m, Mittel::Woche);
}

// The log as a learner's weeks make it: one lesson after another, a day
// off here and there, thousands of runs. Read at the viewer's own size.
class Verlaufsfenster : public Diagrammfenster {
protected:
    // Like Oeffnen, but with the caller's log lines and CSV text; the CSV defaults to kZeichen.
    frmSKoch* MitLog(const QStringList& zeilen, const char* zeichen = kZeichen) {
        EXPECT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + zeilen));
        QFile f(Pfad("Zeichen_Koch.csv"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zeichen);
        f.close();
        return StatistikZeigen<frmSKoch>(nullptr, KochStatistik());
    }
    // Builds one log line through StatistikZeile with 100 characters in 2 minutes at speed 40, so
    // fehler errors give an Erfüllt of 100 − fehler.
    static QString Zeile(const QDateTime& t, const QString& lektion, int fehler) {
        Statistikwerte w;
        w.zeit = t;
        w.dauerGesamt = "00:10:00";
        w.zeichen = 100;
        w.zeichenGesamt = "100";
        w.minuten = 2;
        w.tempo = "40";
        w.fehler = QString::number(fehler);
        w.lektion = lektion;
        return StatistikZeile(w);
    }
    // The page's charts as one picture for a look by eye: TASTOLIN_BILDER.
    static void Bild(QWidget* w, const QString& name) {
        // Pictures are written only when the variable names a folder; otherwise the call does
        // nothing.
        const QString ziel = qEnvironmentVariable("TASTOLIN_BILDER");
        if (!ziel.isEmpty()) {
            EXPECT_TRUE(w->grab().save(ziel + "/" + name));
        }
    }
};

TEST_F(Verlaufsfenster, LektionWaehlenUndNeunzigProzent) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStringList zeilen;
    // Twenty days from 02.11.2026 with three runs each, skipping days 5, 11 and 17. That gives 27
    // runs of L05 on days 0–9 and 24 runs of L06 on days 10–19, with errors falling from 15 to 0.
    for (int tag = 0; tag < 20; ++tag) {
        if (tag % 6 == 5) continue;  // a day off
        for (int lauf = 0; lauf < 3; ++lauf)
            zeilen << Zeile(QDateTime(QDate(2026, 11, 2).addDays(tag), QTime(19, 10 * lauf)),
                            tag < 10 ? "L05" : "L06", std::max(0, 15 - tag));
    }
    frmSKoch* s = MitLog(zeilen);
    ASSERT_NE(s, nullptr);
    s->show();
    s->reiter->setCurrentWidget(s->diagramme->verlauf);
    QApplication::processEvents();
    // Prints the window size for reference next to the pictures.
    std::cout << "Größe " << s->width() << "x" << s->height() << std::endl;
    Bild(s, "Verlauf-alle.png");

    // 20 days: weeks, days off included as zero.
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), (QStringList{"KW 45", "KW 46", "KW 47"}));
    QComboBox* cb = s->diagramme->cbLektion;
    // All lessons, plus the two lessons in the log.
    EXPECT_EQ(cb->count(), 3);
    // Chosen by keys, as from the keyboard alone: "alle", "L05", "L06".
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Down);
    QTest::keyClick(cb, Qt::Key_Down);
    EXPECT_EQ(cb->currentText(), "L06");
    QApplication::processEvents();
    Bild(s, "Verlauf-L06.png");
    QChart* d = s->diagramme->verlauf->oben->chart();
    EXPECT_TRUE(d->title().contains("L06"));
    auto* erfuellt = qobject_cast<QLineSeries*>(d->series().value(1));
    auto* marke = qobject_cast<QLineSeries*>(d->series().value(2));
    ASSERT_TRUE(erfuellt && marke);
    // With L06 chosen, its 24 runs stay single points.
    EXPECT_EQ(erfuellt->count(), 24);
    EXPECT_EQ(marke->name(), "90 %");
    // The 90 % mark is a two-point line running from the first to the last Erfüllt point.
    ASSERT_EQ(marke->count(), 2);
    EXPECT_EQ(marke->at(0).y(), 90);
    EXPECT_EQ(marke->at(0).x(), erfuellt->at(0).x());
    EXPECT_EQ(marke->at(1).x(), erfuellt->at(erfuellt->count() - 1).x());
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten).size(), 10);  // its days, 08.11. off

    // The choice holds when the log is read again.
    s->Neu_Laden();
    EXPECT_EQ(cb->currentText(), "L06");
}

TEST_F(Verlaufsfenster, EinTagZeigtUhrzeiten) {
    frmSKoch* s = MitLog({Zeile(QDateTime(QDate(2026, 12, 5), QTime(9, 0)), "L05", 1),
                          Zeile(QDateTime(QDate(2026, 12, 5), QTime(11, 0)), "L05", 2)});
    ASSERT_NE(s, nullptr);
    // When all runs fall on one day, the time axis shows clock times and names the date in its
    // title.
    auto* zeit = qobject_cast<QDateTimeAxis*>(s->diagramme->verlauf->oben->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(zeit, nullptr);
    EXPECT_EQ(zeit->format(), "hh:mm");
    EXPECT_EQ(zeit->titleText(), "05.12.2026");
}

// 30,000 runs over three years: a mean per week, and bars for the months.
TEST_F(Verlaufsfenster, DreissigtausendLaeufe) {
    QStringList zeilen;
    // One run every 3300 s (55 min) from 01.01.2024, so the 30 000 runs span about 1146 days.
    const QDateTime anfang(QDate(2024, 1, 1), QTime(6, 0));
    for (int i = 0; i < 30000; ++i) zeilen << Zeile(anfang.addSecs(qint64{i} * 3300), "L10", i % 7);
    frmSKoch* s = MitLog(zeilen);
    ASSERT_NE(s, nullptr);
    s->show();
    s->reiter->setCurrentWidget(s->diagramme->verlauf);
    QApplication::processEvents();
    Bild(s, "Verlauf-30000.png");
    QChart* d = s->diagramme->verlauf->oben->chart();
    EXPECT_TRUE(d->title().contains("Woche"));
    auto* tempo = qobject_cast<QLineSeries*>(d->series().value(0));
    ASSERT_NE(tempo, nullptr);
    // Weekly means over about 164 weeks stay below the 200-point bound.
    EXPECT_LE(tempo->count(), 200);
    const QList<qreal> balken = Balken(s->diagramme->verlauf->unten);
    EXPECT_GE(balken.size(), 2);
    EXPECT_LE(balken.size(), 14);
    // Runs every 55 minutes leave no period empty, so each bar is positive.
    for (qreal b : balken) EXPECT_GT(b, 0);
}

// A dark theme keeps each series in its colour; an empty "Zeichen" page
// says how it fills.
TEST_F(Verlaufsfenster, DunklesThemaUndLeereZeichen) {
    // Keep the palette so it can be restored once the viewer is built.
    const QPalette alt = QApplication::palette();
    QPalette dunkel = alt;
    dunkel.setColor(QPalette::Window, QColor(30, 30, 30));
    dunkel.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dunkel);
    frmSKoch* s = MitLog({Zeile(QDateTime(QDate(2026, 12, 5), QTime(9, 0)), "L05", 1),
                          Zeile(QDateTime(QDate(2026, 12, 6), QTime(9, 0)), "L05", 2)},
                         "Zeichen,Gesendet,Richtig,Ausgelassen,Verwechselt mit,Antwortzeit ms,Antworten\r\n");
    // Restored right after opening; the chart theme checked below was picked up from the dark
    // palette while the viewer was built.
    QApplication::setPalette(alt);
    ASSERT_NE(s, nullptr);
    QChart* d = s->diagramme->verlauf->oben->chart();
    EXPECT_EQ(d->theme(), QChart::ChartThemeDark);
    auto* tempo = qobject_cast<QLineSeries*>(d->series().value(0));
    auto* erfuellt = qobject_cast<QLineSeries*>(d->series().value(1));
    ASSERT_TRUE(tempo && erfuellt);
    // Series colours stay fixed under the dark theme.
    EXPECT_EQ(tempo->color(), QColor(0x2f, 0x7f, 0xd8));
    EXPECT_EQ(erfuellt->color(), QColor(0xe0, 0x70, 0x20));
    // A CSV with only the header leaves the Zeichen chart with a title that tells how to fill it.
    EXPECT_TRUE(s->diagramme->zeichen->oben->chart()->title().contains("Mitschrift tippen"));
    s->show();
    s->reiter->setCurrentWidget(s->diagramme->zeichen);
    QApplication::processEvents();
    Bild(s, "Zeichen-leer.png");
}

namespace {
// Header texts of every column.
QStringList Spalten(QTableWidget* t) {
    QStringList r;
    for (int j = 0; j < t->columnCount(); ++j) r << t->horizontalHeaderItem(j)->text();
    return r;
}
// Texts of row i, with an empty string for any cell that has no item.
QStringList Reihe(QTableWidget* t, int i) {
    QStringList r;
    for (int j = 0; j < t->columnCount(); ++j) r << (t->item(i, j) ? t->item(i, j)->text() : QString());
    return r;
}
}  // namespace

// Beside the effective speed, which grows with the run's length, the
// character speed that was set: two groups and fifty at 100 Zpm.
TEST_F(Verlaufsfenster, EingestelltesTempoNebenDemEffektiven) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStringList zeilen{kLog[0]};  // from before the set speed was noted
    const struct {
        int minute;
        const char* tempo;
        Solltempo soll;
    } laeufe[] = {{0, "46", {100, 1.0}}, {10, "83", {100, 1.0}}, {20, "64", {100, 1.5}}};
    // Three runs at 12:00, 12:10 and 12:20, each with its own effective speed, and a set speed of
    // 100 with spacing 1,0, 1,0 and 1,5.
    for (const auto& l : laeufe) {
        QString z = Zeile(QDateTime(QDate(2026, 12, 5), QTime(12, l.minute)), "L05", 1);
        // Zeile writes the speed right-aligned in a field of nine, so the 40 is swapped for the
        // run's speed at the same width.
        z.replace("|       40|", QString("|%1|").arg(l.tempo, 9));
        // The set-speed field is appended after the line's last separator.
        zeilen << z + SolltempoFeld(l.soll) + "|";
    }
    frmSKoch* s = MitLog(zeilen);
    ASSERT_NE(s, nullptr);
    QChart* d = s->diagramme->verlauf->oben->chart();
    auto* tempo = qobject_cast<QLineSeries*>(d->series().value(0));
    auto* soll = qobject_cast<QLineSeries*>(d->series().value(3));
    ASSERT_TRUE(tempo && soll);
    EXPECT_EQ(soll->name(), "Zeichentempo (Z/min)");
    ASSERT_EQ(tempo->count(), 4);
    // kLog[0] has no set speed, so the set-speed line starts at the second tempo point.
    ASSERT_EQ(soll->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(soll->at(i).y(), 100);
        EXPECT_EQ(soll->at(i).x(), tempo->at(i + 1).x());
    }
    EXPECT_EQ(soll->pen().style(), Qt::DotLine);  // told apart without colour
    EXPECT_TRUE(d->legend()->markers(soll).value(0)->isVisible());

    // The same numbers as a table, the spacing with them.
    QTableWidget* t = s->diagramme->verlauf->tabOben;
    EXPECT_EQ(Spalten(t), (QStringList{"Zeit", "eff. Tempo (Z/min)", "Zeichentempo (Z/min)", "Zeichenabstand",
                                       "Erfüllt %"}));
    ASSERT_EQ(t->rowCount(), 4);
    // Missing values show as a dash, and 6,0 % errors give 94.
    EXPECT_EQ(Reihe(t, 0), (QStringList{"05.12.2026 11:22", "20", "–", "–", "94"}));
    // One error on 100 characters gives 99, and the spacing uses the German decimal comma.
    EXPECT_EQ(Reihe(t, 3), (QStringList{"05.12.2026 12:20", "64", "100", "1,5", "99"}));

    // A log without any: no empty legend entry.
    s->txtStatistik->setPlainText(kLog.join("\n"));
    // Refilling from kLog alone leaves the set-speed series without points, so its legend marker
    // is hidden.
    s->DiagrammeFuellen();
    d = s->diagramme->verlauf->oben->chart();
    EXPECT_FALSE(d->legend()->markers(d->series().value(3)).value(0)->isVisible());
}

// Every chart has its numbers as a table, one click or key away, named for
// a screen reader; the toggle leads back to the charts.
TEST_F(Diagrammfenster, DiagrammeAlsTabelle) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmSKoch* s = Oeffnen();
    ASSERT_NE(s, nullptr);
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    // The same checks run for both pages; stapel index 0 holds the chart and index 1 the tables.
    for (Diagrammseite* seite : {s->diagramme->verlauf, s->diagramme->zeichen}) {
        SCOPED_TRACE(seite->objectName().toStdString());
        s->reiter->setCurrentWidget(seite);
        QApplication::processEvents();
        EXPECT_EQ(seite->stapel->currentIndex(), 0);
        EXPECT_EQ(test::Ohne(seite->btTabelle->text()), "Als Tabelle");
        // A click switches to the tables and moves focus to the upper one.
        QTest::mouseClick(seite->btTabelle, Qt::LeftButton);
        EXPECT_EQ(seite->stapel->currentIndex(), 1);
        EXPECT_TRUE(seite->tabOben->isVisible());
        EXPECT_TRUE(seite->tabOben->hasFocus());
        EXPECT_EQ(seite->tabOben->accessibleName(), seite->oben->chart()->title());
        EXPECT_EQ(seite->tabUnten->accessibleName(), seite->unten->chart()->title());
        EXPECT_EQ(seite->tabOben->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(seite->tabOben->tabKeyNavigation());  // Tab leaves the table
        // Back with the keyboard.
        seite->btTabelle->setFocus();
        // Space on the focused button toggles back to the chart.
        QTest::keyClick(seite->btTabelle, Qt::Key_Space);
        EXPECT_EQ(seite->stapel->currentIndex(), 0);
        EXPECT_EQ(test::Ohne(seite->btTabelle->text()), "Als Tabelle");
    }
    Diagrammseite* z = s->diagramme->zeichen;
    EXPECT_EQ(Spalten(z->tabOben), (QStringList{"Zeichen", "Gesendet", "Richtig %", "Ausgelassen", "Verwechselt"}));
    ASSERT_EQ(z->tabOben->rowCount(), 4);
    // Verwechselt is the sum of M's confusions, 3 + 5 = 8.
    EXPECT_EQ(Reihe(z->tabOben, 0), (QStringList{"M", "20", "50", "2", "8"}));
    EXPECT_EQ(Reihe(z->tabUnten, 0), (QStringList{"M", "T", "5"}));
    Diagrammseite* v = s->diagramme->verlauf;
    EXPECT_EQ(Spalten(v->tabUnten), (QStringList{"Zeitraum", "Minuten"}));
    // The second minutes row is 06.12. with 6 minutes.
    EXPECT_EQ(Reihe(v->tabUnten, 1), (QStringList{"06.12.", "6"}));
    // Five rows, one for every run with a speed or an Erfüllt value; the two damaged lines give
    // none.
    EXPECT_EQ(v->tabOben->rowCount(), 5);
}

// "Erfüllt %" by the band noise of the runs, from the log's SNR field:
// one bar per whole dB and one for the runs without noise.
TEST_F(Verlaufsfenster, ErfuelltNachRauschabstand) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Builds a line from the run's minute and error count, followed by a tail holding the
    // set-speed and noise fields.
    const auto mit = [&](int minute, int fehler, const char* feld) {
        return Zeile(QDateTime(QDate(2026, 12, 5), QTime(12, minute)), "L05", fehler) + QString::fromUtf8(feld);
    };
    // Before any run with noise the choice says how it fills.
    frmSKoch* s = MitLog({mit(0, 4, "")});
    ASSERT_NE(s, nullptr);
    QComboBox* cb = s->diagramme->cbUnten;
    cb->setFocus();
    // cbUnten index 0 is the minutes chart; one step down picks the noise chart.
    QTest::keyClick(cb, Qt::Key_Down);
    EXPECT_EQ(cb->currentText(), "Nach Rauschabstand");
    EXPECT_TRUE(s->diagramme->verlauf->unten->chart()->title().contains("„Bandbedingungen“"));
    // With only a run without noise, the chart and its table stay empty.
    EXPECT_TRUE(Kategorien(s->diagramme->verlauf->unten).isEmpty());
    EXPECT_EQ(s->diagramme->verlauf->tabUnten->rowCount(), 0);

    // At −3 dB, the runs with 20 and 10 errors give Erfüllt 80 and 90; at 6 dB the result is 94;
    // the runs without noise give 96 and 100.
    s->txtStatistik->setPlainText(QStringList{mit(0, 4, ""), mit(5, 20, "100 Zpm x1,0|  -3 dB|"),
                                              mit(10, 10, "  -3 dB|"), mit(15, 6, "100 Zpm x1,0|   6 dB|"),
                                              mit(20, 0, "100 Zpm x1,0|")}
                                      .join("\n"));
    s->DiagrammeFuellen();
    EXPECT_EQ(cb->currentText(), "Nach Rauschabstand");  // the choice holds
    EXPECT_EQ(s->diagramme->verlauf->unten->chart()->title(), "Erfüllt % nach Rauschabstand");
    EXPECT_EQ(Kategorien(s->diagramme->verlauf->unten), (QStringList{"-3 dB", "6 dB", "ohne Rauschen"}));
    // Means per bar: (80+90)/2 = 85, then 94, then (96+100)/2 = 98.
    EXPECT_EQ(Balken(s->diagramme->verlauf->unten), (QList<qreal>{85, 94, 98}));
    // A table row holds the band, the number of runs, the characters and Erfüllt.
    EXPECT_EQ(Reihe(s->diagramme->verlauf->tabUnten, 0), (QStringList{"-3 dB", "2", "200", "85"}));
    s->show();
    s->reiter->setCurrentWidget(s->diagramme->verlauf);
    QApplication::processEvents();
    Bild(s, "Verlauf-Rauschabstand.png");
    QTest::mouseClick(s->diagramme->verlauf->btTabelle, Qt::LeftButton);
    QApplication::processEvents();
    Bild(s, "Verlauf-Tabelle.png");
    QTest::mouseClick(s->diagramme->verlauf->btTabelle, Qt::LeftButton);

    // Back to the minutes.
    QTest::keyClick(cb, Qt::Key_Up);
    EXPECT_EQ(s->diagramme->verlauf->unten->chart()->title(), "Übungsminuten");
}

// The single-character drill's answer times, per character, where there
// are any: points on a second axis and a column of the table.
TEST_F(Verlaufsfenster, AntwortzeitenJeZeichen) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Antwortzeit ms is a total that is divided by Antworten: K gives 2000/4 = 0,5 s and M gives
    // 3000/2 = 1,5 s, while U has no answers.
    frmSKoch* s = MitLog({}, "Zeichen,Gesendet,Richtig,Ausgelassen,Verwechselt mit,Antwortzeit ms,Antworten\r\n"
                             "K,4,4,0,,2000,4\r\n"
                             "M,4,2,0,T:2,3000,2\r\n"
                             "U,2,2,0,,0,0\r\n");
    ASSERT_NE(s, nullptr);
    QChart* d = s->diagramme->zeichen->oben->chart();
    // M at 50 % comes first, then K and U at 100 %, with K ahead because it was sent 4 times
    // against U's 2.
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->oben), (QStringList{"M", "K", "U"}));
    auto* zeiten = qobject_cast<QScatterSeries*>(d->series().value(1));
    ASSERT_NE(zeiten, nullptr);
    EXPECT_EQ(zeiten->name(), "Antwortzeit (s)");
    ASSERT_EQ(zeiten->count(), 2);  // U has no times
    // x is the category index and y is the time in seconds.
    EXPECT_EQ(zeiten->at(0), QPointF(0, 1.5));
    EXPECT_EQ(zeiten->at(1), QPointF(1, 0.5));
    EXPECT_TRUE(d->legend()->isVisible());
    QTableWidget* t = s->diagramme->zeichen->tabOben;
    EXPECT_EQ(Spalten(t), (QStringList{"Zeichen", "Gesendet", "Richtig %", "Ausgelassen", "Verwechselt",
                                       "Antwortzeit (s)", "Antworten"}));
    EXPECT_EQ(Reihe(t, 0), (QStringList{"M", "4", "50", "0", "2", "1,50", "2"}));
    // A character without answers shows a dash for its time.
    EXPECT_EQ(Reihe(t, 2), (QStringList{"U", "2", "100", "0", "0", "–", "0"}));
    s->show();
    s->reiter->setCurrentWidget(s->diagramme->zeichen);
    QApplication::processEvents();
    Bild(s, "Zeichen-Antwortzeiten.png");
}

// The single-character trainer's viewer: the "Zeichen" page alone, and
// before any drill it says how it fills.
TEST_F(Diagrammfenster, EinzelzeichenOhneDatei) {
    // Opens the single-character viewer while no CSV exists in the folder.
    frmSEinzelzeichen* s = ZeichenstatistikZeigen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Zeichenstatistik für Einzelzeichen");
    ASSERT_EQ(s->reiter->count(), 1);
    EXPECT_EQ(s->reiter->currentWidget(), s->diagramme->zeichen);
    EXPECT_TRUE(s->diagramme->zeichen->oben->chart()->title().contains("Einzelzeichen-Training"));
    EXPECT_TRUE(dialoge->gefragt.empty());
    // A drill since: the open viewer reads the file again when called.
    QFile f(Pfad("Zeichen_Einzelzeichen.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kZeichen);
    f.close();
    // A second call returns the already open window and rereads the file written in the meantime.
    EXPECT_EQ(ZeichenstatistikZeigen(), s);
    EXPECT_EQ(Kategorien(s->diagramme->zeichen->oben), (QStringList{"M", "K", "U", "R"}));
    s->close();
    // The test closes and deletes this window itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Zeichendateiname, NebenDemProtokoll) {
    // The per-character file name replaces the Statistik_ prefix and the .txt suffix with Zeichen_
    // and .csv.
    EXPECT_EQ(ZeichendateiZu("Statistik_Koch.txt"), "Zeichen_Koch.csv");
    EXPECT_EQ(ZeichendateiZu("Statistik_KochB.txt"), "Zeichen_KochB.csv");
}
