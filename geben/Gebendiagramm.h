// The judge's report as a chart and as a table: every dit and dah, every
// gap, its measured length in the sender's dits against its ideal.
#pragma once

#include <QString>
#include <QTableWidget>

#include "engine/Tastdekoder.h"
#include "engine/Tasturteil.h"

class QChart;

namespace tastolin {

// Points "Punkte", "Striche", "Elementlücken", "Zeichenlücken",
// "Wortlücken" over the time (s), lines "Soll 1", "Soll 3", "Soll 7".
QChart* UrteilDiagramm(const Dekodiert& d, const Tasturteil& u);

// One row per element and gap in time order: "Zeit (s)", "Art", "Zeichen",
// "Soll", "Ist", "Abweichung".
void UrteilTabelle(QTableWidget* t, const Dekodiert& d, const Tasturteil& u);

}  // namespace tastolin
