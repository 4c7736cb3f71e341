/*
 * Main window with two pages in a stacked widget: a pair game of 42 cards and the "Text in CW-WAV"
 * workbench. One set of tone controls at the bottom serves both pages. On the workbench, text goes
 * from txtText through TonAktualisieren into Generator.WavBild, and from there it is played by
 * Klang or written by BildSchreiben. The Marken flags mark the image as stale, bildGueltig_
 * records whether the last render succeeded, and images of 1 MiB or more are released after use.
 * Menu entries open the other windows by name, and closeEvent stops outputs and closes them before
 * the band settings are saved.
 */
#include "main/frmMain.h"

#include "engine/Morsecode.h"
#include "engine/Textdatei.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <optional>

#include "oberflaeche/Ansage.h"
#include "oberflaeche/Bandpanel.h"
#include "kern/Dateien.h"
#include "oberflaeche/Bedienung.h"
#include "oberflaeche/Dialoge.h"
#include "engine/Textdatei.h"
#include "oberflaeche/Fensterflaeche.h"
#include "kern/Format.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Lernhilfen.h"
#include "oberflaeche/Plattform.h"
#include "kern/Tonformate.h"
#include "kern/Programmzustand.h"
#include "oberflaeche/Fortschritt.h"
#include "main/frmInfo.h"
#include "uebung/Kurs.h"
#include "uebung/Statistikauswertung.h"
#include "uebung/Statistikzeile.h"
#include "results/frmAuswertung.h"

namespace tastolin {

namespace {

// Layout positions are given in twips. Px divides by 15 and truncates, so 975 twips become 65
// pixels and 735 become 49.
constexpr int kTwipsProPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsProPixel; }

// Board: 6 rows of 7 cards, 975 x 735 twips each.
constexpr int kKarteBreite = 975, kKarteHoehe = 735;
// Each column starts 1080 twips after the previous one and each row 840 twips after the previous
// one; a card is 975 by 735, so 105 twips are left between cards.
constexpr int kSpalten[7] = {120, 1200, 2280, 3360, 4440, 5520, 6600};
constexpr int kZeilen[6] = {480, 1320, 2160, 3000, 3840, 4680};
// Row z, column s gives the card index shown there. Indexes 0 to 29 fill the inner five columns,
// and 30 to 41 fill the two outer columns.
constexpr int kKarteAnPosition[6][7] = {
    {30, 20, 21, 22, 23, 24, 36}, {31, 0, 1, 2, 3, 4, 37},     {32, 5, 6, 7, 8, 9, 38},
    {33, 10, 11, 12, 13, 14, 39}, {34, 15, 16, 17, 18, 19, 40}, {35, 25, 26, 27, 28, 29, 41},
};

// Images this large are rendered and saved with a busy indicator.
constexpr std::uint64_t kGrossesBild = 16u << 20;

// Images this large are let go once played or saved and rendered again
// when wanted (the same bytes, in milliseconds): kept, a long text's image
// would hold tens of megabytes for as long as the window is open.
constexpr std::size_t kBehaltenBis = 1u << 20;

// Upper bound of the image size: five dahs and their gaps per character.
std::uint64_t BildSchaetzung(qsizetype zeichen, int abtastrate, int zpm) {
    // A negative dot length is clamped to 0 before it is made unsigned, so it cannot wrap into a
    // huge number.
    const auto l = static_cast<std::uint64_t>(std::max<std::int64_t>(PunktLaenge(abtastrate, zpm), 0));
    // Each character counts five units of 3l+1 plus four gaps of l, times 2. With l = 1000 that is
    // 2 × (15005 + 4000) = 38010 per character, so about 442 characters reach the 16 MiB
    // kGrossesBild.
    return static_cast<std::uint64_t>(zeichen) * 2 * (5 * (3 * l + 1) + 4 * l);
}

// PlayKnopfLaeuft switches cmdPlay between these two texts, so the same button starts and stops
// playback.
const QString kPlayText = QStringLiteral("Wiedergabe in &CW");
const QString kStopText = QStringLiteral("Wiedergabe &Stop");

QLabel* Wertlabel(const QString& text, QWidget* eltern) {
    auto* l = new QLabel(text, eltern);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A stand-in card picture if the delivered one is missing, so the board
// stays usable.
QIcon ErsatzKarte(bool offen, const QPalette& pal) {
    // Draws a 64 by 48 rounded card: face-down cards are filled with the highlight colour and open
    // ones with the base colour, both outlined in the text colour.
    QPixmap bild(64, 48);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath rand;
    rand.addRoundedRect(QRectF(1.5, 1.5, 61, 45), 6, 6);
    p.fillPath(rand, offen ? pal.color(QPalette::Base) : pal.color(QPalette::Highlight));
    p.setPen(QPen(pal.color(QPalette::Text), 2));
    p.drawPath(rand);
    return QIcon(bild);
}

std::u32string U32(const QString& s) { return s.toStdU32String(); }
QString Q(const std::u32string& s) { return QString::fromStdU32String(s); }

}  // namespace

// Order matters here: the menus and both pages are built first, because Starten sets labels, card
// pictures and controls that must already exist.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Der etwas andere Tastolin von Quendel"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);  // shown seconds turn on the second
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    MenuesBauen();

    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    spalte->setContentsMargins(0, 0, 0, 6);
    kursHinweis = new QWidget(mitte);
    kursHinweis->setObjectName(QStringLiteral("kursHinweis"));
    auto* hinweisZeile = new QHBoxLayout(kursHinweis);
    hinweisZeile->setContentsMargins(9, 6, 9, 0);
    hinweisText = new QLabel(kursHinweis);
    hinweisText->setWordWrap(true);
    hinweisZeile->addWidget(hinweisText, 1);
    btKursHinweis = new QPushButton(kursHinweis);
    btKursHinweis->setObjectName(QStringLiteral("btKursHinweis"));
    hinweisZeile->addWidget(btKursHinweis);
    // The button opens the Koch trainer by its window name, as the menu entry does.
    connect(btKursHinweis, &QPushButton::clicked, this, [] { FensterOeffnen(QStringLiteral("frmKoch")); });
    spalte->addWidget(kursHinweis);
    seiten_ = new QStackedWidget(mitte);
    // The exercise page is added first and the workbench second; the views switch with
    // setCurrentWidget, not by index.
    uebungsseite_ = UebungsseiteBauen();
    werkbankseite_ = WerkbankseiteBauen();
    seiten_->addWidget(uebungsseite_);
    seiten_->addWidget(werkbankseite_);
    spalte->addWidget(seiten_, 1);
    auto* linie = new QFrame(mitte);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    spalte->addWidget(linie);
    spalte->addWidget(ReglerleisteBauen());
    FensterinhaltSetzen(this, mitte);
    // Every menu stays in sight, also the file menu of the workbench.
    menuBar()->ensurePolished();
    // The window is kept at least as wide as the menu bar plus 24 pixels, or as its own minimum
    // size hint if that is wider.
    setMinimumWidth(qMax(menuBar()->sizeHint().width() + 24, minimumSizeHint().width()));

    // Tab goes from the text through the legend, the buttons and the space box, then to the three
    // sliders.
    setTabOrder(txtText, txtBA);
    setTabOrder(txtBA, cmdPlay);
    setTabOrder(cmdPlay, cmdSave);
    setTabOrder(cmdSave, cmdTXT);
    setTabOrder(cmdTXT, cmdClear);
    setTabOrder(cmdClear, cbSpace);
    setTabOrder(cbSpace, hsbSpeed);
    setTabOrder(hsbSpeed, hsbFreq);
    setTabOrder(hsbFreq, hsbSPps);

    Starten();
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- building

void frmMain::MenuesBauen() {
    // Category and level entries pass fixed texts to menuKategorie_Click and menuLevel_Click; the
    // other entries open windows or switch the view.
    QMenuBar* leiste = menuBar();

    menDatei = leiste->addMenu(QStringLiteral("&Datei"));
    menOpen = menDatei->addAction(QStringLiteral("Datei &öffnen..."));
    connect(menOpen, &QAction::triggered, this, [this] { menOpen_Click(); });

    menuSpiel = leiste->addMenu(QStringLiteral("&Übung von"));
    // text is captured by value, so each action passes its own category text when triggered.
    auto kategorie = [this](const QString& beschriftung, const QString& text) {
        QAction* a = menuSpiel->addAction(beschriftung);
        connect(a, &QAction::triggered, this, [this, text] { menuKategorie_Click(text); });
        return a;
    };
    menuBuchstaben = kategorie(QStringLiteral("&Buchstaben"), QStringLiteral("Buchstaben"));
    menuZiffern = kategorie(QStringLiteral("&Ziffern"), QStringLiteral("Ziffern"));
    menuBetriebszeichen = kategorie(QStringLiteral("B&etriebszeichen"), QStringLiteral("Betriebszeichen"));
    menuMixed = kategorie(QStringLiteral("&alles gemischt"), QStringLiteral("alles gemischt"));
    menKUerzel = kategorie(QStringLiteral("&CW-Abkürzungen"), QStringLiteral("CW-Abkürzungen"));
    menuQ = kategorie(QStringLiteral("&Q-Gruppen"), QStringLiteral("Q-Gruppen"));
    menuCalls = kategorie(QStringLiteral("Ca&lls"), QStringLiteral("Calls"));

    menuLevel = leiste->addMenu(QStringLiteral("&Schwierigkeitsgrad"));
    auto level = [this](const QString& beschriftung, const QString& text) {
        QAction* a = menuLevel->addAction(beschriftung);
        connect(a, &QAction::triggered, this, [this, text] { menuLevel_Click(text); });
        return a;
    };
    menuLeicht = level(QStringLiteral("&leicht"), QStringLiteral("leicht"));
    menuMittel = level(QStringLiteral("&mittel"), QStringLiteral("mittel"));
    menuSchwer = level(QStringLiteral("&schwer"), QStringLiteral("schwer"));

    // The workbench is reached through an action placed directly on the menu bar, not through a
    // submenu.
    menT2WAV = leiste->addAction(QStringLiteral("&Text in CW-WAV"));
    connect(menT2WAV, &QAction::triggered, this, [this] { WerkbankansichtZeigen(); });

    // Windows built elsewhere are opened by name; an unknown name is inert.
    auto oeffner = [this](QAction* a, const QString& fenster) {
        connect(a, &QAction::triggered, this, [fenster] { FensterOeffnen(fenster); });
    };
    Koch = leiste->addAction(QStringLiteral("Trainer nach &Koch"));
    oeffner(Koch, QStringLiteral("frmKoch"));
    AltKoch = leiste->addMenu(QStringLiteral("Trainer&alternativen zu Koch"));
    KochA = AltKoch->addAction(QStringLiteral("Traineralternative &A zu Koch"));
    oeffner(KochA, QStringLiteral("frmKochA"));
    KochB = AltKoch->addAction(QStringLiteral("Traineralternative &B zu Koch"));
    oeffner(KochB, QStringLiteral("frmKochB"));
    VarSpeed = leiste->addAction(QStringLiteral("&Einzelzeichen"));
    oeffner(VarSpeed, QStringLiteral("frmVarSpeed"));
    Geben = leiste->addAction(QStringLiteral("&Geben"));
    oeffner(Geben, QStringLiteral("frmGeben"));
    menuWertung = leiste->addAction(QStringLiteral("Aus&wertung"));
    oeffner(menuWertung, QStringLiteral("frmAuswertung"));
    menuHilfe = leiste->addAction(QStringLiteral("&?"));
    // "?" opens the about box through the window registry.
    connect(menuHilfe, &QAction::triggered, this, [] { Fensterverzeichnis::Zeigen<frmInfo>(); });
}

QWidget* frmMain::UebungsseiteBauen() {
    auto* seite = new QWidget;
    auto* reihe = new QHBoxLayout(seite);
    reihe->setContentsMargins(0, 0, 8, 0);

    // The board keeps its fixed twips geometry.
    auto* brett = new QWidget(seite);
    brett->setObjectName(QStringLiteral("Brett"));
    // The board is Px(6600 + 975 + 120) = 513 pixels wide and Px(4680 + 735 + 120) = 369 high. The
    // 120-twip margin of the first column is used again on the right and at the bottom.
    const int breite = Px(kSpalten[6] + kKarteBreite + kSpalten[0]);
    const int hoehe = Px(kZeilen[5] + kKarteHoehe + kSpalten[0]);
    brett->setFixedSize(breite, hoehe);

    auto* kopf = new QWidget(brett);
    // The header strip runs across the board above the first card row; it is Px(480) = 32 pixels
    // high and indented by the side margin.
    kopf->setGeometry(Px(kSpalten[0]), 0, breite - 2 * Px(kSpalten[0]), Px(kZeilen[0]));
    auto* kopfReihe = new QHBoxLayout(kopf);
    kopfReihe->setContentsMargins(0, 0, 0, 0);
    auto* vonText = new QLabel(QStringLiteral("Übung von:"), kopf);
    lblSpiel = Wertlabel(QString(), kopf);
    lblSpiel->setObjectName(QStringLiteral("lblSpiel"));
    auto* gradText = new QLabel(QStringLiteral("Schwierigkeitsgrad:"), kopf);
    lblLevel = Wertlabel(QString(), kopf);
    lblLevel->setObjectName(QStringLiteral("lblLevel"));
    kopfReihe->addWidget(vonText);
    kopfReihe->addWidget(lblSpiel);
    kopfReihe->addStretch(1);
    kopfReihe->addWidget(gradText);
    kopfReihe->addWidget(lblLevel);
    uebungsBeschriftungen_ << vonText << gradText;

    // Bt and Kartenort are indexed by card number, not by grid order, so Kartenort[index] gives
    // the column and row of a card for the arrow-key moves.
    Bt.resize(kKarten);
    Kartenort.resize(kKarten);
    for (int z = 0; z < 6; ++z) {
        for (int s = 0; s < 7; ++s) {
            const int index = kKarteAnPosition[z][s];
            auto* b = new QPushButton(brett);
            b->setObjectName(QStringLiteral("Bt%1").arg(index));
            b->setGeometry(Px(kSpalten[s]), Px(kZeilen[z]), Px(kKarteBreite), Px(kKarteHoehe));
            b->setIconSize(QSize(Px(kKarteBreite) - 6, Px(kKarteHoehe) - 6));
            // Cards take focus only by Tab, so a mouse click does not move the keyboard focus onto
            // them.
            b->setFocusPolicy(Qt::TabFocus);
            b->installEventFilter(this);  // arrow keys and Enter
            connect(b, &QPushButton::clicked, this, [this, index] { Bt_Click(index); });
            Bt[index] = b;
            Kartenort[index] = QPoint(s, z);
        }
    }
    reihe->addWidget(brett, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* rechts = new QVBoxLayout;
    rechts->setContentsMargins(0, Px(kZeilen[0]), 0, 0);
    auto* zaehler = new QGridLayout;
    zaehler->setHorizontalSpacing(10);
    // Each row pairs a caption with a bold, right-aligned value label. The caption goes into
    // uebungsBeschriftungen_ so the view switches can show and hide it.
    auto zeile = [&](int r, const QString& text, QLabel*& wert, const char* name) {
        auto* l = new QLabel(text, seite);
        wert = Wertlabel(QString(), seite);
        wert->setObjectName(QString::fromLatin1(name));
        wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The value labels are kept wide enough for "zu lange...", so the counters do not shift as
        // their numbers change.
        wert->setMinimumWidth(wert->fontMetrics().horizontalAdvance(QStringLiteral("zu lange...")));
        zaehler->addWidget(l, r, 0);
        zaehler->addWidget(wert, r, 1);
        uebungsBeschriftungen_ << l;
    };
    zeile(0, QStringLiteral("verbleibende Paare"), lblVerblP, "lblVerblP");
    zeile(1, QStringLiteral("gefundene Paare"), lblGefP, "lblGefP");
    zeile(2, QStringLiteral("benötigte Zeit"), lblZeit, "lblZeit");
    rechts->addLayout(zaehler);
    rechts->addSpacing(16);

    cbNeu = new QPushButton(QStringLiteral("&Neue Übung"), seite);
    cbNeu->setObjectName(QStringLiteral("cbNeu"));
    connect(cbNeu, &QPushButton::clicked, this, [this] { cbNeu_Click(); });
    cbPause = new QPushButton(QStringLiteral("&Pause"), seite);
    cbPause->setObjectName(QStringLiteral("cbPause"));
    connect(cbPause, &QPushButton::clicked, this, [this] { cbPause_Click(); });
    rechts->addWidget(cbNeu);
    rechts->addWidget(cbPause);
    rechts->addSpacing(16);
    cbAnz = new QCheckBox(QStringLiteral("&Zeichen anzeigen"), seite);
    cbAnz->setObjectName(QStringLiteral("cbAnz"));
    cbAnz->setToolTip(QStringLiteral("Anzeige des gesendeten Zeichens"));
    connect(cbAnz, &QCheckBox::clicked, this, [this] { cbAnz_Click(); });
    rechts->addWidget(cbAnz);
    rechts->addSpacing(16);
    lblAnsage = new Ansagefeld(seite);
    rechts->addWidget(lblAnsage);
    rechts->addStretch(1);
    auto* spalte = new QWidget(seite);
    spalte->setLayout(rechts);
    // The right-hand column grows at most 40 pixels beyond its natural width; extra window width
    // goes to the stretch after it.
    spalte->setMaximumWidth(spalte->sizeHint().width() + 40);
    reihe->addSpacing(12);
    reihe->addWidget(spalte);
    reihe->addStretch(1);
    return seite;
}

QWidget* frmMain::WerkbankseiteBauen() {
    auto* seite = new QWidget;
    auto* aussen = new QVBoxLayout(seite);
    aussen->setContentsMargins(8, 8, 8, 0);
    auto* reihe = new QHBoxLayout;
    reihe->setContentsMargins(0, 0, 0, 0);
    aussen->addLayout(reihe, 1);

    auto* links = new QVBoxLayout;
    txtText = new QPlainTextEdit(seite);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setAccessibleName(QStringLiteral("Text"));
    txtText->setAccessibleDescription(QStringLiteral("Der Text, der als Morsezeichen abgespielt und gespeichert wird"));
    // Tab leaves the text box instead of inserting a tab, and the event filter gets its key
    // presses and focus loss.
    txtText->setTabChangesFocus(true);
    txtText->installEventFilter(this);
    connect(txtText, &QPlainTextEdit::textChanged, this, [this] { txtText_Change(); });
    links->addWidget(txtText, 1);

    auto* legendeText = new QLabel(QStringLiteral("Betriebszeichen:"), seite);
    txtBA = new QPlainTextEdit(seite);
    txtBA->setObjectName(QStringLiteral("txtBA"));
    txtBA->setReadOnly(true);
    // Tab reaches the legend too: a screen reader reads it there.
    txtBA->setTabChangesFocus(true);
    legendeText->setBuddy(txtBA);
    // The legend box is exactly three text lines high plus 12 pixels for its frame.
    txtBA->setFixedHeight(txtBA->fontMetrics().lineSpacing() * 3 + 12);
    links->addWidget(legendeText);
    links->addWidget(txtBA);
    reihe->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    cmdPlay = new QPushButton(kPlayText, seite);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    // The play button is as wide as the longest save caption, so the button column does not change
    // width when its text changes to "Wiedergabe Stop".
    cmdPlay->setMinimumWidth(cmdPlay->fontMetrics().horizontalAdvance(QStringLiteral("Speichern als .WAV")) + 40);
    connect(cmdPlay, &QPushButton::clicked, this, [this] { cmdPlay_Click(); });
    cmdSave = new QPushButton(QStringLiteral("Speichern als .WA&V"), seite);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    cmdTXT = new QPushButton(QStringLiteral("Speichern als .T&XT"), seite);
    cmdTXT->setObjectName(QStringLiteral("cmdTXT"));
    connect(cmdTXT, &QPushButton::clicked, this, [this] { cmdTXT_Click(); });
    cmdClear = new QPushButton(QStringLiteral("&Löschen"), seite);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    rechts->addWidget(cmdPlay);
    rechts->addSpacing(8);
    rechts->addWidget(cmdSave);
    rechts->addWidget(cmdTXT);
    rechts->addSpacing(8);
    rechts->addWidget(cmdClear);
    rechts->addSpacing(16);

    auto* pause = new QHBoxLayout;
    cbSpace = new QCheckBox(seite);
    cbSpace->setObjectName(QStringLiteral("cbSpace"));
    cbSpace->setToolTip(QStringLiteral("Fügt in den Text ein zusätliches Leerzeichen ein"));
    // toggled also fires when the code calls setChecked, so cbSpace_Click checks markenSperre_
    // before marking the text.
    connect(cbSpace, &QCheckBox::toggled, this, [this] { cbSpace_Click(); });
    lblSpace = new QLabel(QStringLiteral("Zusätzliche &Pause zwischen den Zeichen"), seite);
    lblSpace->setObjectName(QStringLiteral("lblSpace"));
    lblSpace->setWordWrap(true);
    lblSpace->setBuddy(cbSpace);
    lblSpace->setToolTip(cbSpace->toolTip());
    pause->addWidget(cbSpace, 0, Qt::AlignTop);
    pause->addWidget(lblSpace, 1);
    rechts->addLayout(pause);
    rechts->addStretch(1);
    reihe->addLayout(rechts);

    band = new Bandpanel(seite);
    // The band settings are read from Hauptfenster.ini here and saved to the same file in
    // closeEvent.
    band->Laden(ImProgrammordner(BanddateiZu(QStringLiteral("Hauptfenster.ini"))));
    connect(band, &Bandpanel::geaendert, this, [this] { BandUebernehmen(); });
    aussen->addWidget(band);
    return seite;
}

// In the exercise view the band effects are cleared. The text is marked stale only if the old or
// the new conditions have an effect, so switching between effect-free settings causes no new
// render.
void frmMain::BandUebernehmen() {
    const Bandbedingungen neu = ansicht_ == Ansicht::Werkbank ? band->Bedingungen() : Bandbedingungen{};
    if (Generator.Band.IrgendeinEffekt() || neu.IrgendeinEffekt()) Marken.text = true;
    Generator.Band = neu;
}

QWidget* frmMain::ReglerleisteBauen() {
    TonreglerArt art;
    art.hoechstesTempo = 150;
    art.mitAbstaenden = false;
    art.beschriftungen = {QStringLiteral("Te&mpo:"), QStringLiteral("T&on:"), QStringLiteral("Abtast&rate:")};
    art.leistenbreite = 220;
    art.breitesteWerte = {QStringLiteral("150 Zpm"), QStringLiteral("1750 Hz"), QStringLiteral("44100 Sps")};
    // The controls work directly on Generator and Marken, so moving a slider marks the image stale
    // without going through this window.
    regler = new Tonregler(Generator, Marken, art);
    auto* leiste = regler;
    QGridLayout* gitter = regler->raster;
    gitter->setContentsMargins(8, 0, 8, 0);
    gitter->setHorizontalSpacing(8);
    hsbSpeed = regler->hsbSpeed;
    lblWpM = regler->lblWpM;
    hsbFreq = regler->hsbFreq;
    lblFreq = regler->lblFreq;
    hsbSPps = regler->hsbSPps;
    txtSPps = regler->txtSPps;
    // The caption at row 2, column 0 of the control grid is the rate caption; it is kept so the
    // exercise view can hide it together with the rate slider.
    lblRate_ = qobject_cast<QLabel*>(gitter->itemAtPosition(2, 0)->widget());
    txtSPps->setToolTip(QStringLiteral("Samplingrate"));
    hsbSPps->setToolTip(txtSPps->toolTip());
    connect(regler, &Tonregler::validieren, this, [this] { TonAktualisieren(); });

    lblFileSize = new QLabel(leiste);
    lblFileSize->setObjectName(QStringLiteral("lblFileSize"));
    lblFileSize->setMinimumWidth(lblFileSize->fontMetrics().horizontalAdvance(QStringLiteral("1023,00 MB")) + 4);
    lblFileSize->setToolTip(QStringLiteral("Größe der WAV-Datei"));
    // The file size goes in row 2, column 3, next to the rate it depends on.
    gitter->addWidget(lblFileSize, 2, 3);

    lblBS = new QLabel(leiste);
    lblBS->setObjectName(QStringLiteral("lblBS"));
    lblBS->setToolTip(QStringLiteral("zeigt das gesendete Zeichen"));
    lblBS->setAlignment(Qt::AlignCenter);
    lblBS->setFrameShape(QFrame::StyledPanel);
    lblBS->setFrameShadow(QFrame::Sunken);
    QFont gross = lblBS->font();
    gross.setPointSizeF(gross.pointSizeF() * 2);
    gross.setBold(true);
    lblBS->setFont(gross);
    // lblBS is fixed to fit "WW" at twice the font size, so wider characters do not change the
    // layout.
    lblBS->setFixedSize(QFontMetrics(gross).horizontalAdvance(QStringLiteral("WW")) + 16,
                        QFontMetrics(gross).height() + 12);
    // lblBS spans rows 0 and 1 in column 4, to the right of the speed and tone rows.
    gitter->addWidget(lblBS, 0, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    gitter->setColumnStretch(1, 0);
    gitter->setColumnStretch(3, 1);
    // A new rate makes the shown size stale.
    connect(hsbSPps, &QScrollBar::valueChanged, lblFileSize, &QLabel::clear);
    return leiste;
}

// A card picture through the one reader: a FIFO or a device at its name
// would otherwise hold the picture loader in open() for good. Nothing when
// it is missing or unusable; what is there but unusable is said once.
static std::optional<QIcon> KartenbildLesen(QWidget* fenster, const QString& name) {
    // A card picture of some kilobytes; more is not a picture of ours.
    constexpr qint64 kHoechstensBild = 1 << 20;
    const QString pfad = ImProgrammordner(name);
    const Gelesen g = DateiLesen(pfad, kHoechstensBild);
    QString mangel;
    if (g.Gut()) {
        QPixmap bild;
        if (bild.loadFromData(g.inhalt) && !bild.isNull()) return QIcon(bild);
        mangel = QStringLiteral("ist kein lesbares Bild");
    } else if (g.stand != Lesestand::Fehlt) {
        mangel = Lesefehler(g, kHoechstensBild);
    }
    // schonGemeldet lives for the whole program, so each unusable path is reported once even if
    // the pictures are loaded again.
    static QStringList schonGemeldet;
    if (!mangel.isEmpty() && !schonGemeldet.contains(pfad)) {
        schonGemeldet << pfad;
        UnlesbarMelden(fenster, pfad, QStringLiteral("Das Kartenbild"), mangel,
                       QStringLiteral("die Karten erscheinen mit einem einfachen Ersatzbild"));
    }
    return std::nullopt;
}

void frmMain::KartenbilderLaden() {
    // The face-down and the open picture are read separately; a missing one gets a drawn picture
    // of its own kind from ErsatzKarte.
    const auto verdeckt = KartenbildLesen(this, QStringLiteral("System/tx.ico"));
    const auto offen = KartenbildLesen(this, QStringLiteral("System/cq.ico"));
    KarteVerdeckt = verdeckt ? *verdeckt : ErsatzKarte(false, palette());
    KarteOffen = offen ? *offen : ErsatzKarte(true, palette());
}

// Sets the exercise view and its starting labels, applies level "leicht", loads the card pictures
// and turns every card face-down before BrettAusteilen deals.
void frmMain::Starten() {
    EreignisseVerarbeiten();
    UebungsansichtZeigen();
    lblSpiel->setText(QStringLiteral("Buchstaben"));
    lblWpM->setText(QStringLiteral("60 Zpm"));
    lblLevel->setText(QStringLiteral("leicht"));
    lblVerblP->setText(QStringLiteral("10"));
    lblGefP->setText(QStringLiteral("0"));
    lblZeit->setText(QStringLiteral("00:00"));
    menuLevel_Click(QStringLiteral("leicht"));

    KartenbilderLaden();
    for (QPushButton* b : Bt) {
        b->setIcon(KarteVerdeckt);
        b->setText(QString());
    }
    BrettAusteilen();

    // The tone controls are reset to their fallback values, and the legend is filled from
    // ProsignLegende.
    regler->Rueckfall();
    txtBA->setPlainText(Q(ProsignLegende()));
    KursHinweisPruefen();
}

// The hint has three states: an offer when the course was never begun, the current lesson once a
// logged run names one, and hidden otherwise.
void frmMain::KursHinweisPruefen() {
    if (!KochKursBegonnen()) {
        hinweisText->setText(QStringLiteral("Neu hier? Der Morsekurs nach Koch beginnt mit Lektion L01 (K und M) im "
                                            "Trainer nach Koch."));
        btKursHinweis->setText(QStringLiteral("Kurs &beginnen"));
        btKursHinweis->setToolTip(
            QStringLiteral("Öffnet den Trainer nach Koch mit dem Angebot, den Kurs zu beginnen"));
        kursHinweis->show();
        return;
    }
    // Under way: the lesson of the newest course run in the log.
    const QString lektion = LaufendeLektion(StatistikEndeLesen(ImProgrammordner(KochStatistik().datei)));
    if (lektion.isEmpty()) {
        kursHinweis->hide();
        return;
    }
    hinweisText->setText(QStringLiteral("Ihr Morsekurs nach Koch steht bei Lektion %1.").arg(lektion));
    btKursHinweis->setText(QStringLiteral("Kurs &fortsetzen (%1)").arg(lektion));
    btKursHinweis->setToolTip(QStringLiteral("Öffnet den Trainer nach Koch"));
    kursHinweis->show();
}

void frmMain::changeEvent(QEvent* e) {
    // The hint is checked again whenever the window becomes active, so it shows progress made in
    // the trainer. The null test covers activation events that arrive before the hint exists.
    if (e->type() == QEvent::ActivationChange && kursHinweis && isActiveWindow()) KursHinweisPruefen();
    QMainWindow::changeEvent(e);
}

// ---------------------------------------------------------------- labels

void frmMain::lblSpielSetzen(const QString& text) {
    // Each setter calls its _Change handler only when the text actually changes, so setting the
    // same value twice does not run it again.
    if (lblSpiel->text() == text) return;
    lblSpiel->setText(text);
    lblSpiel_Change();
}

void frmMain::lblLevelSetzen(const QString& text) {
    if (lblLevel->text() == text) return;
    lblLevel->setText(text);
    lblLevel_Change();
}

void frmMain::lblVerblPSetzen(const QString& text) {
    if (lblVerblP->text() == text) return;
    lblVerblP->setText(text);
    lblVerblP_Change();
}

// ---------------------------------------------------------------- views

void frmMain::UebungsansichtZeigen() {
    // The exercise view hides the workbench controls and the file menu. It unticks the space box,
    // and because ansicht_ is set first, BandUebernehmen clears the band effects.
    ansicht_ = Ansicht::Uebung;
    seiten_->setCurrentWidget(uebungsseite_);
    for (QWidget* w : uebungsBeschriftungen_) w->show();
    for (QWidget* w : {static_cast<QWidget*>(cbPause), static_cast<QWidget*>(cbNeu),
                       static_cast<QWidget*>(lblLevel), static_cast<QWidget*>(lblSpiel),
                       static_cast<QWidget*>(lblVerblP), static_cast<QWidget*>(lblGefP),
                       static_cast<QWidget*>(lblZeit)})
        w->show();
    for (QWidget* w : {static_cast<QWidget*>(txtText), static_cast<QWidget*>(cmdClear),
                       static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdPlay),
                       static_cast<QWidget*>(txtBA), static_cast<QWidget*>(cmdTXT),
                       static_cast<QWidget*>(lblFileSize), static_cast<QWidget*>(txtSPps),
                       static_cast<QWidget*>(hsbSPps), static_cast<QWidget*>(lblRate_),
                       static_cast<QWidget*>(cbSpace), static_cast<QWidget*>(lblSpace)})
        w->hide();
    menDatei->menuAction()->setVisible(false);
    menOpen->setVisible(false);
    // Unticking fires toggled and so marks the text; markenSperre_ is not held here.
    cbSpace->setChecked(false);
    BandUebernehmen();
}

void frmMain::WerkbankansichtZeigen() {
    // ansicht_ is set before BandUebernehmen so the band's current conditions are applied to the
    // generator.
    ansicht_ = Ansicht::Werkbank;
    for (QWidget* w : uebungsBeschriftungen_) w->hide();
    for (QWidget* w : {static_cast<QWidget*>(cbPause), static_cast<QWidget*>(cbNeu),
                       static_cast<QWidget*>(lblLevel), static_cast<QWidget*>(lblSpiel),
                       static_cast<QWidget*>(lblVerblP), static_cast<QWidget*>(lblGefP),
                       static_cast<QWidget*>(lblZeit), static_cast<QWidget*>(cbAnz)})
        w->hide();
    for (QPushButton* b : Bt) b->hide();

    seiten_->setCurrentWidget(werkbankseite_);
    BandUebernehmen();
    txtText->show();
    txtText->setFocus();
    // Clearing fires textChanged, which marks the text for a new render.
    txtText->clear();
    for (QWidget* w : {static_cast<QWidget*>(cmdClear), static_cast<QWidget*>(cmdSave),
                       static_cast<QWidget*>(cmdPlay), static_cast<QWidget*>(txtBA),
                       static_cast<QWidget*>(cmdTXT), static_cast<QWidget*>(lblFileSize),
                       static_cast<QWidget*>(cbSpace), static_cast<QWidget*>(lblSpace),
                       static_cast<QWidget*>(txtSPps), static_cast<QWidget*>(hsbSPps),
                       static_cast<QWidget*>(lblRate_)})
        w->show();
    lblFileSize->clear();
    menDatei->menuAction()->setVisible(true);
    menOpen->setVisible(true);
    lblBS->clear();
    lblBS->show();  // a card click may have hidden it
    menuSpiel->setEnabled(true);
    menuLevel->setEnabled(true);
    // The sample rate slider is moved to the position that RatenPositionFuerTempo gives for the
    // current speed.
    hsbSPps->setValue(RatenPositionFuerTempo(hsbSpeed->value()));
}

// ---------------------------------------------------------------- controls

void frmMain::txtText_Change() {
    if (!markenSperre_) Marken.text = true;
}

void frmMain::cbSpace_Click() {
    if (!markenSperre_) Marken.text = true;
}

// Leaving the text box renders a changed, non-empty text at once, so play or save later may not
// need to render.
void frmMain::txtText_LostFocus() {
    if (!txtText->toPlainText().isEmpty() && Marken.text) TonAktualisieren();
}

void frmMain::cmdClear_Click() {
    txtText->clear();
    lblFileSize->clear();
    txtText->setFocus();
}

bool frmMain::eventFilter(QObject* o, QEvent* e) {
    // Every key press in txtText goes to Tippfiltern; a true result consumes the key.
    if (e->type() == QEvent::KeyPress && o == txtText)
        return TastendruckFiltern(static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::KeyPress) {
        // indexOf gives -1 for anything that is not a card, including when the cast gives null.
        const int karte = Bt.indexOf(qobject_cast<QPushButton*>(o));
        if (karte >= 0) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Any modifier other than the keypad flag leaves the key to Qt, so shortcuts and
            // modified arrow keys keep working.
            if (k->modifiers() & ~Qt::KeypadModifier) return false;
            switch (k->key()) {
                case Qt::Key_Left: return KartenfokusBewegen(karte, -1, 0);
                case Qt::Key_Right: return KartenfokusBewegen(karte, 1, 0);
                case Qt::Key_Up: return KartenfokusBewegen(karte, 0, -1);
                case Qt::Key_Down: return KartenfokusBewegen(karte, 0, 1);
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    Bt[karte]->click();
                    return true;
                default: return false;
            }
        }
    }
    if (e->type() == QEvent::FocusOut) {
        // Opening a menu or switching to another window is no loss of
        // focus within this window.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason) return false;
        if (o == txtText) txtText_LostFocus();
    }
    return QMainWindow::eventFilter(o, e);
}

bool frmMain::TastendruckFiltern(QKeyEvent* k) {
    return Tippfiltern(txtText, k, Variante::Hauptfenster, true);
}

// ---------------------------------------------------------------- rendering

void frmMain::TextSetzenOhneMarke(const QString& text) {
    // The lock stops txtText_Change from marking the text while the code writes the text itself.
    markenSperre_ = true;
    txtText->setPlainText(text);
    markenSperre_ = false;
}

// Always returns false, so a caller can report and fail in one return statement.
bool frmMain::Melden(const QString& text) {
    Dialoge().Meldung(this, text, Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    return false;
}

// Shows the last character in lblBS, renders the text into Generator.WavBild and writes back the
// text the generator returns. Long texts render with a busy indicator, chosen by BildSchaetzung.
// Out-of-memory and too-large results are reported only when melden is set; an empty result is
// left for the caller to report.
Renderergebnis frmMain::TonAktualisieren(bool melden) {
    const QString vorher = txtText->toPlainText();
    if (!vorher.isEmpty()) {
        const QList<uint> zeichen = vorher.toUcs4();
        // The last character is checked first; a result of 0 leaves lblBS empty.
        const char32_t letztes = ZeichenPruefen(zeichen.back(), Variante::Hauptfenster);
        lblBS->setText(letztes ? QString::fromUcs4(&letztes, 1) : QString());
    }
    std::u32string text = U32(vorher);
    const bool extra = cbSpace->isChecked();
    const int zpm = hsbSpeed->value(), frequenz = hsbFreq->value();

    enum class Ausgang { Fertig, KeinSpeicher };
    Renderergebnis ergebnis = Renderergebnis::Leer;
    // bad_alloc is caught inside the work itself, so running out of memory is returned as a result
    // whether or not the busy indicator runs it.
    auto arbeit = [&]() {
        try {
            ergebnis = Generator.TonAktualisieren(Marken, zpm, frequenz, text, extra);
            return Ausgang::Fertig;
        } catch (const std::bad_alloc&) {
            return Ausgang::KeinSpeicher;
        }
    };
    const Ausgang ausgang = BildSchaetzung(vorher.size(), Generator.Abtastrate, zpm) >= kGrossesBild
        ? MitFortschritt(this, QStringLiteral("Der Text wird in Morsezeichen umgesetzt..."), arbeit)
        : arbeit();
    ++renderungen_;

    // The window shows what is rendered; our own write-back is no change.
    markenSperre_ = true;
    if (extra) cbSpace->setChecked(false);
    const QString nachher = Q(text);
    if (nachher != vorher) txtText->setPlainText(nachher);
    markenSperre_ = false;
    // repaint draws the box at once rather than waiting for the event loop, which matters after a
    // long render.
    txtText->repaint();

    // The image counts as valid only if rendering finished and produced an image; any other result
    // leaves Marken.text set so the next play or save tries again.
    bildGueltig_ = ausgang == Ausgang::Fertig && ergebnis == Renderergebnis::Gerendert;
    if (bildGueltig_) {
        lblFileSize->setText(GroesseText(Generator.LetzteLaenge()));
        return ergebnis;
    }
    // Nothing usable: the next play or save tries again.
    Marken.text = true;
    if (!vorher.isEmpty()) lblFileSize->clear();
    if (!melden) return ergebnis;
    if (ausgang == Ausgang::KeinSpeicher)
        Melden(QStringLiteral("Für die Umsetzung dieses Textes reicht der Arbeitsspeicher nicht aus.\n"
                              "Bitte kürzen Sie den Text oder wählen Sie eine kleinere Abtastrate."));
    else if (ergebnis == Renderergebnis::ZuGross)
        Melden(QStringLiteral("Der Text ist zu lang für eine WAV-Datei (höchstens 4 GB).\n"
                              "Bitte kürzen Sie den Text, erhöhen Sie das Tempo oder wählen Sie "
                              "eine kleinere Abtastrate."));
    return ergebnis;
}

void frmMain::PlayKnopfLaeuft(bool laeuft) {
    KnopfLaeuft(cmdPlay, laeuft);
    cmdPlay->setText(laeuft ? kStopText : kPlayText);
}

void frmMain::cmdPlay_Click() {
    // EreignisseVerarbeiten can run a close that deletes the window, so the QPointer is checked
    // after each call that lets events through.
    QPointer<frmMain> selbst(this);
    EreignisseVerarbeiten();
    if (!selbst) return;
    // A second click while playing stops the sound at once; the running call then sees
    // WiedergabeLaeuft cleared.
    if (WiedergabeLaeuft) {
        // "Wiedergabe Stop": the sound ends now and the text is not played
        // again.
        PlayKnopfLaeuft(false);
        WiedergabeLaeuft = false;
        Klang().Abbrechen();
        return;
    }
    QString text = txtText->toPlainText();
    if (text.isEmpty()) return;
    WiedergabeLaeuft = true;
    PlayKnopfLaeuft(true);

    // If the whole text is the name of a prosign, it is replaced by that one character before
    // rendering.
    if (const char32_t zeichen = BetriebszeichenZuName(text.toStdU32String()))
        txtText->setPlainText(QString::fromUcs4(&zeichen, 1));
    if (Marken.IrgendeineGesetzt() || !bildGueltig_) TonAktualisieren(true);
    // After an attempted render the image is played only if BildGueltig() holds; otherwise the
    // button just goes back to idle.
    if (BildGueltig()) {
        EreignisseVerarbeiten();
        if (!selbst) return;
        if (!WiedergabeLaeuft) return;  // a click meanwhile has played it
        Klang().BildSpielen(Generator.WavBild);
        if (!selbst) return;
        // Once played, a large image is released and rendered again when it is next needed.
        GrossesBildFreigeben();
    }
    PlayKnopfLaeuft(false);
    WiedergabeLaeuft = false;
}

// ---------------------------------------------------------------- files

QString frmMain::DateinameVorschlag(const QString& text, const QString& erweiterung) {
    // The length test uses the trimmed text but cuts the untrimmed one: "hello world cq" (14
    // characters) gives "hello world". Texts shorter than 12 characters after trimming are kept
    // whole.
    QString name = text.trimmed().size() >= 12 ? text.left(11) : text;
    // Characters that would make the proposal a path or an invalid name.
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('|'))
            c = QLatin1Char('_');
        else if (c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    return name + erweiterung;
}

QString frmMain::GeoeffneterText(const QStringList& zeilen) {
    // Lines are joined with spaces, and any character WirdZuLeerzeichen selects also becomes a
    // space.
    QList<uint> zeichen = zeilen.join(QLatin1Char(' ')).toUcs4();
    for (uint& c : zeichen)
        if (WirdZuLeerzeichen(c, Variante::Hauptfenster)) c = ' ';
    // The uint list is read as char32_t, since both are 32-bit code points.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(zeichen.constData()), zeichen.size());
}

bool frmMain::BildSchreiben(const QString& pfad) {
    // FLAC, Ogg, Opus, MP3 by the name's extension; WAV as the image is.
    if (TonformatFuer(pfad.toStdString()) != Tonformat::Wav) {
        const auto& bild = Generator.WavBild;
        const Tonangaben angaben{QFileInfo(pfad).completeBaseName().toStdString()};
        std::string fehler;
        return MitFortschritt(this, QStringLiteral("Die Tondatei wird gespeichert..."),
                              [pfad, &bild, angaben, &fehler] {
                                  return BildAlsTonSchreiben(pfad.toStdString(), bild, angaben, fehler);
                              });
    }
    // fromRawData does not copy, so WavBild must stay unchanged until the write has finished.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Generator.WavBild.data()),
                                                     static_cast<qsizetype>(Generator.WavBild.size()));
    // WAV images under 16 MiB are written directly; larger ones are written under a busy
    // indicator.
    if (Generator.WavBild.size() < kGrossesBild) return DateiSchreiben(pfad, bytes);
    return MitFortschritt(this, QStringLiteral("Die WAV-Datei wird gespeichert..."),
                          [pfad, bytes] { return DateiSchreiben(pfad, bytes); });
}

void frmMain::GrossesBildFreigeben() {
    // Images under 1 MiB are kept. Larger ones are swapped with a one-byte vector so their memory
    // is released, and bildGueltig_ is cleared so the next play or save renders again.
    if (Generator.WavBild.size() < kBehaltenBis) return;
    std::vector<std::uint8_t>(1, 0).swap(Generator.WavBild);
    bildGueltig_ = false;
}

void frmMain::cmdSave_Click() {
    if (txtText->toPlainText().isEmpty()) return;
    Renderergebnis ergebnis = Renderergebnis::Gerendert;
    // Rendering happens only if the text is stale or the last render failed.
    if (Marken.IrgendeineGesetzt() || !bildGueltig_) ergebnis = TonAktualisieren(true);
    if (!BildGueltig()) {
        // TonAktualisieren does not report an empty result, so it is reported here; other failures
        // were already reported there.
        if (ergebnis == Renderergebnis::Leer)
            Melden(QStringLiteral("Der Text enthält kein Zeichen, das sich morsen lässt."));
        return;
    }
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save");
    o.filter = QString::fromLatin1(kTonDateifilter);
    o.standardErweiterung = QStringLiteral(".wav");
    o.dateiname = DateinameVorschlag(txtText->toPlainText(), o.standardErweiterung);
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return;
    if (!BildSchreiben(*pfad))
        Melden(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden.\n"
                              "Vielleicht ist der Datenträger voll oder der Ordner schreibgeschützt.")
                   .arg(QDir::toNativeSeparators(*pfad)));
    // A large image is released after saving, even when the write failed.
    GrossesBildFreigeben();
    txtText->selectAll();
    txtText->setFocus();
}

void frmMain::cmdTXT_Click() {
    const QString text = txtText->toPlainText();
    if (text.isEmpty()) return;
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save as .txt");
    o.filter = QStringLiteral("Text files|*.txt");
    o.standardErweiterung = QStringLiteral(".txt");
    o.dateiname = DateinameVorschlag(text, o.standardErweiterung);
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return;
    // The text is split at line breaks and written line by line.
    if (!TextdateiSchreiben(*pfad, text.split(QLatin1Char('\n')))) SchreibfehlerMelden(this, *pfad);
    txtText->selectAll();
    txtText->setFocus();
}

void frmMain::menOpen_Click() {
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Textdatei offnen...");
    o.filter = QStringLiteral("Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    o.standardErweiterung = QStringLiteral(".txt");
    const auto pfad = Dialoge().DateiOeffnen(this, o);
    if (!pfad) return;
    // The lines become one line in the text box, which takes 1.6 s per
    // megabyte to lay out; a megabyte is some hundred hours of Morse code.
    constexpr qint64 kHoechstens = 1 << 20;
    // The size is checked before reading, and DateiLesen is given the same 1 MiB limit for a file
    // that grows in between.
    if (DateiZuGross(*pfad, kHoechstens)) {
        Melden(QStringLiteral("Die Datei „%1“ ist zu groß (mehr als 1 MB) und wird nicht geöffnet.")
                   .arg(QDir::toNativeSeparators(*pfad)));
        return;
    }
    // The wait cursor is restored before any message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same reading as tastolin-cw's, so a file sounds alike in both.
    const Gelesen g = DateiLesen(*pfad, kHoechstens);
    if (g.Gut()) {
        // The raw bytes go through TextZumSenden, and GeoeffneterText then turns separator
        // characters into spaces.
        const std::u32string text = TextZumSenden(std::string_view(g.inhalt.constData(), static_cast<std::size_t>(g.inhalt.size())));
        txtText->setPlainText(GeoeffneterText({QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()))}));
    }
    QApplication::restoreOverrideCursor();
    if (!g.Gut())
        Melden(QStringLiteral("Die Datei „%1“ %2.")
                   .arg(QDir::toNativeSeparators(*pfad), Lesefehler(g, kHoechstens)));
}

// ---------------------------------------------------------------- closing

void frmMain::closeEvent(QCloseEvent* e) {
    // An unsaved high-score list may call the end of the program off.
    if (auto* liste = Fensterverzeichnis::Offen<frmAuswertung>(); liste && !liste->close()) {
        // Ignoring the event keeps the program open when the high-score window refuses to close.
        e->ignore();
        return;
    }
    // Running outputs stop at their next check.
    Zustand().AusgabeLaeuft = false;
    Zustand().AusgabeLaeuftA = false;
    Zustand().AusgabeLaeuftB = false;
    // Playing sound is cancelled and the clock stopped before the other windows close, and the
    // band settings are saved last.
    if (WiedergabeLaeuft) Klang().Abbrechen();
    WiedergabeLaeuft = false;
    Timer1->stop();
    Fensterverzeichnis::AlleSchliessen();
    band->Speichern(ImProgrammordner(BanddateiZu(QStringLiteral("Hauptfenster.ini"))));
    e->accept();
}

}  // namespace tastolin
