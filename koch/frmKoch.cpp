#include "koch/frmKoch.h"

#include "common/Bedienung.h"
#include "common/Plattform.h"
#include "koch/Lektionen.h"
#include "koch/Statistik.h"
#include "koch/Uebungslauf.h"

namespace tastolin {

frmKoch::frmKoch(QWidget* eltern) : Trainerfenster(TrainerKoch(), eltern) {
    lblBpM->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Anordnen({});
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
    const QString lektion = cbKoch->currentText();
    const QString vorrat = lektion == kBenutzerdefiniert ? kaesten->Vorrat() : LektionsVorrat(lektion);
    Zeichenvorrat = vorrat;
    Uebungstext.clear();
    if (vorrat.isEmpty()) {
        // An empty pool ends at once, without a message.
        AusgabeKnopfRuhe();
        Laeuft() = false;
        return false;
    }
    const Lauftext l = GruppenUebung(Art(), vorrat, GruppenLesen(cbAG->currentText()));
    Uebungstext = l.uebungstext;
    Gruppentext = l.gruppentext;
    TextSichtbar(cbSichtbar->isChecked());
    Ausgabetext = l.text;
    txtText->setPlainText(Ausgabetext);
    return true;
}

QString frmKoch::Vorlesetext() { return OhneRahmen(Art(), Ausgabetext); }

void frmKoch::btStatistik_Click() { StatistikZeigen<frmSKoch>(this, KochStatistik()); }

}  // namespace tastolin
