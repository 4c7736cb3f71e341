// The voice of the announcements: a result's spoken form read by the voice
// samples one after another while the window goes on, and the setting
// "Ergebnisse ansagen", one for all windows, kept with the learning aids.
#pragma once

#include <QString>

class QCheckBox;
class QWidget;

namespace tastolin {

// The key in the learning-aid settings.
inline const QString kErgebnisseAnsagen = QStringLiteral("ErgebnisseAnsagen");

// Reads the setting and installs the voice; later calls do nothing.
void AnsagestimmeEinrichten();

// A window's check box "Ergebnisse ansagen": stores the setting and follows
// the boxes of the other windows.
QCheckBox* ErgebnisseAnsagenKasten(QWidget* eltern);

}  // namespace tastolin
