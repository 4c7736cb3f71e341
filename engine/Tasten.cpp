/*
 * Turns paddle or straight-key contacts into a keyed on/off signal without threads. Paddeln()
 * applies a contact change, Zeit() advances the clock, and Naechstes() picks the element that
 * follows a gap. ElementBeginnen() sets when the element ends, and Ausgeben() passes each real
 * change of the output to beiAenderung. The state is phase_ (rest, element or the one-dit gap
 * after it) and ende_, when that phase ends. Every call must pass a time no earlier than jetzt_,
 * so each entry point first runs Zeit() up to its own time.
 */
#include "engine/Tasten.h"

#include <algorithm>
#include <cmath>

#include "engine/Elemente.h"
#include "engine/Tasturteil.h"

namespace tastolin {

Taste::Taste(Tastenart art, double zpm) : art_(art) { ZpmSetzen(zpm); }

void Taste::ZpmSetzen(double zpm) {
    // NaN or infinity is ignored and the previous speed stays; an element already running keeps
    // its ende_.
    if (!std::isfinite(zpm)) return;
    zpm_ = std::clamp(zpm, static_cast<double>(kMinZpm), static_cast<double>(kMaxZpm));
    punkt_ = PunktMsAusZpm(zpm_);
}

void Taste::StrichVerhaeltnisSetzen(double verhaeltnis) {
    if (std::isfinite(verhaeltnis)) verhaeltnis_ = std::clamp(verhaeltnis, 2.5, 4.5);
}

bool Taste::Automatisch() const { return art_ != Tastenart::Handtaste; }

bool Taste::Naechstes(bool& strich) {
    const bool p = Gehalten(Paddel::Punkt), s = Gehalten(Paddel::Strich);
    bool gefunden = true;
    switch (art_) {
    case Tastenart::Handtaste: gefunden = false; break;
    case Tastenart::Bug:
        strich = false;
        gefunden = p;
        break;
    case Tastenart::IambicA:
    case Tastenart::IambicB: {
        // The memory of the paddle opposite the element just sent decides whether the keyer
        // alternates.
        const bool andererSpeicher = aktuellStrich_ ? punktSpeicher_ : strichSpeicher_;
        if (phase_ != Phase::Ruhe && andererSpeicher) strich = !aktuellStrich_;
        else if (p && s) strich = phase_ == Phase::Ruhe ? zuletzt_ == Paddel::Strich : !aktuellStrich_;
        else if (p || s) strich = s;
        else if (punktSpeicher_ || strichSpeicher_) strich = strichSpeicher_ && !punktSpeicher_;
        else gefunden = false;
        break;
    }
    case Tastenart::Ultimatic:
        // Ultimatic ignores the memories while both paddles are held: the paddle pressed last
        // repeats.
        if (p && s) strich = zuletzt_ == Paddel::Strich;
        else if (p || s) strich = s;
        else if (punktSpeicher_ || strichSpeicher_) {
            const bool andererSpeicher = aktuellStrich_ ? punktSpeicher_ : strichSpeicher_;
            strich = andererSpeicher ? !aktuellStrich_ : strichSpeicher_;
        } else gefunden = false;
        break;
    }
    return gefunden;
}

void Taste::ElementBeginnen(bool strich, double ms) {
    aktuellStrich_ = strich;
    (strich ? strichSpeicher_ : punktSpeicher_) = false;
    // Iambic B remembers a squeeze held as the element starts: released
    // during the element, it still gives the other element.
    if (art_ == Tastenart::IambicB && Gehalten(strich ? Paddel::Punkt : Paddel::Strich))
        (strich ? punktSpeicher_ : strichSpeicher_) = true;
    phase_ = Phase::Element;
    erzeugt_ = true;
    // With punkt_ 50 and a ratio of 3, a dah that starts at 1000 ms ends at 1150 ms.
    ende_ = ms + (strich ? verhaeltnis_ * punkt_ : punkt_);
    Ausgeben(ms);
}

void Taste::Ausgeben(double ms) {
    // The automatic element keys down; so does a held straight-key contact in every mode, any
    // contact in Handtaste mode, and the dah paddle in Bug mode.
    bool unten = erzeugt_ || Gehalten(Paddel::Handtaste);
    if (art_ == Tastenart::Handtaste) unten = unten || Gehalten(Paddel::Punkt) || Gehalten(Paddel::Strich);
    if (art_ == Tastenart::Bug) unten = unten || Gehalten(Paddel::Strich);
    if (unten == ausgang_) return;
    ausgang_ = unten;
    if (beiAenderung) beiAenderung({ms, unten});
}

void Taste::Zeit(double ms) {
    if (!(ms >= jetzt_)) return;  // also refuses NaN
    // Each boundary up to ms is handled at its own scheduled time t, so one late call still
    // reports exact times. An element's end starts a one-dit gap, and a gap's end starts the next
    // element or returns to rest.
    while (phase_ != Phase::Ruhe && ende_ <= ms) {
        const double t = ende_;
        if (phase_ == Phase::Element) {
            erzeugt_ = false;
            phase_ = Phase::Pause;
            ende_ = t + punkt_;
            Ausgeben(t);
        } else {
            bool strich = false;
            if (Naechstes(strich)) ElementBeginnen(strich, t);
            else phase_ = Phase::Ruhe;
        }
    }
    jetzt_ = ms;
}

void Taste::Paddeln(Paddel p, bool gedrueckt, double ms) {
    Zeit(ms);
    // A contact that reports a time before jetzt_ counts as happening at jetzt_.
    ms = std::max(ms, jetzt_);
    auto& g = gehalten_[static_cast<int>(p)];
    if (g == gedrueckt) return;  // repeats of a held contact change nothing
    g = gedrueckt;
    if (gedrueckt && p != Paddel::Handtaste) {
        zuletzt_ = p;
        if (Automatisch() && art_ != Tastenart::Bug) {
            // A press during an element or its gap is remembered, so a short tap is not lost.
            if (phase_ != Phase::Ruhe) (p == Paddel::Strich ? strichSpeicher_ : punktSpeicher_) = true;
        }
        if (Automatisch() && phase_ == Phase::Ruhe) {
            bool strich = false;
            if (Naechstes(strich)) ElementBeginnen(strich, ms);
        }
    }
    Ausgeben(ms);
}

void Taste::AllesLoslassen(double ms) {
    Zeit(ms);
    ms = std::max(ms, jetzt_);
    for (bool& g : gehalten_) g = false;
    // With no contacts and no memories, Naechstes() finds nothing, so a sounding element ends and
    // no other follows it.
    punktSpeicher_ = strichSpeicher_ = false;
    Ausgeben(ms);
}

double Taste::NaechsteAenderung() const {
    // At rest only a contact can change the output, so a timer can wait for ever; otherwise it
    // waits until ende_.
    if (phase_ == Phase::Ruhe) return std::numeric_limits<double>::infinity();
    return ende_;
}

}  // namespace tastolin
