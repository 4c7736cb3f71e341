// The practice text of trainers A and B for one run, as the text window
// shows it before the output: lesson kinds, drawing, grouping and frame.
#pragma once

#include <QString>

#include "altkoch/frmAltKoch.h"

namespace tastolin {

// A lesson of the folder: a group lesson without its blanks, regrouped in
// fives and framed; a word lesson framed as it is; a QSO lesson as it is.
// Trainer B practises every lesson as it stands, without frame.
QString AltLektionsuebung(const AltKochArt& art, const QString& lektion, const QString& lektionstext);

// "benutzerdefiniert": `gruppen` groups of five drawn from `vorrat`, framed
// with the trainer's frame. Empty when the pool is.
QString AltVorratsuebung(const AltKochArt& art, const QString& vorrat, int gruppen);

}  // namespace tastolin
