// Band-condition options of tastolin-cw: --snr, --qsb, --qrn, --qrm,
// --chirp, --hand, --filter, --band.
#pragma once

#include <optional>
#include <string>

#include "engine/Bandbedingungen.h"
#include "engine/WavBild.h"

namespace tastolin {

// A preset is the base; single options change it, whatever their order.
struct Bandoptionen {
    std::string vorgabe;  // --band
    std::optional<double> snrDb, qrnProMinute, chirpHz, handProzent, qsbHz;
    std::optional<int> qrm, filterHz;
    bool Gesetzt() const {
        return !vorgabe.empty() || snrDb || qrnProMinute || chirpHz || handProzent || qsbHz || qrm || filterHz;
    }
    // The combined settings; false with a German message when they are not usable.
    bool Ergebnis(std::uint64_t seed, Bandbedingungen& b, std::string& meldung) const;
};

bool IstBandoption(const std::string& name);
bool BandoptionLesen(const std::string& name, const std::string& wert, Bandoptionen& o, std::string& meldung);
std::string BandHilfe();

// What one rendering with band conditions needs beside the text.
struct Bandlauf {
    Bandbedingungen b;
    BandSignal s;
    const Parameter* p = nullptr;
    int abstand = 10;
};

// The image of `text` as `strom.Schreiben` gives it, with the band's
// conditions when `band` is set: the receiver side streams, the sender side
// (hand keying, chirp, clicks) renders the image whole first. Same bytes as
// BandRendern.
bool BandStromSchreiben(const Bandlauf* band, const WavStrom& strom, std::u32string_view text, std::uint64_t laenge,
                        const WavStrom::Senke& senke);

}  // namespace tastolin
