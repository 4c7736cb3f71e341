// What a screen reader and the keyboard find in a window: the controls that
// take the focus, those without an accessible name, those that only a mouse
// click can focus, and Alt letters that two controls claim.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace tastolin {

struct Zugangsbefund {
    int bedienelemente = 0;
    QStringList ohneNamen;
    QStringList nurMaus;
    QStringList doppelteTasten;  // "Alt+A: &Ausgabe, &Alle"
    // The window's size and the screen's free area ("984×620 auf 960×510").
    QString groesse;
    // What does not fit: a window bigger than the screen, or wider than it so
    // that a row can only be seen by scrolling sideways; a control squeezed
    // below the size it needs.
    QStringList abgeschnitten;
    // Controls whose caption or value, as painted, stands out from its
    // background by less than 3 : 1 (as with a colour of our own that a
    // high-contrast palette does not reach).
    QStringList unlesbar;

    int Maengel() const {
        return static_cast<int>(ohneNamen.size() + nurMaus.size() + doppelteTasten.size() + abgeschnitten.size() +
                                unlesbar.size());
    }
};

// Walks the window as it is shown, and every page of its tab widgets.
// Call it on a shown window: sizes are checked as laid out.
// Disabled controls count too: a screen reader names them as well.
Zugangsbefund ZugangBefragen(QWidget* fenster);

// The Alt letter of a caption ("Aus&wertung" → 'W'); null without one.
QChar Alttaste(const QString& text);

}  // namespace tastolin
