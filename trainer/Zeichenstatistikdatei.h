// The per-character file as the windows use it: a damaged file is kept
// aside and named, an unreadable one named, a failed write reported.
#pragma once

#include <QString>
#include <optional>

#include "uebung/Zeichenstatistik.h"

class QWidget;

namespace tastolin {

// A missing file is an empty statistics; a damaged one is reported, renamed
// aside and counts as empty; an unreadable one is reported and gives nothing.
std::optional<Zeichenstatistik> ZeichenstatistikLaden(QWidget* fenster, const QString& name);
// Adds a run to the file and to the record of the last runs beside it.
// False, after a message, when the file could not be written.
bool ZeichenstatistikErgaenzen(QWidget* fenster, const QString& name, const Zeichenstatistik& lauf);

}  // namespace tastolin
