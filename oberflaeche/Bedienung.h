// Keyboard behaviour shared by the windows' controls.
#pragma once

#include "engine/Morsecode.h"

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QPlainTextEdit;
class QScrollBar;

namespace tastolin {

// Arrow and page keys move the bar as a Windows scroll bar does: Right, Down
// and PageDown increase, Left, Up and PageUp decrease.
void WindowsTasten(QScrollBar* leiste);

// Filters what is typed into a text box by the window's allowed characters;
// editing, navigation and shortcut keys work as usual. The main window
// shows typed letters in upper case.
void TippfilterSetzen(QPlainTextEdit* box, Variante v, bool grossschreiben);

// The filter's work on one key press: true when the key was dealt with
// (allowed text typed or the key swallowed), false when the box handles it.
bool Tippfiltern(QPlainTextEdit* box, QKeyEvent* k, Variante v, bool grossschreiben);

// The look of a running button, in every window: light red while running,
// the palette's button colour otherwise; a running button's clicks stop
// playback at once.
void KnopfLaeuft(QAbstractButton* knopf, bool laeuft);

// An editable number box takes the number as typed, without completing it
// from its list.
void OhneErgaenzung(QComboBox* box);

}  // namespace tastolin
