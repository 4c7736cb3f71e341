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
#include "uebung/Zeichenstatistik.h"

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
// The decoded text for the eye: an unreadable character as "□" (kUnlesbar;
// "*" is a character of its own), prosigns as "<KN>", "<SK>" …
QString Lesbar(const std::u32string& text);
// The legend under the decoded text.
inline const QString kUnlesbarLegende = QStringLiteral("□ = unlesbares Zeichen (kein Morsezeichen hat dieses Muster)");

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
    double antwortMs = -1;                 // echo: end of the task to the first key-down; -1 none
    int zeichen = 0;                       // characters judged
    int fehler = 0;                        // of those, not keyed right (never more than zeichen)
    Zeichenstatistik proZeichen;           // echo and text: each character to send, as judged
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

// The per-character count of a comparison: a character keyed too many
// makes the character to send before it (the first, at the start) wrong, so
// that the errors are the characters not keyed right and never more than
// there were to send.
Zeichenstatistik GebenZaehlen(const Abgleich& a);

// The tempo field of the statistics line: the judge's Zpm, or "n.a." when the
// timing could not be judged or is faster than the window trains (a glitch,
// not a hand).
inline constexpr int kHoechstesGebetempo = 150;
QString GebetempoFeld(const Tasturteil& u);

// An echo series: a task is played, the learner keys it back, the answer is
// judged and the next task follows by itself; a wrong answer is asked once
// more. Driven by the window's clock and its sound ("heard").
class Echoserie {
public:
    enum class Stand { Ruhe, Vorgabe, Antwort, Pause };
    struct Antwort {
        QString vorgabe;
        bool wiederholung = false;  // the task asked again after a wrong answer
        double wpm = 0;             // the speed the task was played at
        Gebenergebnis ergebnis;
    };

    explicit Echoserie(Gebenuebung& u) : u_(u) {}

    int laenge = 10;          // new tasks per series
    bool tempoFolgt = false;  // ±1 WpM after each right or wrong answer
    double pauseMs = 1000;    // after an answer, before the next task
    double kleinsteWpm = 5, groessteWpm = 30;
    std::function<QString()> ziehen;  // the next task

    // Starts at `ms` with the speed `wpm`; false when there is no task.
    bool Starten(double wpm, double ms);
    Stand Zustand() const { return stand_; }
    // The task to play or answer, its running number (changes with each
    // task, a repetition included) and its speed.
    const QString& Aufgabe() const { return aufgabe_; }
    int Nummer() const { return nummer_; }
    int Neue() const { return neue_; }  // new tasks so far
    bool Wiederholung() const { return wiederholung_; }
    double Wpm() const { return wpm_; }
    // The task has sounded: the answer time starts.
    void Gehoert(double ms);
    // Runs on; true when an answer was judged in this call.
    bool Zeit(double ms);
    // Stop: an answer begun is judged, a task not answered is dropped.
    void Beenden(double ms);
    bool Vorbei() const { return stand_ == Stand::Ruhe && !antworten_.empty(); }

    const std::vector<Antwort>& Antworten() const { return antworten_; }
    // The series as the statistics take it: characters to send, those not
    // keyed right, per character (with the answer times), practice time.
    int Zeichen() const;
    int Fehler() const;
    Zeichenstatistik ProZeichen() const;
    double Minuten() const { return (ende_ - beginn_) / 60000.0; }
    // The judge's mean speed over the judged answers (0: none).
    Tasturteil Mittel() const;
    // The judge's mean score over the answers keyed (timing it cannot judge
    // counts 0); 0 when nothing was keyed.
    double Wertung() const;

private:
    void Naechste(double ms, bool wiederholen);

    Gebenuebung& u_;
    Stand stand_ = Stand::Ruhe;
    QString aufgabe_;
    int nummer_ = 0, neue_ = 0;
    bool wiederholung_ = false;
    double wpm_ = 12, beginn_ = 0, ende_ = 0, weiter_ = 0;
    std::vector<Antwort> antworten_;
};

// A sending lesson of the Koch course: a run of a lesson's characters (an
// echo series or the lesson's text) with the judge's score and the share of
// characters keyed right. A lesson is learnt when three runs in a row reach
// 90 % in both.
inline const QString kGebenLektionen = QStringLiteral("Geben_Lektionen.txt");
inline constexpr int kGebenHinweisZeichen = 10;  // fewer characters show nothing
struct Gebenlektionslauf {
    QString lektion;  // "L05"
    double wertung = 0, erfuellt = 0;  // %
    int zeichen = 0;
};
// "L05;93.5;96.0;25"; nothing for a line of another form.
QString GebenlektionsZeile(const Gebenlektionslauf& l);
std::optional<Gebenlektionslauf> GebenlektionsZeileLesen(const QString& zeile);
// "Bereit für L13" when the last three runs of `lektion` ("L12: …") long
// enough to count reached 90 % in score and in characters right; else empty.
QString GebenLektionHinweis(const std::vector<Gebenlektionslauf>& laeufe, const QString& lektion);

}  // namespace tastolin
