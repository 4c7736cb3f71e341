// A window's content in a scroll area, so that no window is bigger than its
// screen: at 200 % on a Full-HD screen, or on a small one, a window opens as
// big as the free area allows and its content scrolls down; at ordinary sizes
// it looks as without. The focus scrolls along, so Tab reaches everything.
#pragma once

#include <QScrollArea>

class QMainWindow;
class QVBoxLayout;

namespace tastolin {

class Fensterflaeche : public QScrollArea {
    Q_OBJECT
public:
    // Takes `inhalt` as its widget.
    explicit Fensterflaeche(QWidget* inhalt, QWidget* eltern = nullptr);

    // The content's whole wish, so a window on a big screen opens as before.
    QSize sizeHint() const override;
    // The content's width (never scrolled sideways), but little height.
    QSize minimumSizeHint() const override;
};

// Fills `fenster` with a scroll area and returns the layout of its content,
// where the window puts what it shows. Also keeps the window, when it is
// first shown, within the free area of its screen.
QVBoxLayout* Fensterinhalt(QWidget* fenster);

// The same for a main window: `inhalt` becomes its scrolled central widget.
void FensterinhaltSetzen(QMainWindow* fenster, QWidget* inhalt);

// Whether `w`, as laid out now, with `rand` pixels of window around it, is
// wider than the free area of its screen: then a row of it should break.
bool ZuBreitFuerDenBildschirm(const QWidget* w, int rand = 80);

// Shrinks a shown window to the free area of its screen (done by the two
// above when the window is first shown).
void AufBildschirmBeschraenken(QWidget* fenster);

}  // namespace tastolin
