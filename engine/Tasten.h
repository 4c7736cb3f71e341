// Keyers: what the paddles or a straight key make of the keyed signal.
// Driven by events and by the time alone (no threads): a window feeds the
// paddle changes and calls Zeit() from its timer; every change of the keyed
// signal comes out with its exact scheduled time, whenever Zeit() is called.
#pragma once

#include <functional>
#include <limits>

#include "engine/Tastprotokoll.h"

namespace tastolin {

enum class Tastenart {
    Handtaste,  // every contact keys directly
    IambicA,    // squeeze alternates; releasing stops after the element
    IambicB,    // as A, but a squeeze released during an element adds the other one
    Ultimatic,  // squeeze: the paddle pressed last wins
    Bug,        // dit paddle: automatic dits; dah paddle keys directly
};

enum class Paddel { Punkt, Strich, Handtaste };

class Taste {
public:
    Taste(Tastenart art, double zpm);

    void ArtSetzen(Tastenart art) { art_ = art; }
    Tastenart Art() const { return art_; }
    // Speed in Zpm (kept within 25..300), applied from the next element.
    void ZpmSetzen(double zpm);
    double Zpm() const { return zpm_; }
    double PunktMs() const { return punkt_; }
    // Dah length in dits (weighting), 2.5..4.5, 3 by default.
    void StrichVerhaeltnisSetzen(double verhaeltnis);

    // A contact changes at time ms (never earlier than the last call).
    void Paddeln(Paddel p, bool gedrueckt, double ms);
    // Every contact opens (the window lost the focus): an element already
    // sounding is finished, nothing more follows.
    void AllesLoslassen(double ms);
    // Runs the keyer up to ms.
    void Zeit(double ms);
    // When the keyed signal changes next without a contact changing, or infinity.
    double NaechsteAenderung() const;

    bool Unten() const { return ausgang_; }

    std::function<void(const Tastereignis&)> beiAenderung;

private:
    enum class Phase { Ruhe, Element, Pause };
    bool Automatisch() const;
    // The next element after a gap (or on a first press); false = none.
    bool Naechstes(bool& strich);
    void ElementBeginnen(bool strich, double ms);
    void Ausgeben(double ms);
    bool Gehalten(Paddel p) const { return gehalten_[static_cast<int>(p)]; }

    Tastenart art_;
    double zpm_ = 100, punkt_ = 50, verhaeltnis_ = 3;
    bool gehalten_[3] = {false, false, false};
    bool punktSpeicher_ = false, strichSpeicher_ = false;
    Paddel zuletzt_ = Paddel::Punkt;
    Phase phase_ = Phase::Ruhe;
    bool aktuellStrich_ = false;
    bool erzeugt_ = false;  // the automatic part keys down
    double ende_ = 0;
    double jetzt_ = 0;
    bool ausgang_ = false;
};

}  // namespace tastolin
