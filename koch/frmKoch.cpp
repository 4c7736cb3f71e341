/*
 * Builds the Koch trainer window on top of the shared trainer window and adds two rows: an offer
 * to begin the course, and a course line with a run-length choice. Picking a lesson ticks that
 * lesson's character boxes. Ticking a box by hand switches the choice to kBenutzerdefiniert, and
 * lektionWirdGesetzt_ keeps the two from setting each other off. TextVorbereiten fills a run with
 * groups, sized either by the chosen minutes or by the group count. Before a lesson's first run of
 * a course, NeueZeichenVorstellen plays that lesson's new characters once. Lernhilfen.ini keeps
 * both the run length and whether a lesson's characters have been played.
 */
#include "koch/frmKoch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "oberflaeche/Bedienung.h"
#include "oberflaeche/Lernhilfen.h"
#include "oberflaeche/Plattform.h"
#include "uebung/Kurs.h"
#include "uebung/Lektionen.h"
#include "trainer/Statistik.h"
#include "trainer/Uebungslauf.h"

namespace tastolin {

namespace {
// Used by btKurs_Click to pick the lesson and by KeineZeichen as the example in its message, so it
// must match a cbKoch entry exactly.
const QString kErsteLektion = QStringLiteral("L01: KM");
const QString kNachGruppen = QStringLiteral("nach Gruppenzahl");
// AuswahlSetzen also uses these texts to find cbDauer entries, so they must stay identical to what
// the loop in the constructor adds.
QString MinutenText(int m) { return m == 1 ? QStringLiteral("1 Minute") : QStringLiteral("%1 Minuten").arg(m); }
// Lernhilfen.ini: the run length chosen (minutes, 0 for the group count).
const QString kLaufdauerSchluessel = QStringLiteral("KochLaufdauer");
// Lernhilfen.ini: the new characters of a lesson have been played.
QString VorgestelltSchluessel(int lektion) {
    // The lesson number is padded to two digits, so lesson 7 gives the key "VorgestelltL07".
    return QStringLiteral("VorgestelltL%1").arg(lektion, 2, 10, QLatin1Char('0'));
}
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
    kursZeile = new QWidget(this);
    kursZeile->setObjectName(QStringLiteral("kursZeile"));
    auto* kurs = new QHBoxLayout(kursZeile);
    kurs->setContentsMargins(0, 0, 0, 0);
    lblKurs = new QLabel(kursZeile);
    lblKurs->setObjectName(QStringLiteral("lblKurs"));
    kurs->addWidget(lblKurs, 1);
    auto* dauerText = new QLabel(QStringLiteral("Lauf&dauer:"), kursZeile);
    cbDauer = new QComboBox(kursZeile);
    cbDauer->setObjectName(QStringLiteral("cbDauer"));
    // The minute entries come first, in order, and the group-count entry comes last;
    // LaufMinutenGewaehlt turns an index back into minutes by this order.
    for (int m = kLaufMinutenMindestens; m <= kLaufMinutenHoechstens; ++m) cbDauer->addItem(MinutenText(m));
    cbDauer->addItem(kNachGruppen);
    cbDauer->setToolTip(QStringLiteral("Ein Lauf von mindestens %1 Minuten zählt für die nächste Lektion")
                            .arg(kLaufMinutenVorgabe));
    dauerText->setBuddy(cbDauer);
    kurs->addWidget(dauerText);
    kurs->addWidget(cbDauer);
    // The lambda calls Vorrat() whenever it is asked, so weak characters are offered from the pool
    // in force at that moment.
    SchwacheZeichenAnbieten([this] { return Vorrat(); });
    Zusaetze z;
    z.zweiteZeile = new QHBoxLayout;
    z.zweiteZeile->addWidget(kursAngebot);
    z.zweiteZeile->addWidget(kursZeile);
    z.zweiteZeileTab = {btKurs, cbDauer};
    Anordnen(z);
    // The boxes are ticked first, then the hint and the course line are refreshed, so both see the
    // new lesson.
    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] {
        cbKoch_Click();
        HinweisAktualisieren();
        KursZeigen();
    });
    // A group count chosen by hand is the run's length. The choice lasts
    // to the next start.
    const auto gruppenGewaehlt = [this] {
        // If the group entry is already chosen, nothing is written again.
        if (cbDauer->currentText() == kNachGruppen) return;
        AuswahlSetzen(cbDauer, kNachGruppen);
        LernhilfeZahlSchreiben(kLaufdauerSchluessel, 0);
    };
    // Typing a count and picking one from the list both switch the run to the group count.
    connect(cbAG->lineEdit(), &QLineEdit::textEdited, this, gruppenGewaehlt);
    connect(cbAG, &QComboBox::activated, this, gruppenGewaehlt);
    // The value stored is 0 when the group entry is picked, and Form_Load reads it back the same
    // way.
    connect(cbDauer, &QComboBox::activated, this,
            [this] { LernhilfeZahlSchreiben(kLaufdauerSchluessel, LaufMinutenGewaehlt()); });
    // The settings rows are registered before Form_Load reads the settings file into them.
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
    // If the settings cannot be read, the tone controls fall back to their own values.
    if (!EinstellungenBearbeiten().Lesen(ImProgrammordner(QLatin1String(Art().einstellungen)))) regler->Rueckfall();
    HinweisAktualisieren();
    // Nothing chosen yet and the course never begun: offer it. The
    // settings keep their first-start values until the offer is taken.
    const bool begonnen = KochKursBegonnen();
    // The offer appears only when the course was never begun, no lesson is chosen and no box is
    // ticked.
    kursAngebot->setVisible(!begonnen && cbKoch->currentText() == kBenutzerdefiniert &&
                            kaesten->Vorrat().isEmpty());
    // A course under way runs by minutes; elsewhere the group count rules
    // as it always did.
    const int minuten =
        begonnen ? LernhilfeZahlLesen(kLaufdauerSchluessel, kLaufMinutenVorgabe, 0, kLaufMinutenHoechstens) : 0;
    // A stored 0, allowed by the lower bound 0 above, or a course not yet begun (minuten = 0),
    // both select "nach Gruppenzahl".
    AuswahlSetzen(cbDauer, minuten >= kLaufMinutenMindestens ? MinutenText(minuten) : kNachGruppen);
    KursZeigen();
}

int frmKoch::LaufMinutenGewaehlt() const {
    const int i = cbDauer->currentIndex();
    // The index maps to minutes: if the range is 1 to 5, index 2 gives 3 minutes, while index 5,
    // the group-count entry, is outside the range and gives 0.
    return i >= 0 && i <= kLaufMinutenHoechstens - kLaufMinutenMindestens ? i + kLaufMinutenMindestens : 0;
}

void frmKoch::KursZeigen() {
    const QString zeile = KursZeile(cbKoch->currentText());
    lblKurs->setText(zeile);
    // KursZeile gives an empty text for choices that are not lessons, and then the whole course
    // line is hidden.
    kursZeile->setVisible(!zeile.isEmpty());
}

int frmKoch::LaufMinuten() const {
    // LektionsNummer gives 0 for a choice that is not a lesson, so ticked characters always run by
    // the group count whatever cbDauer shows.
    return LektionsNummer(cbKoch->currentText()) == 0 ? 0 : LaufMinutenGewaehlt();
}

bool frmKoch::NeueZeichenVorstellen(const QString& lektion) {
    const int n = LektionsNummer(lektion);
    // Returning true lets the run go on. The intro is skipped outside a lesson, for runs by group
    // count, and once the key is set.
    if (n == 0 || LaufMinuten() == 0 || LernhilfeLesen(VorgestelltSchluessel(n), false)) return true;
    const QString neu = NeueZeichen(n);
    for (QChar c : neu)
        if (!Vorspielen(QString(c), VorstellText(QString(c)))) return false;
    // The key is written only after every character has played, so an introduction that is broken
    // off is played again next time.
    LernhilfeSchreiben(VorgestelltSchluessel(n), true);
    return true;
}

void frmKoch::btKurs_Click() {
    AuswahlSetzen(cbKoch, kErsteLektion);
    mitschrift->cbMitschrift->setChecked(true);
    cbUZaktiv->setChecked(true);
    // Here the minimum is the lower bound, so the value read always names a minute entry, never
    // the group-count entry.
    AuswahlSetzen(cbDauer, MinutenText(
                               LernhilfeZahlLesen(kLaufdauerSchluessel, kLaufMinutenVorgabe, kLaufMinutenMindestens,
                                                  kLaufMinutenHoechstens)));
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
    // While the Merker holds lektionWirdGesetzt_, KastenGeklickt leaves the lesson alone, so the
    // boxes ticked below do not switch cbKoch to kBenutzerdefiniert.
    const Merker wird(lektionWirdGesetzt_);
    if (cbKoch->currentText() != kBenutzerdefiniert) {
        // All boxes are cleared first, so no character from the previous lesson stays ticked.
        kaesten->AlleAbwaehlen();
        // The row shows what the lesson practises.
        const QString vorrat = LektionsVorrat(cbKoch->currentText());
        for (auto g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen})
            for (int i = 0; i < Zeichenkaesten::Anzahl(g); ++i)
                if (vorrat.contains(KastenZeichen(g, i))) kaesten->Kasten(g, i)->setChecked(true);
        txtText->clear();
    }
}

void frmKoch::KastenGeklickt(Kastengruppe, int) {
    // A box ticked by hand turns a lesson into a custom choice.
    if (!lektionWirdGesetzt_) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
}

void frmKoch::AlleGeklickt(Kastengruppe g) { kaesten->GruppeSetzen(g, kaesten->Alle(g)->isChecked()); }

void frmKoch::txtText_Change() { Marken().text = true; }

// Clears the screen, then keeps the pool in Zeichenvorrat. A false result stops the run, either
// because the pool is empty or because the introduction failed.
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
    if (!NeueZeichenVorstellen(cbKoch->currentText())) return false;
    Lauftext l;
    // With minutes set, generation starts at 10 groups and is measured with Spieldauer, at most
    // four times. For 3 minutes the target is 180000 ms; if it is still short, GruppenFuerMinuten
    // gives a new count from the last count and its length. After the fourth try, the last text is
    // kept as it is.
    if (const int minuten = LaufMinuten(); minuten > 0) {
        // As many groups as fill the minutes at the speed set now; the
        // frame adds a little on top, so the run is not shorter.
        int gruppen = 10;
        for (int versuch = 0; versuch < 4; ++versuch) {
            l = GruppenUebung(Art(), vorrat, gruppen, Ziehung());
            const double ms = Spieldauer(l.text);
            // A length of 0 or less cannot be scaled, so the loop stops instead of repeating it.
            if (ms >= minuten * 60000.0 || ms <= 0) break;
            gruppen = GruppenFuerMinuten(minuten, gruppen, ms);
        }
    } else {
        l = GruppenUebung(Art(), vorrat, GruppenLesen(cbAG->currentText()), Ziehung());
    }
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

// Text read aloud leaves out the frame that Ausgabetext carries.
QString frmKoch::Vorlesetext() { return OhneRahmen(Art(), Ausgabetext); }

void frmKoch::btStatistik_Click() { StatistikZeigen<frmSKoch>(this, KochStatistik()); }

}  // namespace tastolin
