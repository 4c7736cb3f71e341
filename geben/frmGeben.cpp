/*
 * Runs the keying-practice window: Morse keyed from the keying area, a serial-port key or MIDI
 * adapters is decoded, judged and reported. Every contact source ends in Kontakt, which passes the
 * contact to uebung_ with a millisecond time and starts the 5 ms takt timer. Takt either drives
 * the echo series in serie_ (play a task, wait until it has been heard, judge the answer) or
 * advances the free or text exercise through uebung_.Zeit. Results go through BerichtZeigen to the
 * table, chart, report, comparison and spoken score, and then to the statistics log and, for
 * lesson runs, to the lesson file. zustand_ and serieLaeuft_ decide what the Start/Stop button
 * does; settings are read in Form_Load and written in Form_Unload.
 */
#include "geben/frmGeben.h"

#include <QChartView>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "oberflaeche/Bedienung.h"
#include "kern/Dateien.h"
#include "kern/Uhr.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Fensterflaeche.h"
#include "kern/Format.h"
#include "oberflaeche/Plattform.h"
#include "geben/Gebendiagramm.h"
#include "trainer/Ansagestimme.h"
#include "uebung/Laufzeitfehler.h"
#include "uebung/Lektionen.h"
#include "trainer/Mitschrift.h"
#include "trainer/Uebungslauf.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"

namespace tastolin {

namespace {

// Name of the settings file; Form_Load and Form_Unload resolve it in the program folder.
const QString kEinstellungen = QStringLiteral("Geben.ini");
const QString kStart = QStringLiteral("&Start");
const QString kStopp = QStringLiteral("&Stop");

// Background colours for decoded characters, chosen in ZeichenMarkieren from the quality
// ZeichenGuete gives: good, middle and bad.
const char* const kGut = "#a0e0a0";
const char* const kMittel = "#ffd060";
const char* const kSchlecht = "#ff8080";

// Fixed sample exchange that btQso_Click puts into the text box.
const QString kQso = QStringLiteral(
    "DL2XYZ DE DL1ABC GM ES TNX FER CALL = UR RST 599 5NN = NAME PETER QTH BERLIN = HW? AR DL2XYZ DE DL1ABC K");

// Short names of the exercises in the statistics log.
QString Kurzname(Gebenart a) {
    switch (a) {
    case Gebenart::Echo: return QStringLiteral("Echo");
    case Gebenart::Frei: return QStringLiteral("Frei");
    case Gebenart::Text: return QStringLiteral("Text");
    }
    // Reached only for a value outside the three enumerators, which then logs under an empty name.
    return {};
}

// Builds a named combo box filled in the given order. Later code casts indices straight to enums,
// so the order is binding: cbTaste index 2 is IambicB, and cbUebung index 1 is Frei.
QComboBox* Auswahl(QWidget* eltern, const char* name, const QStringList& eintraege) {
    auto* c = new QComboBox(eltern);
    c->setObjectName(QLatin1String(name));
    c->addItems(eintraege);
    return c;
}

}  // namespace

// The qualified call reaches the namespace-level UhrSetzen; unqualified, the name would find this
// member and call itself.
void frmGeben::UhrSetzen(std::function<double()> uhr) { tastolin::UhrSetzen(std::move(uhr)); }

namespace {
// Also read on the serial key's thread: the moment a line changed.
double JetztMs() { return UhrMsGenau(); }
// These are matched by text: kKeinPort is always entry 0 of cbPort, so index 0 means no serial
// key; in cbMidi, index 0 is off and index 1 is all adapters.
const QString kKeinPort = QStringLiteral("keine");
const QString kMidiAus = QStringLiteral("aus");
const QString kMidiAlle = QStringLiteral("alle Adapter");
}  // namespace

// Keyboard, serial and MIDI contacts all get their times from JetztMs, so their millisecond values
// can be compared in uebung_.
double frmGeben::Jetzt() const { return JetztMs(); }

frmGeben::frmGeben(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("frmGeben"));
    setWindowTitle(QStringLiteral("Geben"));
    // The window is destroyed once it is closed, so the destructor follows Form_Unload.
    setAttribute(Qt::WA_DeleteOnClose);

    cbUebung = Auswahl(this, "cbUebung", {QStringLiteral("Echo"), QStringLiteral("Freies Geben"), QStringLiteral("Text geben")});
    cbTaste = Auswahl(this, "cbTaste",
                      {QStringLiteral("Handtaste"), QStringLiteral("Iambic A"), QStringLiteral("Iambic B"),
                       QStringLiteral("Ultimatic"), QStringLiteral("Bug")});
    // Iambic B is preselected; the settings read in Form_Load can override it.
    cbTaste->setCurrentIndex(2);
    TonreglerArt art;
    art.hoechstesTempo = 150;
    art.hoechsteRatenPosition = 4;
    art.mitAbstaenden = false;
    // The tone control shares generator_ and marken_ with VorgabeSpielen, which renders the echo
    // tasks through them.
    regler = new Tonregler(generator_, marken_, art, this);
    lblWpm = new QLabel(this);
    lblWpm->setObjectName(QStringLiteral("lblWpm"));

    // Entry 0 stands for own characters taken from txtZeichen; Vorrat, LektionEintragen and the
    // lesson hint treat it that way. Index 1 preselects the first real lesson.
    QStringList lektionen{kBenutzerdefiniert};
    lektionen << KochLektionen();
    cbKoch = Auswahl(this, "cbKoch", lektionen);
    cbKoch->setCurrentIndex(1);
    txtZeichen = new QLineEdit(this);
    txtZeichen->setObjectName(QStringLiteral("txtZeichen"));
    txtZeichen->setPlaceholderText(QStringLiteral("eigene Zeichen, z. B. KMRS"));
    txtZeichen->setAccessibleName(QStringLiteral("Eigene Zeichen"));
    txtZeichen->setAccessibleDescription(QStringLiteral("Statt der Lektion, z. B. KMRS"));
    lblBereit = new QLabel(this);
    lblBereit->setObjectName(QStringLiteral("lblBereit"));
    lblBereit->setToolTip(QStringLiteral("Drei Läufe dieser Lektion nacheinander mit mindestens 90 % "
                                         "in Wertung und richtigen Zeichen"));
    cbEchoart = Auswahl(this, "cbEchoart", {QStringLiteral("Zeichen"), QStringLiteral("Gruppe"), QStringLiteral("Rufzeichen")});
    cbAntwortzeit = Auswahl(this, "cbAntwortzeit",
                            {QStringLiteral("5 s"), QStringLiteral("10 s"), QStringLiteral("20 s"),
                             QStringLiteral("30 s"), QStringLiteral("60 s")});
    cbAntwortzeit->setCurrentIndex(2);  // beginners need long
    sbSerie = new QSpinBox(this);
    sbSerie->setObjectName(QStringLiteral("sbSerie"));
    // Copied into serie_.laenge when a series starts.
    sbSerie->setRange(1, 100);
    sbSerie->setValue(10);
    sbSerie->setAccessibleName(QStringLiteral("Aufgaben je Serie"));
    cbTempoFolgt = new QCheckBox(QStringLiteral("Tempo &folgt mir"), this);
    cbTempoFolgt->setObjectName(QStringLiteral("cbTempoFolgt"));
    cbTempoFolgt->setToolTip(QStringLiteral("Nach jeder richtigen Antwort 1 WpM schneller, nach jeder falschen 1 WpM langsamer"));

    txtVorgabe = new QPlainTextEdit(this);
    txtVorgabe->setObjectName(QStringLiteral("txtVorgabe"));
    txtVorgabe->setMaximumHeight(70);
    btLektion = new QPushButton(QStringLiteral("&Lektion"), this);
    btQso = new QPushButton(QStringLiteral("&QSO"), this);
    btOeffnen = new QPushButton(QStringLiteral("Text ö&ffnen..."), this);

    tastfeld = new Tastfeld(this);
    txtGegeben = new QTextEdit(this);
    txtGegeben->setObjectName(QStringLiteral("txtGegeben"));
    txtGegeben->setReadOnly(true);
    // Without focus, a click here cannot take the keyboard from the keying area, which would
    // release every held contact on focus loss.
    txtGegeben->setFocusPolicy(Qt::NoFocus);
    txtGegeben->setMaximumHeight(70);
    lblLegende = new QLabel(kUnlesbarLegende, this);
    lblLegende->setObjectName(QStringLiteral("lblLegende"));
    lblAufgabe = new QLabel(this);
    lblAufgabe->setObjectName(QStringLiteral("lblAufgabe"));
    // One button serves as both Start and Stop; cmdStart_Click reads the state to choose which.
    cmdStart = new QPushButton(kStart, this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));

    reiter = new QTabWidget(this);
    reiter->setAccessibleName(QStringLiteral("Auswertung"));
    twBericht = new QTableWidget(this);
    twBericht->setObjectName(QStringLiteral("twBericht"));
    twBericht->setAccessibleName(QStringLiteral("Tabelle"));
    twBericht->verticalHeader()->hide();
    diagramm = new QChartView(this);
    diagramm->setObjectName(QStringLiteral("diagramm"));
    diagramm->setAccessibleName(QStringLiteral("Diagramm"));
    diagramm->setRenderHint(QPainter::Antialiasing);
    diagramm->setMinimumHeight(220);
    txtBericht = new QPlainTextEdit(this);
    txtBericht->setObjectName(QStringLiteral("txtBericht"));
    txtBericht->setAccessibleName(QStringLiteral("Bericht"));
    txtBericht->setReadOnly(true);
    txtBericht->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtVergleich = new QTextEdit(this);
    txtVergleich->setObjectName(QStringLiteral("txtVergleich"));
    txtVergleich->setAccessibleName(QStringLiteral("Vergleich"));
    txtVergleich->setReadOnly(true);
    reiter->addTab(twBericht, QStringLiteral("Tabelle"));
    reiter->addTab(diagramm, QStringLiteral("Diagramm"));
    reiter->addTab(txtBericht, QStringLiteral("Bericht"));
    reiter->addTab(txtVergleich, QStringLiteral("Vergleich"));
    lblWertung = new Ansagefeld(this);
    lblWertung->setObjectName(QStringLiteral("lblWertung"));
    lblWertung->setWordWrap(true);
    txtRat = new QPlainTextEdit(this);
    txtRat->setObjectName(QStringLiteral("txtRat"));
    txtRat->setAccessibleName(QStringLiteral("Tipps"));
    txtRat->setReadOnly(true);
    txtRat->setFrameShape(QFrame::NoFrame);
    txtRat->viewport()->setAutoFillBackground(false);
    txtRat->setPlaceholderText(QStringLiteral("Tipps zum Geben erscheinen hier nach der Auswertung."));
    cbAnsagen = ErgebnisseAnsagenKasten(this);
    cmdAbspielen = new QPushButton(QStringLiteral("&Abspielen"), this);
    cmdAbspielen->setToolTip(QStringLiteral("Spielt das Erkannte im eigenen Tempo vor"));
    cmdProtokoll = new QPushButton(QStringLiteral("Tastprotokoll s&peichern"), this);
    // Both buttons stay disabled until BerichtZeigen shows a non-empty result.
    cmdAbspielen->setEnabled(false);
    cmdProtokoll->setEnabled(false);
    lblDauerG = new QLabel(QStringLiteral("00:00:00"), this);
    lblGZei = new QLabel(this);
    lblFehler = new QLabel(this);
    lblProz = new QLabel(this);
    btStatistik = new QPushButton(QStringLiteral("Stat&istik"), this);
    cbPort = Auswahl(this, "cbPort", {kKeinPort});
    cbPort->setToolTip(QStringLiteral("Taste an einer seriellen Schnittstelle: CTS = Punkt, DSR = Strich, "
                                      "DCD = Handtaste"));
    cbMidi = Auswahl(this, "cbMidi", {kMidiAus, kMidiAlle});
    cbMidi->setCurrentIndex(1);  // an adapter plugged in keys at once
    cbMidi->setToolTip(QStringLiteral("MIDI-Tastenadapter über den ALSA-Sequenzer: Note 0 = Handtaste, "
                                      "Note 1 = Punkt, Note 2 = Strich; später eingesteckte Adapter werden "
                                      "gefunden"));
    lblMidi = new QLabel(this);
    lblMidi->setObjectName(QStringLiteral("lblMidi"));
    lblMidi->setWordWrap(true);
    // A precise 5 ms tick gives the keyer and decoder their timing. It runs only while something
    // is keyed or played, because Takt stops it when idle.
    takt = new QTimer(this);
    takt->setTimerType(Qt::PreciseTimer);
    takt->setInterval(5);

    // Layout.
    auto* spalte = Fensterinhalt(this);
    auto* oben = new QHBoxLayout;
    auto* lUebung = new QLabel(QStringLiteral("Ü&bung:"), this);
    lUebung->setBuddy(cbUebung);
    auto* lTaste = new QLabel(QStringLiteral("&Taste:"), this);
    lTaste->setBuddy(cbTaste);
    oben->addWidget(lUebung);
    oben->addWidget(cbUebung);
    oben->addSpacing(12);
    oben->addWidget(lTaste);
    oben->addWidget(cbTaste);
    oben->addStretch(1);
    oben->addWidget(cmdStart);
    spalte->addLayout(oben);
    auto* anschluesse = new QHBoxLayout;
    auto* lPort = new QLabel(QStringLiteral("Se&rielle Taste:"), this);
    lPort->setBuddy(cbPort);
    anschluesse->addWidget(lPort);
    anschluesse->addWidget(cbPort);
    auto* lMidi = new QLabel(QStringLiteral("&MIDI-Taste:"), this);
    lMidi->setBuddy(cbMidi);
    anschluesse->addSpacing(12);
    anschluesse->addWidget(lMidi);
    anschluesse->addWidget(cbMidi);
    anschluesse->addWidget(lblMidi, 1);
    spalte->addLayout(anschluesse);
    auto* tonzeile = new QHBoxLayout;
    tonzeile->addWidget(regler, 1);
    tonzeile->addWidget(lblWpm, 0, Qt::AlignTop);
    spalte->addLayout(tonzeile);

    auto* echo = new QGroupBox(QStringLiteral("Echo"), this);
    echo->setObjectName(QStringLiteral("gbEcho"));
    auto* e = new QGridLayout(echo);
    auto* lArt = new QLabel(QStringLiteral("Auf&gabe:"), echo);
    lArt->setBuddy(cbEchoart);
    e->addWidget(lArt, 1, 0);
    e->addWidget(cbEchoart, 1, 1);
    auto* lZeit = new QLabel(QStringLiteral("Antwort&zeit:"), echo);
    lZeit->setBuddy(cbAntwortzeit);
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(lZeit);
    zeit->addWidget(cbAntwortzeit);
    zeit->addStretch(1);
    e->addLayout(zeit, 1, 2);
    auto* lSerie = new QLabel(QStringLiteral("Aufgaben &je Serie:"), echo);
    lSerie->setBuddy(sbSerie);
    e->addWidget(lSerie, 2, 0);
    e->addWidget(sbSerie, 2, 1);
    e->addWidget(cbTempoFolgt, 2, 2);
    // The lesson serves the echo and the text alike.
    auto* lektion = new QGroupBox(QStringLiteral("Koch-Lektion"), this);
    lektion->setObjectName(QStringLiteral("gbLektion"));
    auto* k = new QHBoxLayout(lektion);
    auto* lKoch = new QLabel(QStringLiteral("Le&ktion:"), lektion);
    lKoch->setBuddy(cbKoch);
    k->addWidget(lKoch);
    k->addWidget(cbKoch);
    k->addWidget(txtZeichen, 1);
    k->addWidget(lblBereit);
    spalte->addWidget(lektion);
    spalte->addWidget(echo);

    auto* text = new QGroupBox(QStringLiteral("Text zum Geben"), this);
    text->setObjectName(QStringLiteral("gbText"));
    auto* t = new QVBoxLayout(text);
    t->addWidget(txtVorgabe);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btLektion);
    knoepfe->addWidget(btQso);
    knoepfe->addWidget(btOeffnen);
    knoepfe->addStretch(1);
    t->addLayout(knoepfe);
    spalte->addWidget(text);

    spalte->addWidget(tastfeld);
    spalte->addWidget(lblAufgabe);
    spalte->addWidget(txtGegeben);
    spalte->addWidget(lblLegende);
    // The score line shows itself with the first result; its room is kept
    // from the start.
    auto* wertungsplatz = new QWidget(this);
    auto* w = new QVBoxLayout(wertungsplatz);
    w->setContentsMargins(0, 0, 0, 0);
    w->addWidget(lblWertung);
    // Keeps two lines of room, so the score's first appearance does not shift the layout below it.
    wertungsplatz->setFixedHeight(2 * lblWertung->fontMetrics().lineSpacing());
    spalte->addWidget(wertungsplatz);
    spalte->addWidget(txtRat);
    spalte->addWidget(reiter, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(cmdAbspielen);
    unten->addWidget(cmdProtokoll);
    unten->addWidget(cbAnsagen);
    unten->addStretch(1);
    spalte->addLayout(unten);
    // The totals on a row of their own: the window stays narrow.
    unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(new QLabel(QStringLiteral("Übungsdauer ges.:"), this));
    unten->addWidget(lblDauerG);
    unten->addWidget(new QLabel(QStringLiteral("Zeichen ges.:"), this));
    unten->addWidget(lblGZei);
    unten->addWidget(new QLabel(QStringLiteral("Fehler:"), this));
    unten->addWidget(lblFehler);
    unten->addWidget(new QLabel(QStringLiteral("%:"), this));
    unten->addWidget(lblProz);
    unten->addWidget(btStatistik);
    spalte->addLayout(unten);

    // Room for what a result shows, taken from the start: the window opens
    // at the size it keeps (the results area gives way, not the window).
    const auto zeilen = [](QLabel* l, int n) {
        l->setWordWrap(true);
        l->setFixedHeight(n * l->fontMetrics().lineSpacing());
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };
    zeilen(lblAufgabe, 2);
    zeilen(lblWertung, 2);
    // Four text lines, plus the frame and the document margin on both sides, plus 2 pixels.
    txtRat->setFixedHeight(4 * txtRat->fontMetrics().lineSpacing() + 2 * txtRat->frameWidth() +
                           static_cast<int>(2 * txtRat->document()->documentMargin()) + 2);
    // Minimum widths come from the widest sample text, e.g. "000:00:00" for a total of 100 hours
    // or more, so changing totals do not make the row jitter.
    const auto breite = [](QLabel* l, const QString& muster) {
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(muster));
    };
    breite(lblDauerG, QStringLiteral("000:00:00"));
    breite(lblGZei, QStringLiteral("00000000"));
    breite(lblFehler, QStringLiteral("00000"));
    breite(lblProz, QStringLiteral("100,0"));

    // Handlers.
    connect(cbUebung, &QComboBox::currentIndexChanged, this, [this] { cbUebung_Click(); });
    connect(cbKoch, &QComboBox::currentIndexChanged, this, [this] { HinweisAktualisieren(); });
    connect(cbTaste, &QComboBox::currentIndexChanged, this, [this] { TasteEinstellen(); });
    // A speed change is applied to the keyer at once, not only at the next start.
    connect(regler->hsbSpeed, &QScrollBar::valueChanged, this, [this] { TasteEinstellen(); });
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(takt, &QTimer::timeout, this, [this] { Takt(); });
    connect(cmdAbspielen, &QPushButton::clicked, this, [this] { cmdAbspielen_Click(); });
    connect(cmdProtokoll, &QPushButton::clicked, this, [this] { cmdProtokoll_Click(); });
    connect(btLektion, &QPushButton::clicked, this, [this] { btLektion_Click(); });
    connect(btQso, &QPushButton::clicked, this, [this] { btQso_Click(); });
    connect(btOeffnen, &QPushButton::clicked, this, [this] { btOeffnen_Click(); });
    connect(btStatistik, &QPushButton::clicked, this, [this] { btStatistik_Click(); });
    // activated fires only on a user choice, so refilling the list in PortsSuchen does not reopen
    // a port.
    connect(cbPort, &QComboBox::activated, this, [this] { cbPort_Click(); });
    connect(cbMidi, &QComboBox::activated, this, [this] { cbMidi_Click(); });
    cbPort->installEventFilter(this);
    // Keyboard and mouse contacts are stamped on the window's thread at the moment they arrive.
    tastfeld->beiKontakt = [this](Paddel p, bool g) { Kontakt(p, g, Jetzt()); };
    // Releases every contact in uebung_ and keeps the timer running, so an element already begun
    // is finished and decoded.
    tastfeld->beiLoslassen = [this] {
        uebung_.AllesLoslassen(Jetzt());
        if (!takt->isActive()) takt->start();
    };
    // Only changes reach the sidetone; tonAn_ remembers whether it sounds, so Form_Unload can
    // switch off a tone still on. The time argument is not used.
    uebung_.beiTon = [this](bool unten, double) {
        if (unten == tonAn_) return;
        tonAn_ = unten;
        Klang().Mithoerton(unten, regler->hsbFreq->value());
    };
    // Characters are coloured as the live decoder recognises them, before the exercise ends.
    uebung_.beiZeichen = [this](const GetastetesZeichen& z) { ZeichenGelesen(z); };
    uebung_.beiWortende = [this] {
        txtGegeben->moveCursor(QTextCursor::End);
        txtGegeben->insertPlainText(QStringLiteral(" "));
    };

    // Settings are stored in this chain's order; a new entry belongs at the end, so an older,
    // shorter file still fills the leading ones.
    einstellungen_.Auswahl(cbUebung)
        .Auswahl(cbTaste)
        .Leiste(regler->hsbSpeed)
        .Leiste(regler->hsbFreq)
        .Leiste(regler->hsbSPps)
        .Auswahl(cbKoch)
        .Eigenes([this](PositionsLeser& l) {
                     // Restores the own characters typed for the custom lesson.
                     QString z;
                     if (!l.Text(z)) return false;
                     txtZeichen->setText(z);
                     return true;
                 },
                 [this](PositionsSchreiber& s) { s.Text(txtZeichen->text()); })
        .Auswahl(cbEchoart)
        .Auswahl(cbAntwortzeit)
        .Beschriftung(lblDauerG, QStringLiteral("00:00:00"))
        .Beschriftung(lblGZei)
        .Eigenes([this](PositionsLeser& l) {
                     // The port list is refreshed before the saved port is looked up. findText > 0
                     // skips both "none" (index 0) and a port not present now (-1); e.g. a saved
                     // port that is unplugged leaves the box at "none" and opens nothing.
                     QString port;
                     if (!l.Text(port)) return false;
                     PortsSuchen();
                     if (port != kKeinPort && cbPort->findText(port) > 0) {
                         cbPort->setCurrentText(port);
                         cbPort_Click();
                     }
                     return true;
                 },
                 [this](PositionsSchreiber& s) { s.Text(cbPort->currentText()); })
        .Auswahl(cbMidi);

    Form_Load();
}

// The readers are released first, while every member their callbacks reach still exists.
frmGeben::~frmGeben() {
    leitungen_.reset();
    midi_.reset();
    // The keying area outlives this window's members while it is taken
    // down (it is hidden then): it reports to nobody any more.
    tastfeld->beiKontakt = nullptr;
    tastfeld->beiLoslassen = nullptr;
}

void frmGeben::Form_Load() {
    generator_.WavBild.assign(1, 0);
    // A file from before a setting was added is short: what it holds stays.
    const QString pfad = ImProgrammordner(kEinstellungen);
    // Tone defaults are restored only when reading failed because there is no file. An existing
    // file that reads short keeps the values it did give.
    if (!einstellungen_.Lesen(pfad) && !QFileInfo(pfad).isFile()) regler->Rueckfall();
    // Applies the loaded key type and speed, then the exercise's visible groups and the MIDI
    // choice. The serial port was already opened by its settings reader.
    TasteEinstellen();
    cbUebung_Click();
    cbMidi_Click();
    HinweisAktualisieren();
    Klang().MithoertonBereit(true);
}

// Stops all input first (readers, then timer), ends a playing task and the series, silences a
// sounding sidetone, and writes the settings last.
void frmGeben::Form_Unload() {
    leitungen_.reset();
    midi_.reset();
    takt->stop();
    if (zustand_ == Zustand::Vorgabe) Klang().Abbrechen();
    serie_.Beenden(Jetzt());
    serieLaeuft_ = false;
    zustand_ = Zustand::Ruhe;
    if (tonAn_) Klang().Mithoerton(false, regler->hsbFreq->value());
    tonAn_ = false;
    Klang().MithoertonBereit(false);
    einstellungen_.Schreiben(ImProgrammordner(kEinstellungen));
}

void frmGeben::closeEvent(QCloseEvent* e) {
    // Closing goes through wache_ with Form_Unload. StatistikSchreiben and LektionEintragen check
    // wache_.Entladen() and write nothing during unloading.
    wache_.Schliessen(e, [this] { Form_Unload(); });
}

// Index 0 is Echo, 1 Frei and 2 Text: the echo box shows only for Echo, the lesson box for Echo
// and Text, and the text box only for Text.
void frmGeben::cbUebung_Click() {
    const int i = cbUebung->currentIndex();
    findChild<QGroupBox*>(QStringLiteral("gbEcho"))->setVisible(i == 0);
    findChild<QGroupBox*>(QStringLiteral("gbLektion"))->setVisible(i != 1);
    findChild<QGroupBox*>(QStringLiteral("gbText"))->setVisible(i == 2);
}

void frmGeben::TasteEinstellen() {
    static const Tastenart arten[] = {Tastenart::Handtaste, Tastenart::IambicA, Tastenart::IambicB,
                                      Tastenart::Ultimatic, Tastenart::Bug};
    // Clamping maps an empty box (index -1) to Handtaste and keeps the index inside the five-entry
    // table.
    const int i = std::clamp(cbTaste->currentIndex(), 0, 4);
    uebung_.Taster().ArtSetzen(arten[i]);
    const int zpm = regler->hsbSpeed->value();
    uebung_.Taster().ZpmSetzen(zpm);
    lblWpm->setText(QStringLiteral("= ") + ZahlFormat(WpmAusZpm(zpm), "0.0") + QStringLiteral(" WpM"));
}

// The chosen name is restored after refilling. The blocker keeps clear and addItems from firing
// the box's signals.
void frmGeben::PortsSuchen() {
    const QString gewaehlt = cbPort->currentText();
    QStringList namen{kKeinPort};
    for (const std::string& p : SeriellePorts()) namen << QString::fromStdString(p);
    if (gewaehlt != kKeinPort && !namen.contains(gewaehlt)) namen << gewaehlt;  // stays until chosen otherwise
    const QSignalBlocker still(cbPort);
    cbPort->clear();
    cbPort->addItems(namen);
    cbPort->setCurrentText(gewaehlt);
}

// The old reader is closed before a new one opens. If opening fails, the box silently falls back
// to "none" and the error text is shown.
void frmGeben::cbPort_Click() {
    leitungen_.reset();
    if (cbPort->currentIndex() <= 0) return;
    std::string fehler;
    auto quelle = SeriellerPort(cbPort->currentText().toStdString(), fehler);
    if (!quelle) {
        const QSignalBlocker still(cbPort);
        cbPort->setCurrentIndex(0);
        Dialoge().Meldung(this, QString::fromStdString(fehler), Programmtitel());
        return;
    }
    LeitungenSetzen(std::move(quelle));
}

void frmGeben::LeitungenSetzen(std::unique_ptr<Leitungsquelle> quelle) {
    leitungen_.reset();
    if (!quelle) return;
    // The moment is taken on the reader's thread; the contact is keyed on
    // the window's.
    leitungen_ = std::make_unique<Leitungstaste>(std::move(quelle), [this](Paddel p, bool g) {
        const double ms = JetztMs();
        QMetaObject::invokeMethod(this, [this, p, g, ms] { Kontakt(p, g, ms); }, Qt::QueuedConnection);
    });
}

// A failure is shown in lblMidi instead of a dialog, so opening the window is not interrupted.
void frmGeben::cbMidi_Click() {
    midi_.reset();
    lblMidi->clear();
    if (cbMidi->currentIndex() <= 0) return;
    std::string fehler;
    auto quelle = AlsaSequenzer(fehler);
    if (!quelle) {
        // The other keys work on; choosing "alle Adapter" again retries.
        lblMidi->setText(QString::fromStdString(fehler));
        return;
    }
    MidiSetzen(std::move(quelle));
}

void frmGeben::MidiSetzen(std::unique_ptr<Midiquelle> quelle) {
    midi_.reset();
    lblMidi->clear();
    if (!quelle) return;
    // This stays until the reader reports its first adapter list.
    lblMidi->setText(QStringLiteral("MIDI: kein Adapter gefunden"));
    // Each new reader gets a fresh number. A list queued by an earlier reader carries an old
    // number and is dropped, e.g. after switching off and on again, reader 1's late message is
    // ignored once reader 2 runs.
    const int lauf = ++midiLauf_;
    // As with the serial key: the moment on the reader's thread, the
    // contact keyed on the window's.
    midi_ = std::make_unique<Miditaste>(
        std::move(quelle),
        [this](Paddel p, bool g) {
            const double ms = JetztMs();
            QMetaObject::invokeMethod(this, [this, p, g, ms] { Kontakt(p, g, ms); }, Qt::QueuedConnection);
        },
        [this, lauf](std::vector<std::string> adapter) {
            QStringList namen;
            for (const std::string& n : adapter) namen << QString::fromStdString(n);
            QMetaObject::invokeMethod(
                this,
                [this, namen, lauf] {
                    if (!midi_ || lauf != midiLauf_) return;  // from a reader since closed
                    lblMidi->setText(namen.isEmpty() ? QStringLiteral("MIDI: kein Adapter gefunden")
                                                     : QStringLiteral("MIDI: ") + namen.join(QStringLiteral(", ")));
                },
                Qt::QueuedConnection);
        });
}

bool frmGeben::eventFilter(QObject* o, QEvent* e) {
    // Adapters plugged in meanwhile are listed when the list opens.
    if (o == cbPort && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn)) PortsSuchen();
    // The event is still passed on, so the box opens and takes focus as usual.
    return QWidget::eventFilter(o, e);
}

// Negative times are raised to 0. The timer is started so uebung_ keeps receiving time while the
// contact shapes elements.
void frmGeben::Kontakt(Paddel p, bool gedrueckt, double ms) {
    uebung_.Paddeln(p, gedrueckt, std::max(ms, 0.0));
    if (!takt->isActive()) takt->start();
}

// For own characters, spaces are dropped and each character is kept once, in the order first
// typed; e.g. "KMRSK M" gives "KMRS".
QString frmGeben::Vorrat() const {
    if (cbKoch->currentText() != kBenutzerdefiniert) return LektionsVorrat(cbKoch->currentText());
    QString r;
    for (char32_t c : Sendbar(txtZeichen->text()))
        if (c != U' ' && !r.contains(QString::fromUcs4(&c, 1))) r += QString::fromUcs4(&c, 1);
    return r;
}

// Three cases: during a series this stops it; during a free or text exercise it evaluates;
// otherwise it starts the chosen exercise.
void frmGeben::cmdStart_Click() {
    if (serieLaeuft_) {
        // Stop: an answer begun is judged, the series ends with what it has.
        if (serie_.Zustand() == Echoserie::Stand::Vorgabe) Klang().Abbrechen();
        serie_.Beenden(Jetzt());
        // Only the last answer's result is shown; the series totals are written by
        // SerieAbschliessen.
        if (!serie_.Antworten().empty()) {
            ergebnis_ = serie_.Antworten().back().ergebnis;
            BerichtZeigen();
        }
        SerieAbschliessen();
        return;
    }
    if (zustand_ == Zustand::Geben) return Auswerten();

    const Gebenart art = static_cast<Gebenart>(std::clamp(cbUebung->currentIndex(), 0, 2));
    TasteEinstellen();
    txtGegeben->clear();
    aufgabe_.clear();
    if (art == Gebenart::Echo) {
        const QString vorrat = Vorrat();
        const auto echoart = static_cast<Echoart>(std::clamp(cbEchoart->currentIndex(), 0, 2));
        // Callsign tasks need no characters; the other echo tasks draw from the set.
        if (echoart != Echoart::Rufzeichen && vorrat.isEmpty()) {
            Dialoge().Meldung(this, QStringLiteral("Bitte zuerst Zeichen für das Echo auswählen."), Programmtitel());
            return;
        }
        // The answer time comes from the box text up to the first space, e.g. "20 s" gives 20 and
        // so 20000 ms.
        uebung_.antwortMs = 1000.0 * cbAntwortzeit->currentText().section(QLatin1Char(' '), 0, 0).toInt();
        serie_.laenge = sbSerie->value();
        serie_.tempoFolgt = cbTempoFolgt->isChecked();
        // echoart and vorrat are captured by value, so editing the boxes does not change the
        // running series.
        serie_.ziehen = [echoart, vorrat] { return EchoVorgabe(echoart, vorrat); };
        if (!serie_.Starten(WpmAusZpm(regler->hsbSpeed->value()), Jetzt())) {
            Dialoge().Meldung(this, QStringLiteral("Bitte zuerst Zeichen für das Echo auswählen."), Programmtitel());
            return;
        }
        serieLaeuft_ = true;
        gespielt_ = 0;
        VorgabeSpielen();
        // VorgabeSpielen ends the series itself when a task cannot be rendered; then nothing more
        // is started.
        if (!serieLaeuft_) return;
    } else {
        // A text with nothing sendable in it cannot be judged, so it is refused before the
        // exercise begins.
        if (art == Gebenart::Text && Sendbar(txtVorgabe->toPlainText()).empty()) {
            Dialoge().Meldung(this, QStringLiteral("Bitte zuerst einen Text zum Geben eingeben oder öffnen."),
                              Programmtitel());
            return;
        }
        uebung_.Beginnen(art, art == Gebenart::Text ? txtVorgabe->toPlainText() : QString(), Jetzt());
        zustand_ = Zustand::Geben;
        lblAufgabe->setText(art == Gebenart::Text ? QStringLiteral("Den Text geben, dann Stop.")
                                                  : QStringLiteral("Frei geben, dann Stop."));
    }
    cmdStart->setText(kStopp);
    KnopfLaeuft(cmdStart, true);
    // The keying area gets the focus, so keyboard keys work without a click first.
    tastfeld->setFocus(Qt::OtherFocusReason);
    takt->start();
}

void frmGeben::VorgabeSpielen() {
    aufgabe_ = serie_.Aufgabe();
    gespielt_ = serie_.Nummer();
    // The series' current tempo in WpM is turned into Zpm and rounded, for both playback and
    // paddles.
    const int zpm = static_cast<int>(std::lround(ZpmAusWpm(serie_.Wpm())));
    // The paddles key at the speed the tasks are played at.
    if (serie_.tempoFolgt) uebung_.Taster().ZpmSetzen(zpm);
    std::u32string t = aufgabe_.toStdU32String();
    // If rendering fails or the generator is not ready, the series ends with the answers it has.
    if (generator_.TonAktualisieren(marken_, zpm, regler->hsbFreq->value(), t) != Renderergebnis::Gerendert ||
        !generator_.Bereit()) {
        serie_.Beenden(Jetzt());
        SerieAbschliessen();
        return;
    }
    // marke_ lets Takt ask when this task has been heard to its end.
    marke_ = Klang().Einreihen(generator_.WavBild);
    zustand_ = Zustand::Vorgabe;
    lblAufgabe->setText(serie_.Wiederholung()
                            ? QStringLiteral("Noch einmal hören …")
                            : QStringLiteral("Hören … (Aufgabe %1 von %2)").arg(serie_.Neue()).arg(serie_.laenge));
}

// Series ticks play tasks and judge answers; otherwise uebung_ advances the keyer and decoder to
// time t.
void frmGeben::Takt() {
    const double t = Jetzt();
    if (serieLaeuft_) {
        if (serie_.Zustand() == Echoserie::Stand::Vorgabe) {
            // A changed task number means the previous answer was judged and the next task must be
            // played.
            if (gespielt_ != serie_.Nummer()) {
                VorgabeSpielen();
            } else if (Klang().Gehoert(marke_)) {
                serie_.Gehoert(t);
                txtGegeben->clear();
                zustand_ = Zustand::Geben;
                lblAufgabe->setText(QStringLiteral("Jetzt zurückgeben."));
            }
        }
        // serieLaeuft_ is checked again because VorgabeSpielen can end the series in this same
        // tick.
        if (serieLaeuft_ && serie_.Zeit(t)) {
            ergebnis_ = serie_.Antworten().back().ergebnis;
            zustand_ = Zustand::Vorgabe;  // the next task follows
            BerichtZeigen();
        }
        if (serieLaeuft_ && serie_.Zustand() == Echoserie::Stand::Ruhe) SerieAbschliessen();
    } else {
        uebung_.Zeit(t);
    }
    // The timer stops only when idle, with no change scheduled (infinite NaechsteAenderung) and
    // the key up, so a held paddle keeps producing elements.
    if (zustand_ == Zustand::Ruhe && !std::isfinite(uebung_.NaechsteAenderung()) && !uebung_.Taster().Unten())
        takt->stop();
}

// TasteEinstellen restores the keyer speed from the slider, because "Tempo folgt mir" may have
// changed it during the series.
void frmGeben::SerieAbschliessen() {
    serieLaeuft_ = false;
    zustand_ = Zustand::Ruhe;
    cmdStart->setText(kStart);
    KnopfLaeuft(cmdStart, false);
    TasteEinstellen();
    const int zeichen = serie_.Zeichen();
    // A series without any characters writes no statistics and no lesson entry.
    if (zeichen <= 0) return;
    const int fehler = serie_.Fehler();
    // E.g. 40 characters with 3 errors reads "37 von 40 Zeichen richtig".
    lblAufgabe->setText(lblAufgabe->text() + QStringLiteral(" – Serie: %1 von %2 Zeichen richtig.")
                                                 .arg(zeichen - fehler)
                                                 .arg(zeichen));
    const Zeichenstatistik z = serie_.ProZeichen();
    StatistikSchreiben(Gebenart::Echo, serie_.Minuten(), zeichen, fehler, GebetempoFeld(serie_.Mittel()), &z);
    // Callsigns are no lesson's characters.
    if (cbEchoart->currentIndex() != static_cast<int>(Echoart::Rufzeichen))
        LektionEintragen(serie_.Wertung(), zeichen, fehler);
}

void frmGeben::ZeichenGelesen(const GetastetesZeichen& z) { ZeichenMarkieren(uebung_.Live(), z); }

// Rebuilds the keyed text from the complete decode, with a space after each word end, as the live
// display does.
void frmGeben::ErgebnisZeigen(const Gebenergebnis& r) {
    ergebnis_ = r;
    txtGegeben->clear();
    for (const GetastetesZeichen& z : r.dekodiert.zeichen) {
        ZeichenMarkieren(r.dekodiert, z);
        if (z.wortende) {
            txtGegeben->moveCursor(QTextCursor::End);
            txtGegeben->insertPlainText(QStringLiteral(" "));
        }
    }
    BerichtZeigen();
}

void frmGeben::ZeichenMarkieren(const Dekodiert& d, const GetastetesZeichen& z) {
    // Starts as bad, so a quality outside the switch still gets a colour.
    const char* farbe = kSchlecht;
    switch (ZeichenGuete(d, z)) {
    case Zeichenguete::Gut: farbe = kGut; break;
    case Zeichenguete::Mittel: farbe = kMittel; break;
    case Zeichenguete::Schlecht: farbe = kSchlecht; break;
    }
    // The live decoder knows no error sign: eight dits or more are it.
    const bool irrung = z.irrung || (z.muster.size() >= 8 && z.muster.find('-') == std::string::npos);
    const QString zeichen = irrung ? QStringLiteral("<HH>") : QString::fromStdU32String(ZeichenAnzeige(z.zeichen));
    txtGegeben->moveCursor(QTextCursor::End);
    // The character is HTML-escaped, so a sign such as "<" shows as text.
    txtGegeben->insertHtml(QStringLiteral("<span style=\"background-color:%1; color:#000000\">%2</span>")
                               .arg(QLatin1String(farbe), zeichen.toHtmlEscaped()));
}

void frmGeben::Auswerten() {
    ergebnis_ = uebung_.Beenden(Jetzt());
    zustand_ = Zustand::Ruhe;
    cmdStart->setText(kStart);
    KnopfLaeuft(cmdStart, false);
    BerichtZeigen();
    const Gebenergebnis& r = ergebnis_;
    // Free keying has no target text, so no per-character statistics are passed.
    StatistikSchreiben(r.art, r.minuten, r.zeichen, r.fehler, GebetempoFeld(r.urteil),
                       r.art == Gebenart::Frei ? nullptr : &r.proZeichen);
    // Only an unchanged lesson text counts for the lesson; an unjudged run enters a score of 0.
    if (r.art == Gebenart::Text && !lektionstext_.isEmpty() && r.vorgabe == lektionstext_)
        LektionEintragen(r.urteil.bewertet ? r.urteil.wertung : 0.0, r.zeichen, r.fehler);
}

// The lesson's first three characters identify it in the file. Correct percentage example: 50
// characters with 5 errors give 90.0.
void frmGeben::LektionEintragen(double wertung, int zeichen, int fehler) {
    if (cbKoch->currentText() == kBenutzerdefiniert || zeichen <= 0 || wache_.Entladen()) return;
    const Gebenlektionslauf l{cbKoch->currentText().left(3), wertung, 100.0 * (zeichen - fehler) / zeichen, zeichen};
    const QString pfad = ImProgrammordner(kGebenLektionen);
    if (!ZeilenAnhaengen(pfad, {GebenlektionsZeile(l)})) SchreibfehlerMelden(this, pfad);
    HinweisAktualisieren();
}

void frmGeben::HinweisAktualisieren() {
    std::vector<Gebenlektionslauf> laeufe;
    // A missing or unreadable file gives an empty list; the size is limited to 4 MiB, and lines
    // that do not parse are skipped.
    if (const auto zeilen = TextdateiLesen(ImProgrammordner(kGebenLektionen), qint64{4} << 20))
        for (const QString& z : *zeilen)
            if (auto l = GebenlektionsZeileLesen(z)) laeufe.push_back(*l);
    lblBereit->setText(GebenLektionHinweis(laeufe, cbKoch->currentText()));
}

void frmGeben::BerichtZeigen() {
    const Gebenergebnis& r = ergebnis_;
    UrteilTabelle(twBericht, r.dekodiert, r.urteil);
    // setChart releases the old chart without deleting it, so it is deleted after the swap.
    QChart* alt = diagramm->chart();
    diagramm->setChart(UrteilDiagramm(r.dekodiert, r.urteil));
    delete alt;
    txtBericht->setPlainText(QString::fromStdString(UrteilText(r.dekodiert, r.urteil)));
    // What was keyed, not typed: same width, so the columns stay in step.
    txtVergleich->setHtml(r.art == Gebenart::Frei ? QString()
                                                  : VergleichHtml(r.abgleich).replace(QStringLiteral("Getippt:"),
                                                                                       QStringLiteral("Gegeben:")));
    Ansage ansage;
    // The three cases are nothing keyed, keyed but not judgeable (with the reason), and a full
    // score.
    if (r.Leer()) {
        ansage.text = QStringLiteral("Nichts gegeben.");
    } else if (!r.urteil.bewertet) {
        ansage.text = QStringLiteral("Keine Wertung: ") + QString::fromStdString(r.urteil.unmoeglich);
    } else {
        const QLocale o;
        ansage.text = QStringLiteral("Wertung: %1 von 100 – %2 Zpm (%3 WpM), Strich/Punkt %4")
                          .arg(o.toString(r.urteil.wertung, 'f', 0), o.toString(r.urteil.zpm, 'f', 0),
                               o.toString(r.urteil.wpm, 'f', 1), o.toString(r.urteil.strichPunkt, 'f', 2));
        // The spoken samples start with the score number followed by "Punkte".
        ansage.proben = Zahlproben(o.toString(r.urteil.wertung, 'f', 0)) << QStringLiteral("Punkte");
    }
    const QString aufgabe =
        r.art == Gebenart::Echo
            ? (r.richtig ? QStringLiteral("Richtig: „%1“").arg(r.vorgabe)
                         : QStringLiteral("Falsch: gegeben war „%1“, zurück kam „%2“.").arg(r.vorgabe, r.gegeben))
        : r.art == Gebenart::Text ? QStringLiteral("%1 Fehler bei %2 Zeichen.").arg(r.fehler).arg(r.zeichen)
                                  : QStringLiteral("%1 Zeichen, %2 unlesbar.").arg(r.zeichen).arg(r.fehler);
    lblAufgabe->setText(aufgabe);
    // The exercise's result is heard with the score, right or wrong first.
    ansage.text += QStringLiteral(" – ") + aufgabe;
    if (r.art == Gebenart::Echo) ansage.proben.prepend(r.richtig ? QStringLiteral("Richtig") : QStringLiteral("Falsch"));
    if (r.art == Gebenart::Text) ansage.einzelheiten = VergleichMarkiert(r.abgleich);
    Ansagen(lblWertung, ansage);
    QStringList rat;
    // Tips are listed only for a judged result.
    for (const std::string& z : r.urteil.rat)
        if (r.urteil.bewertet) rat << QStringLiteral("– ") + QString::fromStdString(z);
    txtRat->setPlainText(rat.isEmpty() ? QString() : QStringLiteral("Tipps:\n") + rat.join(QLatin1Char('\n')));
    cmdAbspielen->setEnabled(!r.Leer());
    cmdProtokoll->setEnabled(!r.Leer());
}

void frmGeben::StatistikSchreiben(Gebenart art, double minuten, int zeichen, int fehler, const QString& tempo,
                                  const Zeichenstatistik* proZeichen) {
    // Nothing is written for zero characters or during unloading; errors are clamped to 0..zeichen
    // before logging.
    if (zeichen <= 0 || wache_.Entladen()) return;
    Schliesswache::Aktiv aktiv(wache_);
    if (proZeichen && !proZeichen->Leer()) ZeichenstatistikErgaenzen(this, kZeichenGeben, *proZeichen);
    // A runtime error from the log is reported to the user and not thrown out of the click
    // handler.
    try {
        StatistikEintragen(this, GebenStatistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, zeichen, tempo,
                           Kurzname(art), std::clamp(fehler, 0, zeichen));
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

// Unreadable characters are left out. The measured tempo is rounded and kept within 25..300 Zpm,
// e.g. 312.4 plays at 300. A separate generator leaves the task generator's sound untouched.
void frmGeben::cmdAbspielen_Click() {
    std::u32string text;
    for (char32_t c : ergebnis_.dekodiert.text)
        if (c != kUnlesbar) text += c;
    if (text.empty()) return;
    Morsegenerator g(Variante::Koch);
    g.Abtastrate = generator_.Abtastrate;
    Aenderungsmarken m;
    // The clamp uses long, matching std::lround's result type.
    const int zpm = static_cast<int>(std::clamp<long>(std::lround(ergebnis_.urteil.zpm), 25, 300));
    if (g.TonAktualisieren(m, zpm, regler->hsbFreq->value(), text) == Renderergebnis::Gerendert && g.Bereit())
        Klang().BildSpielen(g.WavBild);
}

void frmGeben::cmdProtokoll_Click() {
    // An empty result has no keying to save.
    if (ergebnis_.Leer()) return;
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Tastprotokoll speichern");
    o.filter = QStringLiteral("Tastprotokolle (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    o.standardErweiterung = QStringLiteral(".txt");
    o.dateiname = QStringLiteral("Tastprotokoll_") + Zeitstempel(QDateTime::currentDateTime()) + QStringLiteral(".txt");
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return;
    QString kommentar = QStringLiteral("Tastolin, Geben: ") + cbUebung->currentText();
    if (!ergebnis_.vorgabe.isEmpty()) kommentar += QStringLiteral(" – ") + ergebnis_.vorgabe.simplified();
    // With the text to send the command line reads the gaps as this window did.
    const std::string soll =
        ergebnis_.art == Gebenart::Frei ? std::string() : ergebnis_.vorgabe.simplified().toStdString();
    const std::string text = TastprotokollText(ergebnis_.protokoll, kommentar.toStdString(), soll);
    if (!DateiSchreiben(*pfad, QByteArray::fromStdString(text))) SchreibfehlerMelden(this, *pfad);
}

// 25 drawn characters are grouped and remembered in lektionstext_, so Auswerten can tell that the
// lesson text was sent unchanged.
void frmGeben::btLektion_Click() {
    const QString vorrat = Vorrat();
    if (vorrat.isEmpty()) return;
    lektionstext_ = Gruppieren(ZeichenZiehen(vorrat, 25)).trimmed();
    txtVorgabe->setPlainText(lektionstext_);
}

void frmGeben::btQso_Click() { txtVorgabe->setPlainText(kQso); }

void frmGeben::btOeffnen_Click() {
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Text öffnen");
    o.filter = QStringLiteral("Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    o.standardErweiterung = QStringLiteral(".txt");
    const auto pfad = Dialoge().DateiOeffnen(this, o);
    if (!pfad) return;
    // A page of text is plenty to send.
    constexpr qint64 kHoechstens = qint64{1} << 20;
    const Gelesen g = DateiLesen(*pfad, kHoechstens);
    if (!g.Gut()) {
        Dialoge().Meldung(this,
                          QStringLiteral("Die Datei „%1“ %2.")
                              .arg(QDir::toNativeSeparators(*pfad), Lesefehler(g, kHoechstens)),
                          Programmtitel());
        return;
    }
    // Only the first 4000 characters of the decoded text are kept.
    txtVorgabe->setPlainText(TextDekodieren(g.inhalt).left(4000));
}

void frmGeben::btStatistik_Click() { StatistikZeigen<frmSGeben>(this, GebenStatistik()); }

}  // namespace tastolin
