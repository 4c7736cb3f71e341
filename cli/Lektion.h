// Lessons for tastolin-cw: drawn and framed exactly as the trainers' runs
// draw and frame them, with the trainers' own code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Morsecode.h"

namespace tastolin {

// The lesson options of the command line.
struct Lektionsoptionen {
    std::string lektion;  // --lesson: "koch:L12", "a:NAME", "b:NAME"
    std::string vorrat;   // --pool, UTF-8
    int gruppen = 10;     // --groups, as the trainers' default
    bool gruppenGesetzt = false;
    std::optional<std::uint64_t> saat;  // --seed
    int anzahl = 1;                     // --count
    bool anzahlGesetzt = false;
    bool Aktiv() const { return !lektion.empty() || !vorrat.empty(); }
};

// True when `name` is one of the lesson options; then `wert` is taken.
bool IstLektionsoption(const std::string& name);
bool LektionsoptionLesen(const std::string& name, const std::string& wert, Lektionsoptionen& l,
                         std::string& meldung);

// One lesson, resolved: which trainer, and what it practises.
struct Lektion {
    enum class Quelle { Koch, Vorrat, AltKoch } quelle = Quelle::Vorrat;
    Variante variante = Variante::Koch;
    std::u32string vorrat;     // characters drawn from (Koch lessons, --pool)
    std::u32string festText;   // a lesson of trainer A or B: its text, not drawn
    std::string name;          // "L12", the lesson's name: base of file names
    std::string titel;         // title tag: "L12: KMURE SNAPT LWI"
    bool gezogen() const { return quelle != Quelle::AltKoch; }
};

// Folder of trainer A's or B's lessons as the program would use it.
std::string LektionsordnerFuer(bool zweiterTrainer);

// Resolves --lesson / --pool. A lesson name that does not exist gives false
// and a German message listing the names that do.
bool LektionAufloesen(const Lektionsoptionen& l, Lektion& aus, std::string& meldung);

// The text the trainer puts into its text window for one run, frame
// included. Drawn lessons use the program's random generator.
std::u32string LektionsText(const Lektion& lektion, int gruppen);

// File name of output `nummer` (1-based) of `anzahl`: "L12_01.wav" from
// "L12.wav"; a folder gets the lesson's name.
std::string Ausgabename(const std::string& ausgabe, const std::string& lektionsname, int nummer, int anzahl);
// The same name with ".txt" in place of its extension.
std::string TextnameZu(const std::string& tonname);

}  // namespace tastolin
