/*
 * Binds each control of a trainer window to one line of a positional settings file. Every
 * registration call appends a reader and a writer to eintraege_, so the order of the calls is the
 * file's line order. Lesen walks the entries against the file's lines, lets each reader take its
 * own line and collects the numbers of the lines it rejects. Schreiben runs every writer into one
 * PositionsSchreiber and saves it. Lesen also sets geschuetzt_, which Schreiben checks first, so a
 * file that could be neither read nor set aside is not written over.
 */
#include "trainer/Einstellungen.h"

#include <QDir>

#include "oberflaeche/Dialoge.h"

#include <QLineEdit>

namespace tastolin {

// An exact, case-sensitive match is selected, and an editable box also gets the text as its edit
// text. Example: a fixed box with the entries "A" and "B", given "C", returns false and keeps its
// selection.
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

// Any non-zero number ticks, so a line holding 2 reads as ticked but is written back as 1. A line
// that is no number counts as bad.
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
                              // A number outside minimum..maximum is rejected rather than clamped:
                              // 150 for a bar of 0..100 marks the line bad and leaves the bar's
                              // value unchanged.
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
                              // The line is bad when it holds no text or when AuswahlSetzen
                              // refuses it, which happens only for a fixed box without that entry.
                              return l.Text(t) && AuswahlSetzen(c, t);
                          },
                          [c](PositionsSchreiber& s) { s.Text(c->currentText()); }});
    return *this;
}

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
                              // Surrounding blanks and case are ignored, so " true " ticks the
                              // button, while "1" or "Ja" make the line bad.
                              t = t.trimmed();
                              if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) b->setChecked(true);
                              else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) b->setChecked(false);
                              else return false;
                              return true;
                          },
                          [b](PositionsSchreiber& s) {
                              s.Text(b->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
                          }});
    return *this;
}

Einstellungsliste& Einstellungsliste::Eigenes(std::function<bool(PositionsLeser&)> lesen,
                                              std::function<void(PositionsSchreiber&)> schreiben) {
    eintraege_.push_back({std::move(lesen), std::move(schreiben)});
    return *this;
}

bool Einstellungsliste::Lesen(const QString& pfad) const {
    // Cleared first, so protection left over from an earlier read does not outlast a file that now
    // reads well.
    geschuetzt_ = false;
    PositionsLeser leser(pfad);
    const QString was = QStringLiteral("Die Einstellungsdatei");
    const QString grund = QStringLiteral("es gelten die Grundeinstellungen");
    switch (leser.Stand()) {
        // A missing file is no error: nothing is reported or protected, and the defaults stay.
        case Lesestand::Fehlt: return false;
        case Lesestand::KeineDatei:
        case Lesestand::Unlesbar:
            // Not ours to replace: the learner may mend it by hand.
            UnlesbarMelden(nullptr, pfad, was, leser.Grund(),
                           grund + QStringLiteral(", und Änderungen werden nicht darin gespeichert"));
            geschuetzt_ = true;
            return false;
        case Lesestand::ZuGross:
            // An oversized file is set aside. Only if setting it aside fails does the file stay
            // protected from writing.
            geschuetzt_ = !BeschaedigtBeiseitelegen(
                nullptr, pfad, was, QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensEinstellungsdatei)),
                grund);
            return false;
        case Lesestand::Gut: break;
    }
    if (leser.Zeilenzahl() == 0) {
        geschuetzt_ = !BeschaedigtBeiseitelegen(nullptr, pfad, was, QStringLiteral(" (leer)"), grund);
        return false;
    }
    // A bad line costs its own value only: the lines after it (the
    // practice totals among them) are still read.
    QList<int> schlecht;
    const int n = static_cast<int>(eintraege_.size());
    int i = 0;
    // Stops at whichever is shorter, the entries or the lines, so the extra lines of a longer file
    // are ignored.
    for (; i < n && i < leser.Zeilenzahl(); ++i) {
        if (eintraege_[static_cast<std::size_t>(i)].lesen(leser)) continue;
        schlecht << i + 1;
        // Resumes the reader for the next entry's line, so the next entry does not read the rest
        // of the bad line.
        leser.WeiterAb(i + 1);
    }
    if (!schlecht.isEmpty()) {
        QStringList nummern;
        for (int z : schlecht.mid(0, 5)) nummern << QString::number(z);
        if (schlecht.size() > 5) nummern << QStringLiteral("…");
        const QString mangel = (schlecht.size() == 1 ? QStringLiteral(" (Zeile %1)") : QStringLiteral(" (Zeilen %1)"))
                                   .arg(nummern.join(QStringLiteral(", ")));
        const QString ersatz = schlecht.size() == 1
                                   ? QStringLiteral("für diese Zeile gilt die Grundeinstellung, alle anderen Zeilen gelten")
                                   : QStringLiteral("für diese Zeilen gilt die Grundeinstellung, alle anderen Zeilen gelten");
        // A file with bad lines is set aside as well. If that fails, Schreiben leaves the file
        // alone.
        geschuetzt_ = !BeschaedigtBeiseitelegen(nullptr, pfad, was, mangel, ersatz, true);
    }
    // A short file is an older one: the rest keeps its defaults.
    return i == n;
}

bool Einstellungsliste::Schreiben(const QString& pfad) const {
    // Only Lesen sets geschuetzt_. Before any read it is false, and writing goes ahead.
    if (geschuetzt_) return false;  // said when reading
    PositionsSchreiber schreiber;
    // The writers run in registration order, so the lines come out in the order Lesen expects next
    // time.
    for (const auto& e : eintraege_) e.schreiben(schreiber);
    if (schreiber.Speichern(pfad)) return true;
    SchreibfehlerMelden(nullptr, pfad, QStringLiteral("Die geänderten Einstellungen gehen beim Beenden verloren."));
    return false;
}

}  // namespace tastolin
