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

    int Maengel() const { return static_cast<int>(ohneNamen.size() + nurMaus.size() + doppelteTasten.size()); }
};

// Walks the window as it is shown, and every page of its tab widgets.
// Disabled controls count too: a screen reader names them as well.
Zugangsbefund ZugangBefragen(QWidget* fenster);

// The Alt letter of a caption ("Aus&wertung" → 'W'); null without one.
QChar Alttaste(const QString& text);

}  // namespace tastolin
