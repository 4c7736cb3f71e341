// The main window driven offscreen through the handlers a click runs.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Sonderdateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "main/frmInfo.h"
#include "main/frmMain.h"

using namespace tastolin;

namespace {

// Key presses as the keyboard sends them, umlauts included.
void Tippen(QWidget* w, const QString& text) {
    // Each character becomes a press and a release sent synchronously: the key code is the
    // upper-case character's Unicode value, and the event text is the character as given, so a
    // filter that reads the text sees lower case while the key code matches Qt's letter keys.
    for (QChar c : text) {
        QKeyEvent druck(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &los);
    }
}

// Takes the string by value and drops every '&', so "&Datei" compares as "Datei" and the caller's
// text is left as it is.
QString OhneKuerzel(QString s) { return s.remove(QLatin1Char('&')); }

// Returns an empty vector when the file cannot be opened, so a missing file compares unequal to
// any non-empty expected rendering.
std::vector<std::uint8_t> DateiBytes(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// What the engine renders for the main window with these settings.
std::vector<std::uint8_t> Erwartet(const std::u32string& text, int zpm, int frequenz, int abtastrate) {
    // A fresh generator of the main-window variant with default change marks renders the text
    // once; its WavBild is the reference that played and saved bytes are compared with.
    Morsegenerator g(Variante::Hauptfenster);
    g.Abtastrate = abtastrate;
    Aenderungsmarken m;
    std::u32string t = text;
    g.TonAktualisieren(m, zpm, frequenz, t);
    return g.WavBild;
}

// Notes the window's state at the moment a sound is handed over.
class BeobachtenderKlang : public AufnahmeKlangdienst {
public:
    // Holds the address of the fixture's window pointer rather than the window itself, because the
    // service is installed before the window exists; the fixture sets that pointer after
    // construction and clears it in TearDown.
    explicit BeobachtenderKlang(frmMain** f) : fenster_(f) {}
    // The base call runs first so the image is recorded, then the window's state is noted; with no
    // window the flag is false and no button text or colour is added, so the three lists can
    // differ in length.
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        AufnahmeKlangdienst::BildSpielen(wav);
        flagBeimSpielen.push_back(*fenster_ && (*fenster_)->WiedergabeLaeuft);
        if (*fenster_) {
            knopfBeimSpielen << OhneKuerzel((*fenster_)->cmdPlay->text());
            farbeBeimSpielen.push_back((*fenster_)->cmdPlay->palette().color(QPalette::Button));
        }
    }
    // One entry for each image handed over, in order: the running flag, the play button text
    // without '&', and its button colour.
    std::vector<bool> flagBeimSpielen;
    QStringList knopfBeimSpielen;
    std::vector<QColor> farbeBeimSpielen;

private:
    frmMain** fenster_;
};

// Each test gets a new temporary folder, cleared program state, a recording sound service,
// scripted dialogs and a shown main window; TearDown puts the previous services back.
class Hauptfenster : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        ProgrammordnerSetzen(QCoreApplication::applicationDirPath());
        // Clears the shared program state so running flags left by another test do not carry over.
        Zustand() = {};
        auto k = std::make_unique<BeobachtenderKlang>(&roh);
        klang = k.get();
        // KlangSetzen hands back the service it replaces; it is kept for TearDown, while the raw
        // pointer gives the test access to the recorded images.
        alterKlang = KlangSetzen(std::move(k));
        auto d = std::make_unique<SkriptDialoge>();
        dialoge = d.get();
        alteDialoge = DialogeSetzen(std::move(d));
        // The window is built only after both services are installed.
        f = std::make_unique<frmMain>();
        // From here on the observer can read the window's state whenever a sound is handed over.
        roh = f.get();
        // Showing the window is needed for the isVisible checks, which are false for any widget
        // whose window is hidden.
        f->show();
    }
    void TearDown() override {
        // Deletes an about box left open by the test, found through the window registry, so it
        // does not outlive the test.
        if (auto* info = Fensterverzeichnis::Offen<frmInfo>()) delete info;
        // The observer's pointer is cleared before the window is destroyed, so it never reads a
        // window that is being torn down.
        roh = nullptr;
        f.reset();
        KlangSetzen(std::move(alterKlang));
        DialogeSetzen(std::move(alteDialoge));
        Zustand() = {};
    }

    // Switches to the text-to-WAV view through its menu action; an empty argument leaves the text
    // box as that view left it.
    void Werkbank(const QString& text = {}) {
        f->menT2WAV->trigger();
        if (!text.isEmpty()) f->txtText->setPlainText(text);
    }
    QString Pfad(const QString& name) const { return ordner.filePath(name); }
    // Counts only message questions among all recorded dialog requests, so file dialogs do not
    // count: a cancelled save followed by one error message gives 1.
    int Meldungen() const {
        return static_cast<int>(std::count_if(dialoge->gefragt.begin(), dialoge->gefragt.end(),
                                              [](const auto& q) { return q.art == SkriptDialoge::Frage::Meldung; }));
    }

    QTemporaryDir ordner;
    std::unique_ptr<frmMain> f;
    frmMain* roh = nullptr;
    BeobachtenderKlang* klang = nullptr;
    SkriptDialoge* dialoge = nullptr;
    std::unique_ptr<Klangdienst> alterKlang;
    std::unique_ptr<Dialogdienst> alteDialoge;
};

// ------------------------------------------------------------ start-up

TEST_F(Hauptfenster, StartsInTheExerciseViewWithTheStartSettings) {
    // Start-up values: speed 100, frequency 700, rate 8000 and the speed mark set, so the first
    // play renders.
    EXPECT_EQ(f->windowTitle(), "Der etwas andere Tastolin von Quendel");
    EXPECT_EQ(f->AktuelleAnsicht(), frmMain::Ansicht::Uebung);
    EXPECT_EQ(f->hsbSpeed->value(), 100);
    EXPECT_EQ(f->lblWpM->text(), "100 Zpm");
    EXPECT_EQ(f->hsbFreq->value(), 700);
    EXPECT_EQ(f->lblFreq->text(), "700 Hz");
    // The rate stays 8000 at speed 100 because the speed picks the rate only in the workbench
    // view.
    EXPECT_EQ(f->Generator.Abtastrate, 8000);
    EXPECT_TRUE(f->Marken.tempo);
    EXPECT_EQ(f->lblSpiel->text(), "Buchstaben");
    EXPECT_EQ(f->lblLevel->text(), "leicht");
    EXPECT_EQ(f->lblVerblP->text(), "10");
    EXPECT_EQ(f->lblGefP->text(), "0");
    EXPECT_EQ(f->lblZeit->text(), "00:00");
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(f->txtBA->toPlainText(), QString::fromStdU32String(ProsignLegende()));
    EXPECT_FALSE(f->txtText->isVisible());
    EXPECT_FALSE(f->hsbSPps->isVisible());
    EXPECT_FALSE(f->menDatei->menuAction()->isVisible());
    EXPECT_TRUE(f->hsbSpeed->isVisible());
    EXPECT_TRUE(f->hsbFreq->isVisible());
    // Easy level shows 20 cards, 10 pairs; every card carries an icon even while hidden.
    for (int i = 0; i < frmMain::kKarten; ++i) {
        EXPECT_EQ(f->Bt[i]->isVisible(), i < 20) << "card " << i;
        EXPECT_FALSE(f->Bt[i]->icon().isNull()) << "card " << i;
    }
}

// The cards form a 7 by 6 grid of 65 by 49 pixel cells, 72 pixels apart across (8, 80 ... 440) and
// 56 down (32, 88 ... 312); cards 0 to 19 fill the inner 5 by 4 block, from (80,88) to (368,256),
// and 20 to 41 the ring around it, so the table checks its corners.
TEST_F(Hauptfenster, CardsSitAtTheirTwipsPositions) {
    struct Fall {
        int index, x, y;
    } faelle[] = {{30, 8, 32}, {20, 80, 32}, {36, 440, 32}, {0, 80, 88}, {19, 368, 256}, {35, 8, 312}, {41, 440, 312}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.index);
        EXPECT_EQ(f->Bt[fall.index]->geometry(), QRect(fall.x, fall.y, 65, 49));
    }
}

// Every top-level menu must have an accelerator; the characters after '&' go into a set, so a set
// as large as the menu list proves they all differ.
TEST_F(Hauptfenster, MenuBarHasEveryMenuInOrderWithAccelerators) {
    const QStringList erwartet = {"Datei", "Übung von", "Schwierigkeitsgrad", "Text in CW-WAV", "Trainer nach Koch",
                                  "Traineralternativen zu Koch", "Einzelzeichen", "Geben", "Auswertung", "?"};
    QStringList gefunden;
    QSet<QChar> kuerzel;
    for (QAction* a : f->menuBar()->actions()) {
        gefunden << OhneKuerzel(a->text());
        const int pos = a->text().indexOf(QLatin1Char('&'));
        // ASSERT stops the test here, since the next line reads the character after '&'.
        ASSERT_GE(pos, 0) << a->text().toStdString();
        // Lower case, so 'D' and 'd' count as the same accelerator.
        kuerzel.insert(a->text().at(pos + 1).toLower());
    }
    EXPECT_EQ(gefunden, erwartet);
    EXPECT_EQ(kuerzel.size(), erwartet.size()) << "accelerators must differ";

    // Entry texts of one menu without '&', in menu order.
    auto eintraege = [](QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions()) l << OhneKuerzel(a->text());
        return l;
    };
    EXPECT_EQ(eintraege(f->menDatei), QStringList{"Datei öffnen..."});
    EXPECT_EQ(eintraege(f->menuSpiel), (QStringList{"Buchstaben", "Ziffern", "Betriebszeichen", "alles gemischt",
                                                     "CW-Abkürzungen", "Q-Gruppen", "Calls"}));
    EXPECT_EQ(eintraege(f->menuLevel), (QStringList{"leicht", "mittel", "schwer"}));
    EXPECT_EQ(eintraege(f->AltKoch), (QStringList{"Traineralternative A zu Koch", "Traineralternative B zu Koch"}));
}

TEST_F(Hauptfenster, MenuEntriesOpenRegisteredWindowsAndStayInertOtherwise) {
    // Static, so the lambdas registered below can append to it without capturing it; it is cleared
    // because its content survives between runs.
    static QStringList geoeffnet;
    geoeffnet.clear();
    struct Fall {
        QAction* frmMain::*eintrag;
        const char* name;
    } faelle[] = {{&frmMain::Koch, "frmKoch"},
                  {&frmMain::KochA, "frmKochA"},
                  {&frmMain::KochB, "frmKochB"},
                  {&frmMain::VarSpeed, "frmVarSpeed"},
                  {&frmMain::Geben, "frmGeben"},
                  {&frmMain::menuWertung, "frmAuswertung"}};
    for (const auto& fall : faelle) {
        // First pass: an empty opener is registered for each name, and triggering the entry must
        // then open nothing.
        FensterOeffnerSetzen(QString::fromLatin1(fall.name), {});
        (f.get()->*fall.eintrag)->trigger();  // nothing registered: nothing happens
    }
    EXPECT_TRUE(geoeffnet.isEmpty());
    for (const auto& fall : faelle) {
        const QString name = QString::fromLatin1(fall.name);
        // Second pass: a recording opener is registered, triggered once and removed again, so no
        // opener is left for later tests.
        FensterOeffnerSetzen(name, [name] { geoeffnet << name; });
        (f.get()->*fall.eintrag)->trigger();
        FensterOeffnerSetzen(name, {});
    }
    // One entry per menu action, in table order, shows that each action calls only its own opener.
    EXPECT_EQ(geoeffnet, (QStringList{"frmKoch", "frmKochA", "frmKochB", "frmVarSpeed", "frmGeben", "frmAuswertung"}));
}

TEST_F(Hauptfenster, AboutBoxOpensOnceAndClosesWithOk) {
    f->menuHilfe->trigger();
    // The about box is found through the window registry; a second trigger must yield the same
    // instance, not a new one.
    frmInfo* info = Fensterverzeichnis::Offen<frmInfo>();
    ASSERT_NE(info, nullptr);
    f->menuHilfe->trigger();
    EXPECT_EQ(Fensterverzeichnis::Offen<frmInfo>(), info);
    // The title is built from the running executable's base name, so the expected text follows the
    // test binary's file name.
    const QString programm = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Info zu %1 Version 1.0").arg(programm));
    const QString text = info->lblBeschreibung->text();
    for (const char* punkt : {"Buchstaben", "Ziffern", "Q-Gruppen", "CW-Abkürzungen", "25 bis", "500 bis 1750",
                              "WAV", "15 besten", "fünfstellig", "1 bis 40", "1 bis 100", "vorgelesen", "Komma",
                              "rufzeichenähnliche", "Statistik", "ß, CH", "7 statt 8"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(punkt))) << punkt;
    EXPECT_EQ(info->OKButton->text(), "OK");
    // OK only hides the box here; TearDown deletes it.
    info->OKButton->click();
    EXPECT_FALSE(info->isVisible());
}

TEST_F(Hauptfenster, ClosingClearsRunningFlagsAndClosesEveryWindow) {
    f->menuHilfe->trigger();
    // QPointer turns null if closing the main window deletes the about box, so the last check
    // accepts a box that is either deleted or hidden.
    QPointer<frmInfo> info = Fensterverzeichnis::Offen<frmInfo>();
    ASSERT_TRUE(info);
    Zustand().AusgabeLaeuft = Zustand().AusgabeLaeuftA = Zustand().AusgabeLaeuftB = true;
    f->WiedergabeLaeuft = true;
    // close() returns true when the close was accepted; all three output flags and the playback
    // flag are then expected cleared.
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(Zustand().AusgabeLaeuft);
    EXPECT_FALSE(Zustand().AusgabeLaeuftA);
    EXPECT_FALSE(Zustand().AusgabeLaeuftB);
    EXPECT_FALSE(f->WiedergabeLaeuft);
    EXPECT_TRUE(!info || !info->isVisible());
}

// ------------------------------------------------------------ views

TEST_F(Hauptfenster, ViewsSwitchThroughTheMenus) {
    // Entering the workbench shows the text tools and the rate bar, hides the board and the
    // exercise options, and shows the file menu.
    f->menT2WAV->trigger();
    EXPECT_EQ(f->AktuelleAnsicht(), frmMain::Ansicht::Werkbank);
    for (QWidget* w : {static_cast<QWidget*>(f->txtText), static_cast<QWidget*>(f->cmdPlay),
                       static_cast<QWidget*>(f->cmdSave), static_cast<QWidget*>(f->cmdTXT),
                       static_cast<QWidget*>(f->cmdClear), static_cast<QWidget*>(f->cbSpace),
                       static_cast<QWidget*>(f->txtBA), static_cast<QWidget*>(f->hsbSPps),
                       static_cast<QWidget*>(f->txtSPps)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(f->cbNeu), static_cast<QWidget*>(f->cbPause),
                       static_cast<QWidget*>(f->cbAnz), static_cast<QWidget*>(f->lblVerblP),
                       static_cast<QWidget*>(f->Bt[0])})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(f->menDatei->menuAction()->isVisible());
    EXPECT_TRUE(f->menuSpiel->isEnabled());
    EXPECT_EQ(f->txtText->toPlainText(), "");
    // Speed 100 picks the third rate.
    EXPECT_EQ(f->hsbSPps->value(), 3);
    EXPECT_EQ(f->Generator.Abtastrate, 22050);
    EXPECT_EQ(f->txtSPps->text(), "22050 Sps");

    // The extra-space tick is set before leaving, to check that switching views clears it.
    f->cbSpace->setChecked(true);
    f->menuZiffern->trigger();
    EXPECT_EQ(f->AktuelleAnsicht(), frmMain::Ansicht::Uebung);
    EXPECT_EQ(f->lblSpiel->text(), "Ziffern");
    EXPECT_FALSE(f->cbSpace->isChecked());
    EXPECT_FALSE(f->txtText->isVisible());
    EXPECT_FALSE(f->menDatei->menuAction()->isVisible());
    EXPECT_TRUE(f->cbAnz->isVisible());

    // The Calls category also hides the display option that the digit exercise showed.
    f->menuCalls->trigger();
    EXPECT_EQ(f->lblSpiel->text(), "Calls");
    EXPECT_FALSE(f->cbAnz->isVisible());
}

// Each case starts in the workbench, so a level entry must also return to the exercise view; the
// pair label is half the card count: 21 pairs give 42 cards, 15 give 30, 10 give 20.
TEST_F(Hauptfenster, LevelMenuShowsTheCardsOfTheLevel) {
    struct Fall {
        QAction* frmMain::*eintrag;
        const char* level;
        const char* paare;
        int karten;
    } faelle[] = {{&frmMain::menuSchwer, "schwer", "21", 42},
                  {&frmMain::menuMittel, "mittel", "15", 30},
                  {&frmMain::menuLeicht, "leicht", "10", 20}};
    // Hard first, so each case shows fewer cards than the one before and proves that extra cards
    // are hidden again.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.level);
        f->menT2WAV->trigger();
        (f.get()->*fall.eintrag)->trigger();
        EXPECT_EQ(f->AktuelleAnsicht(), frmMain::Ansicht::Uebung);
        EXPECT_EQ(f->lblLevel->text(), fall.level);
        EXPECT_EQ(f->lblVerblP->text(), fall.paare);
        for (int i = 0; i < frmMain::kKarten; ++i) EXPECT_EQ(f->Bt[i]->isVisible(), i < fall.karten) << i;
    }
}

TEST_F(Hauptfenster, BackFromTheWorkbenchThroughTheSameCategoryShowsTheBoard) {
    // Letters is already the current category, yet returning through it must still bring back the
    // 20 easy cards.
    f->menT2WAV->trigger();
    f->menuBuchstaben->trigger();
    for (int i = 0; i < frmMain::kKarten; ++i) EXPECT_EQ(f->Bt[i]->isVisible(), i < 20) << i;
}

// ------------------------------------------------------------ typing

TEST_F(Hauptfenster, TypingFilterAdmitsOnlySendableCharactersInUpperCase) {
    // Letters become upper case, 'ä' becomes 'Ä', '$' is kept, and '!', '#', '\\', 'ß' and '§' are
    // dropped; several characters in one case show the filter works per key.
    Werkbank();
    struct Fall {
        QString getippt;
        QString ergebnis;
    } faelle[] = {{"a", "A"}, {"!", ""},   {"#", ""},   {"$", "$"},         {"ä", "Ä"},
                  {"\\", ""}, {"ß", ""},   {"§", ""},   {"cq de", "CQ DE"}, {"k?", "K?"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt.toStdString());
        f->txtText->clear();
        Tippen(f->txtText, fall.getippt);
        EXPECT_EQ(f->txtText->toPlainText(), fall.ergebnis);
    }
    // Return and Enter add nothing, so the text stays on one line, while Backspace still deletes
    // the character before the cursor.
    f->txtText->setPlainText("AB");
    f->txtText->moveCursor(QTextCursor::End);
    QTest::keyClick(f->txtText, Qt::Key_Return);
    QTest::keyClick(f->txtText, Qt::Key_Enter);
    EXPECT_EQ(f->txtText->toPlainText(), "AB");
    QTest::keyClick(f->txtText, Qt::Key_Backspace);
    EXPECT_EQ(f->txtText->toPlainText(), "A");
}

// Each case starts from the typed text "ABC DE" with the cursor at the end.
TEST_F(Hauptfenster, EditingAndNavigationKeysWorkAndAltNeverTypes) {
    Werkbank();
    struct Taste {
        Qt::Key key;
        Qt::KeyboardModifiers mod = Qt::NoModifier;
    };
    struct Fall {
        const char* name;
        std::vector<Taste> tasten;
        QString ergebnis;
    } faelle[] = {
        {"Home, Delete", {{Qt::Key_Home}, {Qt::Key_Delete}}, "BC DE"},
        {"select all, Delete", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete}}, ""},
        {"Home, Ctrl+Delete", {{Qt::Key_Home}, {Qt::Key_Delete, Qt::ControlModifier}}, "DE"},
        {"Ctrl+Backspace at the end", {{Qt::Key_Backspace, Qt::ControlModifier}}, "ABC "},
        {"Left, Left, Backspace", {{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Backspace}}, "ABCDE"},
        {"Shift+Left, Delete", {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier},
                                {Qt::Key_Delete}}, "ABC "},
        {"Ctrl+Left, Delete", {{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Delete}}, "ABC E"},
        {"Alt+J, Alt+Y", {{Qt::Key_J, Qt::AltModifier}, {Qt::Key_Y, Qt::AltModifier}}, "ABC DE"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        f->txtText->clear();
        Tippen(f->txtText, "abc de");
        for (const Taste& t : fall.tasten) {
            // Alt presses carry their lower-case letter as text, as a keyboard sends them, so the
            // filter must refuse them on the modifier rather than on a missing text; other keys
            // carry no text.
            const QString text = t.mod & Qt::AltModifier ? QKeySequence(t.key).toString().toLower() : QString();
            QTest::sendKeyEvent(QTest::Click, f->txtText, t.key, text, t.mod);
        }
        EXPECT_EQ(f->txtText->toPlainText(), fall.ergebnis);
    }
}

// Speed moves 5 per arrow and 20 per page, both Right and Down adding; PageUp from 40 stops at 25
// and End goes to 150. Frequency moves 10 and 100. On the rate bar Right adds 1 and Up subtracts
// 1.
TEST_F(Hauptfenster, ScrollBarKeysMoveAsOnWindows) {
    Werkbank();
    struct Fall {
        QScrollBar* leiste;
        int start;
        Qt::Key taste;
        int ergebnis;
    } faelle[] = {
        {f->hsbSpeed, 40, Qt::Key_Right, 45},   {f->hsbSpeed, 40, Qt::Key_Down, 45},
        {f->hsbSpeed, 40, Qt::Key_Left, 35},    {f->hsbSpeed, 40, Qt::Key_Up, 35},
        {f->hsbSpeed, 40, Qt::Key_PageDown, 60}, {f->hsbSpeed, 60, Qt::Key_PageUp, 40},
        {f->hsbSpeed, 40, Qt::Key_PageUp, 25},  {f->hsbSpeed, 40, Qt::Key_End, 150},
        {f->hsbFreq, 700, Qt::Key_Right, 710},  {f->hsbFreq, 700, Qt::Key_Left, 690},
        {f->hsbFreq, 700, Qt::Key_PageDown, 800}, {f->hsbFreq, 700, Qt::Key_PageUp, 600},
        {f->hsbSPps, 2, Qt::Key_Right, 3},      {f->hsbSPps, 2, Qt::Key_Up, 1},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.leiste->objectName().toStdString() + " " + QKeySequence(fall.taste).toString().toStdString());
        fall.leiste->setValue(fall.start);
        QTest::keyClick(fall.leiste, fall.taste);
        EXPECT_EQ(fall.leiste->value(), fall.ergebnis);
    }
    // A keyboard step also updates the frequency label: 700 Hz plus 10 gives "710 Hz".
    f->hsbFreq->setValue(700);
    QTest::keyClick(f->hsbFreq, Qt::Key_Right);
    EXPECT_EQ(f->lblFreq->text(), "710 Hz");
}

// ------------------------------------------------------------ playing

TEST_F(Hauptfenster, PlayRendersOnceAndPlaysTheUnchangedTextFromTheImage) {
    // The first play renders the text at 100 Zpm and 700 Hz with the workbench rate 22050 and
    // clears every change mark; the second play finds no mark and hands over the same image
    // without rendering.
    Werkbank("PARIS");
    f->cmdPlay_Click();
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(f->AnzahlRenderungen(), 1);
    EXPECT_EQ(klang->bilder[0], Erwartet(U"PARIS", 100, 700, 22050));
    EXPECT_FALSE(f->Marken.IrgendeineGesetzt());
    EXPECT_EQ(f->lblBS->text(), "S");
    EXPECT_FALSE(f->lblFileSize->text().isEmpty());

    f->cmdPlay_Click();
    ASSERT_EQ(klang->bilder.size(), 2u);
    EXPECT_EQ(f->AnzahlRenderungen(), 1);
    EXPECT_EQ(klang->bilder[1], klang->bilder[0]);

    // Moving the frequency sets its mark, so the third play renders again at 800 Hz.
    f->hsbFreq->setValue(800);
    EXPECT_TRUE(f->Marken.frequenz);
    EXPECT_EQ(f->lblFreq->text(), "800 Hz");
    f->cmdPlay_Click();
    EXPECT_EQ(f->AnzahlRenderungen(), 2);
    EXPECT_EQ(klang->bilder[2], Erwartet(U"PARIS", 100, 800, 22050));
}

// The observer records the state at the moment of handover: flag set, button reading "Wiedergabe
// Stop" in red; once the click has returned, the flag, text and colour are back.
TEST_F(Hauptfenster, PlaySetsTheRunningFlagAndRedButtonOnlyWhilePlaying) {
    Werkbank("E");
    f->cmdPlay_Click();
    ASSERT_EQ(klang->flagBeimSpielen.size(), 1u);
    EXPECT_TRUE(klang->flagBeimSpielen[0]);
    EXPECT_EQ(klang->knopfBeimSpielen[0], "Wiedergabe Stop");
    EXPECT_EQ(klang->farbeBeimSpielen[0], QColor(255, 128, 128));
    EXPECT_FALSE(f->WiedergabeLaeuft);
    EXPECT_EQ(OhneKuerzel(f->cmdPlay->text()), "Wiedergabe in CW");
    EXPECT_NE(f->cmdPlay->palette().color(QPalette::Button), QColor(255, 128, 128));
}

// "Wiedergabe Stop" stops: the sound ends and the text is not played again.
TEST_F(Hauptfenster, StopClickEndsPlaybackWithoutPlayingAgain) {
    Werkbank("E");
    // The state a running playback leaves behind.
    f->WiedergabeLaeuft = true;
    f->cmdPlay->setText("Wiedergabe Stop");
    f->cmdPlay_Click();
    // The click counts one abort and hands over no image.
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_EQ(klang->abbrueche, 1);
    EXPECT_FALSE(f->WiedergabeLaeuft);
    EXPECT_EQ(OhneKuerzel(f->cmdPlay->text()), "Wiedergabe in CW");
}

TEST_F(Hauptfenster, EmptyTextPlaysNothing) {
    Werkbank();
    // With no text, none of the three buttons plays, asks for a file or shows a message.
    f->cmdPlay_Click();
    f->cmdSave_Click();
    f->cmdTXT_Click();
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_FALSE(f->WiedergabeLaeuft);
}

// A first play leaves a rendered image behind; after the text is replaced by one with no sendable
// character, neither play nor save may use that old image.
TEST_F(Hauptfenster, TextWithoutSendableCharactersNeitherPlaysNorSavesAnOldImage) {
    Werkbank("E");
    f->cmdPlay_Click();
    ASSERT_EQ(klang->bilder.size(), 1u);
    f->txtText->setPlainText(QStringLiteral("€"));
    f->cmdPlay_Click();
    EXPECT_EQ(klang->bilder.size(), 1u);
    dialoge->dateien.push_back(Pfad("alt.wav"));
    // The save shows one message and writes no file, even though the dialog had a file name ready.
    f->cmdSave_Click();
    EXPECT_EQ(Meldungen(), 1);
    EXPECT_FALSE(QFile::exists(Pfad("alt.wav")));
}

// Only a whole, upper-case text that equals a prosign name is replaced in the box and played as
// its sign; "ka" stays in the box but is played as upper-case "KA", and "KA " with a trailing
// space is not replaced.
TEST_F(Hauptfenster, WholeProsignNamesAreReplacedCaseSensitively) {
    struct Fall {
        QString text;
        QString danach;
        std::u32string gespielt;
    } faelle[] = {{"KA", "*", U"*"}, {"VE", ">", U">"}, {"KN", "<", U"<"}, {"BK", "$", U"$"},
                  {"AR", "+", U"+"}, {"SK", "%", U"%"}, {"BT", "=", U"="}, {"AS", "&", U"&"},
                  {"ka", "ka", U"KA"}, {"KA ", "KA ", U"KA "}};
    Werkbank();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        f->txtText->setPlainText(fall.text);
        // Cleared each round, so the first image is this round's.
        klang->bilder.clear();
        f->cmdPlay_Click();
        EXPECT_EQ(f->txtText->toPlainText(), fall.danach);
        ASSERT_EQ(klang->bilder.size(), 1u);
        EXPECT_EQ(klang->bilder[0], Erwartet(fall.gespielt, 100, 700, 22050));
    }
}

// Setting the tick marks the text as changed; the play spreads "AB" into "A B " in the box, clears
// the tick and renders that spread text.
TEST_F(Hauptfenster, ExtraSpaceTickSpreadsTheTextOnceAndIsCleared) {
    Werkbank("AB");
    f->cbSpace->setChecked(true);
    EXPECT_TRUE(f->Marken.text);
    f->cmdPlay_Click();
    EXPECT_EQ(f->txtText->toPlainText(), "A B ");
    EXPECT_FALSE(f->cbSpace->isChecked());
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(klang->bilder[0], Erwartet(U"A B ", 100, 700, 22050));
    // Our own write-back is no user change: the next play uses the image.
    f->cmdPlay_Click();
    EXPECT_EQ(f->AnzahlRenderungen(), 1);
}

// Focus lost to a popup or another window neither renders nor clears marks.
TEST_F(Hauptfenster, FocusLossRendersAChangedText) {
    Werkbank("CQ");
    // Opening a menu or another window leaves the text as it is.
    for (Qt::FocusReason grund : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent kurz(QEvent::FocusOut, grund);
        QCoreApplication::sendEvent(f->txtText, &kurz);
    }
    EXPECT_EQ(f->AnzahlRenderungen(), 0);
    // A tab away from the text renders once; sending the same event again with nothing changed
    // renders nothing.
    QFocusEvent weg(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->txtText, &weg);
    EXPECT_EQ(f->AnzahlRenderungen(), 1);
    EXPECT_FALSE(f->Marken.IrgendeineGesetzt());
    EXPECT_FALSE(f->lblFileSize->text().isEmpty());
    QCoreApplication::sendEvent(f->txtText, &weg);
    EXPECT_EQ(f->AnzahlRenderungen(), 1);

    // Speed 60 picks rate 8000 and renders when the speed bar loses focus; frequency 900 renders
    // the same way, so the play that follows uses the third image without rendering.
    f->hsbSpeed->setValue(60);
    QCoreApplication::sendEvent(f->hsbSpeed, &weg);
    EXPECT_EQ(f->AnzahlRenderungen(), 2);
    f->hsbFreq->setValue(900);
    QCoreApplication::sendEvent(f->hsbFreq, &weg);
    EXPECT_EQ(f->AnzahlRenderungen(), 3);
    f->cmdPlay_Click();
    EXPECT_EQ(f->AnzahlRenderungen(), 3);
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(klang->bilder[0], Erwartet(U"CQ", 60, 900, 8000));
}

// ------------------------------------------------------------ sample rate

TEST_F(Hauptfenster, SpeedChoosesTheSampleRateOnlyInTheWorkbench) {
    // At 79 the rate stays 8000; the play clears every mark.
    Werkbank("E");
    f->hsbSpeed->setValue(79);
    EXPECT_EQ(f->Generator.Abtastrate, 8000);
    f->cmdPlay_Click();
    EXPECT_FALSE(f->Marken.IrgendeineGesetzt());
    EXPECT_FALSE(f->lblFileSize->text().isEmpty());

    // Crossing to 80 picks position 2 and rate 11025, empties the size label and sets the speed
    // and frequency marks, since the image no longer fits the settings.
    f->hsbSpeed->setValue(80);
    EXPECT_EQ(f->hsbSPps->value(), 2);
    EXPECT_EQ(f->Generator.Abtastrate, 11025);
    EXPECT_EQ(f->txtSPps->text(), "11025 Sps");
    EXPECT_EQ(f->lblFileSize->text(), "");
    EXPECT_TRUE(f->Marken.tempo);
    EXPECT_TRUE(f->Marken.frequenz);
    EXPECT_FALSE(f->regler->RateVonHand);

    // Below 80 gives position 1 and 8000, 80 to 99 position 2 and 11025, 100 and above position 3
    // and 22050; 95 after 150 shows the rate also falls back when the speed drops.
    struct Fall {
        int zpm, position, rate;
    } faelle[] = {{25, 1, 8000}, {99, 2, 11025}, {100, 3, 22050}, {150, 3, 22050}, {95, 2, 11025}};
    for (const auto& fall : faelle) {
        f->hsbSpeed->setValue(fall.zpm);
        EXPECT_EQ(f->hsbSPps->value(), fall.position) << fall.zpm;
        EXPECT_EQ(f->Generator.Abtastrate, fall.rate) << fall.zpm;
        EXPECT_EQ(f->lblWpM->text(), QStringLiteral("%1 Zpm").arg(fall.zpm));
    }

    // By hand: the speed stays, the rate follows the bar.
    f->hsbSPps->setValue(1);
    EXPECT_EQ(f->hsbSpeed->value(), 95);
    EXPECT_EQ(f->Generator.Abtastrate, 8000);
    EXPECT_EQ(f->txtSPps->text(), "8000 Sps");
    EXPECT_FALSE(f->regler->RateVonHand);

    // Back in the exercise view, speed 130 changes the label but not the rate.
    f->menuBuchstaben->trigger();
    f->hsbSpeed->setValue(130);
    EXPECT_EQ(f->Generator.Abtastrate, 8000);
    EXPECT_EQ(f->lblWpM->text(), "130 Zpm");
}

// ------------------------------------------------------------ files

TEST_F(Hauptfenster, SaveDialogsProposeAFileNameFromTheText) {
    // The proposed name keeps the first 11 characters as typed, spaces included, and puts '_' for
    // '/': "ABCDEFGHIJKL" gives "ABCDEFGHIJK.wav" and "CQ/DE" gives "CQ_DE.wav"; the text dialog
    // proposes the same name ending in ".txt".
    struct Fall {
        QString text;
        QString wav;
    } faelle[] = {{"ABCDEFGHIJKL", "ABCDEFGHIJK.wav"}, {"  HALLO  ", "  HALLO  .wav"},
                  {"ABCDEFGHIJK", "ABCDEFGHIJK.wav"}, {"CQ/DE", "CQ_DE.wav"}, {"E", "E.wav"}};
    // No file is queued for the dialogs, so every save dialog here is cancelled.
    Werkbank();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        f->txtText->setPlainText(fall.text);
        dialoge->gefragt.clear();
        f->cmdSave_Click();  // cancelled
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        const auto& o = dialoge->gefragt[0].optionen;
        EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Speichern);
        EXPECT_EQ(o.dateiname, fall.wav);
        EXPECT_EQ(o.titel, "Save");
        EXPECT_EQ(o.filter, "Wave files|*.wav|FLAC|*.flac|Ogg Vorbis|*.ogg|Opus|*.opus|MP3|*.mp3");
        EXPECT_EQ(o.standardErweiterung, ".wav");
        EXPECT_TRUE(o.ueberschreibenFragen);
        EXPECT_TRUE(o.pfadMussExistieren);

        dialoge->gefragt.clear();
        f->cmdTXT_Click();
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        const auto& t = dialoge->gefragt[0].optionen;
        EXPECT_EQ(t.dateiname, QString(fall.wav).replace(".wav", ".txt"));
        EXPECT_EQ(t.titel, "Save as .txt");
        EXPECT_EQ(t.filter, "Text files|*.txt");
        EXPECT_EQ(t.standardErweiterung, ".txt");
    }
    EXPECT_EQ(Meldungen(), 0);  // cancelling is silent
}

// Speed 60 is below 80, so the saved file must match the rendering at rate 8000; afterwards the
// whole text is selected.
TEST_F(Hauptfenster, SavedWavEqualsTheEngineRendering) {
    Werkbank("CQ DE DL1ABC =");
    f->hsbSpeed->setValue(60);
    f->hsbFreq->setValue(800);
    dialoge->dateien.push_back(Pfad("cq.wav"));
    f->cmdSave_Click();
    EXPECT_EQ(DateiBytes(Pfad("cq.wav")), Erwartet(U"CQ DE DL1ABC =", 60, 800, 8000));
    EXPECT_EQ(f->txtText->textCursor().selectedText(), "CQ DE DL1ABC =");
    EXPECT_EQ(Meldungen(), 0);
}

// After the play, the frequency is changed without a focus loss, so the save has to render again
// itself: the count rises to 2 and the file carries 1200 Hz.
TEST_F(Hauptfenster, ChangedFrequencyIsRenderedBeforeTheSaveDialog) {
    Werkbank("TEST");
    f->cmdPlay_Click();
    EXPECT_EQ(f->AnzahlRenderungen(), 1);
    f->hsbFreq->setValue(1200);
    dialoge->dateien.push_back(Pfad("neu.wav"));
    f->cmdSave_Click();
    EXPECT_EQ(f->AnzahlRenderungen(), 2);
    EXPECT_EQ(DateiBytes(Pfad("neu.wav")), Erwartet(U"TEST", 100, 1200, 22050));
}

// The text file holds the text and one CR LF; saving text renders no sound.
TEST_F(Hauptfenster, SavedTextEndsWithOneLineBreak) {
    Werkbank("CQ DE");
    dialoge->dateien.push_back(Pfad("cq.txt"));
    f->cmdTXT_Click();
    QFile d(Pfad("cq.txt"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), QByteArray("CQ DE\r\n"));
    EXPECT_EQ(f->AnzahlRenderungen(), 0);
}

TEST_F(Hauptfenster, FailedSaveIsReportedAndLeavesNoFile) {
    // A file where a folder should be: nothing can be written below it.
    QFile sperre(Pfad("kein_ordner"));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    // The first target lies below a plain file, so its folder cannot exist.
    QStringList ziele = {Pfad("kein_ordner/x.wav")};
    QTemporaryDir nurLesen;
    if (geteuid() != 0) {  // root may write anywhere
        // Owner may read and enter the folder but not create files in it.
        QFile::setPermissions(nurLesen.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ziele << nurLesen.filePath("x.wav");
    }
    Werkbank("CQ");
    for (const QString& ziel : ziele) {
        SCOPED_TRACE(ziel.toStdString());
        // Cleared each round, so the count below covers only this round's two saves.
        dialoge->gefragt.clear();
        dialoge->dateien.push_back(ziel);
        f->cmdSave_Click();
        dialoge->dateien.push_back(QString(ziel).replace(".wav", ".txt"));
        f->cmdTXT_Click();
        // Each failed save adds one message, and the last one names the failure.
        EXPECT_EQ(Meldungen(), 2);
        EXPECT_TRUE(dialoge->gefragt.back().text.contains("konnte nicht gespeichert werden"));
        EXPECT_FALSE(QFile::exists(ziel));
        EXPECT_FALSE(QFile::exists(QString(ziel).replace(".wav", ".txt")));
        // Where the target folder exists, it must hold no file at all, hidden ones included, so a
        // failed save leaves no partial or temporary file behind.
        const QDir ordnerVomZiel = QFileInfo(ziel).absoluteDir();
        if (ordnerVomZiel.exists()) {
            EXPECT_TRUE(ordnerVomZiel.entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
    // Write permission is restored so the temporary folder can remove itself.
    QFile::setPermissions(nurLesen.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Each case writes its bytes to one file and opens it through the queued dialog answer; line
// breaks become single spaces, a trailing break is dropped, and characters that cannot be sent
// become spaces.
TEST_F(Hauptfenster, OpenJoinsLinesAndBlanksOutUnsendableCharacters) {
    struct Fall {
        QByteArray inhalt;
        QString text;
    } faelle[] = {{"CQ\r\nDE\r\n", "CQ DE"},
                  {"CQ\nDE\nDL1ABC", "CQ DE DL1ABC"},
                  {"A!B\xC2\xA7" "C\tD[E]F", "A B C D E F"},
                  {"Stra\xC3\x9F" "e #1 ~ 50\xC2\xB0", "Stra e  1   50 "},
                  // No-break space, line and paragraph separators: word gaps, as
                  // in tastolin-cw.
                  {"A\xC2\xA0" "B\xE2\x80\xA8" "C\xE2\x80\xA9" "D", "A B C D"},
                  {"\xC0\xAF" "A", QStringLiteral("À¯A")},  // overlong: not UTF-8
                  {"caf\xe9", QStringLiteral("café")}};  // Windows-1252
    Werkbank();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        QFile d(Pfad("text.txt"));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(fall.inhalt);
        d.close();
        // Marks are cleared first, so the check below shows that opening a file marks the text as
        // changed.
        f->Marken = {false, false, false};
        dialoge->gefragt.clear();
        dialoge->dateien.push_back(Pfad("text.txt"));
        f->menOpen_Click();
        EXPECT_EQ(f->txtText->toPlainText(), fall.text);
        EXPECT_TRUE(f->Marken.text);
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        const auto& o = dialoge->gefragt[0].optionen;
        EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Oeffnen);
        EXPECT_EQ(o.titel, "Textdatei offnen...");
        EXPECT_EQ(o.filter, "Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
        EXPECT_EQ(o.standardErweiterung, ".txt");
    }
    // Cancelling keeps the text.
    f->menOpen_Click();
    EXPECT_EQ(f->txtText->toPlainText(), QStringLiteral("café"));
}

// A text of many megabytes would hold the text box for minutes: refused
// with a message, the text stays.
TEST_F(Hauptfenster, OpenRefusesHugeFiles) {
    // 1 << 20 plus one is 1048577 bytes, one past the size limit; the dialog and a message are the
    // two questions, and the text is kept.
    Werkbank("CQ");
    QFile d(Pfad("gross.txt"));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(QByteArray((1 << 20) + 1, 'E'));
    d.close();
    dialoge->dateien.push_back(Pfad("gross.txt"));
    f->menOpen_Click();
    EXPECT_EQ(f->txtText->toPlainText(), "CQ");
    ASSERT_EQ(dialoge->gefragt.size(), 2u);
    EXPECT_TRUE(dialoge->gefragt[1].text.contains("zu groß")) << dialoge->gefragt[1].text.toStdString();
    // A FIFO, a device or a folder chosen in the dialog: said at once, the
    // text stays.
    using test::Sonderart;
    for (const Sonderart art : {Sonderart::Fifo, Sonderart::Geraet, Sonderart::Ordner}) {
        SCOPED_TRACE(test::SonderName(art));
        // One path per kind of special file, numbered by the kind's value.
        const QString pfad = Pfad(QStringLiteral("sonder%1.txt").arg(int(art)));
        ASSERT_TRUE(test::SonderdateiAnlegen(pfad, art));
        dialoge->gefragt.clear();
        dialoge->dateien.push_back(pfad);
        f->menOpen_Click();
        EXPECT_EQ(f->txtText->toPlainText(), "CQ");
        ASSERT_EQ(dialoge->gefragt.size(), 2u);
        EXPECT_TRUE(dialoge->gefragt[1].text.contains("ist keine gewöhnliche Datei"))
            << dialoge->gefragt[1].text.toStdString();
    }
}

// A play fills the size label first, so clearing is seen to empty it together with the text.
TEST_F(Hauptfenster, ClearEmptiesTextAndSizeLabel) {
    Werkbank("E");
    f->cmdPlay_Click();
    ASSERT_FALSE(f->lblFileSize->text().isEmpty());
    f->cmdClear_Click();
    EXPECT_EQ(f->txtText->toPlainText(), "");
    EXPECT_EQ(f->lblFileSize->text(), "");
}

// ------------------------------------------------------------ long texts

TEST_F(Hauptfenster, LongTextRendersBesideTheWindowAndMatchesTheEngine) {
    // 12000 pairs of "E " make 24000 characters; speed 150 picks rate 22050, and the image handed
    // over must equal the engine's rendering with the flag cleared afterwards.
    QString text;
    for (int i = 0; i < 12000; ++i) text += QStringLiteral("E ");
    Werkbank(text);
    f->hsbSpeed->setValue(150);
    f->cmdPlay_Click();
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(klang->bilder[0], Erwartet(text.toStdU32String(), 150, 700, 22050));
    EXPECT_FALSE(f->WiedergabeLaeuft);
}

// A long text's image is let go once played or saved (kept, it would hold
// megabytes while the window is open) and rendered again, the same bytes,
// when it is wanted; a short one stays (see the first play test).
TEST_F(Hauptfenster, LongTextsImageIsLetGoAfterUseAndRenderedAgainWhenWanted) {
    // Twenty-one words give an image the assertion requires to exceed 1 MiB, so the long-text path
    // is taken.
    QString text = QStringLiteral("PARIS");
    for (int i = 0; i < 20; ++i) text += QStringLiteral(" PARIS");
    Werkbank(text);
    const auto soll = Erwartet(text.toStdU32String(), 100, 700, 22050);
    ASSERT_GT(soll.size(), std::size_t{1} << 20);

    // The real button is clicked, so the clicked connection runs the handler.
    QTest::mouseClick(f->cmdPlay, Qt::LeftButton);
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(klang->bilder[0], soll);
    // After the play the window holds under 1024 bytes of image.
    EXPECT_LT(f->Generator.WavBild.size(), 1024u);
    EXPECT_FALSE(f->lblFileSize->text().isEmpty());  // its size stays shown

    // The second play renders again, a second rendering, and hands over the same bytes.
    QTest::mouseClick(f->cmdPlay, Qt::LeftButton);
    ASSERT_EQ(klang->bilder.size(), 2u);
    EXPECT_EQ(klang->bilder[1], soll);
    EXPECT_EQ(f->AnzahlRenderungen(), 2);

    dialoge->dateien.push_back(Pfad("lang.wav"));
    // Saving renders once more, writes the same bytes and lets the image go again without a
    // message.
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    EXPECT_EQ(DateiBytes(Pfad("lang.wav")), soll);
    EXPECT_LT(f->Generator.WavBild.size(), 1024u);
    EXPECT_EQ(Meldungen(), 0);
}

// 25000 digits at speed 25 would need an image larger than one WAV file can hold.
TEST_F(Hauptfenster, TextTooLongForOneWavFileGetsAMessage) {
    Werkbank(QString(25000, QLatin1Char('0')));
    f->hsbSpeed->setValue(25);
    // The rate is set by hand after the speed, since speed 25 alone would choose position 1 and
    // 8000.
    f->hsbSPps->setValue(3);
    // The play hands nothing over, shows one "zu lang" message, leaves the size label empty and
    // restores the button.
    f->cmdPlay_Click();
    EXPECT_TRUE(klang->bilder.empty());
    ASSERT_EQ(Meldungen(), 1);
    EXPECT_TRUE(dialoge->gefragt.back().text.contains("zu lang"));
    EXPECT_EQ(f->lblFileSize->text(), "");
    EXPECT_FALSE(f->WiedergabeLaeuft);
    EXPECT_EQ(OhneKuerzel(f->cmdPlay->text()), "Wiedergabe in CW");

    dialoge->dateien.push_back(Pfad("lang.wav"));
    // Saving the same text gives a second message and writes no file.
    f->cmdSave_Click();
    EXPECT_EQ(Meldungen(), 2);
    EXPECT_FALSE(QFile::exists(Pfad("lang.wav")));
}

}  // namespace
