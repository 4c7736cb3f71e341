// --screenshots: one PNG per window or view, for the documentation and for
// a quick look at every window without clicking through the program.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tastolin {

// `zeigen` opens the window (or switches to the view) and returns the widget
// to photograph; nullptr when it is not available.
void BildschirmfotoAnmelden(const QString& datei, std::function<QWidget*()> zeigen);

// Takes every registered picture in order, saves it into `ordner`, then
// closes the main window the normal way (which closes all others).
// Returns the process exit code.
int BildschirmfotosAufnehmen(const QString& ordner, QWidget* hauptfenster);

// --zugang: opens the same windows and views and lists, per window, the
// controls that take the keyboard focus, those without an accessible name,
// those that only a mouse click can focus and Alt letters used twice.
// Returns 1 if any lack.
int ZugangPruefen(QWidget* hauptfenster);

}  // namespace tastolin
