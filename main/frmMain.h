// The main window: the pair game's board (exercise view) and the
// text-to-CW workbench, the menu hub that opens every other window.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QVector>

#include "oberflaeche/Tonregler.h"
#include "engine/WavBild.h"
#include "uebung/Uebung.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QKeyEvent;
class QTimer;

namespace tastolin {

class Ansagefeld;
class Bandpanel;

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    enum class Ansicht { Uebung, Werkbank };
    Ansicht AktuelleAnsicht() const { return ansicht_; }

    // --- engine state of this window ---
    Morsegenerator Generator{Variante::Hauptfenster};
    Aenderungsmarken Marken;  // speed, frequency and text marks

    // --- exercise view ---
    static constexpr int kKarten = 42;
    QVector<QPushButton*> Bt;  // index = card number, not grid position
    QVector<QPoint> Kartenort;  // card number -> (column, row) on the board
    QLabel* lblSpiel = nullptr;
    QLabel* lblLevel = nullptr;
    QLabel* lblVerblP = nullptr;
    QLabel* lblGefP = nullptr;
    QLabel* lblZeit = nullptr;
    Ansagefeld* lblAnsage = nullptr;  // the game's end and time, announced
    QPushButton* cbPause = nullptr;
    QPushButton* cbNeu = nullptr;
    QCheckBox* cbAnz = nullptr;
    QTimer* Timer1 = nullptr;  // the exercise clock; stopped at start
    QIcon KarteVerdeckt;       // System/tx.ico
    QIcon KarteOffen;          // System/cq.ico

    // --- workbench view (txtText also sounds the cards) ---
    QPlainTextEdit* txtText = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdTXT = nullptr;
    QPushButton* cmdClear = nullptr;
    QCheckBox* cbSpace = nullptr;
    QLabel* lblSpace = nullptr;
    QPlainTextEdit* txtBA = nullptr;
    QLabel* lblBS = nullptr;
    QLabel* lblFileSize = nullptr;
    Bandpanel* band = nullptr;  // the workbench's band; the pair game stays clean

    // --- shared by both views: the bars of the speed/pitch panel ---
    Tonregler* regler = nullptr;
    QScrollBar* hsbSpeed = nullptr;
    QLabel* lblWpM = nullptr;
    QScrollBar* hsbFreq = nullptr;
    QLabel* lblFreq = nullptr;
    QScrollBar* hsbSPps = nullptr;
    QLabel* txtSPps = nullptr;

    // The workbench's play operation runs; its stop button and closing the
    // window clear it.
    bool WiedergabeLaeuft = false;

    // --- first start: the way to the Koch course ---
    QWidget* kursHinweis = nullptr;
    QPushButton* btKursHinweis = nullptr;
    QLabel* hinweisText = nullptr;
    // Shown until the course has been begun (checked again whenever the
    // window becomes active, so taking the offer elsewhere hides it).
    void KursHinweisPruefen();

    // --- menus ---
    QMenu* menDatei = nullptr;
    QAction* menOpen = nullptr;
    QMenu* menuSpiel = nullptr;
    QAction* menuBuchstaben = nullptr;
    QAction* menuZiffern = nullptr;
    QAction* menuBetriebszeichen = nullptr;
    QAction* menuMixed = nullptr;
    QAction* menKUerzel = nullptr;
    QAction* menuQ = nullptr;
    QAction* menuCalls = nullptr;
    QMenu* menuLevel = nullptr;
    QAction* menuLeicht = nullptr;
    QAction* menuMittel = nullptr;
    QAction* menuSchwer = nullptr;
    QAction* menT2WAV = nullptr;
    QAction* Koch = nullptr;
    QMenu* AltKoch = nullptr;
    QAction* KochA = nullptr;
    QAction* KochB = nullptr;
    QAction* VarSpeed = nullptr;
    QAction* Geben = nullptr;
    QAction* menuWertung = nullptr;
    QAction* menuHilfe = nullptr;

    // Labels whose change drives the exercise: the handler runs only when
    // the text really changes.
    void lblSpielSetzen(const QString& text);
    void lblLevelSetzen(const QString& text);
    void lblVerblPSetzen(const QString& text);

    // --- views ---
    void UebungsansichtZeigen();
    void WerkbankansichtZeigen();  // "Text in CW-WAV"

    // --- workbench handlers ---
    // Renders if a mark is set and plays. The exercise puts its item into
    // txtText and calls this; it returns when the sound has ended.
    void cmdPlay_Click();
    void cmdSave_Click();
    void cmdTXT_Click();
    void cmdClear_Click();
    void menOpen_Click();
    void cbSpace_Click();
    void txtText_Change();
    void txtText_LostFocus();

    // Rebuilds the image from the text box and the current settings. With
    // `melden`, a text that cannot become a WAV image is explained to the
    // user; focus-loss renderings stay quiet.
    Renderergebnis TonAktualisieren(bool melden = false);
    // True when WavBild holds the rendering of the current text.
    bool BildGueltig() const { return bildGueltig_ && Generator.Bereit(); }
    int AnzahlRenderungen() const { return renderungen_; }

    // File name proposed by the save dialogs.
    static QString DateinameVorschlag(const QString& text, const QString& erweiterung);
    // Text of an opened file: lines joined by one blank, then the
    // characters the window cannot send turned into blanks.
    static QString GeoeffneterText(const QStringList& zeilen);

    // --- exercise hooks (frmMainUebung.cpp) ---
    void menuKategorie_Click(const QString& kategorie);
    void menuLevel_Click(const QString& level);
    void lblSpiel_Change();
    void lblLevel_Change();
    void lblVerblP_Change();
    void cbNeu_Click();
    void cbPause_Click();
    void cbAnz_Click();
    void Bt_Click(int Index);
    void Timer1_Timer();
    // Silence before a card's sound, so it follows the previous one by at
    // least a word gap.
    void KartenpauseEinhalten();
    void BrettAusteilen();
    void AlleKartenVerbergen();
    void KartenZeigen(int anzahl);
    // Screen-reader names of the shown cards ("Karte 3, Reihe 2", counted
    // over the shown part of the board) and of their state.
    void KartenNennen();
    void KarteNennen(int Index);
    // Arrow keys move between the shown cards; false if no card lies that way.
    bool KartenfokusBewegen(int Index, int dx, int dy);
    void BrettWiederZeigen();
    static int KartenFuerLevel(const QString& level);  // 20, 30, 42; 0 if unknown
    Uebung Spiel;  // the pair game's dealt cards, clock and trial

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MenuesBauen();
    QWidget* UebungsseiteBauen();
    QWidget* WerkbankseiteBauen();
    QWidget* ReglerleisteBauen();
    void KartenbilderLaden();
    bool TastendruckFiltern(QKeyEvent* k);
    void PlayKnopfLaeuft(bool laeuft);
    void TextSetzenOhneMarke(const QString& text);
    bool BildSchreiben(const QString& pfad);
    // Lets a long text's image go once it has been played or saved.
    void GrossesBildFreigeben();
    bool Melden(const QString& text);
    void Starten();
    void BandUebernehmen();
    void KarteKlicken(int Index);  // one card click, after those waiting

    Ansicht ansicht_ = Ansicht::Uebung;
    QStackedWidget* seiten_ = nullptr;
    QWidget* uebungsseite_ = nullptr;
    QWidget* werkbankseite_ = nullptr;
    QList<QWidget*> uebungsBeschriftungen_;  // caption labels of the counters
    QLabel* lblRate_ = nullptr;
    bool markenSperre_ = false;  // our own write-back is no user change
    bool bildGueltig_ = false;
    int renderungen_ = 0;
};

}  // namespace tastolin
