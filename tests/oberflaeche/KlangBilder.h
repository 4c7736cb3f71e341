// Images for the sound tests: each character rendered on its own, as the
// Koch trainer plays a run.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "engine/WavBild.h"

namespace tastolin::klangtest {

// One step of a played sequence.
struct Schritt {
    enum Art { Bild, Pause, Verschachteln, Datei } art = Bild;
    std::vector<std::uint8_t> bild;
    QString datei;
    bool pause() const { return art == Pause; }
};

// Tokens: a character is rendered into its own image; "-" is a pause that
// lets the output run dry; "@RATE" switches the sample rate for the
// following characters; "^" plays the next image and, from a timer while it
// sounds, the one after it; "=PATH" starts a WAV file in the background.
inline std::vector<Schritt> SchritteRendern(const QStringList& tokens, int zpm, int frequenz, int abtastrate) {
    Morsegenerator g(Variante::Koch);
    g.Abtastrate = abtastrate;
    Aenderungsmarken marken;
    std::vector<Schritt> schritte;
    for (const QString& t : tokens) {
        if (t == QLatin1String("-")) {
            schritte.push_back({Schritt::Pause, {}, {}});
        } else if (t == QLatin1String("^")) {
            schritte.push_back({Schritt::Verschachteln, {}, {}});
        } else if (t.startsWith(QLatin1Char('='))) {
            schritte.push_back({Schritt::Datei, {}, t.mid(1)});
        } else if (t.startsWith(QLatin1Char('@'))) {
            g.Abtastrate = t.mid(1).toInt();
            marken.tempo = true;
        } else {
            std::u32string text = t.toStdU32String();
            g.TonAktualisieren(marken, zpm, frequenz, text);
            schritte.push_back({Schritt::Bild, g.WavBild, {}});
        }
    }
    return schritte;
}

}  // namespace tastolin::klangtest
