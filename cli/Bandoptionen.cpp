/*
 * Reads the band-condition options one by one into Bandoptionen. Each is kept as an optional, so
 * that Ergebnis can lay the given ones over a preset whatever their order, fill in the seed and
 * check the combination. BandStromSchreiben then yields the image with those conditions: unchanged
 * without any effect, rendered whole for sender-side effects, or streamed through a receiver
 * otherwise. BandHilfe builds the help section with the list of presets.
 */
#include "cli/Bandoptionen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tastolin {

namespace {

// Accepts a decimal comma as well as a point.
bool Kommazahl(std::string s, double& wert) {
    // "0,5" becomes "0.5"; "1,2,5" becomes "1.2.5", which stops parsing at the second dot and is
    // refused.
    std::replace(s.begin(), s.end(), ',', '.');
    const char* ende = s.data() + s.size();
    auto [p, fehler] = std::from_chars(s.data(), ende, wert);
    // from_chars accepts "inf" and "nan", which isfinite turns away; trailing characters leave p
    // short of the end and are refused.
    return fehler == std::errc() && p == ende && !s.empty() && std::isfinite(wert);
}

// Whole string only: from_chars takes no leading "+" or blank, so "+5" and " 5" are refused.
bool Ganz(const std::string& s, int& wert) {
    const char* ende = s.data() + s.size();
    auto [p, fehler] = std::from_chars(s.data(), ende, wert);
    return fehler == std::errc() && p == ende && !s.empty();
}

// ASCII letters only; other bytes, such as those of an umlaut, pass unchanged.
std::string Klein(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string VorgabenListe() {
    std::string r;
    for (const auto& n : BandVorgaben()) r += (r.empty() ? "\"" : ", \"") + n + "\"";
    return r;
}

}  // namespace

bool IstBandoption(const std::string& name) {
    return name == "--snr" || name == "--qsb" || name == "--qrn" || name == "--qrm" || name == "--chirp" ||
           name == "--hand" || name == "--filter" || name == "--band";
}

// An unknown name returns true and changes nothing, so callers first pick band options with
// IstBandoption. A repeated option overwrites the earlier value.
bool BandoptionLesen(const std::string& name, const std::string& wert, Bandoptionen& o, std::string& meldung) {
    double zahl = 0;
    int ganz = 0;
    if (name == "--snr") {
        if (!Kommazahl(wert, zahl) || zahl < kMinSnrDb || zahl > kMaxSnrDb) {
            meldung = "Ungültiger Rauschabstand \"" + wert + "\"; erlaubt sind -20 bis 40 dB.";
            return false;
        }
        o.snrDb = zahl;
    } else if (name == "--qsb") {
        const std::string w = Klein(wert);
        // Case does not matter. "aus" stores 0 rather than leaving the option unset, so Ergebnis
        // switches off a preset's QSB.
        if (w == "aus") o.qsbHz = 0.0;
        else if (w == "langsam") o.qsbHz = kQsbLangsamHz;
        else if (w == "schnell") o.qsbHz = kQsbSchnellHz;
        else {
            meldung = "Ungültiges QSB \"" + wert + "\"; erlaubt sind aus, langsam und schnell.";
            return false;
        }
    } else if (name == "--qrn") {
        if (!Kommazahl(wert, zahl) || zahl < 0 || zahl > kMaxQrnProMinute) {
            meldung = "Ungültige QRN-Rate \"" + wert + "\"; erlaubt sind 0 bis 600 Kracher pro Minute.";
            return false;
        }
        o.qrnProMinute = zahl;
    } else if (name == "--qrm") {
        if (!Ganz(wert, ganz) || ganz < 0 || ganz > kMaxQrmStationen) {
            meldung = "Ungültige Zahl von QRM-Stationen \"" + wert + "\"; erlaubt sind 0 bis 3.";
            return false;
        }
        o.qrm = ganz;
    } else if (name == "--chirp") {
        if (!Kommazahl(wert, zahl) || std::abs(zahl) > kMaxChirpHz) {
            meldung = "Ungültiger Chirp \"" + wert + "\"; erlaubt sind -100 bis 100 Hz.";
            return false;
        }
        o.chirpHz = zahl;
    } else if (name == "--hand") {
        if (!Kommazahl(wert, zahl) || zahl < 0 || zahl > kMaxJitterProzent) {
            meldung = "Ungültige Handtastung \"" + wert + "\"; erlaubt sind 0 bis 50 % Zittern.";
            return false;
        }
        o.handProzent = zahl;
    } else if (name == "--filter") {
        if (Klein(wert) == "aus") ganz = 0;
        else if (!Ganz(wert, ganz) || (ganz != 0 && ganz != 250 && ganz != 500 && ganz != 1000 && ganz != 2400)) {
            meldung = "Ungültige Filterbreite \"" + wert + "\"; erlaubt sind 250, 500, 1000, 2400 oder aus.";
            return false;
        }
        o.filterHz = ganz;
    } else if (name == "--band") {
        // Matched without regard to case, but the preset's own spelling is stored, so BandVorgabe
        // in Ergebnis gets the listed name.
        const auto treffer = std::find_if(BandVorgaben().begin(), BandVorgaben().end(),
                                          [&](const std::string& n) { return Klein(n) == Klein(wert); });
        if (treffer == BandVorgaben().end()) {
            meldung = "Unbekannte Bandbedingung \"" + wert + "\"; es gibt " + VorgabenListe() + ".";
            return false;
        }
        o.vorgabe = *treffer;
    }
    return true;
}

bool Bandoptionen::Ergebnis(std::uint64_t seed, Bandbedingungen& b, std::string& meldung) const {
    // Starts from the preset or from default conditions, and each set option then overrides its
    // fields, so "--band X --snr 10" and "--snr 10 --band X" give the same result.
    b = vorgabe.empty() ? Bandbedingungen{} : *BandVorgabe(vorgabe);
    if (snrDb) {
        b.rauschen = true;
        b.snrDb = *snrDb;
    }
    if (qsbHz) {
        // A rate of 0 switches QSB off and leaves the preset's frequency as it was.
        b.qsb = *qsbHz > 0;
        if (b.qsb) b.qsbDopplerHz = *qsbHz;
    }
    if (qrnProMinute) {
        b.qrn = *qrnProMinute > 0;
        b.qrnProMinute = *qrnProMinute;
    }
    if (qrm) b.qrmStationen = *qrm;
    if (chirpHz) {
        b.chirp = *chirpHz != 0;
        b.chirpHz = *chirpHz;
    }
    if (handProzent) {
        b.hand = *handProzent > 0;
        b.handJitterProzent = *handProzent;
    }
    if (filterHz) b.filterHz = *filterHz;
    b.seed = seed;
    const auto fehler = BandbedingungenPruefen(b);
    if (!fehler.empty()) {
        meldung = fehler.front();
        return false;
    }
    return true;
}

std::string BandHilfe() {
    return "Bandbedingungen (für Text und Lektionen, in jedem Format):\n"
           "  --snr DB         Rauschen: Rauschabstand in dB, -20 bis 40 (Ton zu Rauschen\n"
           "                   in 500 Hz um den Ton)\n"
           "  --qsb aus|langsam|schnell\n"
           "                   Schwund (QSB) mit 0,1 Hz oder 1 Hz\n"
           "  --qrn RATE       Kracher (QRN) pro Minute, 0 bis 600\n"
           "  --qrm N          0 bis 3 andere Stationen nahe dem Ton\n"
           "  --chirp HZ       Tonhöhe springt beim Tasten um bis zu 100 Hz\n"
           "  --hand PROZENT   Handtastung: Längen zittern um bis zu 50 %\n"
           "  --filter HZ      Empfangsfilter: 250, 500, 1000 oder 2400 Hz (oder aus)\n"
           "  --band NAME      Vorgabe: " + VorgabenListe() + "\n"
           "                   (einzelne Optionen ändern die Vorgabe)\n"
           "  --seed N         gleiche Zahl, gleiche Störungen (auch ohne --lesson)\n";
}

bool BandStromSchreiben(const Bandlauf* band, const WavStrom& strom, std::u32string_view text, std::uint64_t laenge,
                        const WavStrom::Senke& senke) {
    // Without a band, or with no effect switched on, the plain stream is written with no extra
    // copy.
    if (band == nullptr || !band->b.IrgendeinEffekt()) return strom.Schreiben(text, laenge, senke);
    if (band->b.Sender()) {
        // Sender-side effects are rendered whole in memory first and only then handed to the sink.
        const auto bild = BandRendern(*band->p, text, band->s, band->abstand, band->b);
        // An image no longer than the header holds no samples and counts as a failure.
        if (bild.size() <= kKopfLaenge) return false;
        // Sent in chunks of 1 MiB: a 2.5 MiB image goes out in three calls, the last of 0.5 MiB. A
        // chunk the sink refuses stops the loop at once.
        constexpr std::size_t kStueck = std::size_t{1} << 20;
        for (std::size_t pos = 0; pos < bild.size(); pos += kStueck)
            if (!senke(bild.data() + pos, std::min(kStueck, bild.size() - pos))) return false;
        return true;
    }
    Empfaenger empfaenger(band->s, band->b);
    std::uint64_t gesehen = 0;
    // Each chunk is copied into a writable buffer, which the receiver works on in place.
    std::vector<std::uint8_t> stueck;
    return strom.Schreiben(text, laenge, [&](const std::uint8_t* p, std::size_t n) {
        stueck.assign(p, p + n);
        // The header passes unchanged; the samples behind it go through the receiver.
        const std::size_t kopf =
            gesehen < kKopfLaenge ? static_cast<std::size_t>(std::min<std::uint64_t>(kKopfLaenge - gesehen, n)) : 0;
        empfaenger.Verarbeiten(stueck.data() + kopf, n - kopf);
        gesehen += n;
        return senke(stueck.data(), n);
    });
}

}  // namespace tastolin
