// The practice text of trainers A and B for one run, as the text window
// shows it before the output: the lesson kinds, drawing, grouping and frame.
// The windows and the command-line tool both take it from here.
#pragma once

#include <QString>
#include <functional>

#include "uebung/Lektionsdateien.h"
#include "uebung/Lektionen.h"
#include "uebung/Trainerart.h"

namespace tastolin {

// One run of trainer A or B. "benutzerdefiniert" draws groups of five from
// `vorrat` (the ticked characters), asking `gruppen` only then; a group
// lesson is its text without blanks, regrouped in fives and framed; a word
// lesson is framed as it is; a QSO lesson stands as it is. A trainer that
// practises a lesson as shown takes `lektionstext` (the text window) whole.
// Not valid when there is nothing to practise.
Lauftext AltUebung(const Trainerart& art, Lektionsart kind, const QString& lektionstext, const QString& vorrat,
                   const std::function<int()>& gruppen);

// A lesson of the folder as the text window shows it for a run; empty when
// it holds nothing to practise.
QString AltLektionsuebung(const Trainerart& art, const QString& lektion, const QString& lektionstext);

// "benutzerdefiniert": `gruppen` groups of five drawn from `vorrat`, framed
// with the trainer's frame. Empty when the pool is.
QString AltVorratsuebung(const Trainerart& art, const QString& vorrat, int gruppen);

}  // namespace tastolin
