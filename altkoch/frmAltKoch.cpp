#include "altkoch/frmAltKoch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "altkoch/AltStatistik.h"
#include "altkoch/Rufzeichen.h"
#include "altkoch/Uebungstext.h"
#include "common/Bedienung.h"
#include "common/Dateien.h"
#include "common/Dialoge.h"
#include "common/Klang.h"
#include "common/Plattform.h"
#include "common/Tonformate.h"
#include "koch/Lektionen.h"
#include "koch/Uebungslauf.h"
#include "koch/Vorlesen.h"
#include "koch/Zeichenstatistik.h"
#include "koch/Zeichenkaesten.h"

namespace tastolin {

namespace {
const QString kAusgabeTon = QStringLiteral("&Ausgabe als Ton");
const QString kAusgabeText = QStringLiteral("&Ausgabe als Text");
const QString kAusgabeLaeuft = QStringLiteral("&Ausgabe stop");
const QString kVorlesenRuhe = QStringLiteral("&Gruppen vorlesen");
const QString kVorlesenLaeuft = QStringLiteral("&Vorlesen stoppen");


// Ticks made by the program itself (a lesson change unticking everything)
// are no user clicks.
struct Sperre {
    explicit Sperre(bool& b) : b_(b), vorher_(b) { b_ = true; }
    ~Sperre() { b_ = vorher_; }
    bool& b_;
    bool vorher_;
};
}  // namespace

QString Kursadresse() {
    const QString eigene = qEnvironmentVariable("TASTOLIN_KURSADRESSE");
    return eigene.isEmpty() ? QStringLiteral("https://lcwo.net/") : eigene;
}

frmKochA::frmKochA(QWidget* eltern) : frmAltKoch(TrainerA(), eltern) {}
frmKochB::frmKochB(QWidget* eltern) : frmAltKoch(TrainerB(), eltern) {}

frmAltKoch::frmAltKoch(const Trainerart& art, QWidget* eltern)
    : QWidget(eltern), art_(art), generator_(art.variante) {
    setObjectName(QLatin1String(art.fenstername));
    setWindowTitle(QString::fromUtf8(art.titel));
    const bool b = art.ordnerWaehlbar;

    cbKoch = new QComboBox(this);
    cbKoch->setObjectName(QStringLiteral("cbKoch"));
    cbKoch->setEditable(true);
    cbKoch->setInsertPolicy(QComboBox::NoInsert);
    cbKoch->addItem(kBenutzerdefiniert);
    cbKoch->setToolTip(QStringLiteral("Koch-Lektion auswählen"));
    cbKoch->setMinimumContentsLength(26);
    cbKoch->setMaxVisibleItems(24);

    cbAG = new QComboBox(this);
    cbAG->setObjectName(QStringLiteral("cbAG"));
    cbAG->setEditable(true);
    cbAG->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 10; n <= 100; n += 10) cbAG->addItem(QString::number(n));
    cbAG->setMinimumContentsLength(4);
    OhneErgaenzung(cbAG);

    kaesten = new Zeichenkaesten(this);
    regler = new Tonregler(generator_, marken_, TonreglerArt{}, this);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(courier.pointSize() + 2);
    txtText->setFont(courier);
    txtText->setMinimumHeight(110);
    TippfilterSetzen(txtText, art_.variante, false);
    textPalette_ = txtText->palette();
    txtText1 = new QPlainTextEdit(this);
    txtText1->setObjectName(QStringLiteral("txtText1"));
    txtText1->hide();

    auto knopf = [this](const QString& text, const char* name) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        return k;
    };
    cbAusgabe = knopf(kAusgabeTon, "cbAusgabe");
    cmdSpeichern = knopf(QStringLiteral("Ausgabe als &WMF"), "cmdSpeichern");
    cmbCLS = knopf(QStringLiteral("CL&S"), "cmbCLS");
    cmbCLS->setToolTip(QStringLiteral("Löscht den Inhalt des Textfensters"));
    btRufzeichen = knopf(QStringLiteral("Ru&fzeichen"), "btRufzeichen");
    btRufzeichen->setToolTip(QStringLiteral("Erzeugt eine Textdatei mit soviel Rufzeichen wie Gruppenanzahl gewählt"));
    cbVorlesen = knopf(kVorlesenRuhe, "cbVorlesen");
    btStatistik = knopf(QStringLiteral("Statistik an&zeigen"), "btStatistik");
    btStatistikClear = knopf(QStringLiteral("Zu&rücksetzen der Statistik"), "btStatistikClear");
    if (b) {
        btOrdnerWaehlen = knopf(QStringLiteral("Übungs&ordner wählen"), "btOrdnerWaehlen");
        btOrdnerWaehlen->setToolTip(QStringLiteral("Lektionsordner auswählen"));
        btNurText = knopf(QStringLiteral("&Nur Text ausgeben"), "btNurText");
        btNurText->setToolTip(QStringLiteral("Gibt nur einen neuen Text aus - keine Morsezeichen"));
        lblDateipfad = new QLabel(QStringLiteral("Übungsordner: "), this);
        lblDateipfad->setObjectName(QStringLiteral("lblDateipfad"));
        lblDateipfad->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lblDateipfad->setMinimumWidth(200);
        lblDateipfad->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    imgLCWO = new QToolButton(this);
    imgLCWO->setObjectName(QStringLiteral("imgLCWO"));
    imgLCWO->setText(QStringLiteral("LCWO"));
    imgLCWO->setToolTip(QStringLiteral("Online-Morsekurs LCWO im Browser öffnen"));
    imgLCWO->setCursor(Qt::PointingHandCursor);
    QFont fett = imgLCWO->font();
    fett.setBold(true);
    fett.setPointSize(fett.pointSize() + 2);
    imgLCWO->setFont(fett);

    lblTon = new QLabel(QStringLiteral("Nur Ausgabe eines neuen Übungstextes (keine Tonausgabe):"), this);
    lblTon->setObjectName(QStringLiteral("lblTon"));
    cbTon = new QCheckBox(this);
    cbTon->setObjectName(QStringLiteral("cbTon"));
    lblTon->setBuddy(cbTon);
    lineTon = new QFrame(this);
    lineTon->setObjectName(QStringLiteral("lineTon"));
    lineTon->setFrameShape(QFrame::HLine);
    lineTon->setFrameShadow(QFrame::Sunken);
    cbSichtbar = Optionskasten(QStringLiteral("Zeichen während der Ausgabe sichtbar:"), "cbSichtbar", this);
    cbGVorlesen = Optionskasten(QStringLiteral("Gleich nach der Ausgabe vorlesen"), "cbGVorlesen", this);
    cbEN = Optionskasten(QStringLiteral("Zahlen in Englisch:"), "cbEN", this);
    cbEN->setToolTip(QStringLiteral("Wenn aktiviert, werden Zahlen in Englisch vorgelesen"));
    cbUZaktiv = Optionskasten(QStringLiteral("Addition der Übungszeit aktivieren"), "cbUZaktiv", this);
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
    mitschrift = new Mitschrift(b ? QStringLiteral("MitschriftKochB") : QStringLiteral("MitschriftKochA"), art_.variante,
                                this);

    // Layout.
    auto* oben = new QHBoxLayout;
    auto* lektionText = new QLabel(QStringLiteral("&Lektion auswählen"), this);
    lektionText->setBuddy(cbKoch);
    auto* gruppenText = new QLabel(QStringLiteral("Anzahl Gr&uppen:"), this);
    gruppenText->setBuddy(cbAG);
    oben->addWidget(lektionText);
    oben->addWidget(cbKoch);
    oben->addSpacing(24);
    oben->addWidget(gruppenText);
    oben->addWidget(cbAG);
    oben->addStretch(1);
    oben->addWidget(imgLCWO);

    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::StyledPanel);
    auto* rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->addWidget(kaesten);

    auto* optionen = new QVBoxLayout;
    auto* tonZeile = new QHBoxLayout;
    tonZeile->addStretch(1);
    tonZeile->addWidget(lblTon);
    tonZeile->addWidget(cbTon);
    optionen->addLayout(tonZeile);
    optionen->addWidget(lineTon);
    for (QCheckBox* c : {cbSichtbar, cbGVorlesen, cbEN, cbUZaktiv, mitschrift->cbMitschrift})
        optionen->addWidget(c, 0, Qt::AlignRight);
    optionen->addStretch(1);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(regler, 3);
    mitte->addSpacing(24);
    mitte->addLayout(optionen, 2);

    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {cbAusgabe, cmdSpeichern, cmbCLS, btRufzeichen, cbVorlesen}) knoepfe->addWidget(k);
    if (b) knoepfe->addWidget(btNurText);
    knoepfe->addStretch(1);
    knoepfe->addWidget(lblFileSize);

    auto* statistik =
        StatistikRaster(this, {lblDauerG, lblGZei, lblFehler, lblProz}, lblBpM, btStatistik, btStatistikClear);

    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben);
    if (b) {
        auto* ordnerZeile = new QHBoxLayout;
        ordnerZeile->addWidget(btOrdnerWaehlen);
        ordnerZeile->addWidget(lblDateipfad, 1);
        spalte->addLayout(ordnerZeile);
    }
    spalte->addWidget(rahmen);
    spalte->addLayout(mitte);
    spalte->addWidget(txtText, 1);
    spalte->addWidget(mitschrift);
    spalte->addLayout(knoepfe);
    spalte->addLayout(statistik);

    // Handlers.
    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] { cbKoch_Click(); });
    connect(cbAG, &QComboBox::currentTextChanged, this, [this] { cbAG_Change(); });
    kaesten->HandlerVerbinden(this);
    connect(regler, &Tonregler::validieren, this, [this] { TonAktualisieren(); });
    connect(txtText1, &QPlainTextEdit::textChanged, this, [this] { txtText1_Change(); });
    connect(cbTon, &QCheckBox::toggled, this, [this] { cbTon_Click(); });
    connect(cbSichtbar, &QCheckBox::toggled, this, [this] { cbSichtbar_Click(); });
    connect(cmbCLS, &QPushButton::clicked, this, [this] { cmbCLS_Click(); });
    connect(imgLCWO, &QToolButton::clicked, this, [this] { imgLCWO_Click(); });
    connect(cbAusgabe, &QPushButton::clicked, this, [this] { cbAusgabe_Click(); });
    connect(cmdSpeichern, &QPushButton::clicked, this, [this] { cmdSpeichern_Click(); });
    connect(btRufzeichen, &QPushButton::clicked, this, [this] { btRufzeichen_Click(); });
    connect(cbVorlesen, &QPushButton::clicked, this, [this] { cbVorlesen_Click(); });
    connect(btStatistik, &QPushButton::clicked, this, [this] { btStatistik_Click(); });
    connect(btStatistikClear, &QPushButton::clicked, this, [this] { btStatistikClear_Click(); });
    if (b) {
        connect(btOrdnerWaehlen, &QPushButton::clicked, this, [this] { btOrdnerWaehlen_Click(); });
        connect(btNurText, &QPushButton::clicked, this, [this] { btNurText_Click(); });
    }

    std::vector<QWidget*> reihe = {cbKoch, cbAG};
    if (b) reihe.push_back(btOrdnerWaehlen);
    reihe.insert(reihe.end(), {regler->hsbSpeed, regler->hsbFreq, regler->hsbSPps, regler->hsbBAbstand,
                               regler->hsbSpell, cbTon, cbSichtbar, cbGVorlesen, cbEN, cbUZaktiv,
                               mitschrift->cbMitschrift, txtText, mitschrift->txtMitschrift, mitschrift->btPruefen,
                               cbAusgabe, cmdSpeichern, cmbCLS, btRufzeichen, cbVorlesen});
    if (b) reihe.push_back(btNurText);
    reihe.insert(reihe.end(), {btStatistik, btStatistikClear, imgLCWO});
    for (std::size_t i = 1; i < reihe.size(); ++i) setTabOrder(reihe[i - 1], reihe[i]);

    EinstellungenAufbauen();
    Form_Load();
}

frmAltKoch::~frmAltKoch() = default;

QString frmAltKoch::Standardordner() const { return ImProgrammordner(QLatin1String(art_.ordner)) + QLatin1Char('/'); }

void frmAltKoch::EinstellungenAufbauen() {
    auto& e = einstellungen_;
    auto regler5 = [&] {
        e.Leiste(regler->hsbFreq)
            .Leiste(regler->hsbSpeed)
            .Leiste(regler->hsbSPps)
            .Leiste(regler->hsbSpell)
            .Leiste(regler->hsbBAbstand)
            .Auswahl(cbAG)
            .Kasten(cbSichtbar)
            .Kasten(cbGVorlesen)
            .Eigenes(
                [this](PositionsLeser& l) {
                    QString t;
                    if (!l.Text(t)) return false;
                    gespeicherteLektion_ = t;
                    return AuswahlSetzen(cbKoch, t);
                },
                [this](PositionsSchreiber& s) { s.Text(cbKoch->currentText()); })
            .Beschriftung(lblDauerG, QStringLiteral("00:00:00"))
            .Kasten(cbUZaktiv)
            .Beschriftung(lblGZei, QStringLiteral("0"));
    };
    auto alle = [&] { e.Kasten(kaesten->cbAB).Kasten(kaesten->cbAZ).Kasten(kaesten->cbAS); };
    auto einzeln = [&] { e.Kaesten(kaesten->cbB).Kaesten(kaesten->cbZ).Kaesten(kaesten->cbS); };
    if (!art_.ordnerWaehlbar) {
        regler5();
        alle();
        einzeln();
        return;
    }
    einzeln();
    e.Eigenes(
        [this](PositionsLeser& l) {
            QString t;
            if (!l.Text(t)) return false;
            Lektionsordner = t;
            return true;
        },
        [this](PositionsSchreiber& s) { s.Text(Lektionsordner); });
    regler5();
    alle();
}

void frmAltKoch::Form_Load() {
    Sperre laden(laden_);
    // Trainer B ignores the "all" boxes while its settings are read.
    std::optional<Sperre> wechsel;
    if (art_.ladenSperrt) wechsel.emplace(lektionswechsel_);
    EreignisseVerarbeiten();
    generator_.WavBild.assign(1, 0);
    {
        // The design value of the speed, then rate 8000 as the window starts.
        const QSignalBlocker still(regler->hsbSpeed);
        regler->hsbSpeed->setValue(100);
    }
    regler->Rueckfall();
    Lektionsordner = Standardordner();
    Lektionsbetrieb = true;
    if (!art_.ordnerWaehlbar) LektionslisteFuellen(Lektionsordner);
    gespeicherteLektion_.clear();
    einstellungen_.Lesen(ImProgrammordner(QLatin1String(art_.einstellungen)));
    AusgabeAmStueck = false;
    if (!art_.ordnerWaehlbar) {
        // Boxes read after the lesson line have switched to
        // "benutzerdefiniert"; the stored lesson is chosen anew, and as a
        // lesson change it unticks them and shows its text.
        LektionslisteFuellen(Lektionsordner);
        if (!gespeicherteLektion_.isEmpty()) AuswahlSetzen(cbKoch, gespeicherteLektion_);
    }
    if (art_.ordnerWaehlbar) {
        // A folder chosen earlier is not restored; the delivered one is
        // listed even without a settings file.
        const QString name = cbKoch->currentText();
        Lektionsordner = Standardordner();
        lblDateipfad->setText(QDir::toNativeSeparators(Lektionsordner));
        LektionslisteFuellen(Lektionsordner);
        {
            const QSignalBlocker still(cbKoch);
            AuswahlSetzen(cbKoch, name.isEmpty() ? kBenutzerdefiniert : name);
        }
        if (cbKoch->currentText() != kBenutzerdefiniert) {
            if (const auto t = LektionstextFuer(Lektionsordner, cbKoch->currentText())) {
                txtText->setPlainText(*t);
                TextSichtbar(true);
            }
        }
    }
    Lektionsbetrieb = cbKoch->currentText() != kBenutzerdefiniert;
    Sichtbarkeiten();
    AusgabeKnopfRuhe();
}

void frmAltKoch::Form_Unload() {
    if (entladen_) return;
    entladen_ = true;
    mitschrift->Verwerfen();
    Laeuft() = false;
    AusgabeKnopfRuhe();
    if (liestVor_) cbVorlesenBeenden->setChecked(true);
    einstellungen_.Schreiben(ImProgrammordner(QLatin1String(art_.einstellungen)));
    BegleitfensterSchliessen();
}

void frmAltKoch::closeEvent(QCloseEvent* e) {
    Form_Unload();
    // A run or a read-aloud is still on the stack: it ends at its next
    // step, and the window goes once it has returned.
    if (wache_.Aufschieben(e)) return;
    e->accept();
}

void frmAltKoch::LektionslisteFuellen(const QString& ordner) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const QSignalBlocker still(cbKoch);
        cbKoch->clear();
        cbKoch->addItem(kBenutzerdefiniert);
        cbKoch->addItems(LektionsNamen(ordner));
        cbKoch->setCurrentIndex(0);
    }
    QApplication::restoreOverrideCursor();
}

void frmAltKoch::Sichtbarkeiten() {
    const bool lektion = cbKoch->currentText() != kBenutzerdefiniert;
    cbTon->setVisible(lektion);
    lblTon->setVisible(lektion);
    lineTon->setVisible(lektion);
    if (btNurText) btNurText->setVisible(!lektion);
}

bool frmAltKoch::NurTextAusgabe() const { return cbTon->isChecked() && Lektionsbetrieb; }

void frmAltKoch::AusgabeKnopfRuhe() {
    cbAusgabe->setText(NurTextAusgabe() ? kAusgabeText : kAusgabeTon);
    KnopfLaeuft(cbAusgabe, false);
}

void frmAltKoch::TextSichtbar(bool sichtbar) {
    if (sichtbar) {
        txtText->setPalette(textPalette_);
        return;
    }
    // Text in the box's own background colour: hidden in light and dark themes.
    QPalette p = textPalette_;
    p.setColor(QPalette::Text, p.color(QPalette::Base));
    txtText->setPalette(p);
}

void frmAltKoch::AllesAbwaehlen() {
    Sperre still(lektionswechsel_);
    kaesten->AlleAbwaehlen();
}

void frmAltKoch::cbKoch_Click() {
    if (art_.ladenSperrt && laden_) return;
    Sperre wechsel(lektionswechsel_);
    RufzeichenVorlage = false;
    txtText->clear();
    Lektionstext.clear();
    Lektionsbetrieb = true;
    AllesAbwaehlen();
    const QString name = cbKoch->currentText();
    if (name == kBenutzerdefiniert) Lektionsbetrieb = false;
    Sichtbarkeiten();
    if (!Laeuft()) AusgabeKnopfRuhe();
    if (Lektionsbetrieb) LektionstextLaden();
}

void frmAltKoch::LektionstextLaden() {
    Lektionstext.clear();
    // An unreadable lesson file leaves the text empty, without a message.
    const auto text = LektionstextFuer(Lektionsordner, cbKoch->currentText());
    if (!text) return;
    Lektionstext = *text;
    txtText->setPlainText(Lektionstext);
    TextSichtbar(true);
}

void frmAltKoch::KastenGeklickt(Kastengruppe g, int index) {
    if (art_.ladenSperrt && laden_) return;
    QCheckBox* box = kaesten->Kasten(g, index);
    if (!box->isChecked() || lektionswechsel_) return;
    AuswahlSetzen(cbKoch, kBenutzerdefiniert);  // from a lesson: unticks everything
    box->setChecked(true);
}

void frmAltKoch::cbB_Click(int index) { KastenGeklickt(Kastengruppe::Buchstaben, index); }
void frmAltKoch::cbZ_Click(int index) { KastenGeklickt(Kastengruppe::Ziffern, index); }
void frmAltKoch::cbS_Click(int index) { KastenGeklickt(Kastengruppe::Satzzeichen, index); }

void frmAltKoch::AlleGeklickt(Kastengruppe g) {
    if ((art_.ladenSperrt && laden_) || lektionswechsel_) return;
    QCheckBox* alle = kaesten->Alle(g);
    const bool an = alle->isChecked();
    AuswahlSetzen(cbKoch, kBenutzerdefiniert);
    txtText->clear();
    // A lesson change on the way has unticked the box itself; the click
    // still means "all of them".
    {
        Sperre still(lektionswechsel_);
        alle->setChecked(an);
    }
    kaesten->GruppeSetzen(g, an);
}

void frmAltKoch::cbAB_Click() { AlleGeklickt(Kastengruppe::Buchstaben); }
void frmAltKoch::cbAZ_Click() { AlleGeklickt(Kastengruppe::Ziffern); }
void frmAltKoch::cbAS_Click() { AlleGeklickt(Kastengruppe::Satzzeichen); }

void frmAltKoch::cbAG_Change() {
    if (art_.gruppenzahlHeisstBenutzerdefiniert || !Lektionsbetrieb) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
}

void frmAltKoch::cbTon_Click() {
    if (!Laeuft()) AusgabeKnopfRuhe();
    cbSichtbar->setChecked(cbTon->isChecked());
}

void frmAltKoch::cbSichtbar_Click() {
    if (art_.sichtbarSofort) TextSichtbar(cbSichtbar->isChecked());
}

void frmAltKoch::txtText1_Change() { marken_.text = true; }

void frmAltKoch::cmbCLS_Click() {
    txtText->clear();
    Gruppentext.clear();
    Zeichenvorrat.clear();
    lblFileSize->clear();
    RufzeichenVorlage = false;
}

void frmAltKoch::imgLCWO_Click() { WebseiteOeffnen(Kursadresse()); }

void frmAltKoch::TonAktualisieren() {
    std::u32string text = txtText1->toPlainText().toStdU32String();
    generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), text);
}

int frmAltKoch::ZeichenZaehlen(const QString& text) const { return tastolin::ZeichenZaehlen(art_, text); }

QString frmAltKoch::OhneRahmen(const QString& text) const { return tastolin::OhneRahmen(art_, text); }

bool frmAltKoch::TextVorbereiten() {
    const Lektionsart art = LektionsartVon(cbKoch->currentText());
    if (RufzeichenVorlage) {
        if (art_.lektionWieAngezeigt || art != Lektionsart::QSO)
            txtText->setPlainText(Rahmen(art_, txtText->toPlainText()));
        RufzeichenVorlage = false;
        TextSichtbar(cbSichtbar->isChecked());
        return true;
    }
    if (art_.leertTextfenster) cmbCLS_Click();
    // Trainer B practises a lesson as the window shows it, edits included.
    const bool wieAngezeigt = art_.lektionWieAngezeigt && art != Lektionsart::Benutzerdefiniert;
    const Lauftext l = AltUebung(art_, art, wieAngezeigt ? txtText->toPlainText() : Lektionstext,
                                 kaesten->Vorrat(art_.null), [this] { return GruppenLesen(cbAG->currentText()); });
    if (wieAngezeigt) Lektionstext = l.text;
    Zeichenvorrat = l.zeichenvorrat;
    Uebungstext = l.uebungstext;
    Gruppentext = l.gruppentext;
    if (!l.gueltig) return false;
    TextSichtbar(cbSichtbar->isChecked());
    if (!wieAngezeigt) txtText->setPlainText(l.text);
    return true;
}

void frmAltKoch::LaufOffenBeenden() {
    // A run that ended before its output (text only, empty pool) keeps its
    // stop caption; a new exercise closes it first.
    if (!laufAktiv_ && Laeuft()) {
        Laeuft() = false;
        AusgabeKnopfRuhe();
    }
}

void frmAltKoch::cbAusgabe_Click() {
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
    Schliesswache::Aktiv aktiv(wache_);
    laufAktiv_ = true;
    struct Ende {
        bool& b;
        ~Ende() { b = false; }
    } ende{laufAktiv_};
    try {
        cbAusgabe->setText(kAusgabeLaeuft);
        KnopfLaeuft(cbAusgabe, true);
        repaint();
        Laeuft() = true;
        lblBpM->clear();

        const bool vorbereitet = TextVorbereiten();
        if (NurText) {
            NurText = false;
            return;
        }
        if (!vorbereitet) {
            // An empty pool of "benutzerdefiniert" ends silently; a lesson
            // without characters says why.
            if (cbKoch->currentText() != kBenutzerdefiniert) LaufOhneZeichenBeenden();
            return;
        }
        repaint();

        Stoppuhr uhr;
        uhr.Start();
        const QString text = txtText->toPlainText();
        const bool amStueck = AusgabeAmStueck;  // saving: no typed copy
        if (NurTextAusgabe()) return;
        if (ZeichenZaehlen(text) <= 0) return LaufOhneZeichenBeenden();
        mitschrift->LaufBeginnt();
        Ausgabeziel ziel{generator_,
                         marken_,
                         [this] { return regler->hsbSpeed->value(); },
                         [this] { return regler->hsbFreq->value(); },
                         [this](const QString& t) { txtText1->setPlainText(t); },
                         [this] { return Laeuft(); }};
        Ausgabeende ausgabe;
        if (AusgabeAmStueck) {
            ausgabe = AmStueckAusgeben(ziel, text);
            if (ausgabe == Ausgabeende::Fertig) AusgabeAmStueck = false;
        } else {
            ausgabe = ZeichenweiseAusgeben(ziel, text);
        }
        if (ausgabe == Ausgabeende::Abgebrochen) return;

        const std::int64_t ms = uhr.Millisekunden();
        const double minuten = static_cast<double>(ms) / 60000.0;
        Zeichenzahl = ZeichenZaehlen(txtText->toPlainText());
        lblBpM->setText(EffektivesTempo(Zeichenzahl, ms));

        if (mitschrift->Aktiv() && !amStueck && !entladen_ && Zeichenzahl > 0) {
            // The learner finishes typing and checks; read-aloud and the
            // log follow the check.
            AusgabeKnopfRuhe();
            Laeuft() = false;
            mitschrift->Warten(OhneRahmen(text), [this, minuten, zeichen = Zeichenzahl, tempo = lblBpM->text(),
                                                  lektion = cbKoch->currentText()](const Abgleich& a) {
                MitschriftAuswerten(a, minuten, zeichen, tempo, lektion);
            });
            return;
        }
        if (cbGVorlesen->isChecked()) {
            cbVorlesen_Click();
        } else {
            AusgabeKnopfRuhe();
            Laeuft() = false;
        }
        if (!cbUZaktiv->isChecked() || entladen_ || Zeichenzahl <= 0) return;
        StatistikEintragen(this, art_.statistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, Zeichenzahl,
                           lblBpM->text(), cbKoch->currentText());
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

void frmAltKoch::MitschriftAuswerten(const Abgleich& a, double minuten, int zeichen, const QString& tempo,
                                     const QString& lektion) {
    Schliesswache::Aktiv aktiv(wache_);
    Zeichenstatistik lauf;
    lauf.AbgleichZaehlen(a);
    ZeichenstatistikErgaenzen(this, ZeichendateiZu(art_.statistik().datei), lauf);
    try {
        lblFehler->setText(QString::number(a.Fehler()));
        lblProz->setText(ErfuelltText(a.Fehler(), zeichen));
        if (cbGVorlesen->isChecked()) cbVorlesen_Click();
        if (!cbUZaktiv->isChecked() || entladen_) return;
        StatistikEintragen(this, art_.statistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, zeichen, tempo,
                           lektion, a.Fehler());
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

void frmAltKoch::LaufOhneZeichenBeenden() {
    // Nothing to practise: no tone, no time, no statistics line.
    Laeuft() = false;
    AusgabeKnopfRuhe();
    Dialoge().Meldung(this, KeineZeichen(), Programmtitel(), Knoepfe::Ok, Symbol::Information);
}

QString frmAltKoch::KeineZeichen() const {
    QString text = QStringLiteral("Der Übungstext enthält keine Zeichen. Es wird nichts ausgegeben, "
                                  "und Übungszeit und Statistik bleiben unverändert.");
    const QString lektion = cbKoch->currentText();
    if (art_.ordnerWaehlbar && lektion != kBenutzerdefiniert && !LektionstextFuer(Lektionsordner, lektion))
        text += QStringLiteral(" Die Lektion „%1“ liegt nicht im Lektionsordner %2; bitte wählen Sie ihren Ordner "
                               "mit „Übungsordner wählen“.")
                    .arg(lektion, QDir::toNativeSeparators(Lektionsordner));
    return text;
}

QString frmAltKoch::SpeicherName() const {
    const QString lektion = cbKoch->currentText();
    if (lektion != kBenutzerdefiniert) return QStringLiteral("Koch_") + lektion.left(3);
    QString name;
    for (QChar c : txtText->toPlainText().trimmed().left(9))
        if (c.unicode() >= 66 && c.unicode() <= 90) name += c;
    return name;
}

void frmAltKoch::cmdSpeichern_Click() {
    if (laufAktiv_) return;
    LaufOffenBeenden();
    Schliesswache::Aktiv aktiv(wache_);
    cbSichtbar->setChecked(true);
    cbGVorlesen->setChecked(false);
    AusgabeAmStueck = true;
    cbAusgabe_Click();
    const auto fertig = [this] {
        // One-piece output belongs to this save only.
        AusgabeAmStueck = false;
        if (entladen_) return;
        txtText->selectAll();
        txtText->setFocus();
    };
    const QString text = txtText->toPlainText();
    if (text.isEmpty() || entladen_) return fertig();
    // The file holds the image of the text shown, also when the run ended
    // before its output.
    if (txtText1->toPlainText() != text) txtText1->setPlainText(text);
    if (marken_.IrgendeineGesetzt()) TonAktualisieren();
    if (!generator_.Bereit()) return fertig();

    const QString basis = SpeicherName();
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save");
    o.filter = QString::fromLatin1(kTonDateifilter);
    o.standardErweiterung = QStringLiteral(".wav");
    o.dateiname = basis + QStringLiteral(".wav");
    o.ordner = Programmordner();
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return fertig();
    if (!UebungSpeichern(this, *pfad, generator_.WavBild, cbKoch->currentText())) return fertig();
    // The text goes beside the sound, into the folder chosen in the dialog.
    const QString txt = QFileInfo(*pfad).absolutePath() + QLatin1Char('/') + basis + QStringLiteral(".txt");
    if (!TextdateiSchreiben(txt, {text})) SchreibfehlerMelden(this, txt);
    fertig();
}

void frmAltKoch::btRufzeichen_Click() {
    RufzeichenVorlage = true;
    AllesAbwaehlen();
    txtText->clear();
    int anzahl = 0;
    try {
        anzahl = GanzzahlLesen(cbAG->currentText());
    } catch (const Laufzeitfehler&) {
        // No words were made: the next run must not frame an empty text.
        RufzeichenVorlage = false;
        return;
    }
    const QString text = RufzeichenText(anzahl);
    TextSichtbar(true);
    Lektionstext = text;
    txtText->setPlainText(text);

    DateiDialogOptionen o;
    o.titel = QStringLiteral("Rufzeichen speichern");
    o.ordner = ImProgrammordner(QStringLiteral("Morsetexte"));
    QDir().mkpath(o.ordner);
    o.standardErweiterung = QStringLiteral(".txt");
    o.filter = QStringLiteral("Text (*.txt)|*.txt|alle Dateien (*.*)|*.*");
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (pfad && !pfad->isEmpty() && !TextdateiSchreiben(*pfad, {text})) SchreibfehlerMelden(this, *pfad);
}

void frmAltKoch::cbVorlesen_Click() {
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
    // Trainer A keeps a lesson's own text; everything else is read without
    // its frame.
    if (!art_.vorlesenLektionstext || !Lektionsbetrieb) Lektionstext = OhneRahmen(txtText->toPlainText());
    txtText->setPlainText(Lektionstext);

    Vorlesequelle q;
    q.text = [this] { return txtText->toPlainText(); };
    q.faktor = [this] { return regler->Vorlesefaktor(); };
    q.englisch = [this] { return cbEN->isChecked(); };
    q.beenden = [this] { return cbVorlesenBeenden->isChecked(); };
    if (Vorlesen(q) == Vorleseende::Fertig) {
        AusgabeKnopfRuhe();
        Laeuft() = false;
    }
    cbVorlesen->setText(kVorlesenRuhe);
    KnopfLaeuft(cbVorlesen, false);
    cbVorlesenBeenden->setChecked(false);
    liestVor_ = false;
}

void frmAltKoch::btStatistik_Click() {
    if (&art_ == &TrainerB()) StatistikZeigen<frmSKochB>(this, StatistikB());
    else StatistikZeigen<frmSKochA>(this, StatistikA());
}

void frmAltKoch::btStatistikClear_Click() { StatistikZuruecksetzen(this, art_.statistik(), lblDauerG, lblGZei); }

void frmAltKoch::btOrdnerWaehlen_Click() {
    if (!art_.ordnerWaehlbar) return;
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Beliebige Datei aus dem neuen Lektionsordner auswählen");
    o.ordner = Programmordner();
    o.pfadMussExistieren = true;
    const auto pfad = Dialoge().DateiOeffnen(this, o);
    // The label shows the returned name: empty when cancelled. Folder,
    // list and lesson stay as they are.
    lblDateipfad->setText(pfad ? QDir::toNativeSeparators(*pfad) : QString());
    if (!pfad || pfad->isEmpty()) return;
    const QFileInfo datei(*pfad);
    const QString dateiname = datei.fileName();
    const QString name = dateiname.size() > 4 ? dateiname.left(dateiname.size() - 4) : QString();
    Lektionsordner = datei.absolutePath() + QLatin1Char('/');
    lblDateipfad->setText(QDir::toNativeSeparators(Lektionsordner));
    LektionslisteFuellen(Lektionsordner);
    {
        const QSignalBlocker still(cbKoch);
        AuswahlSetzen(cbKoch, name.isEmpty() ? kBenutzerdefiniert : name);
    }
    cbKoch_Click();
}

void frmAltKoch::btNurText_Click() {
    if (!art_.nurTextKnopf || laufAktiv_) return;
    if (cbKoch->currentText() != kBenutzerdefiniert) {
        Dialoge().Meldung(this, QStringLiteral("Diese Option funktioniert nur, wenn benutzerdefiniert gewählt wurde."),
                          Programmtitel());
        return;
    }
    LaufOffenBeenden();
    NurText = true;
    cbAusgabe_Click();
    NurText = false;
}

}  // namespace tastolin
