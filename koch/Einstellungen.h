// Positional settings files of the trainer windows: each window lists its
// controls in file order once; the list reads and writes the file.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "common/Dateien.h"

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
    // False when the file is missing or a line is missing or unreadable;
    // the lines before it stay applied.
    bool Lesen(const QString& pfad) const;
    // A failed write is reported; the old file stays.
    bool Schreiben(const QString& pfad) const;

private:
    struct Eintrag {
        std::function<bool(PositionsLeser&)> lesen;
        std::function<void(PositionsSchreiber&)> schreiben;
    };
    std::vector<Eintrag> eintraege_;
};

}  // namespace tastolin
