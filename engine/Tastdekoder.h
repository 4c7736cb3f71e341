// Reads a keyed signal (key-down/key-up times in ms) as a listener does:
// the dit estimate follows the sender's speed, and marks and gaps are
// classed against it. Streaming (for a window) or a whole key log at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Tastprotokoll.h"

namespace tastolin {

// Stands in the text for a character the code table does not know: one
// mark that no Morse character makes (not "*", "?" or a broken byte).
inline constexpr char32_t kUnlesbar = U'\u25A1';  // □

enum class Lueckenklasse { Element, Zeichen, Wort };

struct GetastetesElement {
    double beginn = 0, dauer = 0;  // ms
    bool strich = false;
    double punkt = 0;    // running dit estimate when it was classed
    int zeichen = -1;    // index into Dekodiert::zeichen
};

struct GetasteteLuecke {
    double beginn = 0, dauer = 0;
    Lueckenklasse art = Lueckenklasse::Element;
    double punkt = 0;
    int vorElement = -1;  // the element the gap follows
};

struct GetastetesZeichen {
    char32_t zeichen = kUnlesbar;  // kUnlesbar when the pattern has no character
    std::string muster;            // ".-" etc.
    int erstesElement = 0, anzahl = 0;
    bool wortende = false;  // a word gap follows
    bool irrung = false;    // the error sign (eight dits or more)
    bool getilgt = false;   // taken back by an error sign after it
    bool Lesbar() const { return zeichen != kUnlesbar || irrung; }
};

struct Dekodiert {
    // Characters, one blank per word gap; prosigns as the code table's
    // characters (KN "<", AR "+", …); a word taken back by the error sign
    // is left out, as is the sign.
    std::u32string text;
    // The same for the eye: prosigns as "<KN>", "<AR>" …
    std::u32string anzeige;
    bool mitSoll = false;  // gaps were classed against a known text
    std::vector<GetastetesElement> elemente;
    std::vector<GetasteteLuecke> luecken;
    std::vector<GetastetesZeichen> zeichen;
};

// Character of an element pattern (true = dah), or kUnlesbar. Uses the
// program's code table, with ä, ö, ü, ß, CH and the error sign.
char32_t ZeichenAusMuster(const std::vector<bool>& strich);

// How a decoded character is shown: prosigns in angle brackets ("<KN>"),
// everything else as itself.
std::u32string ZeichenAnzeige(char32_t c);

class Tastdekoder {
public:
    // startPunkt: the dit (ms) expected before anything was heard, e.g. the
    // keyer's setting.
    explicit Tastdekoder(double startPunkt);

    void Druecken(double ms);
    void Loslassen(double ms);
    // The time now: closes a character or word once the silence is long
    // enough. A window calls it from its timer; harmless at any time.
    void Zeit(double ms);
    // Closes whatever is open (end of an exercise).
    void Abschliessen();

    // Replaces the running estimates (ms), e.g. with ones taken from both
    // sides of the moment when a whole log is read again.
    void SchaetzungSetzen(double punkt, double strich, double elementLuecke);

    const Dekodiert& Ergebnis() const { return erg_; }
    // Hands the result over (the decoder starts empty again).
    Dekodiert Abgeben() { return std::exchange(erg_, Dekodiert{}); }
    double Punkt() const { return punkt_; }

    std::function<void(const GetastetesElement&)> beiElement;
    std::function<void(const GetastetesZeichen&)> beiZeichen;
    std::function<void()> beiWortende;

    // Thresholds in dits between element and character gap (1 and 3) and
    // between character and word gap (3 and 7): the geometric means, so that
    // a gap too long and one too short are misread alike; marks are split
    // at the geometric mean of the dit and dah estimates the same way.
    static constexpr double kZeichenSchwelle = 1.7320508075688772, kWortSchwelle = 4.58257569495584;
    // Marks and gaps shorter than this share of the dit are contact bounce or
    // spikes (1–5 ms of a contact), not the sender's.
    static constexpr double kPrellAnteil = 0.25;

private:
    void ZeichenSchliessen(bool wortende);
    double Lueckeneinheit() const { return 0.5 * (punkt_ + elementLuecke_); }

    Dekodiert erg_;
    double punkt_, strich_, elementLuecke_;
    double vorPunkt_ = 0, vorStrich_ = 0;  // before the last element, should bounce take it back
    bool unten_ = false;
    bool offen_ = false;       // a character has elements and is not closed
    bool wortOffen_ = false;   // a word is running (a blank may follow)
    double seit_ = 0;          // time of the last change
    int erstesOffenes_ = 0;
};

// Decodes a whole key log by learning the sender: contact bounce and spikes
// merged away, dits and dahs split by clustering both, the unit taken from
// dits and element gaps together (so a weighting is no speed change), and
// gaps classed by clustering this sender's own gaps against the unit around
// them (so Farnsworth spacing and a learner's long pauses read as they were
// meant). Eight dits or more stay one unreadable character here.
Dekodiert Dekodieren(const std::vector<Tastereignis>& ereignisse);
// The same with the text that was to be sent (may be empty): where the keyed
// elements line up with the text's, every gap is classed as the text has it
// unless its length rules that out; and the error sign (eight dits or more)
// takes back the word before it (or the one in progress).
Dekodiert Dekodieren(const std::vector<Tastereignis>& ereignisse, std::u32string_view soll);

// A starting dit estimate from the first marks of a log (ms); 0 when the log
// has no marks.
double PunktSchaetzen(const std::vector<Tastereignis>& ereignisse);

}  // namespace tastolin
