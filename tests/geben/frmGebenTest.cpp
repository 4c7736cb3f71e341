// The sending window driven by real key and mouse events on its keying
// area, on a clock the test moves.
#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QScatterSeries>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include "CliAufruf.h"
#include "Ansagehoerer.h"
#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "oberflaeche/Zugang.h"
#include "geben/frmGeben.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "Probeleitungen.h"
#include "Probemidi.h"

using namespace tastolin;

namespace {

const QString kQsoProbe = QStringLiteral("DL2XYZ DE DL1ABC = TNX FER CALL");

// X11 keysyms and evdev codes of the two Control keys, as the platform
// reports them with every key event.
constexpr quint32 kCtrlLinks = 0xffe3, kCtrlRechts = 0xffe4, kScanLinks = 37, kScanRechts = 105;

// A key event as the platform delivers it, with its native codes (QTest
// cannot set those): spontaneous, shortcut override first, to the widget.
void NativeTaste(QWidget* ziel, bool druecken, int taste, quint32 scan, quint32 sym, bool wiederholt = false) {
    const auto mod = druecken && taste == Qt::Key_Control ? Qt::ControlModifier : Qt::NoModifier;
    QKeyEvent over(QEvent::ShortcutOverride, taste, mod, scan, sym, 0, {}, wiederholt);
    QSpontaneKeyEvent::setSpontaneous(&over);
    if (druecken) qApp->notify(ziel, &over);
    QKeyEvent e(druecken ? QEvent::KeyPress : QEvent::KeyRelease, taste, mod, scan, sym, 0, {}, wiederholt);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(ziel, &e);
}

class GebenFenster : public test::KochUmgebung {
protected:
    void SetUp() override {
        KochUmgebung::SetUp();
        frmGeben::UhrSetzen([this] { return jetzt; });
    }
    void TearDown() override {
        if (fenster) fenster->close();
        delete fenster.data();
        frmGeben::UhrSetzen({});
        KochUmgebung::TearDown();
    }
    // A window at 50 Zpm (100 ms dits) with the given exercise and key.
    // MIDI stays off unless asked for: a machine with a sequencer may have
    // other tests' virtual adapters on it.
    frmGeben& Neu(int uebung = 1, int taste = 0, bool midi = false) {
        fenster = new frmGeben;
        if (!midi) {
            fenster->cbMidi->setCurrentIndex(0);
            fenster->cbMidi_Click();
        }
        fenster->cbUebung->setCurrentIndex(uebung);
        fenster->cbTaste->setCurrentIndex(taste);
        fenster->regler->hsbSpeed->setValue(50);
        fenster->takt->stop();
        fenster->show();
        return *fenster;
    }
    // Moves the clock in 5 ms steps, ticking the window as its timer would.
    void Warten(double ms) {
        const double ende = jetzt + ms;
        while (jetzt + 5 <= ende) {
            jetzt += 5;
            fenster->Takt();
        }
        jetzt = ende;
        fenster->Takt();
    }
    // Keys a text on the space bar with 100 ms dits.
    void Leertaste(const QString& text) {
        double t = 0;
        for (const Tastereignis& e : TextTasten(text.toStdU32String(), 100)) {
            Warten(e.ms - t);
            t = e.ms;
            if (e.unten) QTest::keyPress(fenster->tastfeld, Qt::Key_Space);
            else QTest::keyRelease(fenster->tastfeld, Qt::Key_Space);
        }
    }
    void Start() {
        QTest::mouseClick(fenster->cmdStart, Qt::LeftButton);
        fenster->takt->stop();
    }

    double jetzt = 50000;
    QPointer<frmGeben> fenster;
};

}  // namespace

TEST_F(GebenFenster, FreeSendingOnTheSpaceBarIsDecodedLiveJudgedAndCharted) {
    frmGeben& f = Neu();
    Start();
    EXPECT_EQ(f.cmdStart->text(), QStringLiteral("&Stop"));
    Leertaste(QStringLiteral("PARIS"));
    Warten(1000);
    EXPECT_EQ(f.txtGegeben->toPlainText().trimmed(), QStringLiteral("PARIS"));
    // Every character is marked: perfectly keyed ones green.
    EXPECT_TRUE(f.txtGegeben->toHtml().contains(QStringLiteral("#a0e0a0"))) << f.txtGegeben->toHtml().toStdString();
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    const Gebenergebnis& r = f.Ergebnis();
    EXPECT_EQ(r.gegeben, QStringLiteral("PARIS"));
    EXPECT_TRUE(f.lblWertung->text().startsWith(QStringLiteral("Wertung: 100 von 100 – 50 Zpm (12,0 WpM)")))
        << f.lblWertung->text().toStdString();
    // The table: every element and gap, in time order.
    EXPECT_EQ(f.twBericht->rowCount(), static_cast<int>(r.urteil.elemente.size() + r.urteil.luecken.size()));
    EXPECT_EQ(f.twBericht->item(0, 1)->text(), QStringLiteral("Punkt"));
    EXPECT_EQ(f.twBericht->item(1, 1)->text(), QStringLiteral("Elementlücke"));
    EXPECT_EQ(f.twBericht->item(2, 1)->text(), QStringLiteral("Strich"));
    EXPECT_EQ(f.twBericht->item(2, 4)->text(), QStringLiteral("3,00"));
    // The chart: the points of each kind and the three ideal lines.
    std::map<QString, int> punkte;
    for (QAbstractSeries* s : f.diagramm->chart()->series())
        punkte[s->name()] = static_cast<int>(static_cast<QXYSeries*>(s)->count());
    // P .--. A .- R .-. I .. S ...: 10 dits, 4 dahs.
    EXPECT_EQ(punkte[QStringLiteral("Punkte")], 10);
    EXPECT_EQ(punkte[QStringLiteral("Striche")], 4);
    EXPECT_EQ(punkte[QStringLiteral("Zeichenlücken")], 4);
    EXPECT_EQ(punkte[QStringLiteral("Elementlücken")], 14 - 5);
    EXPECT_EQ(punkte[QStringLiteral("Wortlücken")], 0);
    EXPECT_EQ(punkte[QStringLiteral("Soll 3")], 2);
    EXPECT_EQ(f.txtBericht->toPlainText(), QString::fromStdString(UrteilText(r.dekodiert, r.urteil)));
    // The sidetone followed every key-down and key-up at the window's tone.
    ASSERT_EQ(klang->mithoerton.size(), 28u);
    for (std::size_t i = 0; i < klang->mithoerton.size(); ++i)
        EXPECT_EQ(klang->mithoerton[i], (AufnahmeKlangdienst::Ton{i % 2 == 0, 700}));
    // A line in the statistics log; free sending has nothing to compare per character.
    const auto log = TextdateiLesen(Pfad(QStringLiteral("Statistik_Geben.txt")));
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 4);
    EXPECT_TRUE(log->at(3).endsWith(QStringLiteral("|      5|       50|     0|  0,0|   Frei|"))) << log->at(3).toStdString();
    EXPECT_FALSE(QFile::exists(Pfad(QStringLiteral("Zeichen_Geben.csv"))));
    // The statistics viewer shows the log.
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    frmSGeben* statistik = Fensterverzeichnis::Offen<frmSGeben>();
    ASSERT_NE(statistik, nullptr);
    EXPECT_TRUE(statistik->txtStatistik->toPlainText().contains(QStringLiteral("Frei|")));
    statistik->close();
}

// What a contact keyed: the marks of the keyed signal (ms).
std::vector<double> Marken(const Gebenergebnis& r) {
    std::vector<double> m;
    for (std::size_t i = 0; i + 1 < r.protokoll.size(); i += 2) m.push_back(r.protokoll[i + 1].ms - r.protokoll[i].ms);
    return m;
}

TEST_F(GebenFenster, EveryKeyAndButtonKeysItsContact) {
    enum Weg { Taste, Native, Maus };
    // Iambic B at 50 Zpm: dits of 100 ms, dahs of 300 ms, each with a 100 ms gap.
    const struct {
        const char* name;
        Weg weg;
        int taste;  // key, or mouse button
        quint32 scan, sym;
        double halten;  // ms
        std::vector<double> marken;
    } faelle[] = {
        {"Strg links", Native, Qt::Key_Control, kScanLinks, kCtrlLinks, 150, {100}},
        {"Strg rechts", Native, Qt::Key_Control, kScanRechts, kCtrlRechts, 150, {300}},
        {"Strg rechts (nur Keysym)", Native, Qt::Key_Control, 0, kCtrlRechts, 150, {300}},
        {"Strg rechts (nur Scancode)", Native, Qt::Key_Control, kScanRechts, 0, 150, {300}},
        {"Strg links gehalten", Native, Qt::Key_Control, kScanLinks, kCtrlLinks, 450, {100, 100, 100}},
        {"[", Taste, Qt::Key_BracketLeft, 0, 0, 150, {100}},
        {"]", Taste, Qt::Key_BracketRight, 0, 0, 150, {300}},
        {"] gehalten", Taste, Qt::Key_BracketRight, 0, 0, 450, {300, 300}},
        {"Leertaste", Taste, Qt::Key_Space, 0, 0, 250, {250}},
        {"Maus links", Maus, Qt::LeftButton, 0, 0, 150, {100}},
        {"Maus rechts", Maus, Qt::RightButton, 0, 0, 350, {300}},
        {"Maus Mitte", Maus, Qt::MiddleButton, 0, 0, 170, {170}},
    };
    for (const auto& fall : faelle) {
        frmGeben& f = Neu(1, 2);  // free sending, iambic B
        Start();
        auto kontakt = [&](bool druecken) {
            switch (fall.weg) {
            case Taste:
                if (druecken) QTest::keyPress(f.tastfeld, static_cast<Qt::Key>(fall.taste));
                else QTest::keyRelease(f.tastfeld, static_cast<Qt::Key>(fall.taste));
                break;
            case Native: NativeTaste(f.tastfeld, druecken, fall.taste, fall.scan, fall.sym); break;
            case Maus:
                if (druecken) QTest::mousePress(f.tastfeld, static_cast<Qt::MouseButton>(fall.taste));
                else QTest::mouseRelease(f.tastfeld, static_cast<Qt::MouseButton>(fall.taste));
                break;
            }
        };
        kontakt(true);
        Warten(fall.halten);
        kontakt(false);
        Warten(1500);
        QTest::mouseClick(f.cmdStart, Qt::LeftButton);
        const std::vector<double> m = Marken(f.Ergebnis());
        ASSERT_EQ(m.size(), fall.marken.size()) << fall.name;
        for (std::size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], fall.marken[i], 0.01) << fall.name;
        f.close();
        delete fenster.data();
    }
}

TEST_F(GebenFenster, KeyboardAutoRepeatKeysNoExtraElement) {
    const struct {
        int taste;
        int kontakt;  // keyer kind
        double halten;
        std::vector<double> marken;
    } faelle[] = {{Qt::Key_Space, 0, 1000, {1000}}, {Qt::Key_BracketLeft, 2, 450, {100, 100, 100}},
                  {Qt::Key_BracketRight, 2, 350, {300}}};
    for (const auto& fall : faelle) {
        frmGeben& f = Neu(1, fall.kontakt);
        Start();
        QTest::simulateEvent(f.tastfeld, true, fall.taste, Qt::NoModifier, {}, false);
        // X repeats a held key as release/press pairs every 30 ms.
        double gehalten = 0;
        while (gehalten + 30 < fall.halten) {
            Warten(30);
            gehalten += 30;
            QTest::simulateEvent(f.tastfeld, false, fall.taste, Qt::NoModifier, {}, true);
            QTest::simulateEvent(f.tastfeld, true, fall.taste, Qt::NoModifier, {}, true);
        }
        Warten(fall.halten - gehalten);
        QTest::simulateEvent(f.tastfeld, false, fall.taste, Qt::NoModifier, {}, false);
        Warten(2000);
        QTest::mouseClick(f.cmdStart, Qt::LeftButton);
        const std::vector<double> m = Marken(f.Ergebnis());
        ASSERT_EQ(m.size(), fall.marken.size()) << fall.taste;
        for (std::size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], fall.marken[i], 0.01) << fall.taste;
        f.close();
        delete fenster.data();
    }
}

TEST_F(GebenFenster, LosingTheFocusReleasesEveryKey) {
    frmGeben& f = Neu(1, 0);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Start();
    ASSERT_TRUE(f.tastfeld->hasFocus());
    QTest::keyPress(f.tastfeld, Qt::Key_Space);
    QTest::mousePress(f.tastfeld, Qt::LeftButton);
    EXPECT_TRUE(f.Uebung().Taster().Unten());
    Warten(300);
    f.cbUebung->setFocus(Qt::TabFocusReason);  // a real focus change
    EXPECT_FALSE(f.Uebung().Taster().Unten());
    EXPECT_FALSE(f.tastfeld->Gehalten(Paddel::Handtaste));
    EXPECT_FALSE(f.tastfeld->Gehalten(Paddel::Punkt));
    ASSERT_FALSE(klang->mithoerton.empty());
    EXPECT_FALSE(klang->mithoerton.back().an);
    // The release that comes later keys nothing more.
    QTest::keyRelease(f.tastfeld, Qt::Key_Space);
    Warten(1000);
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    EXPECT_EQ(Marken(f.Ergebnis()), std::vector<double>{300});
}

// Each exercise shows other controls; in each, every control has a name of
// its own, Tab reaches it and no Alt letter is claimed twice.
TEST_F(GebenFenster, EveryExerciseIsNamedAndReachedByTheKeyboard) {
    for (int uebung = 0; uebung < 3; ++uebung) {
        SCOPED_TRACE(uebung);
        frmGeben& f = Neu(uebung, 0);
        const Zugangsbefund b = ZugangBefragen(&f);
        EXPECT_GT(b.bedienelemente, 10);
        EXPECT_EQ(b.ohneNamen, QStringList{});
        EXPECT_EQ(b.nurMaus, QStringList{});
        EXPECT_EQ(b.doppelteTasten, QStringList{});
        fenster->close();
        delete fenster.data();
    }
    // The echo's own fields are labelled by their captions, not by the box.
    frmGeben& f = Neu(0, 0);
    const auto beschriftung = QAccessible::queryAccessibleInterface(f.cbAntwortzeit)->relations(QAccessible::Label);
    QStringList namen;
    for (const auto& [label, art] : beschriftung) namen << label->text(QAccessible::Name);
    EXPECT_TRUE(namen.contains("Antwortzeit:")) << namen.join(" | ").toStdString();
}

TEST_F(GebenFenster, EchoPlaysATaskFromTheLessonAndJudgesTheAnswer) {
    const struct {
        bool richtig;
        const char* zeit;  // answer time
        bool antworten;
    } faelle[] = {{true, "20 s", true}, {false, "20 s", true}, {false, "5 s", false}};
    int zeilen = 3;
    for (const auto& fall : faelle) {
        frmGeben& f = Neu(0, 0);
        EXPECT_TRUE(f.findChild<QWidget*>(QStringLiteral("gbEcho"))->isVisibleTo(&f));
        AuswahlSetzen(f.cbKoch, QStringLiteral("L01: KM"));
        f.cbEchoart->setCurrentIndex(0);
        AuswahlSetzen(f.cbAntwortzeit, QString::fromLatin1(fall.zeit));
        f.sbSerie->setValue(1);  // one task: the series is this one answer (and its repetition)
        const std::size_t vorher = klang->bilder.size();
        klang->klingt = true;
        Start();
        ASSERT_EQ(klang->bilder.size(), vorher + 1) << "the task is played";
        const QString aufgabe = f.Aufgabe();
        ASSERT_TRUE(aufgabe == "K" || aufgabe == "M");
        Warten(500);
        EXPECT_EQ(f.Stand(), frmGeben::Zustand::Vorgabe) << "keying waits for the task to be heard";
        klang->klingt = false;
        Warten(5);
        EXPECT_EQ(f.Stand(), frmGeben::Zustand::Geben);
        // A wrong answer is asked once more, the same task played again.
        for (int runde = 0; runde < (fall.richtig ? 1 : 2); ++runde) {
            if (runde > 0) {
                EXPECT_NE(f.Stand(), frmGeben::Zustand::Ruhe) << "the task comes again";
                // The pause after an answer, then the task sounds and is heard.
                for (int i = 0; i < 400 && f.Stand() != frmGeben::Zustand::Geben; ++i) Warten(5);
                EXPECT_EQ(klang->bilder.size(), vorher + 2);
                EXPECT_EQ(f.Aufgabe(), aufgabe);
                EXPECT_EQ(f.Stand(), frmGeben::Zustand::Geben);
            }
            if (fall.antworten) {
                const QString antwort =
                    fall.richtig ? aufgabe : (aufgabe == "K" ? QStringLiteral("M") : QStringLiteral("K"));
                Warten(800);
                Leertaste(antwort);
                Warten(1000);
            } else {
                Warten(4990);
                EXPECT_EQ(f.Stand(), frmGeben::Zustand::Geben);
                Warten(10);
            }
        }
        EXPECT_EQ(f.Stand(), frmGeben::Zustand::Ruhe) << "judged without a click";
        EXPECT_EQ(f.Ergebnis().richtig, fall.richtig);
        EXPECT_EQ(f.lblAufgabe->text().startsWith(QStringLiteral("Richtig")), fall.richtig) << f.lblAufgabe->text().toStdString();
        const auto log = TextdateiLesen(Pfad(QStringLiteral("Statistik_Geben.txt")));
        ASSERT_TRUE(log);
        ASSERT_EQ(log->size(), ++zeilen);
        EXPECT_TRUE(log->back().endsWith(fall.richtig ? QStringLiteral("|     0|  0,0|   Echo|") : QStringLiteral("|     2|100,0|   Echo|")))
            << log->back().toStdString();
        f.close();
        delete fenster.data();
    }
    // Five answers to K or M (the two wrong ones asked twice), one of them right.
    const auto z = ZeichenstatistikLaden(nullptr, kZeichenGeben);
    ASSERT_TRUE(z);
    qint64 gesendet = 0, richtig = 0;
    for (const auto& [c, w] : z->zeichen) {
        gesendet += w.gesendet;
        richtig += w.richtig;
    }
    EXPECT_EQ(gesendet, 5);
    EXPECT_EQ(richtig, 1);
}

// An echo series keyed on the space bar: right, wrong and asked again, and
// corrected with the error sign. The statistics line, the window's totals
// and the per-character file tell the same.
TEST_F(GebenFenster, EchoSeriesRunsOnAndItsThreeRecordsAgree) {
    frmGeben& f = Neu(0, 0);
    AuswahlSetzen(f.cbKoch, QStringLiteral("L01: KM"));
    f.cbEchoart->setCurrentIndex(0);
    f.sbSerie->setValue(3);
    klang->klingt = false;
    const std::size_t vorher = klang->bilder.size();
    Start();
    const auto anders = [](const QString& a) { return a == "K" ? QStringLiteral("M") : QStringLiteral("K"); };
    // Waits for the task to sound and be heard, then for `bedenken` ms.
    const auto hoeren = [&](double bedenken) {
        for (int i = 0; i < 600 && f.Stand() != frmGeben::Zustand::Geben; ++i) Warten(5);
        ASSERT_EQ(f.Stand(), frmGeben::Zustand::Geben);
        Warten(bedenken);
    };
    // Keys the error sign: eight dits, then a character gap.
    const auto irrung = [&] {
        Warten(300);
        for (int i = 0; i < 8; ++i) {
            QTest::keyPress(f.tastfeld, Qt::Key_Space);
            Warten(100);
            QTest::keyRelease(f.tastfeld, Qt::Key_Space);
            Warten(100);
        }
        Warten(200);
    };
    // 1: right after 600 ms.
    hoeren(600);
    const QString erste = f.Aufgabe();
    Leertaste(erste);
    Warten(1000);
    EXPECT_TRUE(f.Ergebnis().richtig);
    EXPECT_TRUE(f.lblAufgabe->text().startsWith(QStringLiteral("Richtig"))) << f.lblAufgabe->text().toStdString();
    // 2: wrong after 700 ms; asked again, wrong again after 800 ms.
    hoeren(700);
    const QString zweite = f.Aufgabe();
    EXPECT_EQ(klang->bilder.size(), vorher + 2) << "the next task follows by itself";
    Leertaste(anders(zweite));
    Warten(1000);
    EXPECT_FALSE(f.Ergebnis().richtig);
    hoeren(800);
    EXPECT_EQ(f.Aufgabe(), zweite);
    EXPECT_EQ(klang->bilder.size(), vorher + 3);
    Leertaste(anders(zweite));
    Warten(1000);
    // 3: the wrong character, the error sign, the right one: right, after 900 ms.
    hoeren(900);
    const QString dritte = f.Aufgabe();
    Leertaste(anders(dritte));
    irrung();
    EXPECT_EQ(f.Stand(), frmGeben::Zustand::Geben) << "the error sign ends no answer";
    Leertaste(dritte);
    Warten(1000);
    EXPECT_TRUE(f.Ergebnis().richtig) << f.Ergebnis().gegeben.toStdString();
    EXPECT_EQ(f.Ergebnis().gegeben, dritte);
    EXPECT_EQ(f.Stand(), frmGeben::Zustand::Ruhe) << "three tasks, the series is over";
    EXPECT_EQ(f.cmdStart->text(), QStringLiteral("&Start"));
    EXPECT_EQ(klang->bilder.size(), vorher + 4);
    EXPECT_TRUE(f.lblAufgabe->text().endsWith(QStringLiteral("Serie: 2 von 4 Zeichen richtig.")))
        << f.lblAufgabe->text().toStdString();

    // One line for the series: four characters asked, two wrong, 50 %.
    const auto log = TextdateiLesen(Pfad(QStringLiteral("Statistik_Geben.txt")));
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 4);
    const QStringList feld = log->back().split(QLatin1Char('|'));
    ASSERT_GE(feld.size(), 10) << log->back().toStdString();
    const int zeichen = feld[5].trimmed().toInt(), fehler = feld[7].trimmed().toInt();
    EXPECT_EQ(zeichen, 4);
    EXPECT_EQ(fehler, 2);
    EXPECT_EQ(feld[8].trimmed(), QStringLiteral("50,0"));
    EXPECT_EQ(feld[9].trimmed(), QStringLiteral("Echo"));
    EXPECT_EQ(feld[6].trimmed(), QStringLiteral("50")) << "the judge's speed";
    // The window: the same errors and the same share.
    EXPECT_EQ(f.lblFehler->text(), QString::number(fehler));
    EXPECT_EQ(f.lblProz->text(), ErfuelltText(fehler, zeichen));
    EXPECT_EQ(f.lblProz->text(), QStringLiteral("50"));
    EXPECT_EQ(f.lblGZei->text().trimmed(), QStringLiteral("4"));
    // The file: each answer once, the same errors, every answer time.
    const auto z = ZeichenstatistikLaden(nullptr, kZeichenGeben);
    ASSERT_TRUE(z);
    qint64 gesendet = 0, richtig = 0, antworten = 0, antwortMs = 0;
    for (const auto& [c, w] : z->zeichen) {
        gesendet += w.gesendet;
        richtig += w.richtig;
        antworten += w.antworten;
        antwortMs += w.antwortMs;
    }
    EXPECT_EQ(gesendet, zeichen);
    EXPECT_EQ(gesendet - richtig, fehler);
    EXPECT_EQ(antworten, 4);
    EXPECT_EQ(antwortMs, 600 + 700 + 800 + 900);
    const char32_t z2 = zweite.toStdU32String().front(), a2 = anders(zweite).toStdU32String().front();
    EXPECT_EQ(z->zeichen.at(z2).verwechselt.at(a2), 2);
}

// After a result the window still holds its content at the size it opened
// with: nothing to scroll, no result beyond the visible area.
TEST_F(GebenFenster, ResultsFitTheWindowAtItsDefaultSize) {
    for (int uebung : {2, 0, 1}) {
        SCOPED_TRACE(uebung);
        frmGeben& f = Neu(uebung, 0);
        // The size it opens at on a screen that holds it.
        f.resize(f.sizeHint());
        QCoreApplication::processEvents();
        const QSize anfang = f.size();
        auto* inhalt = f.findChild<QWidget*>(QStringLiteral("inhalt"));
        ASSERT_NE(inhalt, nullptr);
        f.txtVorgabe->setPlainText(kQsoProbe);
        f.sbSerie->setValue(1);
        klang->klingt = false;
        Start();
        Warten(5);
        // Keyed badly: long dahs, so advice is given.
        double t = 0;
        // An echo's answer is one word.
        for (const Tastereignis& e :
             TextTasten(uebung == 0 ? U"DL2XYZ" : U"DL2XYZ DE DL1ABC = TNX FER CALL", 100, 4.5)) {
            Warten(e.ms - t);
            t = e.ms;
            if (e.unten) QTest::keyPress(f.tastfeld, Qt::Key_Space);
            else QTest::keyRelease(f.tastfeld, Qt::Key_Space);
        }
        Warten(1500);
        // Stop (an echo would ask the wrong answer again).
        if (f.Stand() != frmGeben::Zustand::Ruhe) QTest::mouseClick(f.cmdStart, Qt::LeftButton);
        for (int i = 0; i < 400 && f.Stand() != frmGeben::Zustand::Ruhe; ++i) Warten(5);
        ASSERT_FALSE(f.Ergebnis().Leer());
        EXPECT_FALSE(f.txtRat->toPlainText().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(f.size(), anfang);
        QSize wunsch = inhalt->minimumSizeHint().expandedTo(inhalt->layout()->minimumSize());
        if (inhalt->layout()->hasHeightForWidth())
            wunsch.setHeight(std::max(wunsch.height(), inhalt->layout()->totalHeightForWidth(inhalt->width())));
        EXPECT_LE(wunsch.width(), anfang.width());
        EXPECT_LE(wunsch.height(), anfang.height());
        for (QWidget* w : {static_cast<QWidget*>(f.lblWertung), static_cast<QWidget*>(f.txtRat),
                           static_cast<QWidget*>(f.lblAufgabe), static_cast<QWidget*>(f.reiter),
                           static_cast<QWidget*>(f.lblProz)}) {
            const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
            EXPECT_TRUE(f.rect().contains(r)) << w->objectName().toStdString() << " " << r.x() << "," << r.y() << " "
                                              << r.width() << "x" << r.height();
        }
        f.close();
        delete fenster.data();
    }
}

// Timing no hand makes gets no score of 0 but the reason; unreadable
// characters are "□" with the legend beside them, prosigns in brackets.
TEST_F(GebenFenster, ImpossibleTimingUnreadableAndProsignsAreShownAsSuch) {
    frmGeben& f = Neu(1, 0);
    std::vector<Tastereignis> huschen;
    for (int i = 0; i < 20; ++i) huschen.push_back({i * 0.8, i % 2 == 0});
    f.ErgebnisZeigen(Auswerten(Gebenart::Frei, {}, huschen));
    ASSERT_FALSE(f.Ergebnis().urteil.bewertet);
    EXPECT_EQ(f.lblWertung->text(), QStringLiteral("Keine Wertung: ") +
                                        QString::fromStdString(f.Ergebnis().urteil.unmoeglich) +
                                        QStringLiteral(" – ") + f.lblAufgabe->text());
    EXPECT_FALSE(f.lblWertung->text().contains(QStringLiteral("Wertung: 0")));
    EXPECT_TRUE(f.txtRat->toPlainText().isEmpty());
    // KN and AR keyed, then seven dahs and a dit: no character has that.
    std::vector<Tastereignis> log = TextTasten(U"<+", 100);
    double t = log.back().ms + 700;
    for (int i = 0; i < 8; ++i, t += 100) {
        log.push_back({t, true});
        t += i < 7 ? 300 : 100;
        log.push_back({t, false});
    }
    f.ErgebnisZeigen(Auswerten(Gebenart::Frei, {}, log));
    const QString gezeigt = f.txtGegeben->toPlainText();
    EXPECT_TRUE(gezeigt.startsWith(QStringLiteral("<KN><AR>"))) << gezeigt.toStdString();
    EXPECT_FALSE(gezeigt.contains(QLatin1Char('*')));
    EXPECT_TRUE(gezeigt.endsWith(QStringLiteral("□"))) << gezeigt.toStdString();
    EXPECT_EQ(f.Ergebnis().gegeben, QStringLiteral("<KN><AR> □"));
    EXPECT_EQ(f.lblLegende->text(), kUnlesbarLegende);
    EXPECT_TRUE(f.lblLegende->isVisible());
}

// The lesson's text keyed well three times: the lesson is learnt for
// sending, shown as the receiving trainers show it.
TEST_F(GebenFenster, ThreeGoodRunsOfALessonsTextShowTheNextLesson) {
    frmGeben& f = Neu(2, 0);
    EXPECT_TRUE(f.findChild<QWidget*>(QStringLiteral("gbLektion"))->isVisibleTo(&f));
    AuswahlSetzen(f.cbKoch, QStringLiteral("L01: KM"));
    for (int lauf = 0; lauf < 3; ++lauf) {
        EXPECT_EQ(f.lblBereit->text(), QString()) << lauf;
        QTest::mouseClick(f.btLektion, Qt::LeftButton);
        Start();
        Leertaste(f.txtVorgabe->toPlainText());
        Warten(1000);
        QTest::mouseClick(f.cmdStart, Qt::LeftButton);
        ASSERT_EQ(f.Ergebnis().fehler, 0) << f.Ergebnis().gegeben.toStdString();
        ASSERT_GE(f.Ergebnis().urteil.wertung, 90);
    }
    EXPECT_EQ(f.lblBereit->text(), QStringLiteral("Bereit für L02"));
    // Another lesson has its own runs; a text of one's own counts for none.
    AuswahlSetzen(f.cbKoch, QStringLiteral("L02: KMU"));
    EXPECT_EQ(f.lblBereit->text(), QString());
    f.txtVorgabe->setPlainText(QStringLiteral("KMU KMU KMU KMU"));
    Start();
    Leertaste(f.txtVorgabe->toPlainText());
    Warten(1000);
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    const auto zeilen = TextdateiLesen(Pfad(kGebenLektionen));
    ASSERT_TRUE(zeilen);
    EXPECT_EQ(zeilen->size(), 3);
    // A new window reads the record back.
    AuswahlSetzen(f.cbKoch, QStringLiteral("L01: KM"));
    f.close();
    delete fenster.data();
    frmGeben& g = Neu(0, 0);
    AuswahlSetzen(g.cbKoch, QStringLiteral("L01: KM"));
    EXPECT_EQ(g.lblBereit->text(), QStringLiteral("Bereit für L02"));
}

TEST_F(GebenFenster, SendingATextComparesItLikeATypedCopy) {
    frmGeben& f = Neu(2, 0);
    EXPECT_TRUE(f.findChild<QWidget*>(QStringLiteral("gbText"))->isVisibleTo(&f));
    // No text: a message, nothing starts.
    Start();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(f.Stand(), frmGeben::Zustand::Ruhe);
    QTest::mouseClick(f.btQso, Qt::LeftButton);
    EXPECT_TRUE(f.txtVorgabe->toPlainText().startsWith(QStringLiteral("DL2XYZ DE DL1ABC")));
    f.txtVorgabe->setPlainText(QStringLiteral("cq de dl1abc"));
    Start();
    Leertaste(QStringLiteral("CQ DE DL1ABD"));
    Warten(1000);
    test::Ansagehoerer hoerer;
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    EXPECT_EQ(f.Ergebnis().fehler, 1);
    EXPECT_EQ(f.lblAufgabe->text(), QStringLiteral("1 Fehler bei 10 Zeichen."));
    // The judge's score and the comparison are told, the error marked.
    ASSERT_EQ(hoerer.Ansagen().size(), 1);
    EXPECT_TRUE(hoerer.Ansagen()[0].startsWith(QStringLiteral("Wertung: "))) << hoerer.Ansagen()[0].toStdString();
    EXPECT_TRUE(hoerer.Ansagen()[0].endsWith(QStringLiteral(" – 1 Fehler bei 10 Zeichen.")));
    EXPECT_EQ(hoerer.LetzteEinzelheiten(), QStringLiteral("CQ DE DL1AB[C→D]"));
    EXPECT_TRUE(f.txtVergleich->toPlainText().contains(QStringLiteral("DL1AB[C→D]")));
    EXPECT_TRUE(f.txtVergleich->toPlainText().contains(QStringLiteral("1 Fehler")));
    // What was keyed is called so, not "typed".
    EXPECT_TRUE(f.txtVergleich->toPlainText().contains(QStringLiteral("Gegeben:"))) << f.txtVergleich->toPlainText().toStdString();
    EXPECT_FALSE(f.txtVergleich->toPlainText().contains(QStringLiteral("Getippt")));
    const auto z = ZeichenstatistikLaden(nullptr, kZeichenGeben);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->zeichen.at(U'C').verwechselt.at(U'D'), 1);
    EXPECT_EQ(z->zeichen.at(U'Q').richtig, 1);
    // A text file opened into the box.
    const QString datei = Pfad(QStringLiteral("qso.txt"));
    ASSERT_TRUE(TextdateiSchreiben(datei, {QStringLiteral("rst 599")}));
    dialoge->dateien.push_back(datei);
    QTest::mouseClick(f.btOeffnen, Qt::LeftButton);
    EXPECT_EQ(f.txtVorgabe->toPlainText().trimmed(), QStringLiteral("rst 599"));
    // One too big to be a text to send is refused with its reason; the box
    // keeps what it had.
    const QString gross = Pfad(QStringLiteral("buch.txt"));
    ASSERT_TRUE(TextdateiSchreiben(gross, {QString((1 << 20) + 1, QLatin1Char('E'))}));
    dialoge->dateien.push_back(gross);
    dialoge->gefragt.clear();
    QTest::mouseClick(f.btOeffnen, Qt::LeftButton);
    ASSERT_EQ(dialoge->gefragt.size(), 2u);  // the file dialog, then the message
    EXPECT_EQ(dialoge->gefragt[1].text,
              QStringLiteral("Die Datei „%1“ ist zu groß (mehr als 1 MB) und wird nicht gelesen.")
                  .arg(QDir::toNativeSeparators(gross)));
    EXPECT_EQ(f.txtVorgabe->toPlainText().trimmed(), QStringLiteral("rst 599"));
}

TEST_F(GebenFenster, PlaybackSoundsTheDecodedTextAtTheLearnersSpeed) {
    frmGeben& f = Neu(1, 0);
    f.regler->hsbSpeed->setValue(100);  // the learner keys slower than set
    Start();
    Leertaste(QStringLiteral("KMKM"));  // 100 ms dits: 50 Zpm
    Warten(1000);
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    const std::size_t vorher = klang->bilder.size();
    QTest::mouseClick(f.cmdAbspielen, Qt::LeftButton);
    ASSERT_EQ(klang->bilder.size(), vorher + 1);
    Morsegenerator g(Variante::Koch);
    const auto format = WavKopfLesen(klang->bilder.back().data(), klang->bilder.back().size());
    ASSERT_TRUE(format);
    g.Abtastrate = format->abtastrate;
    Aenderungsmarken m;
    std::u32string t = U"KMKM";
    ASSERT_EQ(g.TonAktualisieren(m, 50, 700, t), Renderergebnis::Gerendert);
    EXPECT_EQ(klang->bilder.back(), g.WavBild);
}

TEST_F(GebenFenster, SavedKeyLogReadsBackOnTheCommandLineToTheSameReport) {
    frmGeben& f = Neu(1, 0);
    Start();
    Leertaste(QStringLiteral("CQ DL1ABC"));
    Warten(1000);
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    const QString pfad = Pfad(QStringLiteral("log.txt"));
    dialoge->dateien.push_back(pfad);
    QTest::mouseClick(f.cmdProtokoll, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pfad));
    EXPECT_EQ(dialoge->gefragt.back().titel, QStringLiteral("Tastprotokoll speichern"));
    const auto lauf = cli_test::Starten("--tastlog '" + pfad.toStdString() + "'");
    ASSERT_EQ(lauf.rc, 0) << lauf.fehler;
    EXPECT_EQ(QString::fromStdString(lauf.aus),
              f.Ergebnis().gegeben + QStringLiteral("\n\n") + f.txtBericht->toPlainText());
    EXPECT_EQ(f.Ergebnis().gegeben, QStringLiteral("CQ DL1ABC"));
}

TEST_F(GebenFenster, SettingsGoToTheirOwnFile) {
    frmGeben& f = Neu(2, 4, true);
    f.regler->hsbSpeed->setValue(90);
    f.regler->hsbFreq->setValue(800);
    AuswahlSetzen(f.cbKoch, kBenutzerdefiniert);
    f.txtZeichen->setText(QStringLiteral("ABC"));
    f.cbEchoart->setCurrentIndex(2);
    AuswahlSetzen(f.cbAntwortzeit, QStringLiteral("60 s"));
    f.cbMidi->setFocus();
    QTest::keyClick(f.cbMidi, Qt::Key_Up);  // "aus"
    f.close();
    delete fenster.data();
    ASSERT_TRUE(QFile::exists(Pfad(QStringLiteral("Geben.ini"))));
    fenster = new frmGeben;
    EXPECT_EQ(fenster->cbUebung->currentIndex(), 2);
    EXPECT_EQ(fenster->cbTaste->currentText(), QStringLiteral("Bug"));
    EXPECT_EQ(fenster->regler->hsbSpeed->value(), 90);
    EXPECT_EQ(fenster->regler->hsbFreq->value(), 800);
    EXPECT_EQ(fenster->cbKoch->currentText(), kBenutzerdefiniert);
    EXPECT_EQ(fenster->txtZeichen->text(), QStringLiteral("ABC"));
    EXPECT_EQ(fenster->cbEchoart->currentText(), QStringLiteral("Rufzeichen"));
    EXPECT_EQ(fenster->cbAntwortzeit->currentText(), QStringLiteral("60 s"));
    EXPECT_EQ(fenster->lblWpm->text(), QStringLiteral("= 21,6 WpM"));
    EXPECT_EQ(fenster->Uebung().Taster().Art(), Tastenart::Bug);
    EXPECT_EQ(fenster->cbMidi->currentText(), QStringLiteral("aus"));
    EXPECT_TRUE(fenster->lblMidi->text().isEmpty());
}

TEST_F(GebenFenster, OlderSettingsFileWithoutTheMidiLineKeepsWhatItHolds) {
    frmGeben& f = Neu(2, 4, true);
    f.regler->hsbSpeed->setValue(90);
    f.close();
    delete fenster.data();
    const QString pfad = Pfad(QStringLiteral("Geben.ini"));
    auto zeilen = TextdateiLesen(pfad);
    ASSERT_TRUE(zeilen);
    ASSERT_EQ(zeilen->constLast(), QStringLiteral("alle Adapter"));
    zeilen->removeLast();
    {
        QFile datei(pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(zeilen->join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toUtf8());
    }
    fenster = new frmGeben;
    EXPECT_EQ(fenster->regler->hsbSpeed->value(), 90);
    EXPECT_EQ(fenster->cbTaste->currentText(), QStringLiteral("Bug"));
    EXPECT_EQ(fenster->cbMidi->currentText(), QStringLiteral("alle Adapter"));
}

TEST_F(GebenFenster, SerialKeyLinesKeyLikeTheOtherContacts) {
    frmGeben& f = Neu(1, 2);  // iambic B
    EXPECT_EQ(f.cbPort->itemText(0), QStringLiteral("keine"));
    Start();
    auto q = std::make_unique<Probeleitungen>(Leitungen{});
    Probeleitungen& leitungen = *q;
    f.LeitungenSetzen(std::move(q));
    // DSR (dah paddle) closed, then opened after 150 ms; then DCD (straight key) for 200 ms.
    const auto setzen = [&](Leitungen l) {
        leitungen.Setzen(l);
        // The contact reaches the window through its event queue; the
        // test's clock stands still meanwhile.
        QTest::qWait(200);
    };
    setzen({false, true, false});
    EXPECT_TRUE(f.Uebung().Taster().Unten());
    Warten(150);
    setzen({});
    Warten(1000);
    setzen({false, false, true});
    Warten(200);
    setzen({});
    Warten(1000);
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    EXPECT_EQ(Marken(f.Ergebnis()), (std::vector<double>{300, 200}));
}

TEST_F(GebenFenster, MidiAdaptersKeyLikeTheOtherContacts) {
    struct Schritt {
        double nach;  // ms after the step before
        Midiereignis e;
    };
    using M = Probemidi;
    // Iambic B at 50 Zpm: dits of 100 ms, dahs of 300 ms.
    const struct {
        const char* name;
        std::vector<Schritt> schritte;
        std::vector<double> marken;
    } faelle[] = {
        {"Note 1 = Punkt", {{0, M::An(20, 1)}, {150, M::Aus(20, 1)}}, {100}},
        {"Note 2 = Strich", {{0, M::An(20, 2)}, {150, M::Aus(20, 2)}}, {300}},
        {"Note 0 = Handtaste", {{0, M::An(20, 0)}, {170, M::Aus(20, 0)}}, {170}},
        {"Note-an mit Stärke 0", {{0, M::An(20, 2)}, {150, M::An(20, 2, 0)}}, {300}},
        {"andere Noten", {{0, M::An(20, 3)}, {0, M::An(20, 60)}, {150, M::Aus(20, 60)}, {0, M::Aus(20, 3)}}, {}},
        // The first adapter lets go while the second holds on: the paddle
        // stays down and a second dit follows.
        {"zwei Adapter", {{0, M::An(20, 1)}, {50, M::An(24, 1)}, {50, M::Aus(20, 1)}, {150, M::Aus(24, 1)}}, {100, 100}},
        {"Adapter gezogen, Strich gedrückt", {{0, M::Da(20, "Vail (20:0)")}, {0, M::An(20, 2)}, {150, M::Weg(20)}}, {300}},
    };
    for (const auto& fall : faelle) {
        frmGeben& f = Neu(1, 2);  // free sending, iambic B
        Start();
        auto q = std::make_unique<Probemidi>();
        Probemidi& midi = *q;
        f.MidiSetzen(std::move(q));
        for (const Schritt& s : fall.schritte) {
            Warten(s.nach);
            midi.Senden(s.e);
            // The contact reaches the window through its event queue; the
            // test's clock stands still meanwhile.
            midi.Abwarten();
            QCoreApplication::processEvents();
        }
        Warten(1500);
        QTest::mouseClick(f.cmdStart, Qt::LeftButton);
        EXPECT_EQ(Marken(f.Ergebnis()), fall.marken) << fall.name;
        f.close();
        delete fenster.data();
    }
}

TEST_F(GebenFenster, MidiAdaptersPluggedInAndOutAreShown) {
    frmGeben& f = Neu(1, 0, true);
    auto q = std::make_unique<Probemidi>();
    Probemidi& midi = *q;
    f.MidiSetzen(std::move(q));
    EXPECT_EQ(f.lblMidi->text(), QStringLiteral("MIDI: kein Adapter gefunden"));
    const auto senden = [&](Midiereignis e) {
        midi.Senden(std::move(e));
        midi.Abwarten();
        QCoreApplication::processEvents();
    };
    senden(Probemidi::Da(20, "Vail Adapter (20:0)"));
    senden(Probemidi::Da(24, "Tastenadapter (24:0)"));
    EXPECT_EQ(f.lblMidi->text(), QStringLiteral("MIDI: Vail Adapter (20:0), Tastenadapter (24:0)"));
    senden(Probemidi::Weg(20));
    EXPECT_EQ(f.lblMidi->text(), QStringLiteral("MIDI: Tastenadapter (24:0)"));
    senden(Probemidi::Weg(24));
    EXPECT_EQ(f.lblMidi->text(), QStringLiteral("MIDI: kein Adapter gefunden"));
    // Switched off by a key on the box: the line empties.
    f.cbMidi->setFocus();
    QTest::keyClick(f.cbMidi, Qt::Key_Up);
    EXPECT_EQ(f.cbMidi->currentText(), QStringLiteral("aus"));
    EXPECT_TRUE(f.lblMidi->text().isEmpty());
}

TEST_F(GebenFenster, WithoutASequencerTheWindowSaysSoAndKeysOn) {
    std::string grund;
    if (AlsaSequenzer(grund)) GTEST_SKIP() << "ein ALSA-Sequenzer ist da";
    frmGeben& f = Neu(1, 0, true);
    EXPECT_EQ(f.cbMidi->currentText(), QStringLiteral("alle Adapter"));
    EXPECT_TRUE(f.lblMidi->text().startsWith(QStringLiteral("MIDI nicht verfügbar: "))) << f.lblMidi->text().toStdString();
    EXPECT_EQ(f.lblMidi->text().toStdString(), grund);
    // German, without ALSA's English text where the reason is known.
    if (!QFile::exists(QStringLiteral("/dev/snd/seq"))) {
        EXPECT_EQ(f.lblMidi->text(), QStringLiteral("MIDI nicht verfügbar: kein ALSA-Sequenzer (/dev/snd/seq fehlt)"));
    }
    // Off by a key on the box, and on again: the message goes and comes back.
    f.cbMidi->setFocus();
    QTest::keyClick(f.cbMidi, Qt::Key_Up);
    EXPECT_TRUE(f.lblMidi->text().isEmpty());
    QTest::keyClick(f.cbMidi, Qt::Key_Down);
    EXPECT_EQ(f.lblMidi->text().toStdString(), grund);
    // The other keys work.
    Start();
    Leertaste(QStringLiteral("CQ"));
    Warten(1000);
    EXPECT_EQ(f.txtGegeben->toPlainText().trimmed(), QStringLiteral("CQ"));
}
