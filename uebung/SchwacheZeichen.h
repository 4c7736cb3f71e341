// Practising the weak characters: a weight for every character of a lesson
// from what the per-character file says about it, a draw that gives the
// weak ones more often and puts easily confused characters side by side,
// and the German reasons the window shows. No widgets.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "uebung/Zeichenstatistik.h"

namespace tastolin {

// The last runs of every character, kept beside the cumulative file: the
// cumulative file cannot tell an old error from a new one.
struct Laufergebnis {
    qint64 falsch = 0;    // wrong or missed
    qint64 gesendet = 0;
    bool operator==(const Laufergebnis&) const = default;
};
struct Zeichenverlauf {
    // The cumulative count of sendings the record belongs to; a file reset
    // or edited since then makes the record stale.
    qint64 stand = 0;
    std::vector<Laufergebnis> laeufe;  // oldest first
    bool operator==(const Zeichenverlauf&) const = default;
};
using LetzteLaeufe = std::map<char32_t, Zeichenverlauf>;

// The record of the last runs beside the file `name`, read as a value: a
// damaged one (too big, no UTF-8, a line that cannot be read) is kept
// aside by the window before anything writes over it; an unreadable one is
// named and left.
struct LetzteLaeufeDatei {
    enum class Stand { Fehlt, Unlesbar, Kaputt, Gut } stand = Stand::Fehlt;
    QString pfad;
    LetzteLaeufe daten;  // the lines that could be read
    QString grund;       // unreadable: why (Lesefehler)
    QString mangel;      // damaged: " (Zeile 3)" and the like
};
LetzteLaeufeDatei LetzteLaeufeLesen(const QString& name);

// How many of a character's last answers count as recent: the newest runs
// that together reach this many, at most kLetzteLaeufeHoechstens runs.
inline constexpr qint64 kLetzteAntworten = 20;
inline constexpr int kLetzteLaeufeHoechstens = 10;

// Adds a run to the record. `gesamt` is the cumulative file after the run
// was added to it.
void LetzteErgaenzen(LetzteLaeufe& l, const Zeichenstatistik& lauf, const Zeichenstatistik& gesamt);
QStringList LetzteZeilen(const LetzteLaeufe& l);
// Lines that cannot be read are left out: the record only sharpens the
// weights, the cumulative file stays the source.
// Lines that cannot be read are left out; `fehlerZeile` (when given) gets
// the first of them, 1-based (a missing header line is line 1), or 0.
LetzteLaeufe LetzteAusZeilen(const QStringList& zeilen, int* fehlerZeile = nullptr);
// "Zeichen_Koch.csv" → "Zeichen_Koch_zuletzt.csv".
QString LetzteDateiZu(const QString& zeichendatei);

struct Zeichengewicht {
    QChar zeichen;
    qint64 gesendet = 0, falsch = 0;                  // all answers
    qint64 zuletztGesendet = 0, zuletztFalsch = 0;    // the recent ones among them
    double fehlerrate = 0;  // estimate, recent answers weighing more
    double gewicht = 0;     // relative chance to be drawn
    double anteil = 0;      // expected share of the drawn characters, partners included
    QString partner;        // drawn together with these
    QString grund;          // "K: 7 von 20 falsch, oft als R getippt"
};

class SchwacheZeichen {
public:
    // `vorrat`: the lesson's characters, each once; only these are drawn.
    SchwacheZeichen(const QString& vorrat, const Zeichenstatistik& statistik, const LetzteLaeufe& letzte = {});

    // Some character of the lesson has been answered before.
    bool HatDaten() const { return hatDaten_; }
    const std::vector<Zeichengewicht>& Zeichen() const { return zeichen_; }
    // The characters drawn clearly more often than the rest, weakest first.
    QString Gewaehlt() const;

    // One character; a drawn character with a confusion partner is
    // followed by that partner every other time. Without data every
    // character is equally likely.
    QChar Naechstes(std::mt19937_64& g);
    QString Ziehen(int anzahl, std::mt19937_64& g);

    // One line for the window: which characters and why.
    QString Anzeige() const;
    // Every character with its reason and share, one a line.
    QString Einzelheiten() const;

private:
    std::vector<Zeichengewicht> zeichen_;
    std::vector<std::vector<std::size_t>> partnerIndex_;
    std::discrete_distribution<std::size_t> wahl_;
    std::optional<std::size_t> folgt_;  // a partner waiting to be given
    bool hatDaten_ = false;
};

// Pairs that differ by one element and are known to be confused.
inline constexpr const char* kVerwechslungspaare[] = {"SH", "UV", "H5", "V4", "B6"};

}  // namespace tastolin
