/*
 * The practice window of a trainer, shaped by a Trainerart: the constructor builds the widgets
 * (some only when the art asks for them), Anordnen lays them out and sets the tab order, and the
 * *Zeilen methods register widgets in einstellungen_, which Form_Unload writes. A run starts in
 * cbAusgabe_Click, which prepares the text and plays it character by character, or in one piece
 * for cmdSpeichern_Click. It then waits for the typed copy (MitschriftAuswerten), reads aloud, or
 * goes straight to StatistikNachLauf, which writes the log and announces the result. The methods
 * share state through Laeuft(), laufAktiv_, liestVor_, nebenbei_, AusgabeAmStueck, marken_ and the
 * close guard wache_.
 */
#include "trainer/Trainerfenster.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "oberflaeche/Bedienung.h"
#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Einmalig.h"
#include "oberflaeche/Fensterflaeche.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Tonformate.h"
#include "uebung/Kurs.h"
#include "uebung/Lektionen.h"
#include "trainer/SchwacheZeichenWahl.h"
#include "trainer/Statistik.h"
#include "uebung/Statistikauswertung.h"
#include "trainer/Uebungslauf.h"
#include "trainer/Ansagestimme.h"
#include "trainer/Vorlesen.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"

namespace tastolin {

namespace {
// The captions of the output button: AusgabeKnopfRuhe picks the text or tone caption at rest, and
// cbAusgabe_Click shows the stop caption while a run plays.
const QString kAusgabeTon = QStringLiteral("&Ausgabe als Ton");
const QString kAusgabeText = QStringLiteral("&Ausgabe als Text");
const QString kAusgabeLaeuft = QStringLiteral("&Ausgabe Stopp");
// cbVorlesen_Click switches between these two captions for the duration of a read-aloud.
const QString kVorlesenRuhe = QStringLiteral("&Gruppen vorlesen");
const QString kVorlesenLaeuft = QStringLiteral("&Vorlesen stoppen");

// The text window asks for no more than its minimum: the height a window
// has to spare goes to it by its stretch, but it never pushes the result
// below the window's edge.
class Uebungsfeld : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // The width comes from the base class and the height from the minimum set in the constructor,
    // so only the layout's stretch gives the box more room.
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), minimumHeight()}; }
};
}  // namespace

// Widgets the art does not ask for (txtText1, lblBereit, lblZaehlt) stay null, and later methods
// test for that before using them.
Trainerfenster::Trainerfenster(const Trainerart& art, QWidget* eltern)
    : QWidget(eltern), art_(art), generator_(art.variante) {
    setObjectName(QLatin1String(art.fenstername));
    setWindowTitle(QString::fromUtf8(art.titel));

    // With lesson files, the lesson box is an editable combo that starts with kBenutzerdefiniert
    // alone. NoInsert keeps typed text from being added as a new item.
    if (art.lektionsdateien) {
        cbKoch = new QComboBox(this);
        cbKoch->setObjectName(QStringLiteral("cbKoch"));
        cbKoch->setEditable(true);
        cbKoch->setInsertPolicy(QComboBox::NoInsert);
        cbKoch->addItem(kBenutzerdefiniert);
        cbKoch->setToolTip(QStringLiteral("Koch-Lektion auswählen"));
        cbKoch->setMinimumContentsLength(26);
        cbKoch->setMaxVisibleItems(24);
    } else {
        cbKoch = KochLektionsauswahl(this);
    }

    cbAG = new QComboBox(this);
    cbAG->setObjectName(QStringLiteral("cbAG"));
    cbAG->setEditable(true);
    cbAG->setInsertPolicy(QComboBox::NoInsert);
    // Ten preset group counts, 10 to 100 in steps of 10. The box is editable, so other counts can
    // be typed in.
    for (int n = 10; n <= 100; n += 10) cbAG->addItem(QString::number(n));
    cbAG->setMinimumContentsLength(4);
    OhneErgaenzung(cbAG);

    kaesten = new Zeichenkaesten(this);
    regler = new Tonregler(generator_, marken_, TonreglerArt{}, this);

    txtText = new Uebungsfeld(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setAccessibleName(QStringLiteral("Übungstext"));
    QFont courier(QStringLiteral("Courier New"));
    // A list of families: Courier New first, then the system's fixed font, so the text stays
    // monospaced where Courier New is missing.
    courier.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(courier.pointSize() + 2);
    txtText->setFont(courier);
    // Three lines hold the groups of a two-minute run; what is left of the
    // window's height goes to it, and the result below stays on view.
    txtText->setMinimumHeight(QFontMetrics(courier).lineSpacing() * 3 + 12);
    // Tab moves on: the practice text has no use for tab characters.
    txtText->setTabChangesFocus(true);
    TippfilterSetzen(txtText, art.variante, false);
    // The box's own palette, kept so that TextSichtbar can restore it and can derive the hidden
    // variant from it.
    textPalette_ = txtText->palette();
    if (art.lektionsdateien) {
        txtText1 = new QPlainTextEdit(this);
        txtText1->setObjectName(QStringLiteral("txtText1"));
        txtText1->hide();
    }

    // Creates a push button with the given caption and object name, parented to the window.
    auto knopf = [this](const QString& text, const char* name) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        return k;
    };
    cbAusgabe = knopf(kAusgabeTon, "cbAusgabe");
    cmdSpeichern = knopf(QStringLiteral("Ausgabe als &WMF"), "cmdSpeichern");
    cmbCLS = knopf(QString::fromUtf8(art.clsBeschriftung), "cmbCLS");
    cmbCLS->setToolTip(QStringLiteral("Löscht den Inhalt des Textfensters"));
    cbVorlesen = knopf(kVorlesenRuhe, "cbVorlesen");
    btStatistik = knopf(QStringLiteral("Statistik an&zeigen"), "btStatistik");
    btStatistikClear = knopf(QStringLiteral("Zu&rücksetzen der Statistik"), "btStatistikClear");

    cbSichtbar = Optionskasten(QStringLiteral("Zeichen während der Ausgabe sicht&bar:"), "cbSichtbar", this);
    cbGVorlesen = Optionskasten(QStringLiteral("Gleich nach der Ausgabe vorl&esen"), "cbGVorlesen", this);
    cbEN = Optionskasten(QStringLiteral("Zahlen &in Englisch:"), "cbEN", this);
    cbEN->setToolTip(QStringLiteral("Wenn aktiviert, werden Zahlen in Englisch vorgelesen"));
    cbUZaktiv = Optionskasten(QStringLiteral("Addition der Übungszeit a&ktivieren"), "cbUZaktiv", this);
    cbVorlesenBeenden = new QCheckBox(this);
    cbVorlesenBeenden->setObjectName(QStringLiteral("cbVorlesenBeenden"));
    cbVorlesenBeenden->hide();

    lblDauerG = Wertanzeige("lblDauerG", this);
    lblDauerG->setText(QStringLiteral("00:00:00"));
    lblGZei = Wertanzeige("lblGZei", this);
    lblGZei->setToolTip(QStringLiteral("Anzahl der geübten Zeichen"));
    lblBpM = Wertanzeige("lblBpM", this);
    lblBpM->setMinimumWidth(36);
    lblFehler = Wertanzeige("lblFehler", this);
    lblProz = Wertanzeige("lblProz", this);
    lblFileSize = Wertanzeige("lblFileSize", this);
    lblFileSize->setAccessibleName(QStringLiteral("Dateigröße"));
    if (art.naechsteLektionHinweis) {
        lblBereit = new QLabel(this);
        lblBereit->setObjectName(QStringLiteral("lblBereit"));
        lblBereit->setToolTip(QStringLiteral("Die letzten drei Läufe dieser Lektion mit mindestens 2 Minuten oder "
                                             "100 Zeichen erreichten 90 % oder mehr"));
        QFont fett = lblBereit->font();
        fett.setBold(true);
        lblBereit->setFont(fett);
        lblZaehlt = new QLabel(this);
        lblZaehlt->setObjectName(QStringLiteral("lblZaehlt"));
        lblZaehlt->setAccessibleName(QStringLiteral("Kursfortschritt"));

    }
    mitschrift = new Mitschrift(QString::fromUtf8(art.mitschrift), art.variante, this);
    lblAnsage = new Ansagefeld(this);
    cbAnsagen = ErgebnisseAnsagenKasten(this);
    band = new Bandpanel(this);
    // The band settings live in a file derived from the settings file's name in the program
    // folder; Form_Unload saves them back there.
    band->Laden(ImProgrammordner(BanddateiZu(QLatin1String(art.einstellungen))));
    // The generator keeps its own copy of the band conditions. The connection below renews that
    // copy on every change and marks the text, so the next render uses the new conditions.
    generator_.Band = band->Bedingungen();

    kaesten->HandlerVerbinden(this);
    connect(regler, &Tonregler::validieren, this, [this] { TonAktualisieren(); });
    connect(band, &Bandpanel::geaendert, this, [this] {
        generator_.Band = band->Bedingungen();
        marken_.text = true;
    });
    // Any change to the shown text marks it, so TonAktualisieren and cmdSpeichern_Click render it
    // anew.
    connect(Bildfeld(), &QPlainTextEdit::textChanged, this, [this] { marken_.text = true; });
    connect(cmbCLS, &QPushButton::clicked, this, [this] { cmbCLS_Click(); });
    connect(cbAusgabe, &QPushButton::clicked, this, [this] { cbAusgabe_Click(); });
    connect(cmdSpeichern, &QPushButton::clicked, this, [this] { cmdSpeichern_Click(); });
    connect(cbVorlesen, &QPushButton::clicked, this, [this] { cbVorlesen_Click(); });
    connect(btStatistik, &QPushButton::clicked, this, [this] { btStatistik_Click(); });
    connect(btStatistikClear, &QPushButton::clicked, this, [this] { btStatistikClear_Click(); });
}

Trainerfenster::~Trainerfenster() = default;

// The schwach widgets are only placed if SchwacheZeichenAnbieten was called before this; the
// extras in z slot in at fixed places in the rows.
void Trainerfenster::Anordnen(const Zusaetze& z) {
    auto* oben = new QHBoxLayout;
    auto* lektionText = new QLabel(QString::fromUtf8(art_.lektionBeschriftung), this);
    lektionText->setBuddy(cbKoch);
    auto* gruppenText = new QLabel(QString::fromUtf8(art_.gruppenBeschriftung), this);
    gruppenText->setBuddy(cbAG);
    oben->addWidget(lektionText);
    oben->addWidget(cbKoch);
    if (lblBereit) oben->addWidget(lblBereit);
    for (QWidget* w : z.nebenLektion) oben->addWidget(w);
    oben->addSpacing(24);
    oben->addWidget(gruppenText);
    oben->addWidget(cbAG);
    oben->addStretch(1);
    for (QWidget* w : z.obenRechts) oben->addWidget(w);

    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::StyledPanel);
    auto* rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->setContentsMargins(4, 2, 4, 2);
    rahmenLayout->addWidget(kaesten);

    auto* optionen = new QVBoxLayout;
    if (!z.ueberOptionen.empty()) {
        auto* zeile = new QHBoxLayout;
        zeile->addStretch(1);
        for (QWidget* w : z.ueberOptionen) zeile->addWidget(w);
        optionen->addLayout(zeile);
    }
    if (z.optionsLinie) optionen->addWidget(z.optionsLinie);
    std::vector<QCheckBox*> kaestchen = {cbSichtbar, cbGVorlesen, cbEN, cbUZaktiv, mitschrift->cbMitschrift};
    if (schwach) kaestchen.push_back(schwach->cbSchwach);
    kaestchen.push_back(cbAnsagen);
    for (QCheckBox* c : kaestchen) optionen->addWidget(c, 0, Qt::AlignRight);
    optionen->addStretch(1);
    auto* mitte = new QHBoxLayout;
    // The sliders and the options share the row's width 3 to 2.
    mitte->addWidget(regler, 3);
    mitte->addSpacing(24);
    mitte->addLayout(optionen, 2);

    std::vector<QPushButton*> knopfreihe = {cbAusgabe, cmdSpeichern, cmbCLS};
    knopfreihe.insert(knopfreihe.end(), z.nachCls.begin(), z.nachCls.end());
    knopfreihe.push_back(cbVorlesen);
    knopfreihe.insert(knopfreihe.end(), z.nachVorlesen.begin(), z.nachVorlesen.end());
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : knopfreihe) knoepfe->addWidget(k);
    knoepfe->addStretch(1);
    knoepfe->addWidget(lblFileSize);

    auto* statistik =
        StatistikRaster(this, {lblDauerG, lblGZei, lblFehler, lblProz}, lblBpM, btStatistik, btStatistikClear);

    auto* spalte = Fensterinhalt(this);
    // Tight rows: at the usual window size the result and the course line
    // stay above the window's edge.
    spalte->setSpacing(4);
    spalte->addLayout(oben);
    if (z.zweiteZeile) spalte->addLayout(z.zweiteZeile);
    spalte->addWidget(rahmen);
    if (schwach) spalte->addWidget(schwach->lblSchwach);
    spalte->addLayout(mitte);
    // The text box is the only item given a stretch here, so spare window height goes to it.
    spalte->addWidget(txtText, 1);
    spalte->addWidget(mitschrift);
    spalte->addLayout(knoepfe);
    spalte->addLayout(statistik);
    if (lblZaehlt) spalte->addWidget(lblZaehlt);
    spalte->addWidget(lblAnsage);
    // The band's settings are set once and left: below the result, which a
    // learner reads after every run, so that result and next-lesson hint
    // are on view together at the usual window size.
    spalte->addWidget(band);

    // The tab order follows the rows from top to bottom, with z.obenRechts last even though it
    // sits in the top row.
    std::vector<QWidget*> reihe = {cbKoch, cbAG};
    reihe.insert(reihe.end(), z.zweiteZeileTab.begin(), z.zweiteZeileTab.end());
    reihe.insert(reihe.end(),
                 {regler->hsbSpeed, regler->hsbFreq, regler->hsbSPps, regler->hsbBAbstand, regler->hsbSpell});
    reihe.insert(reihe.end(), z.ueberOptionen.begin(), z.ueberOptionen.end());
    reihe.insert(reihe.end(), kaestchen.begin(), kaestchen.end());
    reihe.insert(reihe.end(), std::initializer_list<QWidget*>{band->cbAn, band->cmbVorgabe, band->cbRauschen, band->spnSnr, band->cmbFilter, band->cbQsb,
                  band->spnQsb, band->spnQrm, band->cbQrn, band->spnQrn, band->cbChirp, band->spnChirp,
                  band->cbHand, band->spnHand, band->cbKlicks, band->spnSeed});
    reihe.insert(reihe.end(), {txtText, mitschrift->txtMitschrift, mitschrift->btPruefen});
    reihe.insert(reihe.end(), knopfreihe.begin(), knopfreihe.end());
    reihe.insert(reihe.end(), {lblFileSize, lblDauerG, lblGZei, lblBpM, lblFehler, lblProz, btStatistik, btStatistikClear});
    reihe.insert(reihe.end(), z.obenRechts.begin(), z.obenRechts.end());
    // Chains each widget to the next one; with fewer than two entries, nothing is chained.
    for (std::size_t i = 1; i < reihe.size(); ++i) setTabOrder(reihe[i - 1], reihe[i]);
}

// The weak-character picker reads the per-character file derived from the log's file. Its settings
// name is "SchwacheZeichen" followed by the window name from its fourth character on. It refreshes
// when the character boxes or the lesson change.
void Trainerfenster::SchwacheZeichenAnbieten(std::function<QString()> vorrat) {
    schwach = new SchwacheZeichenWahl(
        ZeichendateiZu(art_.statistik().datei), QStringLiteral("SchwacheZeichen") + QLatin1String(art_.fenstername).mid(3),  // "…Koch"
        std::move(vorrat), QStringLiteral("Sie entsteht aus den Läufen mit „Mitschrift tippen“."), this);
    connect(kaesten, &Zeichenkaesten::kastenGeaendert, schwach, [this] { schwach->Aktualisieren(); });
    connect(cbKoch, &QComboBox::currentTextChanged, schwach, [this] { schwach->Aktualisieren(); });
}

// The returned function tests schwach on every draw rather than once here. Without the picker it
// draws plainly from the pool.
Zeichenziehung Trainerfenster::Ziehung() {
    return [this](const QString& vorrat, int anzahl) {
        if (!schwach) return ZeichenZiehen(vorrat, anzahl);
        // Each run reads what the runs before it added.
        schwach->Laden(vorrat);
        return schwach->Ziehen(vorrat, anzahl);
    };
}

// Each call registers one widget and returns the list, so the registrations chain. The list is
// written back on unload.
Einstellungsliste& Trainerfenster::ReglerZeilen() {
    return einstellungen_.Leiste(regler->hsbFreq)
        .Leiste(regler->hsbSpeed)
        .Leiste(regler->hsbSPps)
        .Leiste(regler->hsbSpell)
        .Leiste(regler->hsbBAbstand)
        .Auswahl(cbAG)
        .Kasten(cbSichtbar)
        .Kasten(cbGVorlesen);
}

Einstellungsliste& Trainerfenster::KastenZeilen() {
    return einstellungen_.Kaesten(kaesten->cbB).Kaesten(kaesten->cbZ).Kaesten(kaesten->cbS);
}

Einstellungsliste& Trainerfenster::AlleZeilen() {
    return einstellungen_.Kasten(kaesten->cbAB).Kasten(kaesten->cbAZ).Kasten(kaesten->cbAS);
}

// Order of shutdown: discard the typed copy, drop the run flag and reset the button, raise the
// read-aloud stop flag, then write the settings and band files and close the companion windows.
void Trainerfenster::Form_Unload() {
    mitschrift->Verwerfen();
    Laeuft() = false;
    AusgabeKnopfRuhe();
    if (liestVor_) cbVorlesenBeenden->setChecked(true);
    einstellungen_.Schreiben(ImProgrammordner(QLatin1String(art_.einstellungen)));
    band->Speichern(ImProgrammordner(BanddateiZu(QLatin1String(art_.einstellungen))));
    BegleitfensterSchliessen();
}

// Unless an unload is already under way, an open typed copy is checked first, so that it still
// reaches the statistics.
void Trainerfenster::closeEvent(QCloseEvent* e) {
    // A typed copy left unchecked counts as it stands.
    if (!wache_.Entladen()) OffeneMitschriftPruefen();
    // A run or a read-aloud is still on the stack: it ends at its next
    // step, and the window goes once it has returned.
    wache_.Schliessen(e, [this] { Form_Unload(); });
}

// lblZaehlt is created together with lblBereit, so it is non-null whenever this passes the first
// test.
void Trainerfenster::HinweisAktualisieren() {
    if (!lblBereit) return;
    const QString lektion = cbKoch->currentText();
    // The hint needs the last runs only: the log's tail (some six hundred
    // runs), so a log of years opens the window as fast as a new one.
    const QString pfad = ImProgrammordner(art_.statistik().datei);
    const auto eintraege = StatistikEndeLesen(pfad);
    // An empty tail may mean a new, empty log or a missing or unreadable file. Reading one line
    // tells these apart, and each path is reported only once.
    if (eintraege.empty()) {
        const Gelesen g = DateiEndeLesen(pfad, 1);
        if ((g.stand == Lesestand::KeineDatei || g.stand == Lesestand::Unlesbar) && ErstmalsGemeldet(pfad))
            UnlesbarMelden(this, pfad, QStringLiteral("Die Statistik-Datei"), Lesefehler(g),
                           QStringLiteral("der Hinweis auf die nächste Lektion fehlt, und Übungen werden nicht in "
                                          "die Statistik eingetragen"));
    }
    const QString hinweis = NaechsteLektionHinweis(eintraege, lektion);
    lblBereit->setText(hinweis);
    // The line under the result: what the last run of this lesson counts
    // for, the hint beside it so both are seen together; before any run,
    // the rule.
    QString zaehlt = LaufBeurteilen(eintraege, lektion).text;
    if (zaehlt.isEmpty()) zaehlt = KursRegel(lektion);
    else if (!hinweis.isEmpty()) zaehlt += QStringLiteral(" – ") + hinweis;
    lblZaehlt->setText(zaehlt);
    lblZaehlt->setToolTip(KursRegel(lektion));
}

// Reads the names aloud first, when there are any; stopping the run stops that, and the method
// returns false. It then plays the text character by character and returns true only if the output
// finished.
bool Trainerfenster::Vorspielen(const QString& namen, const QString& text) {
    if (!namen.isEmpty()) {
        Vorlesequelle q;
        q.text = [namen] { return namen; };
        q.faktor = [this] { return regler->Vorlesefaktor(); };
        q.englisch = [this] { return cbEN->isChecked(); };
        q.beenden = [this] { return !Laeuft(); };
        if (Vorlesen(q) == Vorleseende::Beendet) return false;
    }
    Ausgabeziel ziel{generator_,
                     marken_,
                     [this] { return regler->hsbSpeed->value(); },
                     [this] { return regler->hsbFreq->value(); },
                     [this](const QString& t) {
                         Bildfeld()->setPlainText(t);
                         if (Bildfeld() == txtText) txtText->repaint();
                     },
                     [this] { return Laeuft(); }};
    return ZeichenweiseAusgeben(ziel, text) == Ausgabeende::Fertig;
}

// Marking the text before the render makes the generator render this text. Marking it again after
// makes the next play render the text box's own content.
double Trainerfenster::Spieldauer(const QString& text) {
    std::u32string t = text.toStdU32String();
    marken_.text = true;
    generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), t);
    // The run renders its own text anew.
    marken_.text = true;
    // Returns 0 when nothing was rendered or the sample rate is not positive, which also avoids a
    // division by zero.
    if (!generator_.Bereit() || generator_.Abtastrate <= 0) return 0;
    // The sound data after the header counts two bytes per sample. For example, 88,200 data bytes
    // at 44,100 Hz give 88200 / 2 / 44100 × 1000 = 1000 ms.
    const double bytes = static_cast<double>(generator_.WavBild.size() - kKopfLaenge);
    return bytes / 2.0 / generator_.Abtastrate * 1000.0;
}

// Empties the text, the character pool and the group text, and blanks the file size label.
void Trainerfenster::cmbCLS_Click() {
    txtText->clear();
    Zeichenvorrat.clear();
    Gruppentext.clear();
    lblFileSize->clear();
}

// Renders the tone from the field the output is drawn on, at the current speed and frequency.
void Trainerfenster::TonAktualisieren() {
    std::u32string text = Bildfeld()->toPlainText().toStdU32String();
    generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), text);
}

// The caption at rest depends on whether output is text only.
void Trainerfenster::AusgabeKnopfRuhe() {
    cbAusgabe->setText(NurTextAusgabe() ? kAusgabeText : kAusgabeTon);
    KnopfLaeuft(cbAusgabe, false);
}

void Trainerfenster::TextSichtbar(bool sichtbar) {
    if (sichtbar) {
        txtText->setPalette(textPalette_);
        return;
    }
    // Text in the box's own background colour: hidden in light and dark themes.
    QPalette p = textPalette_;
    p.setColor(QPalette::Text, p.color(QPalette::Base));
    txtText->setPalette(p);
}

// Only a run flag left set while no cbAusgabe_Click is on the stack is cleared here; a running
// output is left alone.
void Trainerfenster::LaufOffenBeenden() {
    if (!laufAktiv_ && Laeuft()) {
        Laeuft() = false;
        AusgabeKnopfRuhe();
    }
}

void Trainerfenster::LaufOhneZeichenBeenden() {
    // Nothing to practise: no tone, no time, no statistics line.
    Laeuft() = false;
    AusgabeKnopfRuhe();
    Dialoge().Meldung(this, KeineZeichen(), Programmtitel(), Knoepfe::Ok, Symbol::Information);
}

QString Trainerfenster::KeineZeichen() const {
    return QStringLiteral("Der Übungstext enthält keine Zeichen. Es wird nichts ausgegeben, "
                          "und Übungszeit und Statistik bleiben unverändert.");
}

// The same button starts and stops. With leertBeiJedemDruck, the pools are emptied on every press,
// a stop press included.
void Trainerfenster::cbAusgabe_Click() {
    if (art_.leertBeiJedemDruck) {
        Zeichenvorrat.clear();
        Lektionstext.clear();
        Gruppentext.clear();
        Uebungstext.clear();
        if (cbKoch->currentText().isEmpty()) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
    }
    if (Laeuft()) {  // a stop press
        Laeuft() = false;
        AusgabeKnopfRuhe();
        Klang().Abbrechen();
        return;
    }
    // A run whose read-aloud or error question is still open is not
    // started a second time inside itself.
    if (laufAktiv_) return;
    OffeneMitschriftPruefen();
    // Both guards are held until the call returns. The window's close waits for them, and
    // laufAktiv_ blocks a second run nested inside this one.
    Schliesswache::Aktiv aktiv(wache_);
    const Merker lauf(laufAktiv_);
    try {
        cbAusgabe->setText(kAusgabeLaeuft);
        KnopfLaeuft(cbAusgabe, true);
        repaint();
        Laeuft() = true;
        lblBpM->clear();
        if (!TextVorbereiten()) return;
        repaint();

        Stoppuhr uhr;
        uhr.Start();
        const QString text = txtText->toPlainText();
        // Read before output: cmdSpeichern_Click sets AusgabeAmStueck for one save, and a
        // one-piece run gets no typed copy.
        const bool amStueck = AusgabeAmStueck;  // saving: no typed copy
        // Text-only output ends once the text is prepared: no tone, no statistics.
        if (NurTextAusgabe()) return;
        if (art_.zeichenAusText && ZeichenZaehlen(art_, text) <= 0) return LaufOhneZeichenBeenden();
        mitschrift->LaufBeginnt();
        Ausgabeziel ziel{generator_,
                         marken_,
                         [this] { return regler->hsbSpeed->value(); },
                         [this] { return regler->hsbFreq->value(); },
                         [this, gezeigt = qsizetype{0}, schlussAb = SchlussAb(text)](const QString& t) mutable {
                             if (++gezeigt > schlussAb) mitschrift->Schluss();
                             Bildfeld()->setPlainText(t);
                             if (Bildfeld() == txtText) txtText->repaint();
                         },
                         [this] { return Laeuft(); }};
        Ausgabeende ausgabe;
        if (amStueck) {
            ausgabe = AmStueckAusgeben(ziel, text);
            // One-piece mode is cleared only when the output finishes; an aborted save leaves it
            // for the caller's clean-up.
            if (ausgabe == Ausgabeende::Fertig) AusgabeAmStueck = false;
        } else {
            ausgabe = ZeichenweiseAusgeben(ziel, text);
        }
        // An aborted run records nothing: no speed, no log entry and no announcement.
        if (ausgabe == Ausgabeende::Abgebrochen) return;

        const std::int64_t ms = uhr.Millisekunden();
        // For example, 90,000 ms gives 1.5 minutes.
        const double minuten = static_cast<double>(ms) / 60000.0;
        // The Koch trainer counts what it drew; A and B what the window showed.
        Zeichenzahl = art_.zeichenAusText ? ZeichenZaehlen(art_, txtText->toPlainText())
                                          : static_cast<int>(Uebungstext.size());
        lblBpM->setText(EffektivesTempo(Zeichenzahl, ms));
        // The set speed and the spacing slider divided by ten; a slider value of 35 gives 3.5.
        // Both go into the log entry.
        laufTempo_ = {regler->hsbSpeed->value(), regler->hsbBAbstand->value() / 10.0};

        // The values are captured now because the lesson box and the labels may change while the
        // learner types. The run counts as ended, so the button is free again.
        if (mitschrift->Aktiv() && !amStueck && !wache_.Entladen() && Zeichenzahl > 0) {
            // The learner finishes typing and checks; read-aloud and the
            // log follow the check.
            AusgabeKnopfRuhe();
            Laeuft() = false;
            mitschrift->Warten(OhneRahmen(art_, text), [this, minuten, zeichen = Zeichenzahl, tempo = lblBpM->text(),
                                                         lektion = cbKoch->currentText()](const Abgleich& a) {
                MitschriftAuswerten(a, minuten, zeichen, tempo, lektion);
            });
            return;
        }
        // When read-aloud follows at once, cbVorlesen_Click resets the button when it finishes.
        // The log entry is written only after the read-aloud returns.
        if (cbGVorlesen->isChecked()) {
            cbVorlesen_Click();
        } else {
            AusgabeKnopfRuhe();
            Laeuft() = false;
        }
        // No error count is given: this run had no typed copy.
        StatistikNachLauf(minuten, Zeichenzahl, lblBpM->text(), cbKoch->currentText(), std::nullopt);
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

// Nothing is recorded while the window unloads or for a run without characters.
void Trainerfenster::StatistikNachLauf(double minuten, int zeichen, const QString& tempo, const QString& lektion,
                                       std::optional<int> fehler, const Abgleich* mitschrift) {
    if (wache_.Entladen() || zeichen <= 0) return;
    if (cbUZaktiv->isChecked()) {
        StatistikEintragen(this, art_.statistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, zeichen, tempo,
                           lektion, fehler, band->Rauschabstand(), laufTempo_);
        HinweisAktualisieren();
    } else if (lblZaehlt && LektionsNummer(lektion) > 0) {
        lblZaehlt->setText(QStringLiteral("Zählt nicht: „Addition der Übungszeit“ ist aus, der Lauf wird nicht "
                                          "eingetragen"));
    }
    // Errors are known from a typed copy or, with the log on, from the labels StatistikEintragen
    // updates.
    LaufAnsagen(zeichen, tempo, mitschrift || cbUZaktiv->isChecked(), mitschrift);
}

void Trainerfenster::LaufAnsagen(int zeichen, const QString& tempo, bool fehlerBekannt, const Abgleich* mitschrift) {
    Ansage a;
    // Without statistics and typed copy the error labels still hold an
    // earlier run's count.
    const bool mitFehlern = fehlerBekannt && !lblFehler->text().isEmpty();
    const QString fehler = lblFehler->text(), erfuellt = lblProz->text();
    const QString tempoText = tempo.isEmpty() ? QString() : QStringLiteral(", effektives Tempo %1 Z/min").arg(tempo);
    // In the template, %8 takes the tempo text, and the % before it stays as the percent sign. For
    // example, erfuellt "90" gives "erfüllt 90 %, effektives Tempo …". A single missing character
    // reads "fehlt", any other count "fehlen".
    if (mitschrift) {
        a.text = QStringLiteral("Mitschrift geprüft: %1 Fehler bei %2 Zeichen (%3 falsch, %4 %5, %6 zu viel), "
                                "erfüllt %7 %%8.")
                     .arg(fehler, QString::number(zeichen), QString::number(mitschrift->falsch),
                          QString::number(mitschrift->fehlt),
                          mitschrift->fehlt == 1 ? QStringLiteral("fehlt") : QStringLiteral("fehlen"),
                          QString::number(mitschrift->zuviel), erfuellt, tempoText);
        a.einzelheiten = VergleichMarkiert(*mitschrift);
    } else if (mitFehlern) {
        a.text = QStringLiteral("Lauf beendet: %1 Zeichen%2, %3 Fehler, erfüllt %4 %.")
                     .arg(QString::number(zeichen), tempoText, fehler, erfuellt);
    } else {
        a.text = QStringLiteral("Lauf beendet: %1 Zeichen%2.").arg(QString::number(zeichen), tempoText);
    }
    // Totals are added only when the log is on, since only then are the total labels updated.
    if (cbUZaktiv->isChecked())
        a.text += QStringLiteral(" Übungsdauer gesamt %1, %2 Zeichen gesamt.").arg(lblDauerG->text(), lblGZei->text());
    // The announcement's samples: with errors, the error count and the percentage; otherwise
    // "Ende" and the tempo.
    if (mitFehlern) {
        a.proben = Zahlproben(fehler) << QStringLiteral("Fehler");
        if (!erfuellt.isEmpty()) a.proben << Zahlproben(erfuellt) << QStringLiteral("Prozent");
    } else {
        a.proben = QStringList{QStringLiteral("Ende")};
        if (!tempo.isEmpty()) a.proben << QStringLiteral("Tempo") << Zahlproben(tempo);
    }
    Ansagen(lblAnsage, a);
}

// Called back by the typed copy once it is checked. The per-character counts, tagged with the
// band's noise ratio, go into the character file before the score, and the weak-character choice
// is then refreshed.
void Trainerfenster::MitschriftAuswerten(const Abgleich& a, double minuten, int zeichen, const QString& tempo,
                                         const QString& lektion) {
    Schliesswache::Aktiv aktiv(wache_);
    Zeichenstatistik lauf;
    lauf.AbgleichZaehlen(a, band->Rauschabstand());
    ZeichenstatistikErgaenzen(this, ZeichendateiZu(art_.statistik().datei), lauf);
    if (schwach) schwach->Aktualisieren();
    try {
        // More errors than characters sent count as all wrong: the score
        // stays within 0 to 100 %.
        const int fehler = std::min(a.Fehler(), zeichen);
        lblFehler->setText(QString::number(fehler));
        lblProz->setText(ErfuelltText(fehler, zeichen));
        // nebenbei_ is set when the check was made on the way to something else, so no read-aloud
        // starts then.
        if (cbGVorlesen->isChecked() && !nebenbei_) cbVorlesen_Click();
        StatistikNachLauf(minuten, zeichen, tempo, lektion, fehler, &a);
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

// Presses the check button itself; nebenbei_ is set for the duration of the check.
void Trainerfenster::OffeneMitschriftPruefen() {
    if (!mitschrift->Offen()) return;
    // Checked on the way to something else: no read-aloud.
    const Merker nebenbei(nebenbei_);
    mitschrift->btPruefen_Click();
}

qsizetype Trainerfenster::SchlussAb(const QString& text) const {
    const QString hinten = QLatin1String(art_.rahmenHinten);
    // The position where the trailing frame begins, or the whole length when the text does not end
    // with it.
    return text.endsWith(hinten) ? text.size() - hinten.size() : text.size();
}

// With a chosen lesson, "Koch_" plus the lesson's first three characters. Otherwise, the capital
// letters B to Z (code points 66 to 90) among the first nine characters of the trimmed text. For
// example, "ABC DEF" gives "BCDEF", and the name may come out empty.
QString Trainerfenster::SpeicherName() const {
    const QString lektion = cbKoch->currentText();
    if (lektion != kBenutzerdefiniert) return QStringLiteral("Koch_") + lektion.left(3);
    QString name;
    for (QChar c : txtText->toPlainText().trimmed().left(9))
        if (c.unicode() >= 66 && c.unicode() <= 90) name += c;
    return name;
}

// Saving replays the text in one piece through cbAusgabe_Click, shown and without read-aloud, and
// then writes the rendered sound and the text beside it.
void Trainerfenster::cmdSpeichern_Click() {
    if (laufAktiv_) return;
    if (art_.speichernBeendetLauf) LaufOffenBeenden();
    else if (Laeuft()) return;
    Schliesswache::Aktiv aktiv(wache_);
    cbSichtbar->setChecked(true);
    cbGVorlesen->setChecked(false);
    AusgabeAmStueck = true;
    cbAusgabe_Click();
    // Runs on every exit after the replay. It clears one-piece mode and, unless the window is
    // unloading, selects the text for the learner.
    const auto fertig = [this] {
        // One-piece output belongs to this save only.
        AusgabeAmStueck = false;
        if (wache_.Entladen()) return;
        txtText->selectAll();
        txtText->setFocus();
    };
    const QString text = txtText->toPlainText();
    if (text.isEmpty() || wache_.Entladen()) return fertig();
    // The file holds the image of the text shown, also when the run ended
    // before its output.
    if (Bildfeld()->toPlainText() != text) Bildfeld()->setPlainText(text);
    // Re-renders only when a mark says the cached sound is out of date.
    if (marken_.IrgendeineGesetzt()) TonAktualisieren();
    if (!generator_.Bereit()) return fertig();

    const QString basis = SpeicherName();
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save");
    o.filter = QString::fromLatin1(kTonDateifilter);
    o.standardErweiterung = QStringLiteral(".wav");
    o.dateiname = basis + QStringLiteral(".wav");
    if (art_.speichernImProgrammordner) o.ordner = Programmordner();
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return fertig();
    if (!UebungSpeichern(this, *pfad, generator_.WavBild, cbKoch->currentText())) return fertig();
    // The text goes beside the sound, into the folder chosen in the dialog.
    const QString txt = QFileInfo(*pfad).absolutePath() + QLatin1Char('/') + basis + QStringLiteral(".txt");
    if (!TextdateiSchreiben(txt, {text})) SchreibfehlerMelden(this, txt);
    fertig();
}

// The same button starts and stops. A stop press raises the stop flag, which the running loop
// polls, and ends the run as well.
void Trainerfenster::cbVorlesen_Click() {
    if (liestVor_) {  // a stop press
        cbVorlesen->setText(kVorlesenRuhe);
        KnopfLaeuft(cbVorlesen, false);
        cbVorlesenBeenden->setChecked(true);
        AusgabeKnopfRuhe();
        Laeuft() = false;
        return;
    }
    Schliesswache::Aktiv aktiv(wache_);
    liestVor_ = true;
    cbVorlesen->setText(kVorlesenLaeuft);
    KnopfLaeuft(cbVorlesen, true);
    // The text to be read replaces the practice text in the box, and q.text reads it back from
    // there.
    txtText->setPlainText(Vorlesetext());

    Vorlesequelle q;
    q.text = [this] { return txtText->toPlainText(); };
    q.faktor = [this] { return regler->Vorlesefaktor(); };
    q.englisch = [this] { return cbEN->isChecked(); };
    q.beenden = [this] { return cbVorlesenBeenden->isChecked(); };
    // Only a read-aloud that finished ends the run here. On every exit, the button and the stop
    // flag are reset, so the next read-aloud starts clear.
    if (Vorlesen(q) == Vorleseende::Fertig) {
        AusgabeKnopfRuhe();
        Laeuft() = false;
    }
    cbVorlesen->setText(kVorlesenRuhe);
    KnopfLaeuft(cbVorlesen, false);
    cbVorlesenBeenden->setChecked(false);
    liestVor_ = false;
}

// Clears the log through art_.statistik() and resets the two total labels.
void Trainerfenster::btStatistikClear_Click() {
    StatistikZuruecksetzen(this, art_.statistik(), lblDauerG, lblGZei);
}

}  // namespace tastolin
