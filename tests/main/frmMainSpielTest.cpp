// The pair game on the main window, driven offscreen through the handlers a
// click runs: dealing, card clicks and their sounds, the clock, pause, a new
// exercise and the end of an exercise with the list entry.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "kern/Uhr.h"
#include "Ansagehoerer.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "uebung/Vokabeln.h"
#include "main/frmMain.h"
#include "kern/Zufall.h"
#include "results/frmAuswertung.h"

using namespace tastolin;

namespace {

// Drives the pair game of frmMain offscreen by clicking its card buttons and calling its timer
// handler directly. The Spielbrett fixture installs a recording sound service, scripted dialogs, a
// fixed random seed and a clock that reads uhrMs before it builds the window, and restores all of
// them afterwards. Tests lay known texts on the dealt cards with Legen, advance time with Ticks,
// and compare each recorded sound with a fresh render of the expected text at the window's speed,
// pitch and sample rate. Finished exercises are checked through the results window and through the
// encrypted list file in a scratch folder.
QString OhneKuerzel(QString s) { return s.remove(QLatin1Char('&')); }

// True when every byte after the 44-byte WAV header is zero, so the picture holds only silence.
bool Still(const std::vector<std::uint8_t>& bild) {
    return std::all_of(bild.begin() + 44, bild.end(), [](std::uint8_t b) { return b == 0; });
}

// Records the card sounds in `bilder`; `alle` also holds the silences
// played between them.
class KartenKlang : public AufnahmeKlangdienst {
public:
    // Every picture goes into alle, but only pictures with sound reach the base class. Its bilder
    // therefore lists card sounds without the gaps between them.
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        alle.push_back(wav);
        if (!Still(wav)) AufnahmeKlangdienst::BildSpielen(wav);
    }
    std::vector<std::vector<std::uint8_t>> alle;
};

class Spielbrett : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        // The previous program folder is kept so TearDown can restore it.
        altOrdner = Programmordner();
        // The card pictures come from the build's program folder; the lists
        // are written to a scratch folder further down.
        ProgrammordnerSetzen(QCoreApplication::applicationDirPath());
        // Each test starts from an empty program state, and TearDown empties it again.
        Zustand() = {};
        auto k = std::make_unique<KartenKlang>();
        klang = k.get();
        // KlangSetzen and DialogeSetzen hand back the services they replace, and TearDown puts
        // those back.
        alterKlang = KlangSetzen(std::move(k));
        auto d = std::make_unique<SkriptDialoge>();
        dialoge = d.get();
        alteDialoge = DialogeSetzen(std::move(d));
        // A fixed seed makes the first deal the same in every run.
        ZufallSaeen(5);
        // The window's clock reads uhrMs, so time moves only when a test advances it.
        UhrSetzen([this] { return static_cast<double>(uhrMs); });
        f = std::make_unique<frmMain>();
        f->show();
        // The folder is switched only after the window is built. The card pictures came from the
        // build folder, while lists and results go to the scratch folder.
        ProgrammordnerSetzen(ordner.path());
    }
    void TearDown() override {
        // The results window, if one opened, is deleted before the main window and while the test
        // services are still installed.
        delete Fensterverzeichnis::Offen<frmAuswertung>();
        f.reset();
        KlangSetzen(std::move(alterKlang));
        DialogeSetzen(std::move(alteDialoge));
        ProgrammordnerSetzen(altOrdner);
        UhrSetzen({});
        Zustand() = {};
    }

    // The sound the window makes for a text at its current settings.
    std::vector<std::uint8_t> Erwartet(const QString& text) const {
        // A separate generator, given the window's sample rate, speed and frequency, renders the
        // text the same way. Its WavBild can then be compared byte for byte with a recorded sound.
        Morsegenerator g(Variante::Hauptfenster);
        g.Abtastrate = f->Generator.Abtastrate;
        Aenderungsmarken m;
        std::u32string t = text.toStdU32String();
        g.TonAktualisieren(m, f->hsbSpeed->value(), f->hsbFreq->value(), t);
        return g.WavBild;
    }
    // Lays the given texts on the current board's first cards.
    void Legen(const QStringList& texte) {
        // Only the texts change: the number of cards in play and which of them are visible stay as
        // dealt.
        for (int i = 0; i < texte.size(); ++i) f->Spiel.Kartentexte[i] = texte[i];
    }
    // Ten known pairs on "leicht": a a b b c c ... j j.
    void BekanntesBrett() {
        // Cards 2k and 2k+1 share the k-th letter: cards 0 and 1 show "a", and cards 18 and 19
        // show "j".
        QStringList t;
        for (char c = 'a'; c < 'k'; ++c) t << QString(QChar(c)) << QString(QChar(c));
        Legen(t);
    }
    // The board's cards paired by equal text, in card order.
    std::vector<std::pair<int, int>> Paare() const {
        // Each text waits until its next occurrence. For the texts e f f e e e the pairs are
        // (1,2), (0,3) and (4,5), so four equal texts give two pairs.
        std::vector<std::pair<int, int>> paare;
        QVector<int> offen(Uebung::kKarten, -1);
        QMap<QString, int> wartet;
        for (int i = 0; i < f->Spiel.Kartenzahl; ++i) {
            const QString& t = f->Spiel.Kartentexte[i];
            if (wartet.contains(t)) {
                paare.emplace_back(wartet.take(t), i);
            } else {
                wartet[t] = i;
            }
        }
        return paare;
    }
    void Klick(int i) { f->Bt[i]->click(); }
    // n seconds pass on the clock, then the timer ticks.
    void Ticks(int n) {
        // The fake clock moves first and then the handler runs once; the timer itself never fires
        // in these tests.
        uhrMs += 1000 * std::int64_t{n};
        f->Timer1_Timer();
    }
    // Cards are told apart by icon, the open picture or the hidden one; a found card has no icon
    // at all.
    bool Offen(int i) const { return f->Bt[i]->icon().cacheKey() == f->KarteOffen.cacheKey(); }
    bool Verdeckt(int i) const { return f->Bt[i]->icon().cacheKey() == f->KarteVerdeckt.cacheKey(); }
    // Counts only the name prompts among all dialogs asked so far.
    int Eingaben() const {
        return int(std::count_if(dialoge->gefragt.begin(), dialoge->gefragt.end(),
                                 [](const auto& q) { return q.art == SkriptDialoge::Frage::Eingabe; }));
    }
    void ListeAblegen(const QString& kategorie, const Bestenliste& b) {
        // The list is written encrypted with the program's password, in the form the results
        // window reads.
        ASSERT_TRUE(ListeSchreiben(Listendatei(kategorie), ListeVerschluesseln(b, Kennwort())));
    }

    // Milliseconds returned by the fixture's clock.
    std::int64_t uhrMs = 500000;
    QTemporaryDir ordner;
    QString altOrdner;
    std::unique_ptr<frmMain> f;
    KartenKlang* klang = nullptr;
    SkriptDialoge* dialoge = nullptr;
    std::unique_ptr<Klangdienst> alterKlang;
    std::unique_ptr<Dialogdienst> alteDialoge;
};

// ------------------------------------------------------------ dealing

TEST_F(Spielbrett, MenusDealTheCategoryOntoTheLevelsCards) {
    const struct {
        QAction* frmMain::*kategorie;
        QAction* frmMain::*level;
        const char* text;
        int karten;
    } faelle[] = {{&frmMain::menuZiffern, &frmMain::menuMittel, "Ziffern", 30},
                  {&frmMain::menuQ, &frmMain::menuSchwer, "Q-Gruppen", 42},
                  {&frmMain::menuBetriebszeichen, &frmMain::menuLeicht, "Betriebszeichen", 20},
                  {&frmMain::menKUerzel, &frmMain::menuSchwer, "CW-Abkürzungen", 42},
                  {&frmMain::menuCalls, &frmMain::menuMittel, "Calls", 30},
                  {&frmMain::menuMixed, &frmMain::menuLeicht, "alles gemischt", 20},
                  {&frmMain::menuBuchstaben, &frmMain::menuSchwer, "Buchstaben", 42}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const int vorher = f->Spiel.Austeilung;
        (f.get()->*fall.kategorie)->trigger();
        (f.get()->*fall.level)->trigger();
        EXPECT_EQ(f->Spiel.Austeilung, vorher + 2);  // a new category and a new level each deal
        EXPECT_EQ(f->Spiel.Kategorie, fall.text);
        // "leicht" deals 20 cards, "mittel" 30 and "schwer" 42; the counter of remaining pairs
        // shows half of that.
        EXPECT_EQ(f->Spiel.Kartenzahl, fall.karten);
        EXPECT_EQ(f->lblVerblP->text(), QString::number(fall.karten / 2));
        QMap<QString, int> anzahl;
        for (int i = 0; i < frmMain::kKarten; ++i) {
            // Only the level's cards are shown and in play, and every one starts hidden and
            // without text.
            EXPECT_EQ(f->Bt[i]->isVisible(), i < fall.karten) << i;
            EXPECT_TRUE(f->Bt[i]->text().isEmpty()) << i;
            EXPECT_TRUE(Verdeckt(i)) << i;
            EXPECT_EQ(f->Spiel.KarteImSpiel(i), i < fall.karten) << i;
            if (i < fall.karten) ++anzahl[f->Spiel.Kartentexte[i]];
        }
        for (auto it = anzahl.begin(); it != anzahl.end(); ++it) {
            EXPECT_TRUE(Vokabelliste(fall.text)->contains(it.key())) << it.key().toStdString();
            // Every dealt text belongs to the category and occurs an even number of times, so the
            // whole board can be cleared.
            EXPECT_EQ(it.value() % 2, 0) << it.key().toStdString();
        }
    }
    // Dealing plays no sound.
    EXPECT_TRUE(klang->bilder.empty());
}

TEST_F(Spielbrett, DealingFollowsTheSeed) {
    ZufallSaeen(42);
    f->cbNeu->click();
    const QStringList erste = f->Spiel.Kartentexte;
    // Same seed, same deal. The third deal draws on from the generator and differs.
    ZufallSaeen(42);
    f->cbNeu->click();
    EXPECT_EQ(f->Spiel.Kartentexte, erste);
    f->cbNeu->click();
    EXPECT_NE(f->Spiel.Kartentexte, erste);
}

// ------------------------------------------------------------ cards

TEST_F(Spielbrett, CardsSoundTheirItemThroughTheWorkbench) {
    const struct {
        QAction* frmMain::*kategorie;
        const char* item;
        const char* kasten;  // the workbench's text box while it plays
        const char* klingt;  // sounds as this text
    } faelle[] = {{&frmMain::menuBuchstaben, "q", "q", "Q"},
                  {&frmMain::menuZiffern, "7", "7", "7"},
                  {&frmMain::menuBetriebszeichen, "KA", "*", "*"},
                  {&frmMain::menuBetriebszeichen, "CL", "CL", "CL"},
                  {&frmMain::menuQ, "qrrr", "qrrr", "QRRR"},
                  {&frmMain::menKUerzel, "CONGRATS", "CONGRATS", "CONGRATS"},
                  {&frmMain::menuCalls, "DL1ABC", "DL1ABC", "DL1ABC"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.item);
        (f.get()->*fall.kategorie)->trigger();
        // The item lies on cards 0 and 2 with "x" between them, so clicking card 2 and then card 0
        // finds a pair.
        Legen({fall.item, "x", fall.item, "x"});
        klang->bilder.clear();
        Klick(2);
        ASSERT_EQ(klang->bilder.size(), 1u);
        // Lower-case items sound as upper case, and "KA" is sent as the text "*", which the
        // workbench box shows as well.
        EXPECT_EQ(klang->bilder[0], Erwartet(fall.klingt));
        EXPECT_EQ(f->txtText->toPlainText(), fall.kasten);
        EXPECT_FALSE(f->txtText->isVisible());  // the exercise view stays
        EXPECT_TRUE(Offen(2));
        Klick(0);
        ASSERT_EQ(klang->bilder.size(), 2u);
        EXPECT_EQ(klang->bilder[1], Erwartet(fall.klingt));
        EXPECT_EQ(OhneKuerzel(f->Bt[0]->text()), fall.item);
        EXPECT_EQ(OhneKuerzel(f->Bt[2]->text()), fall.item);
        // The text of an opened card must fit within the button's width.
        EXPECT_LT(QFontMetrics(f->Bt[2]->font()).horizontalAdvance(fall.item), f->Bt[2]->width());
        f->cbNeu->click();
    }
}

TEST_F(Spielbrett, SecondCardEitherFindsThePairOrTurnsBothBack) {
    BekanntesBrett();
    Klick(0);
    EXPECT_TRUE(Offen(0));
    EXPECT_TRUE(f->Spiel.KarteOffen);
    // Cards 0 and 2 hold "a" and "b": both turn back and no pair is counted.
    Klick(2);  // a, b
    EXPECT_TRUE(Verdeckt(0));
    EXPECT_TRUE(Verdeckt(2));
    EXPECT_FALSE(f->Spiel.KarteOffen);
    EXPECT_EQ(f->lblVerblP->text(), "10");
    EXPECT_EQ(f->lblGefP->text(), "0");

    Klick(3);
    // Cards 3 and 2 both hold "b", so they stay face up as text without an icon.
    Klick(2);  // b, b
    EXPECT_TRUE(f->Bt[2]->icon().isNull());
    EXPECT_TRUE(f->Bt[3]->icon().isNull());
    EXPECT_EQ(f->Bt[2]->text(), "b");
    EXPECT_EQ(f->Bt[3]->text(), "b");
    EXPECT_EQ(f->lblVerblP->text(), "9");
    EXPECT_EQ(f->lblGefP->text(), "1");
    // Four sounds so far: A, then B for card 2, card 3 and card 2 again.
    ASSERT_EQ(klang->bilder.size(), 4u);
    EXPECT_EQ(klang->bilder[0], Erwartet("A"));
    EXPECT_EQ(klang->bilder[1], Erwartet("B"));

    // A found card does nothing, also as the second card of a trial.
    Klick(2);
    EXPECT_EQ(klang->bilder.size(), 4u);
    Klick(0);
    // Card 0 sounds but the found card 3 is ignored, so the trial stays open with card 0.
    Klick(3);
    EXPECT_EQ(klang->bilder.size(), 5u);
    EXPECT_TRUE(f->Spiel.KarteOffen);
    EXPECT_TRUE(Offen(0));
    EXPECT_EQ(f->lblGefP->text(), "1");
}

TEST_F(Spielbrett, SameCardTwiceSoundsOnceAndStaysOpen) {
    BekanntesBrett();
    Klick(5);
    // The second click on the open card is ignored. Card 4, the other "c", then completes the
    // pair.
    Klick(5);
    EXPECT_EQ(klang->bilder.size(), 1u);
    EXPECT_TRUE(Offen(5));
    EXPECT_TRUE(f->Spiel.KarteOffen);
    Klick(4);
    EXPECT_EQ(f->Bt[4]->text(), "c");
    EXPECT_EQ(f->lblGefP->text(), "1");
}

TEST_F(Spielbrett, EqualTextsMatchAcrossTheirDealtPairs) {
    // Cards 0, 3, 4 and 5 all hold "e". Card 0 pairs with 4 and card 3 with 5, although the deal
    // paired them differently.
    Legen({"e", "f", "f", "e", "e", "e"});
    Klick(0);
    Klick(4);
    Klick(3);
    Klick(5);
    EXPECT_EQ(f->lblGefP->text(), "2");
    EXPECT_EQ(f->lblVerblP->text(), "8");
    for (int i : {0, 3, 4, 5}) EXPECT_EQ(f->Bt[i]->text(), "e") << i;
}

TEST_F(Spielbrett, CardsOutsideTheLevelAreNotInPlay) {
    // Card 25 lies beyond the 20 cards of "leicht".
    f->Bt[25]->show();  // hidden on "leicht"; even a stray click is ignored
    Klick(25);
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_FALSE(f->Spiel.UhrGestartet);
    EXPECT_FALSE(f->Timer1->isActive());
}

TEST_F(Spielbrett, SentCharacterShowsOnlyWhenTickedForLettersAndDigits) {
    const struct {
        QAction* frmMain::*kategorie;
        bool angehakt;
        bool sichtbar;
    } faelle[] = {{&frmMain::menuBuchstaben, true, true},       {&frmMain::menuBuchstaben, false, false},
                  {&frmMain::menuZiffern, true, true},          {&frmMain::menuMixed, true, false},
                  {&frmMain::menuBetriebszeichen, true, false}, {&frmMain::menuCalls, false, false}};
    for (const auto& fall : faelle) {
        (f.get()->*fall.kategorie)->trigger();
        // The sent character shows only for letters and digits with the box ticked. Mixed
        // exercises, operating signs and calls never show it.
        f->cbAnz->setChecked(fall.angehakt);
        Klick(0);
        EXPECT_EQ(!f->lblBS->isHidden(), fall.sichtbar) << f->lblSpiel->text().toStdString() << fall.angehakt;
        f->cbNeu->click();
    }
}

TEST_F(Spielbrett, WorkbenchShowsItsSentCharacterAgainAfterAHiddenOne) {
    f->cbAnz->setChecked(false);
    Klick(0);
    ASSERT_TRUE(f->lblBS->isHidden());
    // Switching to the workbench view shows the label again.
    f->menT2WAV->trigger();
    EXPECT_FALSE(f->lblBS->isHidden());
}

// ------------------------------------------------------------ clock and pause

TEST_F(Spielbrett, FirstClickStartsTheClockWhichCountsSeconds) {
    EXPECT_FALSE(f->Timer1->isActive());
    Klick(0);
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_EQ(f->Timer1->interval(), 1000);
    Ticks(7);
    // The shown time comes from the clock: 7 s, then 67 s, shown as minutes and seconds.
    EXPECT_EQ(f->lblZeit->text(), "00:07");
    Ticks(60);
    EXPECT_EQ(f->lblZeit->text(), "01:07");
}

TEST_F(Spielbrett, ClockShowsAndStoresTheRealTimeWhateverTheTicks) {
    BekanntesBrett();
    dialoge->eingaben = {QString("Erika")};
    QTest::mouseClick(f->Bt[0], Qt::LeftButton);
    uhrMs += 5000;  // the machine stalls: one late tick for five seconds
    f->Timer1_Timer();
    EXPECT_EQ(f->lblZeit->text(), "00:05");
    // 21 minutes of ticks that come 50 ms late each.
    for (int i = 0; i < 1200; ++i) {
        // 1200 ticks of 1050 ms add 1260 s. With the 5 s before that, the total is 1265 s, shown
        // as 21:05.
        uhrMs += 1050;
        f->Timer1_Timer();
    }
    EXPECT_EQ(f->lblZeit->text(), "21:05");
    // A pause of half a minute does not count.
    QTest::mouseClick(f->cbPause, Qt::LeftButton);
    uhrMs += 30000;
    f->Timer1_Timer();
    EXPECT_EQ(f->lblZeit->text(), "21:05");
    QTest::mouseClick(f->cbPause, Qt::LeftButton);
    uhrMs += 400;
    f->Timer1_Timer();
    // 1265.4 s counted so far, still shown as 21:05.
    EXPECT_EQ(f->lblZeit->text(), "21:05");
    // The last pair is found 2.7 s after the last tick: that time is stored.
    QTest::mouseClick(f->Bt[1], Qt::LeftButton);
    for (int p = 1; p < 10; ++p) {
        QTest::mouseClick(f->Bt[2 * p], Qt::LeftButton);
        // The last card comes 2.7 s later: 1265.4 + 2.7 = 1268.1 s, stored and announced as 1268
        // and shown as 21:08.
        if (p == 9) uhrMs += 2700;
        QTest::mouseClick(f->Bt[2 * p + 1], Qt::LeftButton);
    }
    EXPECT_EQ(f->lblZeit->text(), "21:08");
    ASSERT_EQ(Eingaben(), 1);
    EXPECT_TRUE(dialoge->gefragt.back().text.contains("in 1268 Sekunden")) << dialoge->gefragt.back().text.toStdString();
    frmAuswertung* a = Fensterverzeichnis::Offen<frmAuswertung>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Spalte(0)[0].zeit, 1268);
}

TEST_F(Spielbrett, PauseFreezesTheClockAndTheBoard) {
    BekanntesBrett();
    // Card 0 starts the clock, and five seconds pass before the pause.
    Klick(0);
    Ticks(5);
    f->cbPause->click();
    EXPECT_EQ(OhneKuerzel(f->cbPause->text()), "Weiter");
    Ticks(10);
    EXPECT_EQ(f->lblZeit->text(), "00:05");
    EXPECT_TRUE(f->Timer1->isActive());  // ticks come and are ignored
    for (int i = 0; i < frmMain::kKarten; ++i) EXPECT_FALSE(f->Bt[i]->isEnabled()) << i;
    for (QWidget* w : {static_cast<QWidget*>(f->cbNeu), static_cast<QWidget*>(f->menuSpiel),
                       static_cast<QWidget*>(f->menuLevel), static_cast<QWidget*>(f->lblBS),
                       static_cast<QWidget*>(f->cbAnz)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    Klick(1);  // a disabled card cannot be clicked
    // Only card 0's sound has been played so far.
    EXPECT_EQ(klang->bilder.size(), 1u);

    // Off to the workbench and back through the menus: the same paused board.
    f->menT2WAV->trigger();
    f->menuMittel->trigger();
    // The level menu is disabled while paused, so the trigger leaves the level at "leicht" and the
    // board unchanged.
    EXPECT_EQ(f->lblLevel->text(), "leicht");
    EXPECT_FALSE(f->menuLevel->isEnabled());
    for (int i = 0; i < frmMain::kKarten; ++i) EXPECT_EQ(f->Bt[i]->isVisible(), i < 20) << i;
    EXPECT_EQ(f->Spiel.Kartentexte[0], "a");

    f->cbPause->click();
    EXPECT_EQ(OhneKuerzel(f->cbPause->text()), "Pause");
    for (QWidget* w : {static_cast<QWidget*>(f->cbNeu), static_cast<QWidget*>(f->menuSpiel),
                       static_cast<QWidget*>(f->menuLevel), static_cast<QWidget*>(f->lblBS),
                       static_cast<QWidget*>(f->cbAnz), static_cast<QWidget*>(f->Bt[0])})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    Ticks(1);
    // 5 s before the pause and 1 s after it; the 10 paused seconds do not count.
    EXPECT_EQ(f->lblZeit->text(), "00:06");
    Klick(1);  // the trial open before the pause goes on
    EXPECT_EQ(f->Bt[1]->text(), "a");
}

TEST_F(Spielbrett, AfterAnHourTheClockStopsAndTheResultIsNotOffered) {
    BekanntesBrett();
    Klick(0);
    // 3599 s is the last time shown; one more second ends the clock.
    Ticks(3599);
    EXPECT_EQ(f->lblZeit->text(), "59:59");
    EXPECT_TRUE(f->Timer1->isActive());
    Ticks(1);
    EXPECT_EQ(f->lblZeit->text(), "zu lange...");
    EXPECT_FALSE(f->Timer1->isActive());
    dialoge->eingaben = {QString("Zaeh")};
    Klick(1);
    for (int p = 1; p < 10; ++p) {
        Klick(2 * p);
        Klick(2 * p + 1);
    }
    EXPECT_EQ(f->lblVerblP->text(), "0");
    EXPECT_EQ(f->lblGefP->text(), "10");
    // A result past the hour asks for no name and opens no results window.
    EXPECT_EQ(Eingaben(), 0);
    EXPECT_EQ(Fensterverzeichnis::Offen<frmAuswertung>(), nullptr);
    EXPECT_EQ(f->lblZeit->text(), "zu lange...");
}

// ------------------------------------------------------------ end of an exercise

TEST_F(Spielbrett, FinishedExerciseAsksForTheNameAndSortsTheResultIn) {
    const struct {
        QAction* frmMain::*kategorie;
        QAction* frmMain::*level;
        const char* text;
        // The column of the list: 0 for "leicht", 1 for "mittel", 2 for "schwer".
        int stufe;
        int paare;
    } faelle[] = {{&frmMain::menuQ, &frmMain::menuLeicht, "Q-Gruppen", 0, 10},
                  {&frmMain::menuCalls, &frmMain::menuSchwer, "Calls", 2, 21},
                  {&frmMain::menuZiffern, &frmMain::menuMittel, "Ziffern", 1, 15}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        Bestenliste alt{};
        // Three old places of 5, 7 and 9 seconds on the exercise's level, and one place on another
        // level that must stay untouched.
        alt[size_t(fall.stufe)][0] = {"Alt1", "01.01.26", 5};
        alt[size_t(fall.stufe)][1] = {"Alt2", "02.01.26", 7};
        alt[size_t(fall.stufe)][2] = {"Alt3", "03.01.26", 9};
        alt[size_t((fall.stufe + 1) % 3)][0] = {"Andere", "04.01.26", 1};
        ListeAblegen(fall.text, alt);

        (f.get()->*fall.kategorie)->trigger();
        (f.get()->*fall.level)->trigger();
        klang->bilder.clear();
        dialoge->gefragt.clear();
        dialoge->eingaben = {QString("Erika")};
        const auto paare = Paare();
        ASSERT_EQ(int(paare.size()), fall.paare);
        for (size_t p = 0; p < paare.size(); ++p) {
            Klick(paare[p].first);
            // Seven seconds pass after the first card and none after that, so the result is 7.
            if (p == 0) Ticks(7);
            // No prompt may appear before the last pair is found.
            EXPECT_EQ(Eingaben(), 0);
            Klick(paare[p].second);
        }
        ASSERT_EQ(Eingaben(), 1);
        const auto& frage = dialoge->gefragt.back();
        EXPECT_EQ(frage.titel, "Tastolin - Ergebnis speichern");
        EXPECT_EQ(frage.text, "Herzlichen Glückwunsch!\r\nSie haben die Aufgabe in 7 Sekunden geschafft.\r\n"
                              "Bitte geben Sie Ihren Namen für die Bestenliste ein!");
        // Two sounds per pair and none for the end.
        EXPECT_EQ(klang->bilder.size(), 2 * paare.size());
        EXPECT_EQ(f->lblVerblP->text(), "0");
        EXPECT_EQ(f->lblGefP->text(), QString::number(fall.paare));
        EXPECT_FALSE(f->Timer1->isActive());
        for (int i = 0; i < f->Spiel.Kartenzahl; ++i) {
            EXPECT_EQ(OhneKuerzel(f->Bt[i]->text()), f->Spiel.Kartentexte[i]) << i;
            EXPECT_TRUE(f->Bt[i]->icon().isNull()) << i;
        }

        frmAuswertung* a = Fensterverzeichnis::Offen<frmAuswertung>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Uebung(), fall.text);
        const Stufenliste spalte = a->Spalte(fall.stufe);
        const QString heute = Ergebnisdatum(QDate::currentDate());
        // The new 7 s comes after the old 5 s and 7 s and before the old 9 s.
        EXPECT_EQ(spalte[0], alt[size_t(fall.stufe)][0]);
        EXPECT_EQ(spalte[1], alt[size_t(fall.stufe)][1]);
        EXPECT_EQ(spalte[2], (Platz{"Erika", heute, 7}));  // below the equal time
        EXPECT_EQ(spalte[3], alt[size_t(fall.stufe)][2]);
        EXPECT_EQ(a->Spalte((fall.stufe + 1) % 3), alt[size_t((fall.stufe + 1) % 3)]);

        // The file changes only through "Speichern".
        EXPECT_EQ(ListeLesen(Listendatei(fall.text), Kennwort()), alt);
        a->cmbSpeichern->click();
        // After saving, the file's column matches the one shown.
        EXPECT_EQ(ListeLesen(Listendatei(fall.text), Kennwort())[size_t(fall.stufe)], spalte);

        // Cards are inert until a new exercise.
        Klick(paare[0].first);
        // A card of a finished board makes no new sound.
        EXPECT_EQ(klang->bilder.size(), 2 * paare.size());
        // Deleted so the next case opens a fresh results window.
        delete a;
    }
}

TEST_F(Spielbrett, ClosingTheProgramAsksForAnUnsavedResult) {
    dialoge->eingaben = {QString("Erika")};
    // The default deal, Buchstaben on "leicht", is solved pair by pair.
    for (const auto& [erste, zweite] : Paare()) {
        Klick(erste);
        Klick(zweite);
    }
    frmAuswertung* a = Fensterverzeichnis::Offen<frmAuswertung>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->Ungespeichert());
    dialoge->gefragt.clear();
    // The question about the unsaved result is answered with cancel, which calls the close off.
    dialoge->meldungen = {Antwort::Abbrechen};
    f->close();  // called off: both windows stay
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("noch nicht gespeichert"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(a->isVisible());
    // Answering yes saves the result before the program closes; the first place on level 0 then
    // holds the entered name.
    dialoge->meldungen = {Antwort::Ja};
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ListeLesen(Listendatei("Buchstaben"), Kennwort())[0][0].name, "Erika");
}

TEST_F(Spielbrett, NoNameLeavesTheListAsItWas) {
    // A cancelled prompt and an empty name both leave the results column empty and write no file.
    for (const std::optional<QString>& antwort : {std::optional<QString>(), std::optional<QString>(QString())}) {
        f->cbNeu->click();
        dialoge->gefragt.clear();
        dialoge->eingaben = {antwort};
        for (const auto& [erste, zweite] : Paare()) {
            Klick(erste);
            Klick(zweite);
        }
        EXPECT_EQ(Eingaben(), 1);
        frmAuswertung* a = Fensterverzeichnis::Offen<frmAuswertung>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Uebung(), "Buchstaben");
        EXPECT_EQ(a->Spalte(0), Stufenliste{});
        EXPECT_EQ(f->lblGefP->text(), "10");
        EXPECT_FALSE(QFile::exists(Listendatei("Buchstaben")));
    }
}

TEST_F(Spielbrett, ResultsOfSeveralExercisesGatherInTheShownList) {
    for (const char* name : {"Erster", "Zweiter"}) {
        f->cbNeu->click();
        dialoge->eingaben = {QString(name)};
        const auto paare = Paare();
        Klick(paare[0].first);
        // The first exercise takes 12 s and the second 8 s, so the second ranks first in the same
        // window.
        Ticks(name[0] == 'E' ? 12 : 8);
        for (const auto& [erste, zweite] : paare) {
            Klick(erste);
            Klick(zweite);
        }
    }
    frmAuswertung* a = Fensterverzeichnis::Offen<frmAuswertung>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Spalte(0)[0].name, "Zweiter");
    EXPECT_EQ(a->Spalte(0)[1].name, "Erster");
    EXPECT_EQ(a->Spalte(0)[1].zeit, 12);
}

// ------------------------------------------------------------ new exercise

TEST_F(Spielbrett, NewExerciseResetsBoardCountersAndClock) {
    BekanntesBrett();
    Klick(0);
    Klick(1);
    Klick(2);
    Ticks(5);
    const int austeilung = f->Spiel.Austeilung;
    f->cbNeu->click();
    // A new exercise deals exactly once.
    EXPECT_EQ(f->Spiel.Austeilung, austeilung + 1);
    EXPECT_EQ(f->lblVerblP->text(), "10");
    EXPECT_EQ(f->lblGefP->text(), "0");
    EXPECT_EQ(f->lblZeit->text(), "00:00");
    EXPECT_EQ(f->Spiel.Sekunden, 0);
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_FALSE(f->Spiel.UhrGestartet);
    EXPECT_FALSE(f->Spiel.KarteOffen);
    // All cards are covered again, and only the 20 of "leicht" are shown.
    for (int i = 0; i < frmMain::kKarten; ++i) {
        EXPECT_TRUE(f->Bt[i]->text().isEmpty()) << i;
        EXPECT_TRUE(Verdeckt(i)) << i;
        EXPECT_EQ(f->Bt[i]->isVisible(), i < 20) << i;
    }
    // The next click is the first card of a trial and starts the clock anew.
    Klick(2);
    EXPECT_TRUE(f->Spiel.KarteOffen);
    EXPECT_EQ(f->Spiel.ErsteKarte, 2);
    EXPECT_TRUE(f->Timer1->isActive());
    Ticks(1);
    EXPECT_EQ(f->lblZeit->text(), "00:01");
}

TEST_F(Spielbrett, ChoosingTheSetLevelKeepsTheRunningExercise) {
    BekanntesBrett();
    Klick(0);
    Klick(1);
    f->menT2WAV->trigger();
    f->menuLeicht->trigger();
    // Choosing the level that is already set keeps the view and the running exercise.
    EXPECT_EQ(f->AktuelleAnsicht(), frmMain::Ansicht::Uebung);
    EXPECT_EQ(f->lblVerblP->text(), "9");
    EXPECT_EQ(f->Bt[0]->text(), "a");
    for (int i = 0; i < frmMain::kKarten; ++i) EXPECT_EQ(f->Bt[i]->isVisible(), i < 20) << i;

    // The exercise still ends and offers its result.
    dialoge->eingaben = {QString("Erika")};
    for (int p = 1; p < 10; ++p) {
        Klick(2 * p);
        Klick(2 * p + 1);
    }
    EXPECT_EQ(f->lblVerblP->text(), "0");
    EXPECT_EQ(Eingaben(), 1);

    // Another level deals anew.
    f->menuMittel->trigger();
    // "mittel" deals 30 cards, which is 15 pairs.
    EXPECT_EQ(f->lblVerblP->text(), "15");
    EXPECT_EQ(f->lblGefP->text(), "0");
    EXPECT_EQ(f->Spiel.Kartenzahl, 30);
    EXPECT_TRUE(f->Bt[0]->text().isEmpty());
}

// ------------------------------------------------------------ clicks while a card sounds

TEST_F(Spielbrett, ClicksWhileACardSoundsWaitForItsTrial) {
    BekanntesBrett();
    // Card 0 opens; card 1's click below completes the trial.
    Klick(0);
    // Two clicks wait in the queue; the play action pumps events before it
    // renders the next card.
    QMetaObject::invokeMethod(f->Bt[2], "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(f->Bt[3], "click", Qt::QueuedConnection);
    // Card 1's sound plays while the queued clicks wait. They are handled only after the trial of
    // cards 0 and 1 is done, so they form a trial of their own.
    Klick(1);
    ASSERT_EQ(klang->bilder.size(), 4u);
    EXPECT_EQ(klang->bilder[1], Erwartet("A"));
    EXPECT_EQ(klang->bilder[2], Erwartet("B"));
    EXPECT_EQ(klang->bilder[3], Erwartet("B"));
    EXPECT_EQ(f->Bt[0]->text(), "a");
    EXPECT_EQ(f->Bt[2]->text(), "b");
    // The pairs "a" and "b" are found, leaving 8.
    EXPECT_EQ(f->lblVerblP->text(), "8");
    EXPECT_EQ(f->lblGefP->text(), "2");
    EXPECT_FALSE(f->Spiel.KarteOffen);
    // Afterwards nothing sounds and no trial is open.
    EXPECT_FALSE(f->Spiel.KarteKlingt);
}

TEST_F(Spielbrett, CardSoundsInQuickSuccessionStayAWordGapApart) {
    Legen({"b", "r", "b", "r"});
    // Drops the 44-byte header and keeps only the sample bytes.
    auto daten = [](const std::vector<std::uint8_t>& bild) { return std::vector<std::uint8_t>(bild.begin() + 44, bild.end()); };
    // R waits for B's sound and follows at once.
    QMetaObject::invokeMethod(f->Bt[1], "click", Qt::QueuedConnection);
    // B plays, and R's queued click follows straight after with a silence between them.
    QTest::mouseClick(f->Bt[0], Qt::LeftButton);
    ASSERT_EQ(klang->alle.size(), 3u);
    EXPECT_EQ(klang->alle[0], Erwartet("B"));
    EXPECT_TRUE(Still(klang->alle[1]));
    EXPECT_EQ(klang->alle[2], Erwartet("R"));
    // Heard back to back they sound as the text "B R" rendered at once.
    std::vector<std::uint8_t> gehoert;
    for (const auto& bild : klang->alle) {
        const auto d = daten(bild);
        gehoert.insert(gehoert.end(), d.begin(), d.end());
    }
    EXPECT_EQ(gehoert, daten(Erwartet("B R")));

    // After a word gap's time has passed nothing is added; shortly after a
    // sound only the rest of the gap.
    const std::size_t luecke = klang->alle[1].size() - 44;
    uhrMs += 5000;
    // Five seconds later the gap has long passed, so one picture comes with no silence before it.
    QTest::mouseClick(f->Bt[2], Qt::LeftButton);
    ASSERT_EQ(klang->alle.size(), 4u);
    uhrMs += 100;
    QTest::mouseClick(f->Bt[3], Qt::LeftButton);
    // 100 ms after a sound, a silence and then the sound: two pictures.
    ASSERT_EQ(klang->alle.size(), 6u);
    ASSERT_TRUE(Still(klang->alle[4]));
    // 100 ms of samples in bytes: a tenth of the sample rate, times two. For example, at 44100 Hz
    // that is 4410 samples, or 8820 bytes.
    const std::size_t hundertMs = std::size_t(f->Generator.Abtastrate) / 10 * 2;
    // The silence is the full gap minus the 100 ms that have already passed.
    EXPECT_EQ(klang->alle[4].size() - 44, luecke - hundertMs);
}

TEST_F(Spielbrett, NewExerciseWhileACardSoundsEndsItsTrial) {
    BekanntesBrett();
    Klick(0);
    // The queued "new exercise" runs while card 1 sounds.
    QMetaObject::invokeMethod(f->cbNeu, "click", Qt::QueuedConnection);
    Klick(1);
    // The new deal wins, and no pair is counted.
    EXPECT_EQ(f->lblVerblP->text(), "10");
    EXPECT_EQ(f->lblGefP->text(), "0");
    EXPECT_FALSE(f->Spiel.KarteOffen);
    EXPECT_FALSE(f->Timer1->isActive());
    for (int i = 0; i < frmMain::kKarten; ++i) {
        EXPECT_TRUE(f->Bt[i]->text().isEmpty()) << i;
        EXPECT_TRUE(Verdeckt(i)) << i;
    }
}

}  // namespace

// The whole game by keys alone: Tab reaches the board, arrow keys move
// between the shown cards, Space or Enter turns one; a screen reader hears
// where a card lies and what it shows.
TEST_F(Spielbrett, GanzesSpielNurMitTasten) {
    // Letters on "leicht", then the known board laid over it.
    f->menuBuchstaben->trigger();
    f->menuLeicht->trigger();
    BekanntesBrett();
    dialoge->eingaben = {QString("Erika")};
    test::Ansagehoerer hoerer;
    // Key clicks go to the focus widget, which needs an active window.
    QApplication::setActiveWindow(f.get());
    auto fokusKarte = [&] { return int(f->Bt.indexOf(qobject_cast<QPushButton*>(QApplication::focusWidget()))); };
    // Presses Tab up to 60 times until a card holds the focus.
    for (int i = 0; i < 60 && fokusKarte() < 0; ++i) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_Tab);
    ASSERT_GE(fokusKarte(), 0);

    // Names count over the shown part of the board.
    QStringList namen;
    for (int i = 0; i < f->Spiel.Kartenzahl; ++i) namen << f->Bt[i]->accessibleName();
    // Card numbers and rows count over the visible board, so "Karte 5, Reihe 4" must exist among
    // the 20 cards.
    EXPECT_TRUE(namen.contains("Karte 1, Reihe 1")) << namen.join(" | ").toStdString();
    EXPECT_TRUE(namen.contains("Karte 5, Reihe 4")) << namen.join(" | ").toStdString();
    EXPECT_EQ(f->Bt[0]->accessibleDescription(), "verdeckt");

    // Moves the focus toward the target with arrow keys. It goes left or right until the columns
    // match, then up or down, taking at most 20 steps.
    auto gehe = [&](int ziel) {
        for (int schritt = 0; schritt < 20 && fokusKarte() != ziel; ++schritt) {
            const QPoint d = f->Kartenort[ziel] - f->Kartenort[fokusKarte()];
            const Qt::Key taste = d.x() < 0 ? Qt::Key_Left : d.x() > 0 ? Qt::Key_Right : d.y() < 0 ? Qt::Key_Up : Qt::Key_Down;
            QTest::keyClick(QApplication::focusWidget(), taste);
        }
        ASSERT_EQ(fokusKarte(), ziel);
    };
    const auto paare = Paare();
    ASSERT_EQ(paare.size(), 10u);
    for (size_t p = 0; p < paare.size(); ++p) {
        // Seven seconds pass before each pair after the first: 9 × 7 = 63 s, shown as 01:03.
        if (p > 0) uhrMs += 7000;
        gehe(paare[p].first);
        // Space, Return and Enter each turn a card; the keys alternate between pairs.
        QTest::keyClick(QApplication::focusWidget(), p % 2 ? Qt::Key_Return : Qt::Key_Space);
        EXPECT_EQ(f->Bt[paare[p].first]->accessibleDescription(), "offen") << p;
        gehe(paare[p].second);
        QTest::keyClick(QApplication::focusWidget(), p % 2 ? Qt::Key_Space : Qt::Key_Enter);
        EXPECT_EQ(f->Bt[paare[p].second]->accessibleDescription(), "gefunden: " + f->Spiel.Kartentexte[paare[p].second]) << p;
    }
    EXPECT_EQ(f->lblVerblP->text(), "0");
    EXPECT_EQ(Eingaben(), 1);
    // Two sounds for each of the ten pairs.
    EXPECT_EQ(klang->bilder.size(), 20u);
    // The end and the time are told to a screen reader, not only painted.
    EXPECT_EQ(f->lblZeit->text(), "01:03");
    EXPECT_EQ(hoerer.Ansagen(), QStringList{"Alle Paare gefunden. Benötigte Zeit: 01:03 (63 Sekunden)."});
    // The announcement carries the category and the level as its details.
    EXPECT_EQ(hoerer.LetzteEinzelheiten(), "Buchstaben, leicht");

    // At the board's edge the focus stays where it is.
    gehe(paare[0].first);
    const int vorher = fokusKarte();
    // Eight presses of Left from the first card of the first pair keep the focus on a card in the
    // same row.
    for (int i = 0; i < 8; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_GE(fokusKarte(), 0);
    EXPECT_EQ(f->Kartenort[fokusKarte()].y(), f->Kartenort[vorher].y());
    // Deletes the results window that the finished game opened.
    delete Fensterverzeichnis::Offen<frmAuswertung>();
}
