/*
 * Runs a single-character Morse drill window: it builds the lesson picker, character boxes, tone
 * and pause controls, a duration limit and the answer row, restores them from an ini file on load
 * and writes them back on close. Start plays a preamble and starts Timer1; each tick judges the
 * typed answer through drill_, announces it, follows the drill's speed, draws the next character,
 * queues its sound and sets the next interval so that the pause runs from the tone's end. A tick
 * that comes while the character still sounds is held and polled every 2 ms by taktWarten_. Stop
 * plays the closing sign, shows the effective speed and saves the run's character statistics. The
 * flags uebt_, startet_, stoppt_, liestVor_, imTakt_ and taktWartet_ and the close guard wache_
 * keep starting, ticking, stopping and reading aloud from overlapping.
 */
#include "varspeed/frmVarSpeed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Fensterflaeche.h"
#include "kern/Format.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "trainer/Ansagestimme.h"
#include "uebung/Lektionen.h"
#include "trainer/Statistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "trainer/Vorlesen.h"
#include "uebung/Drill.h"

namespace tastolin {

namespace {
// Milliseconds from an image's start to the end of its last tone.
double TonDauerMs(const std::vector<std::uint8_t>& wav) {
    // Only 16-bit mono images are measured; a header that fails to read or has another format
    // gives 0, so in Takt the whole image then counts as silence after the tone.
    const auto k = WavKopfLesen(wav.data(), wav.size());
    if (!k || k->bits != 16 || k->kanaele != 1) return 0;
    // The end starts just past the data the header declares, then steps back one 16-bit sample
    // while both its bytes are zero, never before the first sample. Example: 44100 Hz, 6615
    // samples whose last 2205 are zero leave 4410 samples, which is 100 ms.
    std::size_t ende = static_cast<std::size_t>(k->datenAnfang + k->Frames() * 2);
    while (ende >= k->datenAnfang + 2 && wav[ende - 1] == 0 && wav[ende - 2] == 0) ende -= 2;
    return static_cast<double>((ende - k->datenAnfang) / 2) * 1000.0 / k->abtastrate;
}

// The "&" marks the Alt-key letter; each pair swaps while a drill or reading aloud runs.
const QString kStartRuhe = QStringLiteral("&Start");
const QString kStartLaeuft = QStringLiteral("&Stop");
const QString kVorlesenRuhe = QStringLiteral("Zeichen &vorlesen");
const QString kVorlesenLaeuft = QStringLiteral("Vorlesen s&toppen");
// The preamble is played before each drill; kSchluss is the closing sign played and shown on stop.
const QString kVorspann = Vorspann();
const QString kSchluss = QStringLiteral("     +");
const QString kGruppen = QStringLiteral("Gr");
const QString kMinuten = QStringLiteral("min");

// Left edges of the answer box: beside the shown character, or in its place.
constexpr int kHoertextNebenAusgabe = 6360 / 15;
constexpr int kAusgabeLinks = 3240 / 15;

// The drill's length: whole numbers only. Text left unfinished (an empty
// box) returns to the last accepted number when the box is left.
class DauerPruefer : public QRegularExpressionValidator {
public:
    // letzte is held by reference, so fixup uses the value current when it runs, not the one at
    // construction; the referenced int must live as long as the validator.
    DauerPruefer(const int& letzte, QObject* eltern)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,3}")), eltern), letzte_(letzte) {}
    // Qt calls fixup when editing ends on text the pattern does not fully accept, such as an
    // emptied box, which then shows the last accepted number again.
    void fixup(QString& text) const override { text = QString::number(letzte_); }

private:
    const int& letzte_;
};

std::optional<int> DauerLesen(const QString& text) {
    // Accepts 1 to 9999 with no leading zero and optional surrounding spaces: " 25 " gives 25,
    // while "", "0", "012" and "10000" give nullopt. The static pattern is compiled once.
    static const QRegularExpression ganz(QStringLiteral("^\\s*([1-9][0-9]{0,3})\\s*$"));
    const auto m = ganz.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

// A result; Tab reaches it (a click leaves the focus in the answer box),
// and a screen reader says `sprechname` and the value.
QLabel* Wert(const char* name, const QString& sprechname, QWidget* eltern, int breite = 44) {
    // Tab focus only, so a click leaves the focus where it was; the text stays selectable by mouse
    // and keys, and the minimum width defaults to 44.
    auto* l = new QLabel(eltern);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleName(sprechname);
    l->setMinimumWidth(breite);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFocusPolicy(Qt::TabFocus);
    return l;
}

QLineEdit* Zeichenfeld(const char* name, QWidget* eltern, const QString& passend = QStringLiteral("W")) {
    auto* t = new QLineEdit(eltern);
    t->setObjectName(QLatin1String(name));
    QFont f = t->font();
    // pointSizeF is -1 for a pixel-sized font, and the floor of 9 keeps the result positive: a
    // font of 9 pt or less becomes 24 pt, a 10 pt one 26 pt.
    f.setPointSizeF(std::max(f.pointSizeF(), 9.0) * 2 + 6);
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignCenter);
    const QFontMetrics m(f);
    // The box is fixed to the width of `passend` in that font plus 32 and the line height plus 14,
    // so its widest expected text fits.
    t->setFixedSize(m.horizontalAdvance(passend) + 32, m.height() + 14);
    return t;
}
}  // namespace

frmVarSpeed::frmVarSpeed(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("frmVarSpeed"));
    setWindowTitle(QStringLiteral("Morseübungen - Einzelzeichen"));

    cbKoch = KochLektionsauswahl(this);

    kaesten = new Zeichenkaesten(this);
    // Gives the three group-wide boxes the same text "Alle" and a tooltip each.
    const struct {
        QCheckBox* box;
        const char* tipp;
    } alle[] = {{kaesten->cbAB, "alle Buchstaben"},
                {kaesten->cbAZ, "alle Ziffern"},
                {kaesten->cbAS, "alle Verkehrs- und Satzzeichen"}};
    for (const auto& a : alle) {
        a.box->setText(QStringLiteral("Alle"));
        a.box->setToolTip(QString::fromUtf8(a.tipp));
    }

    // The tone controls are limited to the drill's top speed and show no spacing control.
    TonreglerArt art;
    art.hoechstesTempo = kDrillMaxZpm;
    art.hoechsteRatenPosition = 4;
    art.mitAbstaenden = false;
    regler = new Tonregler(generator_, marken_, art, this);

    const char* const pausenTexte[6] = {"&Normpause",           "d&oppelte Normpause",    "d&reifache Normpause",
                                        "&fünffache Normpause", "s&iebenfache Normpause", "ne&unfache Normpause"};
    // Button ids 0 to 5 are the indexes Vielfaches looks up in kPausenVielfache.
    pausen_ = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        opx[i] = new QRadioButton(QString::fromUtf8(pausenTexte[i]), this);
        opx[i]->setObjectName(QStringLiteral("op%1x").arg(i + 1));
        pausen_->addButton(opx[i], i);
    }
    opx[kPauseVorgabe]->setChecked(true);

    cb5er = new QCheckBox(QStringLiteral("In &5er-Gruppen geben"), this);
    cb5er->setObjectName(QStringLiteral("cb5er"));
    cb5er->setToolTip(QStringLiteral("Zeichen werden in 5er-Gruppen gegeben"));
    cbZpmConst = new QCheckBox(QStringLiteral("&Zpm bleibt konstant"), this);
    cbZpmConst->setObjectName(QStringLiteral("cbZpmConst"));
    cbZpmConst->setToolTip(QStringLiteral("Tempo bleibt konstant"));
    cbDauer1 = new QCheckBox(this);
    cbDauer1->setObjectName(QStringLiteral("cbDauer1"));
    cbDauer1->setToolTip(QStringLiteral("aktiviert die Übungsdauer"));

    cbDauer = new QComboBox(this);
    cbDauer->setObjectName(QStringLiteral("cbDauer"));
    cbDauer->setEditable(true);
    cbDauer->setInsertPolicy(QComboBox::NoInsert);
    // The list offers 1 to 9, then larger steps up to 100; the validator still accepts any typed
    // whole number up to 9999.
    for (int n = 1; n <= 9; ++n) cbDauer->addItem(QString::number(n));
    for (int n : {10, 12, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100}) cbDauer->addItem(QString::number(n));
    cbDauer->setCurrentIndex(2);  // "3"
    cbDauer->setValidator(new DauerPruefer(letzteDauer_, cbDauer));
    cbDauer->setToolTip(QStringLiteral("Anzahlr in Minuten oder Gruppen"));
    cbDauer->setMinimumContentsLength(4);
    cbDauer->setAccessibleName(QStringLiteral("Übungsdauer, Anzahl"));
    cbGM = new QComboBox(this);
    cbGM->setObjectName(QStringLiteral("cbGM"));
    cbGM->setEditable(true);
    cbGM->setInsertPolicy(QComboBox::NoInsert);
    cbGM->addItems({kGruppen, kMinuten});
    cbGM->setCurrentIndex(1);
    cbGM->setToolTip(QStringLiteral("Übungsdauer in Minuten oder Gruppen"));
    cbGM->setMinimumContentsLength(4);
    cbGM->setAccessibleName(QStringLiteral("Übungsdauer in Gruppen oder Minuten"));
    // Both duration boxes stay disabled until cbDauer1 is ticked, which cbDauer1_Click handles.
    cbDauer->setEnabled(false);
    cbGM->setEnabled(false);

    cbSichtbar = new QCheckBox(QStringLiteral("Zeichen während der Ausgabe sicht&bar:"), this);
    cbSichtbar->setObjectName(QStringLiteral("cbSichtbar"));
    cbSichtbar->setLayoutDirection(Qt::RightToLeft);  // the text reads as a label in front of the box

    // The lambda reads the pool at each call, so later box changes are seen without rewiring.
    schwach = new SchwacheZeichenWahl(kZeichenEinzelzeichen, QStringLiteral("SchwacheZeichenEinzelzeichen"),
                                      [this] { return kaesten->Vorrat(); },
                                      QStringLiteral("Sie entsteht beim Üben in diesem Fenster."), this);
    cbAnsagen = ErgebnisseAnsagenKasten(this);

    // This box is only ticked in code: Vorlesen polls it through q.beenden, and ticking it ends
    // reading aloud early.
    cbVorlesenBeenden = new QCheckBox(this);
    cbVorlesenBeenden->setObjectName(QStringLiteral("cbVorlesenBeenden"));
    cbVorlesenBeenden->setToolTip(QStringLiteral("Beendet das Vorlesen der Zeichen vorzeitig"));
    cbVorlesenBeenden->hide();

    // The drill row: the button, then the given character and the answer at
    // fixed places; the answer takes the character's place while that is hidden.
    auto* uebung = new QWidget(this);
    cbStart = new QPushButton(kStartRuhe, uebung);
    cbStart->setObjectName(QStringLiteral("cbStart"));
    cbStart->setToolTip(QStringLiteral("Startet bzw. stoppt die Übung "));
    // Wide enough for the preamble it shows.
    txtAusgabe = Zeichenfeld("txtAusgabe", uebung, QStringLiteral("VVVV*"));
    txtAusgabe->setReadOnly(true);
    txtAusgabe->setFocusPolicy(Qt::NoFocus);
    txtHoertext = Zeichenfeld("txtHoertext", uebung);
    txtHoertext->setAccessibleName(QStringLiteral("Gehörtes Zeichen"));
    txtHoertext->setAccessibleDescription(QStringLiteral("Hier das gehörte Zeichen eintippen"));
    // The answer box's height sets the row's height; the button is at least 120 pixels wide and
    // centred vertically in it.
    const int feldHoehe = txtHoertext->height();
    cbStart->resize(std::max(cbStart->sizeHint().width(), 120), cbStart->sizeHint().height());
    cbStart->move(0, (feldHoehe - cbStart->height()) / 2);
    txtAusgabe->move(kAusgabeLinks, 0);
    txtHoertext->move(kAusgabeLinks, 0);
    txtAusgabe->hide();
    // The row is wide enough for the answer box in its right-hand place too.
    uebung->setMinimumSize(kHoertextNebenAusgabe + txtHoertext->width(), feldHoehe);

    // Timer1 drives the drill ticks and gets a new interval every tick; taktWarten_ polls every 2
    // ms while a tick waits for the tone to end.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    taktWarten_ = new QTimer(this);
    taktWarten_->setTimerType(Qt::PreciseTimer);
    taktWarten_->setInterval(2);
    connect(taktWarten_, &QTimer::timeout, this, [this] { GehaltenenTaktPruefen(); });

    lblResult = Wert("lblResult", QStringLiteral("Resultat in Prozent"), this);
    lblRichtige = Wert("lblRichtige", QStringLiteral("Zeichen richtig"), this);
    lblGesamt = Wert("lblGesamt", QStringLiteral("Zeichen gesamt"), this);
    lblZpM = Wert("lblZpM", QStringLiteral("effektives Tempo in Z/min"), this);
    lblInterval = Wert("lblInterval", QStringLiteral("Intervall"), this);
    lblEndgruppen = Wert("lblEndgruppen", QStringLiteral("Übungsdauer"), this);
    lblStartzeit = Wert("lblStartzeit", QStringLiteral("Ende"), this, 64);
    lblAnsage = new Ansagefeld(this);

    btVorlesen = new QPushButton(kVorlesenRuhe, this);
    btVorlesen->setObjectName(QStringLiteral("btVorlesen"));
    btVorlesen->setToolTip(QStringLiteral("Die gegebenen Zeichen werden vorgelesen"));
    btStatistik = new QPushButton(QStringLiteral("Zeichenst&atistik"), this);
    btStatistik->setObjectName(QStringLiteral("btStatistik"));
    btStatistik->setToolTip(QStringLiteral("Richtig erkannt und Antwortzeit je Zeichen"));

    // Layout.
    auto* oben = new QHBoxLayout;
    auto* lektionText = new QLabel(QStringLiteral("&Koch-Lektionen:"), this);
    lektionText->setBuddy(cbKoch);
    oben->addWidget(lektionText);
    oben->addWidget(cbKoch);
    oben->addStretch(1);

    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::StyledPanel);
    auto* rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->addWidget(kaesten);

    auto* optionen = new QGridLayout;
    optionen->addWidget(cb5er, 0, 0, 1, 2);
    optionen->addWidget(cbZpmConst, 1, 0, 1, 2);
    auto* dauer = new QHBoxLayout;
    auto* dauerText = new QLabel(QStringLiteral("Übungs&dauer:"), this);
    dauerText->setBuddy(cbDauer1);
    dauer->addWidget(cbDauer1);
    dauer->addWidget(dauerText);
    dauer->addWidget(cbDauer);
    dauer->addWidget(cbGM);
    dauer->addStretch(1);
    optionen->addLayout(dauer, 2, 0, 1, 2);
    auto* sichtbar = new QHBoxLayout;
    sichtbar->addWidget(cbSichtbar);
    sichtbar->addStretch(1);
    optionen->addLayout(sichtbar, 3, 0, 1, 2);
    optionen->addWidget(schwach->cbSchwach, 4, 0, 1, 2, Qt::AlignLeft);
    auto* ansagen = new QHBoxLayout;
    ansagen->addWidget(cbAnsagen);
    ansagen->addStretch(1);
    optionen->addLayout(ansagen, 5, 0, 1, 2);
    auto* links = new QVBoxLayout;
    links->addWidget(regler);
    links->addSpacing(8);
    links->addLayout(optionen);
    links->addStretch(1);

    auto* pauseRahmen = new QVBoxLayout;
    pauseRahmen->addWidget(new QLabel(QStringLiteral("Pause zw. den Zeichen:"), this));
    for (auto* op : opx) pauseRahmen->addWidget(op);
    pauseRahmen->addStretch(1);

    auto* mitte = new QHBoxLayout;
    mitte->addLayout(links, 3);
    mitte->addSpacing(32);
    mitte->addLayout(pauseRahmen, 1);

    auto* linie = new QFrame(this);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);

    auto text = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    auto* ergebnis = new QGridLayout;
    ergebnis->setHorizontalSpacing(6);
    ergebnis->addWidget(text("Resultat:"), 0, 0);
    ergebnis->addWidget(lblResult, 0, 1);
    ergebnis->addWidget(text("%"), 0, 2);
    ergebnis->addWidget(lblRichtige, 0, 4);
    ergebnis->addWidget(text("Zeichen richtig von"), 0, 5);
    ergebnis->addWidget(lblGesamt, 0, 6);
    ergebnis->addWidget(text("eff. Tempo"), 0, 8);
    ergebnis->addWidget(lblZpM, 0, 9);
    ergebnis->addWidget(text("Z/min"), 0, 10);
    ergebnis->addWidget(text("Intervall:"), 1, 0);
    ergebnis->addWidget(lblInterval, 1, 1);
    ergebnis->addWidget(text("Übungsdauer:"), 1, 4, 1, 2, Qt::AlignRight);
    ergebnis->addWidget(lblEndgruppen, 1, 6);
    ergebnis->addWidget(text("Ende:"), 1, 8);
    ergebnis->addWidget(lblStartzeit, 1, 9, 1, 2, Qt::AlignLeft);
    ergebnis->setColumnMinimumWidth(3, 24);
    ergebnis->setColumnMinimumWidth(7, 24);
    ergebnis->setColumnStretch(11, 1);

    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(btStatistik);
    unten->addWidget(btVorlesen);

    band = new Bandpanel(this);
    // The band conditions come from the band file paired with the ini, and the generator gets them
    // before any render.
    band->Laden(ImProgrammordner(BanddateiZu(QStringLiteral("Einzelzeichen.ini"))));
    generator_.Band = band->Bedingungen();

    auto* spalte = Fensterinhalt(this);
    spalte->addLayout(oben);
    spalte->addWidget(rahmen);
    spalte->addWidget(schwach->lblSchwach);
    spalte->addLayout(mitte);
    spalte->addWidget(band);
    spalte->addWidget(linie);
    spalte->addWidget(uebung);
    spalte->addLayout(ergebnis);
    spalte->addWidget(lblAnsage);
    spalte->addLayout(unten);
    spalte->addStretch(1);

    // A click on a box, a bar or a button leaves the focus in the answer
    // box; the keyboard still reaches them with Tab.
    // (The window's own scroll bars are left out: they scroll, they set nothing.)
    QWidget* inhalt = spalte->parentWidget();
    // Only buttons, scroll bars and the band's focusable widgets change policy; widgets with
    // NoFocus keep it.
    for (auto* b : inhalt->findChildren<QAbstractButton*>()) b->setFocusPolicy(Qt::TabFocus);
    for (auto* s : inhalt->findChildren<QScrollBar*>()) s->setFocusPolicy(Qt::TabFocus);
    for (auto* w : band->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::TabFocus);

    // Handlers.
    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] { cbKoch_Click(); });
    // Picking the entry already shown applies it again ("benutzerdefiniert"
    // then unticks every box); a new entry has been applied already, and
    // applying it twice changes nothing.
    connect(cbKoch, &QComboBox::activated, this, [this] { cbKoch_Click(); });
    kaesten->HandlerVerbinden(this);
    connect(kaesten, &Zeichenkaesten::kastenGeaendert, schwach, [this] { schwach->Aktualisieren(); });
    // Moving the speed bar sets the drill's speed; Takt moves the bar back to drill_.Zpm(), which
    // reaches the drill again through this connection.
    connect(regler->hsbSpeed, &QScrollBar::valueChanged, this, [this](int wert) { drill_.TempoSetzen(wert); });
    connect(regler, &Tonregler::validieren, this, [this] { TonAktualisieren(); });
    connect(cbGM, &QComboBox::currentTextChanged, this, [this] { cbGM_Change(); });
    // Only texts DauerLesen accepts update letzteDauer_, so a half-typed or empty box keeps the
    // last number for Dauer and for the validator's fixup.
    connect(cbDauer, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (const auto n = DauerLesen(t)) letzteDauer_ = *n;
    });
    connect(cbDauer1, &QCheckBox::toggled, this, [this] { cbDauer1_Click(); });
    connect(cbSichtbar, &QCheckBox::toggled, this, [this] { cbSichtbar_Click(); });
    connect(txtHoertext, &QLineEdit::textChanged, this, [this] { txtHoertext_Change(); });
    connect(cbStart, &QPushButton::clicked, this, [this] { cbStart_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(btVorlesen, &QPushButton::clicked, this, [this] { btVorlesen_Click(); });
    connect(btStatistik, &QPushButton::clicked, this, [] { ZeichenstatistikZeigen(); });
    // A band change restarts the seed sequence from the new base and marks the text for
    // re-rendering, so the next image uses the new conditions.
    connect(band, &Bandpanel::geaendert, this, [this] {
        generator_.Band = band->Bedingungen();
        bandZug_ = 0;
        marken_.text = true;
    });

    QWidget* const reihe[] = {cbKoch,     regler->hsbSpeed, regler->hsbFreq, regler->hsbSPps, cb5er,
                              cbZpmConst, cbDauer1,         cbDauer,         cbGM,            cbSichtbar,
                              schwach->cbSchwach, cbAnsagen, opx[0], cbStart, txtHoertext, btStatistik,
                              btVorlesen};
    for (std::size_t i = 1; i < std::size(reihe); ++i) setTabOrder(reihe[i - 1], reihe[i]);

    EinstellungenAufbauen();
    Form_Load();
}

frmVarSpeed::~frmVarSpeed() = default;

// Registers every control with einstellungen_; Form_Load reads and Form_Unload writes this one
// registration under the same file name.
void frmVarSpeed::EinstellungenAufbauen() {
    einstellungen_.Auswahl(cbKoch)
        .Kaesten(kaesten->cbB)
        .Kaesten(kaesten->cbZ)
        .Kaesten(kaesten->cbS)
        .Kasten(cbSichtbar)
        .Leiste(regler->hsbFreq)
        .Leiste(regler->hsbSpeed)
        .Leiste(regler->hsbSPps)
        .Kasten(cbDauer1)
        .Eigenes(
            [this](PositionsLeser& l) {
                QString t;
                // False only when no text could be read; any other text returns true.
                if (!l.Text(t)) return false;
                // Only a whole number serves as the limit; other text keeps the box.
                if (DauerLesen(t)) AuswahlSetzen(cbDauer, t.trimmed());
                return true;
            },
            [this](PositionsSchreiber& s) { s.Text(QString::number(Dauer())); })
        .Auswahl(cbGM)
        .Kasten(cbZpmConst)
        .Kasten(cb5er);
    for (auto* op : opx) einstellungen_.Wahrheit(op);
    einstellungen_.Kasten(kaesten->cbAB).Kasten(kaesten->cbAZ).Kasten(kaesten->cbAS);
}

void frmVarSpeed::Form_Load() {
    // The image holds one zero byte until the first render.
    generator_.WavBild.assign(1, 0);
    // Only when Lesen reports false are the tone controls reset and any timer or drill stopped.
    if (einstellungen_.Lesen(ImProgrammordner(QStringLiteral("Einzelzeichen.ini")))) return;
    regler->Rueckfall();
    Timer1->stop();
    drill_.Abbrechen();
}

void frmVarSpeed::Form_Unload() {
    // The drill is aborted before ZeichenSichern so the run's statistics are taken whole; ticking
    // cbVorlesenBeenden ends a running read-aloud; the settings and band files are written last.
    Timer1->stop();
    uebt_ = false;
    drill_.Abbrechen();
    ZeichenSichern();
    cbStart->setText(kStartRuhe);
    if (liestVor_) cbVorlesenBeenden->setChecked(true);
    einstellungen_.Schreiben(ImProgrammordner(QStringLiteral("Einzelzeichen.ini")));
    band->Speichern(ImProgrammordner(BanddateiZu(QStringLiteral("Einzelzeichen.ini"))));
    BegleitfensterSchliessen();
}

void frmVarSpeed::closeEvent(QCloseEvent* e) {
    // A tick or a read-aloud still on the stack: the window goes once it
    // has returned.
    wache_.Schliessen(e, [this] { Form_Unload(); });
}

int frmVarSpeed::Vielfaches() const {
    // checkedId is -1 with no button checked; that and any id outside 0 to 5 fall back to index 0.
    const int i = pausen_->checkedId();
    return kPausenVielfache.at(i >= 0 && i < 6 ? i : 0);
}

Drilllauf::Vorgaben frmVarSpeed::Vorgaben(int zpm) const {
    // Takt rebuilds these every tick, so pause, group and constant-speed changes apply during a
    // drill.
    return {zpm, Vielfaches(), cbZpmConst->isChecked(), cb5er->isChecked()};
}

// Example: with "abc" in the box and letzteDauer_ at 5 this gives 5.
int frmVarSpeed::Dauer() const { return DauerLesen(cbDauer->currentText()).value_or(letzteDauer_); }

void frmVarSpeed::cbKoch_Click() {
    // Without this early return, a box click that switched the picker to the custom entry would
    // untick every box again.
    if (auswahlGeklickt_) {  // a box click switched to "benutzerdefiniert"
        auswahlGeklickt_ = false;
        return;
    }
    // lektionWirdGesetzt_ makes cbB_Click ignore the box changes made here, which would otherwise
    // switch the picker to the custom entry.
    lektionWirdGesetzt_ = true;
    kaesten->AlleAbwaehlen();
    const QString eintrag = cbKoch->currentText();
    // For a lesson, each character of its pool ticks every box showing that character in all three
    // groups; a pool "KM" ticks the K and M boxes. Any other entry leaves all boxes unticked.
    if (KochLektionen().contains(eintrag)) {
        for (QChar c : LektionsVorrat(eintrag)) {
            for (Kastengruppe g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen})
                for (int i = 0; i < Zeichenkaesten::Anzahl(g); ++i)
                    if (KastenZeichen(g, i) == c) kaesten->Kasten(g, i)->setChecked(true);
        }
    }
    lektionWirdGesetzt_ = false;
}

void frmVarSpeed::cbB_Click(int) {
    // A manual box change switches the picker to the custom entry; auswahlGeklickt_ is cleared
    // again afterwards because no text-change signal fires if the picker already shows that entry.
    if (lektionWirdGesetzt_) return;
    auswahlGeklickt_ = true;
    AuswahlSetzen(cbKoch, kBenutzerdefiniert);
    auswahlGeklickt_ = false;
}
void frmVarSpeed::cbZ_Click(int index) { cbB_Click(index); }
void frmVarSpeed::cbS_Click(int index) { cbB_Click(index); }
// Each group box ticks or unticks its whole group.
void frmVarSpeed::cbAB_Click() { kaesten->GruppeSetzen(Kastengruppe::Buchstaben, kaesten->cbAB->isChecked()); }
void frmVarSpeed::cbAZ_Click() { kaesten->GruppeSetzen(Kastengruppe::Ziffern, kaesten->cbAZ->isChecked()); }
void frmVarSpeed::cbAS_Click() { kaesten->GruppeSetzen(Kastengruppe::Satzzeichen, kaesten->cbAS->isChecked()); }

void frmVarSpeed::cbGM_Change() {
    // Only the exact texts count: another typed unit leaves cb5er alone, and LimitErreicht never
    // ends the drill for it.
    const QString t = cbGM->currentText();
    if (t == kGruppen) cb5er->setChecked(true);
    else if (t == kMinuten) cb5er->setChecked(false);
}

void frmVarSpeed::cbDauer1_Click() {
    const bool an = cbDauer1->isChecked();
    cbDauer->setEnabled(an);
    cbGM->setEnabled(an);
}

void frmVarSpeed::cbSichtbar_Click() {
    // While the shown character is visible the answer box sits beside it, otherwise in its place.
    const bool an = cbSichtbar->isChecked();
    txtAusgabe->setVisible(an);
    txtHoertext->move(an ? kHoertextNebenAusgabe : kAusgabeLinks, 0);
}

void frmVarSpeed::txtHoertext_Change() {
    const QString t = txtHoertext->text();
    // A key before the tone has ended is an answer without waiting.
    if (uebt_ && drill_.ZeichenOffen() && !antwortMs_ && !t.isEmpty()) {
        // The answer to the character before, typed while the next one
        // already sounds: late, neither a confusion nor a 0-second answer.
        QString gegeben = drill_.GegebeneZeichen();
        // With group gaps removed, the last character is the open one and the one before it the
        // previous given character.
        gegeben.remove(QLatin1Char(' '));
        // With fewer than two given characters, voriges is a null QChar.
        const QChar voriges = gegeben.size() >= 2 ? gegeben.at(gegeben.size() - 2) : QChar();
        const QChar aktuelles = drill_.OffenesZeichen().isEmpty() ? QChar() : drill_.OffenesZeichen().at(0);
        // The last argument is the time until the tone ends, positive while it still sounds. A
        // late answer is announced and cleared, and antwortMs_ stays unset, so the next key is
        // still timed for the new character.
        if (AntwortZuordnen(t.at(0), voriges, aktuelles, gegebenMs_ - uhr_.Millisekunden()) ==
            Antwortziel::VorigesSpaet) {
            Ansage a;
            a.text = QStringLiteral("Zu spät für %1: die Antwort zählt nicht für das neue Zeichen")
                         .arg(voriges == QChar(0xB0) ? QStringLiteral("CH") : QString(voriges));
            Ansagen(lblAnsage, a);
            txtHoertext->clear();
            return;
        }
        // Measured from the tone's end, never below 0: tone end at 5200 ms and a key at 5650 give
        // 450; a key at 5000 gives 0. Takt resets antwortMs_ for each new character, so this is
        // taken once per character.
        antwortMs_ = std::max<std::int64_t>(0, uhr_.Millisekunden() - gegebenMs_);
    }
    // setText re-enters this handler; the second pass skips the timing step because antwortMs_ is
    // already set and returns when the text is unchanged.
    const QString a = AntwortZeichen(t);
    if (a == t) return;
    txtHoertext->setText(a);
    txtHoertext->setCursorPosition(static_cast<int>(a.size()));
}

void frmVarSpeed::TonAktualisieren() {
    // Renders the open character, or nothing, at the current speed and frequency so control
    // changes reach the next image.
    std::u32string text = (drill_.ZeichenOffen() ? drill_.OffenesZeichen() : QString()).toStdU32String();
    generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), text);
}

bool frmVarSpeed::Rendern(const QString& text) {
    std::u32string t = text.toStdU32String();
    // One short image per character: without a new draw each would fade
    // and crackle alike.
    generator_.Band.seed = band->Bedingungen().seed + bandZug_++;
    // Buffers first, so that even the first image has the current speed.
    const Renderergebnis erg =
        (marken_.tempo || marken_.frequenz)
            ? generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), t)
            : generator_.WavAusText(t);
    // Success needs both a rendered image and a ready generator; Spielen plays nothing otherwise.
    return erg == Renderergebnis::Gerendert && generator_.Bereit();
}

void frmVarSpeed::Spielen(const QString& text) {
    if (Rendern(text)) Klang().BildSpielen(generator_.WavBild);
}

void frmVarSpeed::cbStart_Click() {
    // A press during a drill stops it; stoppt_ keeps a press during the closing sign from stopping
    // again.
    if (uebt_) {
        if (!stoppt_) Stoppen();
        return;
    }
    // Not twice while the preamble plays, and not beside reading aloud.
    if (startet_ || liestVor_ || wache_.Entladen()) return;
    Starten();
}

void frmVarSpeed::Starten() {
    // Aktiv marks the window busy for the close guard during this call; Merker keeps startet_ set
    // for the scope, so cbStart_Click ignores presses during the preamble.
    Schliesswache::Aktiv aktiv(wache_);
    const Merker startet(startet_);
    lblGesamt->clear();
    lblRichtige->clear();
    lblZpM->clear();
    btVorlesen->hide();
    drill_.Beginnen(Vorgaben(regler->hsbSpeed->value()));
    schwach->Laden(kaesten->Vorrat());

    // The preamble's text is shown while it plays.
    txtAusgabe->setText(QStringLiteral("VVVV*"));
    Spielen(kVorspann);
    txtAusgabe->clear();
    uhr_.Start();
    // A close request that came in while the preamble played keeps the drill from starting.
    if (wache_.Entladen()) return;

    // The first tick comes after the pause interval; it finds no open character and only gives
    // one.
    Timer1->setInterval(IntervallMs(drill_.PauseMs()));
    Timer1->start();
    uebt_ = true;
    cbStart->setText(kStartLaeuft);
    Stopptaste(cbStart, true);
    txtHoertext->setFocus();

    lblInterval->clear();
    lblResult->clear();
    // Judged characters only, as the percentage beside it.
    lblGesamt->setText(QStringLiteral("0"));
    txtAusgabe->clear();
    txtHoertext->clear();

    // Minutes to milliseconds: 3 gives 180000; only the minutes limit reads endeMs_.
    endeMs_ = std::int64_t{Dauer()} * 60000;
    if (cbDauer1->isChecked()) {
        // The clock restarts so the minutes limit counts from here.
        uhr_.Start();
        // Whatever was left in the box, the limit is a whole number.
        if (!DauerLesen(cbDauer->currentText())) AuswahlSetzen(cbDauer, QString::number(letzteDauer_));
        lblEndgruppen->setText(cbDauer->currentText());
        lblStartzeit->setText(ZeitText(QDateTime::currentDateTime().addSecs(std::int64_t{Dauer()} * 60)));
    }
}

void frmVarSpeed::Stoppen() {
    Schliesswache::Aktiv aktiv(wache_);
    const Merker stoppt(stoppt_);
    // No tick while the closing sign plays; the character that sounds ends
    // now.
    Timer1->stop();
    taktWarten_->stop();
    taktWartet_ = false;
    Klang().Abbrechen();
    // The elapsed time is taken before the drill is aborted.
    const std::int64_t ms = uhr_.Millisekunden();
    // The speed counts the character that was still open.
    const int gesamt = drill_.Beurteilt() + 1;
    drill_.Abbrechen();
    ZeichenSichern();
    // Under a second there is no sensible speed (and nothing to divide by).
    const QString effektiv =
        ms >= 1000 ? ZahlFormat((gesamt + 2) / (static_cast<double>(ms) / 60000.0), "#0") : QString();
    lblZpM->setText(effektiv);

    txtAusgabe->setText(kSchluss);
    // Keys typed while the closing sign sounds reach the box only after it
    // (held back with the rest of the input): they must not stay there.
    txtHoertext->setReadOnly(true);
    Spielen(kSchluss);
    // Queued after Spielen returns, so it runs after the held-back input has reached the read-only
    // box; it then clears the box and makes it editable again.
    QMetaObject::invokeMethod(
        txtHoertext,
        [t = txtHoertext] {
            t->setReadOnly(false);
            t->clear();
        },
        Qt::QueuedConnection);

    uebt_ = false;
    cbStart->setText(kStartRuhe);
    Stopptaste(cbStart, false);
    txtAusgabe->clear();
    txtHoertext->clear();
    btVorlesen->setText(kVorlesenRuhe);
    btVorlesen->show();
    EndeAnsagen(effektiv);
}

void frmVarSpeed::Timer1_Timer() {
    // imTakt_ turns away a tick that comes while TaktAusfuehren runs; taktWartet_ one that comes
    // while a held tick is being polled.
    if (imTakt_ || taktWartet_) return;
    // A tick that comes while the character still sounds waits for it;
    // the window stays responsive meanwhile, so keys typed are in the box
    // before the tick judges them.
    if (!Klang().Gehoert(zeichenMarke_)) {
        taktWartet_ = true;
        taktWarten_->start();
        return;
    }
    TaktAusfuehren();
}

void frmVarSpeed::GehaltenenTaktPruefen() {
    // A stop while a tick waits ends the polling.
    if (!uebt_) {
        taktWarten_->stop();
        taktWartet_ = false;
        return;
    }
    if (!Klang().Gehoert(zeichenMarke_)) return;
    taktWarten_->stop();
    // Input that arrived with the character's end is handled first.
    QCoreApplication::processEvents();
    taktWartet_ = false;
    // uebt_ is checked again because processEvents may have handled a stop press.
    if (uebt_) TaktAusfuehren();
}

void frmVarSpeed::TaktAusfuehren() {
    Schliesswache::Aktiv aktiv(wache_);
    // imTakt_ is what Timer1_Timer tests to turn away a tick while this one runs.
    imTakt_ = true;
    Takt();
    imTakt_ = false;
}

void frmVarSpeed::Takt() {
    if (!uebt_) return;
    // Settings are read again each tick at the drill's current speed.
    drill_.VorgabenSetzen(Vorgaben(drill_.Zpm()));
    // With no character open, as on the first tick, the current interval stays the base.
    int grundMs = Timer1->interval();

    if (drill_.ZeichenOffen()) {
        if (drill_.OffenesZeichen().isEmpty()) {  // no box ticked
            Timer1->stop();
            uebt_ = false;
            drill_.Abbrechen();
            cbStart->setText(kStartRuhe);
            btVorlesen->show();
            Dialoge().Meldung(this, QStringLiteral("Bitte mindestens ein Zeichen zum Üben auswählen!"), Programmtitel(),
                              Knoepfe::Ok, Symbol::Information);
            return;
        }
        const int vorher = drill_.Zpm();
        // Judged with the typed text, the band's signal-to-noise ratio and the answer time (unset
        // if no key came); the result also gives the next base interval.
        const auto u = drill_.Beurteilen(txtHoertext->text(), band->Rauschabstand(), antwortMs_);
        grundMs = u.naechstesIntervallMs;
        Timer1->setInterval(grundMs);
        lblResult->setText(drill_.Resultat());
        lblGesamt->setText(QString::number(drill_.Beurteilt()));
        lblRichtige->setText(QString::number(drill_.Richtige()));
        // Comparing the speed before and after judging lets a change be announced.
        AntwortAnsagen(u, TempoAnsage(vorher, drill_.Zpm()));
        txtHoertext->clear();
        txtHoertext->setFocus();
        txtAusgabe->clear();
    }

    const QString vorrat = kaesten->Vorrat();
    // The speed bar and its label follow the drill's speed.
    regler->hsbSpeed->setValue(drill_.Zpm());
    regler->lblWpM->setText(QStringLiteral("%1 Zpm").arg(drill_.Zpm()));
    TonAktualisieren();

    // The limit ends the drill with the answer just judged (the closing
    // sign at the new speed); no further character is given that nobody
    // would judge.
    if (drill_.Beurteilt() > 0 && LimitErreicht()) {
        Stoppen();
        return;
    }

    // One character is drawn from the current pool through the weak-character choice.
    const QString zeichen = schwach->Ziehen(vorrat, 1);
    txtAusgabe->setText(zeichen);
    drill_.Geben(zeichen);
    // The answer time counts from the end of the character's tone, not
    // from its start: a long character is no slower answer.
    if (!zeichen.isEmpty() && Rendern(zeichen)) {
        // zeichenMarke_ is what Timer1_Timer and GehaltenenTaktPruefen ask Klang about to know
        // whether this character has been heard.
        zeichenMarke_ = Klang().Einreihen(generator_.WavBild);
        // What is queued ends with this image, whose silence after the
        // tone is not part of the character.
        const double nachlauf = BildDauerMs(generator_.WavBild) - TonDauerMs(generator_.WavBild);
        // Example: 900 ms queued ahead and a 700 ms image with a 250 ms tone give nachlauf 450, so
        // the tone ends 450 ms from now.
        gegebenMs_ = uhr_.Millisekunden() + std::llround(Klang().VorausMs() - nachlauf);
    } else {
        // With an empty draw or a failed render the answer time counts from now.
        gegebenMs_ = uhr_.Millisekunden();
    }
    // The pause is the learner's time to answer: it runs from the
    // character's end, however long the character and the queue ahead.
    Timer1->setInterval(TaktIntervallMs(grundMs, static_cast<double>(gegebenMs_ - uhr_.Millisekunden())));
    // Cleared so that the next character's answer time is measured once, from its first key.
    antwortMs_.reset();
}

namespace {
// What a learner reads for a character: the internal "°" is CH.
QString Lesbar(const QString& zeichen) {
    // Only the exact string "°" is replaced.
    return zeichen == QStringLiteral("°") ? QStringLiteral("CH") : zeichen;
}
}  // namespace

void frmVarSpeed::AntwortAnsagen(const Drilllauf::Urteil& u, const QString& tempo) {
    Ansage a;
    if (u.richtig) {
        a.text = QStringLiteral("Richtig: %1").arg(Lesbar(u.gegeben));
        // proben names the sound samples played with the text.
        a.proben = QStringList{QStringLiteral("Richtig")};
    } else {
        a.text = u.antwort.isEmpty() ? QStringLiteral("Falsch: %1, keine Antwort").arg(Lesbar(u.gegeben))
                                     : QStringLiteral("Falsch: %1, getippt %2").arg(Lesbar(u.gegeben), Lesbar(u.antwort));
        a.proben = QStringList{QStringLiteral("Falsch")};
        // After "Falsch" comes the sample for the given character's first letter.
        if (!u.gegeben.isEmpty()) a.proben << ProbenName(u.gegeben.at(0), false);
    }
    // The drill's speed follows the answers: a change is said, not done
    // behind the learner's back.
    if (!tempo.isEmpty()) a.text += QStringLiteral(". ") + tempo;
    // einzelheiten carries the running score alongside the short text.
    a.einzelheiten = QStringLiteral("%1 von %2 Zeichen richtig, %3 %")
                         .arg(drill_.Richtige())
                         .arg(drill_.Beurteilt())
                         .arg(drill_.Resultat());
    Ansagen(lblAnsage, a);
}

void frmVarSpeed::EndeAnsagen(const QString& effektivZpm) {
    Ansage a;
    const QString tempo =
        effektivZpm.isEmpty() ? QString() : QStringLiteral(", effektives Tempo %1 Z/min").arg(effektivZpm);
    if (drill_.Beurteilt() == 0) {
        a.text = QStringLiteral("Übung beendet: kein Zeichen beurteilt%1.").arg(tempo);
        a.proben = QStringList{QStringLiteral("Ende")};
    } else {
        // The two-argument arg fills %3 and %4, so "%%4" becomes "%" followed by the speed text:
        // 17 of 20 right, result "85" and tempo ", effektives Tempo 16 Z/min" give "Übung beendet:
        // 17 von 20 Zeichen richtig, 85 %, effektives Tempo 16 Z/min.".
        a.text = QStringLiteral("Übung beendet: %1 von %2 Zeichen richtig, %3 %%4.")
                     .arg(drill_.Richtige())
                     .arg(drill_.Beurteilt())
                     .arg(drill_.Resultat(), tempo);
        // The samples say the end, the result's number and the word for percent.
        a.proben = QStringList{QStringLiteral("Ende")} << Zahlproben(drill_.Resultat()) << QStringLiteral("Prozent");
    }
    Ansagen(lblAnsage, a);
}

void frmVarSpeed::ZeichenSichern() {
    // An empty run writes nothing; otherwise the run is added to the statistics file and the
    // weak-character list is refreshed from it.
    const Zeichenstatistik lauf = drill_.ZeichenstatistikNehmen();
    if (lauf.Leer()) return;
    ZeichenstatistikErgaenzen(this, kZeichenEinzelzeichen, lauf);
    schwach->Aktualisieren();
}

bool frmVarSpeed::LimitErreicht() {
    // With the limit off the drill never ends by itself.
    if (!cbDauer1->isChecked()) return false;
    const QString einheit = cbGM->currentText();
    // Minutes: the drill ends once the elapsed time passes endeMs_.
    if (einheit == kMinuten) return uhr_.Millisekunden() > endeMs_;
    // Groups: the drill ends only when the finished groups equal Dauer exactly; Takt checks this
    // after every judged character.
    return einheit == kGruppen && drill_.FertigeGruppen() == Dauer();
}

void frmVarSpeed::btVorlesen_Click() {
    // A stop press only ticks the flag; the running Vorlesen call then returns and the code after
    // it restores the buttons.
    if (liestVor_) {  // a stop press
        cbStart->show();
        btVorlesen->setText(kVorlesenRuhe);
        KnopfLaeuft(btVorlesen, false);
        cbVorlesenBeenden->setChecked(true);
        return;
    }
    // Reading aloud never starts during a drill.
    if (uebt_) return;
    Schliesswache::Aktiv aktiv(wache_);
    liestVor_ = true;
    btVorlesen->setText(kVorlesenLaeuft);
    KnopfLaeuft(btVorlesen, true);
    cbStart->hide();

    Vorlesequelle q;
    // Reads the characters given in the drill.
    q.text = [this] { return drill_.GegebeneZeichen(); };
    q.faktor = [] { return 1.0; };
    q.englisch = [] { return false; };
    q.beenden = [this] { return cbVorlesenBeenden->isChecked(); };
    q.nachLetztemWarten = false;
    // Vorlesen returns when it is done or stopped; cbStart stays hidden until then, so no drill
    // can start meanwhile.
    Vorlesen(q);

    cbStart->show();
    btVorlesen->setText(kVorlesenRuhe);
    KnopfLaeuft(btVorlesen, false);
    // The flag is unticked so the next read-aloud is not ended at once.
    cbVorlesenBeenden->setChecked(false);
    liestVor_ = false;
}

}  // namespace tastolin
