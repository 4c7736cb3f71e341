// Positional settings files of the trainer windows: each window lists its
// controls in file order once; the list reads and writes the file.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "kern/Dateien.h"

namespace tastolin {

// Puts a text into a combo box: the matching entry is selected, any other
// text is typed into an editable box. False when a fixed box lacks it.
bool AuswahlSetzen(QComboBox* box, const QString& text);

class Einstellungsliste {
public:
    // 0 or 1 (any other number ticks).
    Einstellungsliste& Kasten(QAbstractButton* b);
    // Check boxes of an array, in index order.
    template <class Feld>
    Einstellungsliste& Kaesten(const Feld& feld) {
        for (auto* b : feld) Kasten(b);
        return *this;
    }
    // A number inside the bar's range; another number stops reading.
    Einstellungsliste& Leiste(QScrollBar* s);
    Einstellungsliste& Auswahl(QComboBox* c);
    // A label's text; `leer` is written when the label is empty.
    Einstellungsliste& Beschriftung(QLabel* l, const QString& leer = {});
    // "True" / "False" (option buttons).
    Einstellungsliste& Wahrheit(QAbstractButton* b);
    // Anything else; the reader returns false to stop.
    Einstellungsliste& Eigenes(std::function<bool(PositionsLeser&)> lesen,
                               std::function<void(PositionsSchreiber&)> schreiben);

    int Zeilen() const { return static_cast<int>(eintraege_.size()); }

    // Assigns line after line (each assignment runs the control's handler).
    // False when the file is missing or short; the lines read stay applied.
    // A bad line keeps its control's value and reading goes on; the file is
    // then kept aside as damaged (as is an empty or huge one), and one that
    // cannot be read at all is reported and never written over.
    bool Lesen(const QString& pfad) const;
    // A failed write is reported; the old file stays. Nothing is written
    // over a file that could not be read nor kept aside.
    bool Schreiben(const QString& pfad) const;

private:
    struct Eintrag {
        std::function<bool(PositionsLeser&)> lesen;
        std::function<void(PositionsSchreiber&)> schreiben;
    };
    std::vector<Eintrag> eintraege_;
    mutable bool geschuetzt_ = false;
};

}  // namespace tastolin
