// Sending practice without widgets: the keyer, the live decoder, the three
// exercises and their result (decoded text, the judge's report, the
// comparison with what was to be sent). The window feeds paddle changes and
// the time; tests drive it the same way.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Abgleich.h"
#include "engine/Tastdekoder.h"
#include "engine/Tasten.h"
#include "engine/Tasturteil.h"
#include "uebung/Statistikzeile.h"

namespace tastolin {

enum class Gebenart { Echo, Frei, Text };
// What an echo asks for.
enum class Echoart { Zeichen, Gruppe, Rufzeichen };

// Statistics log of the sending window.
const Trainerstatistik& GebenStatistik();
inline const QString kZeichenGeben = QStringLiteral("Zeichen_Geben.csv");

// An echo's task: one character or a group of five from `vorrat`, or a
// callsign-like word; empty when the pool is empty (callsigns need none).
QString EchoVorgabe(Echoart art, const QString& vorrat);

// A text as it can be keyed: upper-cased as the renderer does it, every run
// of blanks and characters without a code one blank, no blanks at the ends.
std::u32string Sendbar(const QString& text);
// The decoded text for the eye: an unreadable character as "*".
QString Lesbar(const std::u32string& text);

// How well one decoded character was keyed, for the live marks: the worst
// element's deviation from its ideal, in % of the sender's dit.
enum class Zeichenguete { Gut, Mittel, Schlecht };
Zeichenguete ZeichenGuete(const Dekodiert& d, const GetastetesZeichen& z);

struct Gebenergebnis {
    Gebenart art = Gebenart::Frei;
    QString vorgabe;                       // the echo's task or the text shown
    std::vector<Tastereignis> protokoll;   // the keyed signal, as the key log saves it
    Dekodiert dekodiert;                   // read from that log
    Tasturteil urteil;
    QString gegeben;                       // decoded, for the eye
    Abgleich abgleich;                     // echo and text: shown against sent
    bool richtig = false;                  // echo: keyed back as given
    double minuten = 0;                    // first key-down to last key-up
    int zeichen = 0;                       // characters judged
    int fehler = 0;
    bool Leer() const { return protokoll.empty(); }
};

class Gebenuebung {
public:
    Gebenuebung();

    Taste& Taster() { return taste_; }
    // Time allowed for an echo's answer, from the end of the task (ms).
    double antwortMs = 20000;

    // Starts an exercise at `ms`; an echo's answer time starts here too.
    void Beginnen(Gebenart art, const QString& vorgabe, double ms);
    bool Laeuft() const { return laeuft_; }
    Gebenart Art() const { return art_; }
    // An echo that has its answer (a word closed) or whose time is up.
    bool Fertig() const { return fertig_; }

    void Paddeln(Paddel p, bool gedrueckt, double ms);
    void AllesLoslassen(double ms);
    // Runs keyer and decoder up to `ms`.
    void Zeit(double ms);
    // When the keyer changes next by itself (ms), or infinity.
    double NaechsteAenderung() const { return taste_.NaechsteAenderung(); }

    // Decoded so far (live).
    const Dekodiert& Live() const { return dekoder_.Ergebnis(); }
    // Ends the exercise and judges it. Nothing keyed: an empty result.
    Gebenergebnis Beenden(double ms);

    // The keyed signal changes (sidetone).
    std::function<void(bool unten, double ms)> beiTon;
    // A character was read (live marks).
    std::function<void(const GetastetesZeichen&)> beiZeichen;
    std::function<void()> beiWortende;

private:
    void Aenderung(const Tastereignis& e);

    Taste taste_;
    Tastdekoder dekoder_;
    Gebenart art_ = Gebenart::Frei;
    QString vorgabe_;
    std::vector<Tastereignis> protokoll_;
    double beginn_ = 0;
    bool laeuft_ = false, fertig_ = false;
};

// The result of a key log alone: decoded, judged and, with a task, compared.
Gebenergebnis Auswerten(Gebenart art, const QString& vorgabe, const std::vector<Tastereignis>& protokoll);

}  // namespace tastolin
