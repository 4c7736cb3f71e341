#include "koch/frmKoch.h"

#include <QHBoxLayout>
#include <QLabel>

#include "oberflaeche/Bedienung.h"
#include "oberflaeche/Lernhilfen.h"
#include "oberflaeche/Plattform.h"
#include "uebung/Lektionen.h"
#include "trainer/Statistik.h"
#include "trainer/Uebungslauf.h"

namespace tastolin {

namespace {
const QString kErsteLektion = QStringLiteral("L01: KM");
}  // namespace

frmKoch::frmKoch(QWidget* eltern) : Trainerfenster(TrainerKoch(), eltern) {
    lblBpM->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    kursAngebot = new QWidget(this);
    kursAngebot->setObjectName(QStringLiteral("kursAngebot"));
    auto* angebot = new QHBoxLayout(kursAngebot);
    angebot->setContentsMargins(0, 0, 0, 0);
    auto* angebotText = new QLabel(QStringLiteral("Neu hier? Der Kurs beginnt mit Lektion L01 (K und M): Gruppen "
                                                  "hören, mittippen, mit der Eingabetaste prüfen."),
                                   kursAngebot);
    angebotText->setWordWrap(true);
    angebot->addWidget(angebotText, 1);
    btKurs = new QPushButton(QStringLiteral("Kurs mit L0&1 beginnen"), kursAngebot);
    btKurs->setObjectName(QStringLiteral("btKurs"));
    btKurs->setToolTip(QStringLiteral("Wählt L01, kreuzt „Mitschrift tippen“ und „Addition der Übungszeit "
                                      "aktivieren“ an"));
    angebot->addWidget(btKurs);
    kursAngebot->hide();
    connect(btKurs, &QPushButton::clicked, this, [this] { btKurs_Click(); });
    SchwacheZeichenAnbieten([this] { return Vorrat(); });
    Zusaetze z;
    z.zweiteZeile = new QHBoxLayout;
    z.zweiteZeile->addWidget(kursAngebot);
    z.zweiteZeileTab = {btKurs};
    Anordnen(z);
    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] {
        cbKoch_Click();
        HinweisAktualisieren();
    });
    EinstellungenAufbauen();
    Form_Load();
}

frmKoch::~frmKoch() = default;

void frmKoch::EinstellungenAufbauen() {
    KastenZeilen();
    ReglerZeilen();
    AlleZeilen()
        .Auswahl(cbKoch)
        .Beschriftung(lblDauerG, QStringLiteral("00:00:00"))
        .Kasten(cbUZaktiv)
        .Beschriftung(lblGZei);  // as shown: empty until a run counts
}

void frmKoch::Form_Load() {
    EreignisseVerarbeiten();
    Generator().WavBild.assign(1, 0);
    if (!EinstellungenBearbeiten().Lesen(ImProgrammordner(QLatin1String(Art().einstellungen)))) regler->Rueckfall();
    HinweisAktualisieren();
    // Nothing chosen yet and the course never begun: offer it. The
    // settings keep their first-start values until the offer is taken.
    kursAngebot->setVisible(!KochKursBegonnen() && cbKoch->currentText() == kBenutzerdefiniert &&
                            kaesten->Vorrat().isEmpty());
}

void frmKoch::btKurs_Click() {
    AuswahlSetzen(cbKoch, kErsteLektion);
    mitschrift->cbMitschrift->setChecked(true);
    cbUZaktiv->setChecked(true);
    KochKursBegonnenMerken();
    kursAngebot->hide();
    cbAusgabe->setFocus();
}

QString frmKoch::KeineZeichen() const {
    return QStringLiteral("Es ist keine Lektion gewählt und kein Zeichen angekreuzt, daher wird nichts ausgegeben. "
                          "Bitte wählen Sie eine Lektion (zum Beispiel „%1“) oder kreuzen Sie Zeichen an.")
        .arg(kErsteLektion);
}

void frmKoch::cbKoch_Click() {
    const Merker wird(lektionWirdGesetzt_);
    if (cbKoch->currentText() != kBenutzerdefiniert) {
        kaesten->AlleAbwaehlen();
        txtText->clear();
    }
}

void frmKoch::KastenGeklickt(Kastengruppe, int) {
    if (!lektionWirdGesetzt_) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
}

void frmKoch::AlleGeklickt(Kastengruppe g) { kaesten->GruppeSetzen(g, kaesten->Alle(g)->isChecked()); }

void frmKoch::txtText_Change() { Marken().text = true; }

bool frmKoch::TextVorbereiten() {
    cmbCLS_Click();
    const QString vorrat = Vorrat();
    Zeichenvorrat = vorrat;
    Uebungstext.clear();
    if (vorrat.isEmpty()) {
        // An empty pool ends at once and says why.
        LaufOhneZeichenBeenden();
        return false;
    }
    const Lauftext l = GruppenUebung(Art(), vorrat, GruppenLesen(cbAG->currentText()), Ziehung());
    Uebungstext = l.uebungstext;
    Gruppentext = l.gruppentext;
    TextSichtbar(cbSichtbar->isChecked());
    Ausgabetext = l.text;
    txtText->setPlainText(Ausgabetext);
    return true;
}

QString frmKoch::Vorrat() const {
    const QString lektion = cbKoch->currentText();
    return lektion == kBenutzerdefiniert ? kaesten->Vorrat() : LektionsVorrat(lektion);
}

QString frmKoch::Vorlesetext() { return OhneRahmen(Art(), Ausgabetext); }

void frmKoch::btStatistik_Click() { StatistikZeigen<frmSKoch>(this, KochStatistik()); }

}  // namespace tastolin
