#include "koch/frmKoch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Bedienung.h"
#include "common/Dateien.h"
#include "common/Dialoge.h"
#include "common/Klang.h"
#include "common/Plattform.h"
#include "common/Tonformate.h"
#include "common/Programmzustand.h"
#include "koch/Lektionen.h"
#include "koch/Statistik.h"
#include "koch/Statistikauswertung.h"
#include "koch/Zeichenstatistik.h"
#include "koch/Uebungslauf.h"
#include "koch/Vorlesen.h"
#include "koch/Zeichenkaesten.h"

namespace tastolin {

namespace {
const QString kAusgabeRuhe = QStringLiteral("&Ausgabe als Ton");
const QString kAusgabeLaeuft = QStringLiteral("&Ausgabe stop");
const QString kVorlesenRuhe = QStringLiteral("&Gruppen vorlesen");
const QString kVorlesenLaeuft = QStringLiteral("&Vorlesen stoppen");

}  // namespace

frmKoch::frmKoch(QWidget* eltern) : QWidget(eltern) {
    setObjectName(QStringLiteral("frmKoch"));
    setWindowTitle(QStringLiteral("Tastolin nach Koch"));

    cbKoch = KochLektionsauswahl(this);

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
    TippfilterSetzen(txtText, Variante::Koch, false);
    textPalette_ = txtText->palette();

    auto knopf = [this](const QString& text, const char* name) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        return k;
    };
    cbAusgabe = knopf(kAusgabeRuhe, "cbAusgabe");
    cmdSpeichern = knopf(QStringLiteral("Ausgabe als &WMF"), "cmdSpeichern");
    cmbCLS = knopf(QStringLiteral("C&LS"), "cmbCLS");
    cmbCLS->setToolTip(QStringLiteral("Löscht den Inhalt des Textfensters"));
    cbVorlesen = knopf(kVorlesenRuhe, "cbVorlesen");
    btStatistik = knopf(QStringLiteral("Statistik an&zeigen"), "btStatistik");
    btStatistikClear = knopf(QStringLiteral("Zu&rücksetzen der Statistik"), "btStatistikClear");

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
    lblBpM->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFehler = Wertanzeige("lblFehler", this);
    lblProz = Wertanzeige("lblProz", this);
    lblFileSize = Wertanzeige("lblFileSize", this);
    lblBereit = new QLabel(this);
    lblBereit->setObjectName(QStringLiteral("lblBereit"));
    lblBereit->setToolTip(QStringLiteral("Die letzten drei Läufe dieser Lektion erreichten 90 % oder mehr"));
    QFont fett = lblBereit->font();
    fett.setBold(true);
    lblBereit->setFont(fett);
    mitschrift = new Mitschrift(QStringLiteral("MitschriftKoch"), Variante::Koch, this);

    // Layout.
    auto* oben = new QHBoxLayout;
    auto* lektionText = new QLabel(QStringLiteral("&Lektionen (nach Koch):"), this);
    lektionText->setBuddy(cbKoch);
    auto* gruppenText = new QLabel(QStringLiteral("Anzahl &Gruppen:"), this);
    gruppenText->setBuddy(cbAG);
    oben->addWidget(lektionText);
    oben->addWidget(cbKoch);
    oben->addWidget(lblBereit);
    oben->addSpacing(24);
    oben->addWidget(gruppenText);
    oben->addWidget(cbAG);
    oben->addStretch(1);

    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::StyledPanel);
    auto* rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->addWidget(kaesten);

    auto* optionen = new QVBoxLayout;
    for (QCheckBox* c : {cbSichtbar, cbGVorlesen, cbEN, cbUZaktiv, mitschrift->cbMitschrift})
        optionen->addWidget(c, 0, Qt::AlignRight);
    optionen->addStretch(1);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(regler, 3);
    mitte->addSpacing(24);
    mitte->addLayout(optionen, 2);

    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {cbAusgabe, cmdSpeichern, cmbCLS, cbVorlesen}) knoepfe->addWidget(k);
    knoepfe->addStretch(1);
    knoepfe->addWidget(lblFileSize);

    auto* statistik =
        StatistikRaster(this, {lblDauerG, lblGZei, lblFehler, lblProz}, lblBpM, btStatistik, btStatistikClear);

    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben);
    spalte->addWidget(rahmen);
    spalte->addLayout(mitte);
    spalte->addWidget(txtText, 1);
    spalte->addWidget(mitschrift);
    spalte->addLayout(knoepfe);
    spalte->addLayout(statistik);

    // Handlers.
    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] {
        cbKoch_Click();
        HinweisAktualisieren();
    });
    kaesten->HandlerVerbinden(this);
    connect(regler, &Tonregler::validieren, this, [this] { TonAktualisieren(); });
    connect(txtText, &QPlainTextEdit::textChanged, this, [this] { txtText_Change(); });
    connect(cmbCLS, &QPushButton::clicked, this, [this] { cmbCLS_Click(); });
    connect(cbAusgabe, &QPushButton::clicked, this, [this] { cbAusgabe_Click(); });
    connect(cmdSpeichern, &QPushButton::clicked, this, [this] { cmdSpeichern_Click(); });
    connect(cbVorlesen, &QPushButton::clicked, this, [this] { cbVorlesen_Click(); });
    connect(btStatistik, &QPushButton::clicked, this, [this] { btStatistik_Click(); });
    connect(btStatistikClear, &QPushButton::clicked, this, [this] { btStatistikClear_Click(); });

    QWidget* const reihe[] = {cbKoch, cbAG, regler->hsbSpeed, regler->hsbFreq, regler->hsbSPps,
                                    regler->hsbBAbstand, regler->hsbSpell, cbSichtbar, cbGVorlesen, cbEN,
                                    cbUZaktiv, mitschrift->cbMitschrift, txtText, mitschrift->txtMitschrift,
                                    mitschrift->btPruefen, cbAusgabe, cmdSpeichern, cmbCLS, cbVorlesen,
                                    btStatistik, btStatistikClear};
    for (std::size_t i = 1; i < std::size(reihe); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);

    EinstellungenAufbauen();
    Form_Load();
}

frmKoch::~frmKoch() = default;

void frmKoch::EinstellungenAufbauen() {
    einstellungen_.Kaesten(kaesten->cbB)
        .Kaesten(kaesten->cbZ)
        .Kaesten(kaesten->cbS)
        .Leiste(regler->hsbFreq)
        .Leiste(regler->hsbSpeed)
        .Leiste(regler->hsbSPps)
        .Leiste(regler->hsbSpell)
        .Leiste(regler->hsbBAbstand)
        .Auswahl(cbAG)
        .Kasten(cbSichtbar)
        .Kasten(cbGVorlesen)
        .Kasten(kaesten->cbAB)
        .Kasten(kaesten->cbAZ)
        .Kasten(kaesten->cbAS)
        .Auswahl(cbKoch)
        .Beschriftung(lblDauerG, QStringLiteral("00:00:00"))
        .Kasten(cbUZaktiv)
        .Beschriftung(lblGZei);  // as shown: empty until a run counts
}

void frmKoch::Form_Load() {
    EreignisseVerarbeiten();
    generator_.WavBild.assign(1, 0);
    if (!einstellungen_.Lesen(ImProgrammordner(QStringLiteral("Koch.ini")))) regler->Rueckfall();
    HinweisAktualisieren();
}

void frmKoch::HinweisAktualisieren() {
    const auto zeilen = TextdateiLesen(ImProgrammordner(KochStatistik().datei));
    lblBereit->setText(zeilen ? NaechsteLektionHinweis(StatistikLesen(*zeilen), cbKoch->currentText()) : QString());
}

void frmKoch::Form_Unload() {
    if (entladen_) return;
    entladen_ = true;
    mitschrift->Verwerfen();
    Zustand().AusgabeLaeuft = false;
    AusgabeKnopfRuhe();
    if (liestVor_) cbVorlesenBeenden->setChecked(true);
    einstellungen_.Schreiben(ImProgrammordner(QStringLiteral("Koch.ini")));
    BegleitfensterSchliessen();
}

void frmKoch::closeEvent(QCloseEvent* e) {
    Form_Unload();
    // A run or a read-aloud is still on the stack: it ends at its next
    // step, and the window goes once it has returned.
    if (wache_.Aufschieben(e)) return;
    e->accept();
}

void frmKoch::cbKoch_Click() {
    lektionWirdGesetzt_ = true;
    if (cbKoch->currentText() != kBenutzerdefiniert) {
        kaesten->AlleAbwaehlen();
        txtText->clear();
    }
    lektionWirdGesetzt_ = false;
}

void frmKoch::cbB_Click(int) {
    if (!lektionWirdGesetzt_) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
}
void frmKoch::cbZ_Click(int index) { cbB_Click(index); }
void frmKoch::cbS_Click(int index) { cbB_Click(index); }
void frmKoch::cbAB_Click() { kaesten->GruppeSetzen(Kastengruppe::Buchstaben, kaesten->cbAB->isChecked()); }
void frmKoch::cbAZ_Click() { kaesten->GruppeSetzen(Kastengruppe::Ziffern, kaesten->cbAZ->isChecked()); }
void frmKoch::cbAS_Click() { kaesten->GruppeSetzen(Kastengruppe::Satzzeichen, kaesten->cbAS->isChecked()); }

void frmKoch::txtText_Change() { marken_.text = true; }

void frmKoch::cmbCLS_Click() {
    txtText->clear();
    Zeichenvorrat.clear();
    Gruppentext.clear();
    lblFileSize->clear();
}

void frmKoch::TonAktualisieren() {
    std::u32string text = txtText->toPlainText().toStdU32String();
    generator_.TonAktualisieren(marken_, regler->hsbSpeed->value(), regler->hsbFreq->value(), text);
}

void frmKoch::AusgabeKnopfRuhe() {
    cbAusgabe->setText(kAusgabeRuhe);
    KnopfLaeuft(cbAusgabe, false);
}

void frmKoch::TextSichtbar(bool sichtbar) {
    if (sichtbar) {
        txtText->setPalette(textPalette_);
        return;
    }
    // Text in the box's own background colour: hidden in light and dark themes.
    QPalette p = textPalette_;
    p.setColor(QPalette::Text, p.color(QPalette::Base));
    txtText->setPalette(p);
}

void frmKoch::cbAusgabe_Click() {
    if (Zustand().AusgabeLaeuft) {  // a stop press
        Zustand().AusgabeLaeuft = false;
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
        Zustand().AusgabeLaeuft = true;
        lblBpM->clear();
        cmbCLS_Click();
        mitschrift->LaufBeginnt();

        Zeichenvorrat = cbKoch->currentText() == kBenutzerdefiniert ? kaesten->Vorrat()
                                                                    : LektionsVorrat(cbKoch->currentText());
        Uebungstext.clear();
        if (Zeichenvorrat.isEmpty()) {
            AusgabeKnopfRuhe();
            Zustand().AusgabeLaeuft = false;
            return;
        }
        const int gruppen = GanzzahlLesen(cbAG->currentText());
        if (gruppen * 5 > 32767) FehlerAusloesen(6);
        if (gruppen < 1) FehlerAusloesen(5);
        const int anzahl = gruppen * 5;
        Uebungstext = ZeichenZiehen(Zeichenvorrat, anzahl);
        Gruppentext = Gruppieren(Uebungstext);
        TextSichtbar(cbSichtbar->isChecked());
        Ausgabetext = Rahmen(Gruppentext);
        txtText->setPlainText(Ausgabetext);
        repaint();

        Stoppuhr uhr;
        uhr.Start();
        Ausgabeziel ziel{generator_,
                         marken_,
                         [this] { return regler->hsbSpeed->value(); },
                         [this] { return regler->hsbFreq->value(); },
                         [this](const QString& t) {
                             txtText->setPlainText(t);
                             txtText->repaint();
                         },
                         [] { return Zustand().AusgabeLaeuft; }};
        const Ausgabeende ausgabe =
            Gesamtausgabe ? AmStueckAusgeben(ziel, Ausgabetext) : ZeichenweiseAusgeben(ziel, Ausgabetext);
        if (ausgabe == Ausgabeende::Abgebrochen) return;

        const std::int64_t ms = uhr.Millisekunden();
        const double minuten = static_cast<double>(ms) / 60000.0;
        lblBpM->setText(EffektivesTempo(anzahl, ms));

        if (mitschrift->Aktiv() && !Gesamtausgabe && !entladen_) {
            // The learner finishes typing and checks; read-aloud and the
            // log follow the check.
            AusgabeKnopfRuhe();
            Zustand().AusgabeLaeuft = false;
            mitschrift->Warten(Gruppentext, [this, minuten, anzahl, tempo = lblBpM->text(),
                                             lektion = cbKoch->currentText()](const Abgleich& a) {
                MitschriftAuswerten(a, minuten, anzahl, tempo, lektion);
            });
            return;
        }
        if (cbGVorlesen->isChecked()) {
            cbVorlesen_Click();
        } else {
            AusgabeKnopfRuhe();
            Zustand().AusgabeLaeuft = false;
        }
        if (!cbUZaktiv->isChecked() || entladen_) return;
        StatistikEintragen(this, KochStatistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, anzahl,
                           lblBpM->text(), cbKoch->currentText());
        HinweisAktualisieren();
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

void frmKoch::MitschriftAuswerten(const Abgleich& a, double minuten, int anzahl, const QString& tempo,
                                  const QString& lektion) {
    Schliesswache::Aktiv aktiv(wache_);
    Zeichenstatistik lauf;
    lauf.AbgleichZaehlen(a);
    ZeichenstatistikErgaenzen(this, kZeichenKoch, lauf);
    try {
        lblFehler->setText(QString::number(a.Fehler()));
        lblProz->setText(ErfuelltText(a.Fehler(), anzahl));
        if (cbGVorlesen->isChecked()) cbVorlesen_Click();
        if (!cbUZaktiv->isChecked() || entladen_) return;
        StatistikEintragen(this, KochStatistik(), {lblDauerG, lblGZei, lblFehler, lblProz}, minuten, anzahl, tempo,
                           lektion, a.Fehler());
        HinweisAktualisieren();
    } catch (const Laufzeitfehler& f) {
        FehlerMelden(this, f);
    }
}

QString frmKoch::SpeicherName() const {
    const QString lektion = cbKoch->currentText();
    if (lektion != kBenutzerdefiniert) return QStringLiteral("Koch_") + lektion.left(3);
    QString name;
    for (QChar c : txtText->toPlainText().trimmed().left(9))
        if (c.unicode() >= 66 && c.unicode() <= 90) name += c;
    return name;
}

void frmKoch::cmdSpeichern_Click() {
    if (laufAktiv_ || Zustand().AusgabeLaeuft) return;
    Schliesswache::Aktiv aktiv(wache_);
    cbSichtbar->setChecked(true);
    cbGVorlesen->setChecked(false);
    Gesamtausgabe = true;
    cbAusgabe_Click();
    const auto fertig = [this] {
        Gesamtausgabe = false;
        if (entladen_) return;
        txtText->selectAll();
        txtText->setFocus();
    };
    if (txtText->toPlainText().isEmpty() || entladen_) return fertig();
    if (marken_.IrgendeineGesetzt()) TonAktualisieren();
    if (!generator_.Bereit()) return fertig();

    const QString basis = SpeicherName();
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Save");
    o.filter = QString::fromLatin1(kTonDateifilter);
    o.standardErweiterung = QStringLiteral(".wav");
    o.dateiname = basis + QStringLiteral(".wav");
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad) return fertig();
    if (!UebungSpeichern(this, *pfad, generator_.WavBild, cbKoch->currentText())) return fertig();
    // The text goes beside the sound, into the folder chosen in the dialog.
    const QString txt = QFileInfo(*pfad).absolutePath() + QLatin1Char('/') + basis + QStringLiteral(".txt");
    if (!TextdateiSchreiben(txt, {txtText->toPlainText()})) SchreibfehlerMelden(this, txt);
    fertig();
}

void frmKoch::cbVorlesen_Click() {
    if (liestVor_) {  // a stop press
        cbVorlesen->setText(kVorlesenRuhe);
        KnopfLaeuft(cbVorlesen, false);
        cbVorlesenBeenden->setChecked(true);
        AusgabeKnopfRuhe();
        Zustand().AusgabeLaeuft = false;
        return;
    }
    Schliesswache::Aktiv aktiv(wache_);
    liestVor_ = true;
    cbVorlesen->setText(kVorlesenLaeuft);
    KnopfLaeuft(cbVorlesen, true);
    txtText->setPlainText(OhneRahmen(Ausgabetext));

    Vorlesequelle q;
    q.text = [this] { return txtText->toPlainText(); };
    q.faktor = [this] { return regler->Vorlesefaktor(); };
    q.englisch = [this] { return cbEN->isChecked(); };
    q.beenden = [this] { return cbVorlesenBeenden->isChecked(); };
    if (Vorlesen(q) == Vorleseende::Fertig) {
        AusgabeKnopfRuhe();
        Zustand().AusgabeLaeuft = false;
    }
    cbVorlesen->setText(kVorlesenRuhe);
    KnopfLaeuft(cbVorlesen, false);
    cbVorlesenBeenden->setChecked(false);
    liestVor_ = false;
}

void frmKoch::btStatistik_Click() { StatistikZeigen<frmSKoch>(this, KochStatistik()); }

void frmKoch::btStatistikClear_Click() { StatistikZuruecksetzen(this, KochStatistik(), lblDauerG, lblGZei); }

}  // namespace tastolin
