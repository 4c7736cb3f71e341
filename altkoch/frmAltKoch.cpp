/*
 * Implements the window of the alternative Koch trainers on top of Trainerfenster. The constructor
 * adds the controls that the Trainerart's flags ask for, wires their signals, registers the
 * settings rows and loads. Lessons come from a folder whose files fill cbKoch behind a first entry
 * kBenutzerdefiniert. Choosing a lesson loads its text into Lektionstext and the text window,
 * while kBenutzerdefiniert turns Lektionsbetrieb off and practises the ticked boxes. The flags
 * laden_ and lektionswechsel_, raised by a Merker for a scope, keep the lesson and box handlers
 * from undoing each other. A run reaches the text through TextVorbereiten and LauftextBauen.
 */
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

#include "trainer/AltStatistik.h"
#include "uebung/Rufzeichen.h"
#include "uebung/Uebungstext.h"
#include "oberflaeche/Bedienung.h"
#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Tonformate.h"
#include "uebung/Lektionen.h"
#include "trainer/Uebungslauf.h"
#include "trainer/Vorlesen.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenkaesten.h"

namespace tastolin {


QString Kursadresse() {
    const QString eigene = qEnvironmentVariable("TASTOLIN_KURSADRESSE");
    // An empty variable counts as unset, so the LCWO page is used.
    return eigene.isEmpty() ? QStringLiteral("https://lcwo.net/") : eigene;
}

frmKochA::frmKochA(QWidget* eltern) : frmAltKoch(TrainerA(), eltern) {}
frmKochB::frmKochB(QWidget* eltern) : frmAltKoch(TrainerB(), eltern) {}

frmAltKoch::frmAltKoch(const Trainerart& art, QWidget* eltern) : Trainerfenster(art, eltern) {
    // Each button is parented to the window, so Qt deletes it along with the window.
    auto knopf = [this](const QString& text, const char* name) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        return k;
    };
    btRufzeichen = knopf(QStringLiteral("Ru&fzeichen"), "btRufzeichen");
    btRufzeichen->setToolTip(QStringLiteral("Erzeugt eine Textdatei mit soviel Rufzeichen wie Gruppenanzahl gewählt"));
    Zusaetze z;
    // Without folder choice, btOrdnerWaehlen and lblDateipfad stay null; their uses check either
    // the pointer or the same flag.
    if (art.ordnerWaehlbar) {
        btOrdnerWaehlen = knopf(QStringLiteral("Übungs&ordner wählen"), "btOrdnerWaehlen");
        btOrdnerWaehlen->setToolTip(QStringLiteral("Lektionsordner auswählen"));
        lblDateipfad = new QLabel(QStringLiteral("Übungsordner: "), this);
        lblDateipfad->setObjectName(QStringLiteral("lblDateipfad"));
        lblDateipfad->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lblDateipfad->setFocusPolicy(Qt::StrongFocus);
        lblDateipfad->setMinimumWidth(200);
        // An ignored horizontal hint keeps a long path from widening the window, while the minimum
        // width of 200 still holds.
        lblDateipfad->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        z.zweiteZeile = new QHBoxLayout;
        z.zweiteZeile->addWidget(btOrdnerWaehlen);
        z.zweiteZeile->addWidget(lblDateipfad, 1);
        z.zweiteZeileTab = {btOrdnerWaehlen, lblDateipfad};
    }
    if (art.nurTextKnopf) {
        btNurText = knopf(QStringLiteral("&Nur Text ausgeben"), "btNurText");
        btNurText->setToolTip(QStringLiteral("Gibt nur einen neuen Text aus - keine Morsezeichen"));
        z.nachVorlesen = {btNurText};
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

    lblTon = new QLabel(QStringLiteral("Nur Ausgabe eines neuen Übungste&xtes (keine Tonausgabe):"), this);
    lblTon->setObjectName(QStringLiteral("lblTon"));
    cbTon = new QCheckBox(this);
    cbTon->setObjectName(QStringLiteral("cbTon"));
    lblTon->setBuddy(cbTon);
    lineTon = new QFrame(this);
    lineTon->setObjectName(QStringLiteral("lineTon"));
    lineTon->setFrameShape(QFrame::HLine);
    lineTon->setFrameShadow(QFrame::Sunken);

    z.obenRechts = {imgLCWO};
    z.ueberOptionen = {lblTon, cbTon};
    z.optionsLinie = lineTon;
    z.nachCls = {btRufzeichen};
    Anordnen(z);

    connect(cbKoch, &QComboBox::currentTextChanged, this, [this] { cbKoch_Click(); });
    connect(cbAG, &QComboBox::currentTextChanged, this, [this] { cbAG_Change(); });
    connect(cbTon, &QCheckBox::toggled, this, [this] { cbTon_Click(); });
    connect(cbSichtbar, &QCheckBox::toggled, this, [this] { cbSichtbar_Click(); });
    connect(imgLCWO, &QToolButton::clicked, this, [this] { imgLCWO_Click(); });
    connect(btRufzeichen, &QPushButton::clicked, this, [this] { btRufzeichen_Click(); });
    if (btOrdnerWaehlen)
        connect(btOrdnerWaehlen, &QPushButton::clicked, this, [this] { btOrdnerWaehlen_Click(); });
    if (btNurText) connect(btNurText, &QPushButton::clicked, this, [this] { btNurText_Click(); });

    // The rows must be registered before Form_Load reads the settings file through them.
    EinstellungenAufbauen();
    Form_Load();
}

frmAltKoch::~frmAltKoch() = default;

QString frmAltKoch::Standardordner() const { return ImProgrammordner(QLatin1String(Art().ordner)) + QLatin1Char('/'); }

void frmAltKoch::EinstellungenAufbauen() {
    auto regler = [this] {
        ReglerZeilen()
            .Eigenes(
                [this](PositionsLeser& l) {
                    QString t;
                    if (!l.Text(t)) return false;
                    // Remembered so that Form_Load can select this lesson again after later rows
                    // have changed cbKoch.
                    gespeicherteLektion_ = t;
                    return AuswahlSetzen(cbKoch, t);
                },
                [this](PositionsSchreiber& s) { s.Text(cbKoch->currentText()); })
            .Beschriftung(lblDauerG, QStringLiteral("00:00:00"))
            .Kasten(cbUZaktiv)
            .Beschriftung(lblGZei, QStringLiteral("0"));
    };
    // Without folder choice, the lesson row is read before the boxes. A ticked box read afterwards
    // can switch cbKoch to kBenutzerdefiniert, and Form_Load repairs this with
    // gespeicherteLektion_.
    if (!Art().ordnerWaehlbar) {
        regler();
        AlleZeilen();
        KastenZeilen();
        return;
    }
    // Trainer B's file starts with the boxes and holds its lesson folder.
    KastenZeilen().Eigenes(
        [this](PositionsLeser& l) {
            QString t;
            if (!l.Text(t)) return false;
            Lektionsordner = t;
            return true;
        },
        [this](PositionsSchreiber& s) { s.Text(Lektionsordner); });
    regler();
    AlleZeilen();
}

void frmAltKoch::Form_Load() {
    const Merker laden(laden_);
    // Trainer B ignores the "all" boxes while its settings are read.
    std::optional<Merker> wechsel;
    if (Art().ladenSperrt) wechsel.emplace(lektionswechsel_);
    EreignisseVerarbeiten();
    Generator().WavBild.assign(1, 0);
    {
        // The design value of the speed, then rate 8000 as the window starts.
        const QSignalBlocker still(regler->hsbSpeed);
        // Blocked so that the value change does not reach the speed handler during loading.
        regler->hsbSpeed->setValue(100);
    }
    regler->Rueckfall();
    Lektionsordner = Standardordner();
    Lektionsbetrieb = true;
    // The list is filled before the settings are read, so that the lesson row's AuswahlSetzen
    // finds its item.
    if (!Art().ordnerWaehlbar) LektionslisteFuellen(Lektionsordner);
    // Cleared, so that a settings file without a lesson row leaves nothing to reselect.
    gespeicherteLektion_.clear();
    EinstellungenBearbeiten().Lesen(ImProgrammordner(QLatin1String(Art().einstellungen)));
    AusgabeAmStueck = false;
    if (!Art().ordnerWaehlbar) {
        // Boxes read after the lesson line have switched to
        // "benutzerdefiniert"; the stored lesson is chosen anew, and as a
        // lesson change it unticks them and shows its text.
        LektionslisteFuellen(Lektionsordner);
        if (!gespeicherteLektion_.isEmpty()) AuswahlSetzen(cbKoch, gespeicherteLektion_);
    }
    if (Art().ordnerWaehlbar) {
        // A folder chosen earlier is not restored; the delivered one is
        // listed even without a settings file.
        const QString name = cbKoch->currentText();
        Lektionsordner = Standardordner();
        lblDateipfad->setText(QDir::toNativeSeparators(Lektionsordner));
        LektionslisteFuellen(Lektionsordner);
        {
            const QSignalBlocker still(cbKoch);
            // With signals blocked, selecting does not run cbKoch_Click, which would untick the
            // boxes just read and clear the text.
            AuswahlSetzen(cbKoch, name.isEmpty() ? kBenutzerdefiniert : name);
        }
        if (cbKoch->currentText() != kBenutzerdefiniert) {
            if (const auto t = LektionstextFuer(Lektionsordner, cbKoch->currentText())) {
                txtText->setPlainText(*t);
                TextSichtbar(true);
            }
        }
    }
    // Recomputed from the final selection, because the blocked selections above never ran
    // cbKoch_Click.
    Lektionsbetrieb = cbKoch->currentText() != kBenutzerdefiniert;
    Sichtbarkeiten();
    AusgabeKnopfRuhe();
}

void frmAltKoch::LektionslisteFuellen(const QString& ordner) {
    QStringList maengel;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Blocked so that clearing and refilling do not run cbKoch_Click. Index 0 is always
        // kBenutzerdefiniert and ends up selected.
        const QSignalBlocker still(cbKoch);
        cbKoch->clear();
        cbKoch->addItem(kBenutzerdefiniert);
        const Lektionsangebot l = LektionsordnerLesen(ordner);
        cbKoch->addItems(l.namen);
        cbKoch->setCurrentIndex(0);
        maengel = l.maengel;
    }
    // The defects are copied out first, so that the warning appears with the normal cursor.
    QApplication::restoreOverrideCursor();
    // What the folder holds but cannot be offered is named, not hidden;
    // once, though the window fills its list twice as it loads.
    const QString text = maengel.isEmpty() ? QString()
                                           : QStringLiteral("Im Lektionsordner %1 fehlen in der Liste:\n%2")
                                                 .arg(QDir::toNativeSeparators(ordner), maengel.join(QLatin1Char('\n')));
    // Trainer A's Form_Load fills the list twice, and the identical second message is suppressed.
    // An empty result resets the memory, so a defect that returns later is reported again.
    if (!text.isEmpty() && text != maengelGemeldet_)
        Dialoge().Meldung(this, text, Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    maengelGemeldet_ = text;
}

void frmAltKoch::Sichtbarkeiten() {
    const bool lektion = cbKoch->currentText() != kBenutzerdefiniert;
    // The text-only checkbox belongs to lessons, and btNurText only to the user-defined entry.
    cbTon->setVisible(lektion);
    lblTon->setVisible(lektion);
    lineTon->setVisible(lektion);
    if (btNurText) btNurText->setVisible(!lektion);
}

bool frmAltKoch::NurTextAusgabe() const { return cbTon->isChecked() && Lektionsbetrieb; }

void frmAltKoch::AllesAbwaehlen() {
    // While the flag is raised, AlleGeklickt ignores the "all" boxes being unticked.
    const Merker still(lektionswechsel_);
    kaesten->AlleAbwaehlen();
}

void frmAltKoch::cbKoch_Click() {
    // Where loading locks, selections made while the settings are read have no effect.
    if (Art().ladenSperrt && laden_) return;
    const Merker wechsel(lektionswechsel_);
    RufzeichenVorlage = false;
    txtText->clear();
    Lektionstext.clear();
    Lektionsbetrieb = true;
    AllesAbwaehlen();
    const QString name = cbKoch->currentText();
    // Lektionsbetrieb was set to true above, so only the user-defined entry turns it off.
    if (name == kBenutzerdefiniert) Lektionsbetrieb = false;
    Sichtbarkeiten();
    if (!Laeuft()) AusgabeKnopfRuhe();
    if (Lektionsbetrieb) LektionstextLaden();
}

void frmAltKoch::LektionstextLaden() {
    Lektionstext.clear();
    const auto text = LektionstextFuer(Lektionsordner, cbKoch->currentText());
    if (!text) {
        // The file went bad since the list was made: named with its reason.
        const QString pfad = LektionsDatei(Lektionsordner, cbKoch->currentText());
        const QString mangel = LektionsdateiMangel(pfad);
        // An empty reason, or one equal to what Lesefehler gives for a default Gelesen, is not
        // reported.
        if (!mangel.isEmpty() && mangel != Lesefehler(Gelesen{}))
            Dialoge().Meldung(this,
                              QStringLiteral("Die Lektionsdatei %1 %2.").arg(QDir::toNativeSeparators(pfad), mangel),
                              Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
        // Lektionstext stays cleared, and the window keeps the empty text that cbKoch_Click left.
        return;
    }
    Lektionstext = *text;
    txtText->setPlainText(Lektionstext);
    TextSichtbar(true);
}

void frmAltKoch::KastenGeklickt(Kastengruppe g, int index) {
    if (Art().ladenSperrt && laden_) return;
    QCheckBox* box = kaesten->Kasten(g, index);
    // Only ticking counts. Unticks, and every box change during a lesson change, are ignored.
    if (!box->isChecked() || lektionswechsel_) return;
    AuswahlSetzen(cbKoch, kBenutzerdefiniert);  // from a lesson: unticks everything
    // Coming from a lesson, only the clicked box is left ticked.
    box->setChecked(true);
}


void frmAltKoch::AlleGeklickt(Kastengruppe g) {
    if ((Art().ladenSperrt && laden_) || lektionswechsel_) return;
    QCheckBox* alle = kaesten->Alle(g);
    // Read before AuswahlSetzen, because a lesson change may untick this box.
    const bool an = alle->isChecked();
    AuswahlSetzen(cbKoch, kBenutzerdefiniert);
    txtText->clear();
    // A lesson change on the way has unticked the box itself; the click
    // still means "all of them".
    {
        const Merker still(lektionswechsel_);
        alle->setChecked(an);
    }
    kaesten->GruppeSetzen(g, an);
}


void frmAltKoch::cbAG_Change() {
    // Changing the group count leaves lesson mode when the kind's flag says so.
    if (Art().gruppenzahlHeisstBenutzerdefiniert || !Lektionsbetrieb) AuswahlSetzen(cbKoch, kBenutzerdefiniert);
}

void frmAltKoch::cbTon_Click() {
    if (!Laeuft()) AusgabeKnopfRuhe();
    // Text-only output also makes the text visible, so that the new text shows.
    cbSichtbar->setChecked(cbTon->isChecked());
}

void frmAltKoch::cbSichtbar_Click() {
    // Other kinds apply the box only at the next run, in LauftextBauen.
    if (Art().sichtbarSofort) TextSichtbar(cbSichtbar->isChecked());
}

void frmAltKoch::txtText1_Change() { Marken().text = true; }

void frmAltKoch::cmbCLS_Click() {
    Trainerfenster::cmbCLS_Click();
    // A cleared window must not be framed as a callsign text by the next run.
    RufzeichenVorlage = false;
}

void frmAltKoch::imgLCWO_Click() { WebseiteOeffnen(Kursadresse()); }

int frmAltKoch::ZeichenZaehlen(const QString& text) const { return tastolin::ZeichenZaehlen(Art(), text); }

QString frmAltKoch::OhneRahmen(const QString& text) const { return tastolin::OhneRahmen(Art(), text); }

bool frmAltKoch::LauftextBauen() {
    const Lektionsart art = LektionsartVon(cbKoch->currentText());
    if (RufzeichenVorlage) {
        // A callsign text from btRufzeichen is played as shown, and framed unless a QSO lesson is
        // selected in a kind without lektionWieAngezeigt. Clearing the flag makes this happen
        // once.
        if (Art().lektionWieAngezeigt || art != Lektionsart::QSO)
            txtText->setPlainText(Rahmen(Art(), txtText->toPlainText()));
        RufzeichenVorlage = false;
        TextSichtbar(cbSichtbar->isChecked());
        return true;
    }
    if (Art().leertTextfenster) cmbCLS_Click();
    // Trainer B practises a lesson as the window shows it, edits included.
    const bool wieAngezeigt = Art().lektionWieAngezeigt && art != Lektionsart::Benutzerdefiniert;
    // The group count is passed as a function, not as a number already read.
    const Lauftext l = AltUebung(Art(), art, wieAngezeigt ? txtText->toPlainText() : Lektionstext,
                                 kaesten->Vorrat(Art().null), [this] { return GruppenLesen(cbAG->currentText()); });
    // Keeping the built text lets reading aloud use what was really played.
    if (wieAngezeigt) Lektionstext = l.text;
    Zeichenvorrat = l.zeichenvorrat;
    Uebungstext = l.uebungstext;
    Gruppentext = l.gruppentext;
    // The fields are replaced even when the build fails, so nothing from an earlier run survives.
    if (!l.gueltig) return false;
    TextSichtbar(cbSichtbar->isChecked());
    if (!wieAngezeigt) txtText->setPlainText(l.text);
    return true;
}

bool frmAltKoch::TextVorbereiten() {
    const bool vorbereitet = LauftextBauen();
    // A text-only run stops here after building its text, and the flag is reset for the next run.
    if (NurText) {
        NurText = false;
        return false;
    }
    if (!vorbereitet) {
        // An empty pool of "benutzerdefiniert" ends silently; a lesson
        // without characters says why.
        if (cbKoch->currentText() != kBenutzerdefiniert) LaufOhneZeichenBeenden();
        return false;
    }
    return true;
}

QString frmAltKoch::KeineZeichen() const {
    QString text = Trainerfenster::KeineZeichen();
    const QString lektion = cbKoch->currentText();
    // The extra reason is added only for a lesson whose text cannot be read.
    if (lektion == kBenutzerdefiniert || LektionstextFuer(Lektionsordner, lektion)) return text;
    // A file that is there but cannot be read is named with its reason:
    // choosing another folder would not help.
    const QString pfad = LektionsDatei(Lektionsordner, lektion);
    const Gelesen g = DateiLesen(pfad, kHoechstensLektion);
    // A file missing from a folder that can be chosen suggests choosing another folder. Any other
    // failed read names the file and its reason.
    if (g.stand == Lesestand::Fehlt && Art().ordnerWaehlbar)
        text += QStringLiteral(" Die Lektion „%1“ liegt nicht im Lektionsordner %2; bitte wählen Sie ihren Ordner "
                               "mit „Übungsordner wählen“.")
                    .arg(lektion, QDir::toNativeSeparators(Lektionsordner));
    else if (!g.Gut())
        text += QStringLiteral(" Die Lektionsdatei %1 %2.")
                    .arg(QDir::toNativeSeparators(pfad), Lesefehler(g, kHoechstensLektion));
    return text;
}

void frmAltKoch::btRufzeichen_Click() {
    RufzeichenVorlage = true;
    AllesAbwaehlen();
    txtText->clear();
    int anzahl = 0;
    try {
        // A group count that does not parse throws, and the window stays empty.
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
    // The folder is created first, so that the dialog can open in it.
    QDir().mkpath(o.ordner);
    o.standardErweiterung = QStringLiteral(".txt");
    o.filter = QStringLiteral("Text (*.txt)|*.txt|alle Dateien (*.*)|*.*");
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    // A cancelled dialog saves nothing, and the callsign text stays in the window as the next
    // run's template.
    if (pfad && !pfad->isEmpty() && !TextdateiSchreiben(*pfad, {text})) SchreibfehlerMelden(this, *pfad);
}

QString frmAltKoch::Vorlesetext() {
    // Trainer A keeps a lesson's own text; everything else is read without
    // its frame.
    if (!Art().vorlesenLektionstext || !Lektionsbetrieb) Lektionstext = OhneRahmen(txtText->toPlainText());
    return Lektionstext;
}

void frmAltKoch::btStatistik_Click() {
    // Compared by address, so only the very object TrainerB() returns selects B's statistics.
    if (&Art() == &TrainerB()) StatistikZeigen<frmSKochB>(this, StatistikB());
    else StatistikZeigen<frmSKochA>(this, StatistikA());
}

void frmAltKoch::btOrdnerWaehlen_Click() {
    if (!Art().ordnerWaehlbar) return;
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
    // The last four characters are dropped: "L05.txt" becomes "L05". Names of four characters or
    // fewer fall back to kBenutzerdefiniert.
    const QString name = dateiname.size() > 4 ? dateiname.left(dateiname.size() - 4) : QString();
    // The trailing slash keeps Lektionsordner's rule.
    Lektionsordner = datei.absolutePath() + QLatin1Char('/');
    lblDateipfad->setText(QDir::toNativeSeparators(Lektionsordner));
    LektionslisteFuellen(Lektionsordner);
    {
        const QSignalBlocker still(cbKoch);
        AuswahlSetzen(cbKoch, name.isEmpty() ? kBenutzerdefiniert : name);
    }
    // Called by hand because the selection was blocked. It loads the lesson's text and unticks the
    // boxes.
    cbKoch_Click();
}

void frmAltKoch::btNurText_Click() {
    if (!Art().nurTextKnopf || LaufAktiv()) return;
    if (cbKoch->currentText() != kBenutzerdefiniert) {
        Dialoge().Meldung(this, QStringLiteral("Diese Option funktioniert nur, wenn benutzerdefiniert gewählt wurde."),
                          Programmtitel());
        return;
    }
    LaufOffenBeenden();
    // cbAusgabe_Click reaches TextVorbereiten, which builds the text and ends the run. The flag is
    // reset again in case that step was never reached.
    NurText = true;
    cbAusgabe_Click();
    NurText = false;
}

}  // namespace tastolin
