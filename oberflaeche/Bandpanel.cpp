/*
 * Lets the learner switch on simulated band conditions (noise, fading, crashes, other stations,
 * chirp, clicks, hand keying), either from a preset or value by value, and keeps them in a
 * settings file. Setzen pushes a Bandbedingungen into the controls while setzt_ is set, so the
 * controls' change signals reach Geaendert and Vorgabe only when the learner acts. Those two
 * update which controls are enabled, fall back to "Eigene" where needed and emit geaendert.
 * Bedingungen and Zeilen read the controls back on top of basis_, the value last set, so fields
 * that no control shows survive. Laden records in geladen_ what was read, and Speichern writes
 * only when the lines differ from it and the file is not marked read-only.
 */
#include "oberflaeche/Bandpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Fensterflaeche.h"

namespace tastolin {

namespace {


QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <class W>
W* Benannt(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QSpinBox* Zahlfeld(QWidget* eltern, const char* name, int von, int bis, const QString& einheit) {
    auto* s = Benannt(new QSpinBox(eltern), name);
    s->setRange(von, bis);
    s->setSuffix(einheit);
    // With keyboard tracking off, valueChanged fires only when the entry is committed, not for
    // each digit typed, so Geaendert is not run for a half-typed value.
    s->setKeyboardTracking(false);
    return s;
}

}  // namespace

Bandpanel::Bandpanel(QWidget* eltern) : QGroupBox(QStringLiteral("Bandbedingungen"), eltern) {
    setObjectName(QStringLiteral("Bandbedingungen"));
    setToolTip(QStringLiteral("Rauschen, Schwund, Kracher, andere Stationen und unsaubere Sender zuschalten"));

    cbAn = Benannt(new QCheckBox(QStringLiteral("Ein"), this), "cbAn");
    // The switch repeats the group box's tooltip set just above.
    cbAn->setToolTip(toolTip());
    cmbVorgabe = Benannt(new QComboBox(this), "cmbVorgabe");
    // Index 0 is "Eigene"; the presets follow from index 1, and Vorgabe looks a preset up by its
    // item text.
    cmbVorgabe->addItem(QStringLiteral("Eigene"));
    for (const auto& n : BandVorgaben()) cmbVorgabe->addItem(Q(n));

    cbRauschen = Benannt(new QCheckBox(QStringLiteral("Rauschen"), this), "cbRauschen");
    spnSnr = Zahlfeld(this, "spnSnr", static_cast<int>(kMinSnrDb), static_cast<int>(kMaxSnrDb), QStringLiteral(" dB"));
    spnSnr->setToolTip(QStringLiteral("Rauschabstand: Ton zu Rauschen in 500 Hz um den Ton"));
    cmbFilter = Benannt(new QComboBox(this), "cmbFilter");
    cmbFilter->setToolTip(QStringLiteral("Bandbreite des Empfangsfilters um den Ton"));
    // Items follow kBandfilterHz in order, so the combo index is the array index that Bedingungen,
    // Zeilen and Setzen rely on.
    for (int hz : kBandfilterHz) cmbFilter->addItem(hz == 0 ? QStringLiteral("aus") : QStringLiteral("%1 Hz").arg(hz));

    cbQsb = Benannt(new QCheckBox(QStringLiteral("QSB"), this), "cbQsb");
    cbQsb->setToolTip(QStringLiteral("Schwund: die Signalstärke schwankt"));
    spnQsb = Benannt(new QDoubleSpinBox(this), "spnQsb");
    spnQsb->setRange(kQsbLangsamHz, kQsbSchnellHz);
    spnQsb->setDecimals(1);
    spnQsb->setSingleStep(0.1);
    spnQsb->setSuffix(QStringLiteral(" Hz"));
    spnQsb->setKeyboardTracking(false);
    spnQsb->setToolTip(QStringLiteral("Wie schnell der Schwund wechselt: 0,1 Hz langsam, 1 Hz schnell"));

    cbQrn = Benannt(new QCheckBox(QStringLiteral("QRN"), this), "cbQrn");
    cbQrn->setToolTip(QStringLiteral("Kracher atmosphärischer Störungen"));
    spnQrn = Zahlfeld(this, "spnQrn", 1, static_cast<int>(kMaxQrnProMinute), QStringLiteral(" /min"));
    qrmText_ = new QLabel(QStringLiteral("QRM:"), this);
    spnQrm = Zahlfeld(this, "spnQrm", 0, kMaxQrmStationen, QString());
    // At the minimum of 0 the field shows "aus" instead of the number.
    spnQrm->setSpecialValueText(QStringLiteral("aus"));
    spnQrm->setToolTip(QStringLiteral("Andere Stationen neben dem Ton (1 bis 3)"));
    qrmText_->setBuddy(spnQrm);

    cbChirp = Benannt(new QCheckBox(QStringLiteral("Chirp"), this), "cbChirp");
    cbChirp->setToolTip(QStringLiteral("Die Tonhöhe springt beim Tasten und läuft zurück"));
    spnChirp = Zahlfeld(this, "spnChirp", 1, static_cast<int>(kMaxChirpHz), QStringLiteral(" Hz"));
    cbKlicks = Benannt(new QCheckBox(QStringLiteral("Tastklicks"), this), "cbKlicks");
    cbKlicks->setToolTip(QStringLiteral("Harte Tastflanken"));
    cbHand = Benannt(new QCheckBox(QStringLiteral("Handtastung"), this), "cbHand");
    cbHand->setToolTip(QStringLiteral("Ungleichmäßige Längen von Zeichen und Pausen"));
    spnHand = Zahlfeld(this, "spnHand", 1, static_cast<int>(kMaxJitterProzent), QStringLiteral(" %"));

    vorgabeText_ = new QLabel(QStringLiteral("Vorgabe:"), this);
    vorgabeText_->setBuddy(cmbVorgabe);
    filterText_ = new QLabel(QStringLiteral("Filter:"), this);
    filterText_->setBuddy(cmbFilter);
    seedText_ = new QLabel(QStringLiteral("Startwert:"), this);
    // The seed starts at 1; Setzen clamps stored seeds into this range.
    spnSeed = Zahlfeld(this, "spnSeed", 1, std::numeric_limits<int>::max(), QString());
    spnSeed->setToolTip(QStringLiteral("Gleicher Startwert, gleiche Störungen (wie tastolin-cw --seed)"));
    seedText_->setBuddy(spnSeed);

    // The value fields stand beside their switch without a label of their
    // own: a screen reader says what each one sets.
    cbAn->setAccessibleName(QStringLiteral("Bandbedingungen ein"));
    spnSnr->setAccessibleName(QStringLiteral("Rauschabstand"));
    spnQsb->setAccessibleName(QStringLiteral("QSB-Geschwindigkeit"));
    spnQrn->setAccessibleName(QStringLiteral("QRN pro Minute"));
    spnChirp->setAccessibleName(QStringLiteral("Chirp-Hub"));
    spnChirp->setAccessibleDescription(QStringLiteral("Wie weit die Tonhöhe beim Tasten springt"));
    spnHand->setAccessibleName(QStringLiteral("Handtastung, Abweichung"));
    spnHand->setAccessibleDescription(QStringLiteral("Wie ungleichmäßig Zeichen und Pausen sind, in Prozent"));

    Anordnen(5);
    // Large text or a small screen: five pairs side by side would make the
    // window wider than the screen, so they take two rows.
    if (ZuBreitFuerDenBildschirm(this)) Anordnen(3);

    // Default conditions with the band off: fills basis_ and the controls and sets enablement
    // before any signal is connected.
    Setzen({}, false);

    // The switch and the seed pass false, so they leave the chosen preset standing; every other
    // control passes true.
    connect(cbAn, &QCheckBox::toggled, this, [this] { Geaendert(false); });
    connect(cmbVorgabe, &QComboBox::currentIndexChanged, this, [this](int i) { Vorgabe(i); });
    for (QCheckBox* c : {cbRauschen, cbQsb, cbQrn, cbChirp, cbKlicks, cbHand})
        connect(c, &QCheckBox::toggled, this, [this] { Geaendert(true); });
    for (QSpinBox* s : {spnSnr, spnQrn, spnQrm, spnChirp, spnHand})
        connect(s, &QSpinBox::valueChanged, this, [this] { Geaendert(true); });
    connect(spnQsb, &QDoubleSpinBox::valueChanged, this, [this] { Geaendert(true); });
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, [this] { Geaendert(true); });
    // Another seed is the same band with other draws: the preset stays.
    connect(spnSeed, &QSpinBox::valueChanged, this, [this] { Geaendert(false); });
}

void Bandpanel::Anordnen(int paareJeZeile) {
    // Deleting the old layout leaves the widgets alone, since their parent is the panel, so they
    // can be placed in the new grid; the first call deletes nothing.
    delete layout();
    auto* gitter = new QGridLayout(this);
    gitter->setContentsMargins(6, 4, 6, 4);
    // Each pair: a caption or switch with its value, and one below.
    const std::array<std::array<QWidget*, 4>, 5> paare = {{{vorgabeText_, cmbVorgabe, cbRauschen, spnSnr},
                                                          {filterText_, cmbFilter, cbQsb, spnQsb},
                                                          {qrmText_, spnQrm, cbQrn, spnQrn},
                                                          {cbChirp, spnChirp, cbHand, spnHand},
                                                          {cbKlicks, nullptr, seedText_, spnSeed}}};
    gitter->addWidget(cbAn, 0, 0);
    for (int i = 0; i < static_cast<int>(paare.size()); ++i) {
        // Each pair takes two grid rows and two columns, after the switch's column 0. With 5 per
        // row all pairs sit in rows 0–1, columns 1–10; with 3 per row pairs 3 and 4 move to rows
        // 2–3, columns 1 and 3.
        const int zeile = 2 * (i / paareJeZeile), spalte = 1 + 2 * (i % paareJeZeile);
        const auto& p = paare[i];
        gitter->addWidget(p[0], zeile, spalte);
        if (p[1]) gitter->addWidget(p[1], zeile, spalte + 1);
        gitter->addWidget(p[2], zeile + 1, spalte);
        gitter->addWidget(p[3], zeile + 1, spalte + 1);
    }
    // The column after the last pair takes the spare width, so the pairs stay packed to the left.
    gitter->setColumnStretch(1 + 2 * paareJeZeile, 1);
}

bool Bandpanel::An() const { return cbAn->isChecked(); }

Bandbedingungen Bandpanel::Bedingungen() const {
    // Starts from basis_ so fields without a control keep the value last set.
    Bandbedingungen b = basis_;
    b.seed = static_cast<std::uint64_t>(spnSeed->value());
    // Off: default conditions with only the seed carried over, whatever the controls hold.
    if (!An()) {
        Bandbedingungen aus;
        aus.seed = b.seed;
        return aus;
    }
    b.rauschen = cbRauschen->isChecked();
    b.snrDb = spnSnr->value();
    // A currentIndex of -1 on an empty combo would index before the array; it is read as entry 0.
    b.filterHz = kBandfilterHz[std::max(0, cmbFilter->currentIndex())];
    b.qsb = cbQsb->isChecked();
    b.qsbDopplerHz = spnQsb->value();
    b.qrn = cbQrn->isChecked();
    b.qrnProMinute = spnQrn->value();
    b.qrmStationen = spnQrm->value();
    b.chirp = cbChirp->isChecked();
    b.chirpHz = spnChirp->value();
    b.klicks = cbKlicks->isChecked();
    b.hand = cbHand->isChecked();
    b.handJitterProzent = spnHand->value();
    return b;
}

// Empty unless both the band and the noise are switched on.
std::optional<double> Bandpanel::Rauschabstand() const {
    if (!An() || !cbRauschen->isChecked()) return std::nullopt;
    return spnSnr->value();
}

void Bandpanel::Setzen(const Bandbedingungen& b, bool an) {
    // Every setChecked and setValue below may emit a signal; with setzt_ set, Geaendert and
    // Vorgabe return at once, and Freigeben runs only once at the end.
    setzt_ = true;
    basis_ = b;
    cbAn->setChecked(an);
    cbRauschen->setChecked(b.rauschen);
    spnSnr->setValue(static_cast<int>(std::lround(b.snrDb)));
    int filter = 0;
    // The last matching entry wins; a frequency not in the list leaves entry 0.
    for (int i = 0; i < static_cast<int>(std::size(kBandfilterHz)); ++i)
        if (kBandfilterHz[i] == b.filterHz) filter = i;
    cmbFilter->setCurrentIndex(filter);
    cbQsb->setChecked(b.qsb);
    spnQsb->setValue(b.qsbDopplerHz);
    cbQrn->setChecked(b.qrn);
    spnQrn->setValue(static_cast<int>(std::lround(b.qrnProMinute)));
    spnQrm->setValue(b.qrmStationen);
    cbChirp->setChecked(b.chirp);
    // The field shows the size of the chirp only; a sign in b.chirpHz is not shown.
    spnChirp->setValue(static_cast<int>(std::lround(std::abs(b.chirpHz))));
    cbKlicks->setChecked(b.klicks);
    cbHand->setChecked(b.hand);
    spnHand->setValue(static_cast<int>(std::lround(b.handJitterProzent)));
    // The 64-bit seed is clamped to the field's range: 0 becomes 1, and anything above the largest
    // int becomes that int.
    spnSeed->setValue(static_cast<int>(std::min<std::uint64_t>(std::max<std::uint64_t>(b.seed, 1),
                                                               std::numeric_limits<int>::max())));
    Freigeben();
    setzt_ = false;
}

void Bandpanel::Vorgabe(int index) {
    // "Eigene" (index 0) and any change made while Setzen runs are ignored.
    if (setzt_ || index <= 0) return;
    const auto b = BandVorgabe(cmbVorgabe->itemText(index).toStdString());
    if (!b) return;
    Bandbedingungen neu = *b;
    // A preset brings its band but not its draws: the current seed is kept.
    neu.seed = static_cast<std::uint64_t>(spnSeed->value());
    // Switches the band on; the combo stays on the chosen preset, since Setzen does not touch it.
    Setzen(neu, true);
    emit geaendert();
}

void Bandpanel::Geaendert(bool eigene) {
    if (setzt_) return;
    Freigeben();
    // Only a change to the band itself marks it as the learner's own; the switch and the seed pass
    // false.
    if (eigene && cmbVorgabe->currentIndex() != 0) {
        // A changed preset is the learner's own band; what no control shows stays.
        setzt_ = true;
        // Done under setzt_ so the combo's own signal does not run Vorgabe.
        cmbVorgabe->setCurrentIndex(0);
        setzt_ = false;
    }
    emit geaendert();
}

void Bandpanel::Freigeben() {
    // A preset can switch the band on: its list stays usable when the panel is off.
    for (QWidget* w : std::initializer_list<QWidget*>{cbRauschen, cmbFilter, cbQsb, cbQrn, spnQrm, cbChirp, cbKlicks,
                                                      cbHand, spnSeed})
        w->setEnabled(An());
    // Off: every value field is disabled, whatever state its switch is in.
    if (!An()) {
        for (QWidget* w : std::initializer_list<QWidget*>{spnSnr, spnQsb, spnQrn, spnChirp, spnHand}) w->setEnabled(false);
        return;
    }
    // On: a value field is usable only while its own switch is checked; spnQrm has no switch and
    // follows the panel.
    spnSnr->setEnabled(cbRauschen->isChecked());
    spnQsb->setEnabled(cbQsb->isChecked());
    spnQrn->setEnabled(cbQrn->isChecked());
    spnChirp->setEnabled(cbChirp->isChecked());
    spnHand->setEnabled(cbHand->isChecked());
}

// ------------------------------------------------------------ settings file

QStringList Bandpanel::Zeilen() const {
    // On, these are the conditions in use; off, they are what the controls hold, so a later run
    // finds them again.
    const Bandbedingungen b = An() ? Bedingungen() : [this] {
        // Off: the controls' values are kept for the next time.
        Bandbedingungen k = basis_;
        k.rauschen = cbRauschen->isChecked();
        k.snrDb = spnSnr->value();
        k.filterHz = kBandfilterHz[std::max(0, cmbFilter->currentIndex())];
        k.qsb = cbQsb->isChecked();
        k.qsbDopplerHz = spnQsb->value();
        k.qrn = cbQrn->isChecked();
        k.qrnProMinute = spnQrn->value();
        k.qrmStationen = spnQrm->value();
        k.chirp = cbChirp->isChecked();
        k.chirpHz = spnChirp->value();
        k.klicks = cbKlicks->isChecked();
        k.hand = cbHand->isChecked();
        k.handJitterProzent = spnHand->value();
        k.seed = static_cast<std::uint64_t>(spnSeed->value());
        return k;
    }();
    // The preset name is stored only for a real preset, not for "Eigene".
    return BanddateiZeilen({b, An(), cmbVorgabe->currentIndex() > 0 ? cmbVorgabe->currentText() : QString()});
}

bool Bandpanel::ZeilenLesen(const QStringList& zeilen) {
    // Starts true and comes back as BanddateiLesen leaves it.
    bool ganz = true;
    const Banddatei d = BanddateiLesen(zeilen, ganz);
    const Bandbedingungen& b = d.bedingungen;
    const bool an = d.an;
    const QString& vorgabe = d.vorgabe;
    Setzen(b, an);
    setzt_ = true;
    const int i = cmbVorgabe->findText(vorgabe);
    // findText gives -1 for a name not in the list and 0 for "Eigene"; both select "Eigene".
    cmbVorgabe->setCurrentIndex(i > 0 ? i : 0);
    setzt_ = false;
    return ganz;
}

void Bandpanel::Laden(const QString& pfad) {
    // 64 × 1024 = 65536 bytes is the largest file read.
    constexpr qint64 kHoechstens = 64 * 1024;
    const QString was = QStringLiteral("Die Datei der Bandbedingungen");
    const Gelesen g = DateiLesen(pfad, kHoechstens);
    nurLesen_ = false;
    if (g.stand == Lesestand::KeineDatei || g.stand == Lesestand::Unlesbar) {
        // Not ours to replace: the panel starts from its defaults and leaves it.
        ZeilenLesen({});
        // geladen_ matches the controls, so Speichern sees no change; nurLesen_ keeps it from ever
        // writing.
        geladen_ = Zeilen();
        nurLesen_ = true;
        UnlesbarMelden(this, pfad, was, Lesefehler(g, kHoechstens),
                       QStringLiteral("es gelten die Grundeinstellungen, und Änderungen werden nicht darin gespeichert"));
        return;
    }
    if (g.stand == Lesestand::Fehlt) {
        ZeilenLesen({});
        // No file yet: the defaults count as loaded, so a file is written only once something
        // changes.
        geladen_ = Zeilen();
        return;
    }
    const bool text = g.Gut() && IstUtf8(g.inhalt) &&
                      std::none_of(g.inhalt.begin(), g.inhalt.end(), [](char c) {
                          // Text is valid UTF-8 with no control characters other than tab, CR and
                          // LF; otherwise no line is parsed and the defaults apply.
                          return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
                      });
    QStringList zeilen;
    // CRLF becomes LF before the split, so no line keeps a trailing carriage return.
    if (text) zeilen = TextDekodieren(g.inhalt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    if (ZeilenLesen(zeilen) && text) {
        geladen_ = Zeilen();
        return;
    }
    // Damaged: kept aside before anything is written over it; the panel goes
    // on with what it could read, and the file is written anew at the end.
    const QString mangel = g.stand == Lesestand::ZuGross ? QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstens))
                           : !text                       ? QStringLiteral(" (kein lesbarer Text)")
                                                         : QStringLiteral(" (unlesbare oder unmögliche Werte)");
    if (!BeschaedigtBeiseitelegen(this, pfad, was, mangel,
                                  QStringLiteral("es gelten die lesbaren Werte, sonst die Grundeinstellungen"),
                                  true)) {
        geladen_ = Zeilen();
        nurLesen_ = true;  // could not be kept: never written over
        return;
    }
    // An empty geladen_ makes the next Speichern see the lines as changed, so the file is written
    // anew.
    geladen_.clear();
}

bool Bandpanel::Speichern(const QString& pfad) {
    const QStringList zeilen = Zeilen();
    // Unchanged lines or a read-only file count as success without touching the disk.
    if (zeilen == geladen_ || nurLesen_) return true;
    if (!EinstellungsdateiSchreiben(pfad, zeilen)) return false;
    // Updated only after a successful write, so a failed write is tried again on the next call.
    geladen_ = zeilen;
    return true;
}

}  // namespace tastolin
