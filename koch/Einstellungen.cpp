/*
 * Builds a per-window list of read/write pairs, one for each control, and replays it against a
 * positional settings file. Each registration method adds one entry that knows how to parse one
 * value into its control and how to write the control's current state back. Lesen and Schreiben
 * walk the same list in the same order, so the order of registration is the file's line order.
 * Reading stops at the first entry that cannot parse its value. Writing collects every value first
 * and then saves once.
 */
#include "koch/Einstellungen.h"

#include <QDir>

#include "common/Dialoge.h"

#include <QLineEdit>

namespace tastolin {

// An exact, case-sensitive match selects that entry; an editable box also gets the same text as
// its edit text. For a fixed box without the text, false is returned and the current selection is
// left as it was.
bool AuswahlSetzen(QComboBox* box, const QString& text) {
    const int i = box->findText(text, Qt::MatchExactly);
    if (i >= 0) {
        box->setCurrentIndex(i);
        if (box->isEditable()) box->setEditText(text);
        return true;
    }
    if (!box->isEditable()) return false;
    box->setEditText(text);
    return true;
}

// Reads one number, where any nonzero value ticks the box. Writes back only 1 or 0.
Einstellungsliste& Einstellungsliste::Kasten(QAbstractButton* b) {
    eintraege_.push_back({[b](PositionsLeser& l) {
                              int w = 0;
                              if (!l.Zahl(w)) return false;
                              b->setChecked(w != 0);
                              return true;
                          },
                          [b](PositionsSchreiber& s) { s.Zahl(b->isChecked() ? 1 : 0); }});
    return *this;
}

Einstellungsliste& Einstellungsliste::Leiste(QScrollBar* sb) {
    eintraege_.push_back({[sb](PositionsLeser& l) {
                              int w = 0;
                              // Out-of-range values are rejected, not clamped: for a bar of 0..100
                              // a stored 150 stops the whole read.
                              if (!l.Zahl(w) || w < sb->minimum() || w > sb->maximum()) return false;
                              sb->setValue(w);
                              return true;
                          },
                          [sb](PositionsSchreiber& s) { s.Zahl(sb->value()); }});
    return *this;
}

Einstellungsliste& Einstellungsliste::Auswahl(QComboBox* c) {
    eintraege_.push_back({[c](PositionsLeser& l) {
                              QString t;
                              // Fails when the line is missing or when AuswahlSetzen refuses the
                              // text, so a fixed box with an unknown entry also stops reading.
                              return l.Text(t) && AuswahlSetzen(c, t);
                          },
                          [c](PositionsSchreiber& s) { s.Text(c->currentText()); }});
    return *this;
}

// Reading applies any text, an empty one included. `leer` is captured by value and replaces only
// an empty label text when writing.
Einstellungsliste& Einstellungsliste::Beschriftung(QLabel* lb, const QString& leer) {
    eintraege_.push_back({[lb](PositionsLeser& l) {
                              QString t;
                              if (!l.Text(t)) return false;
                              lb->setText(t);
                              return true;
                          },
                          [lb, leer](PositionsSchreiber& s) { s.Text(lb->text().isEmpty() ? leer : lb->text()); }});
    return *this;
}

Einstellungsliste& Einstellungsliste::Wahrheit(QAbstractButton* b) {
    eintraege_.push_back({[b](PositionsLeser& l) {
                              QString t;
                              if (!l.Text(t)) return false;
                              // The value is trimmed and compared case-insensitively, so " true "
                              // is accepted. Anything that is neither True nor False stops
                              // reading.
                              t = t.trimmed();
                              if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) b->setChecked(true);
                              else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) b->setChecked(false);
                              else return false;
                              return true;
                          },
                          [b](PositionsSchreiber& s) {
                              // Writing always uses the exact spellings True and False, whatever
                              // spelling was read.
                              s.Text(b->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
                          }});
    return *this;
}

// The caller's pair is stored unchanged and runs in its place in the order like any built-in
// entry.
Einstellungsliste& Einstellungsliste::Eigenes(std::function<bool(PositionsLeser&)> lesen,
                                              std::function<void(PositionsSchreiber&)> schreiben) {
    eintraege_.push_back({std::move(lesen), std::move(schreiben)});
    return *this;
}

// Is const, yet it changes the controls through the widget pointers the entries captured.
bool Einstellungsliste::Lesen(const QString& pfad) const {
    PositionsLeser leser(pfad);
    // Only a warning. Whether any entries are applied depends on Offen() below, not on this check.
    if (leser.ZuGross())
        Dialoge().Meldung(nullptr,
                          QStringLiteral("Die Datei „%1“ ist zu groß für eine Einstellungsdatei und wohl beschädigt; "
                                         "sie wird nicht gelesen. Es gelten die Grundeinstellungen.")
                              .arg(QDir::toNativeSeparators(pfad)),
                          Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    if (!leser.Offen()) return false;
    // Entries run in registration order. The first failing one ends the read, and later controls
    // keep their current values.
    for (const auto& e : eintraege_)
        if (!e.lesen(leser)) return false;
    return true;
}

// Every entry writes unconditionally, so the file always gets one value per registered entry, in
// the order Lesen expects.
bool Einstellungsliste::Schreiben(const QString& pfad) const {
    PositionsSchreiber schreiber;
    for (const auto& e : eintraege_) e.schreiben(schreiber);
    // The values are saved only after all of them have been collected. On failure, the user is
    // told that the changes last only until the program ends.
    if (schreiber.Speichern(pfad)) return true;
    SchreibfehlerMelden(nullptr, pfad, QStringLiteral("Die geänderten Einstellungen gehen beim Beenden verloren."));
    return false;
}

}  // namespace tastolin
