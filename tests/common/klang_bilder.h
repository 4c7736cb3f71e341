// Images for the sound tests: each character rendered on its own, as the
// Koch trainer plays a run.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "engine/WavBild.h"

namespace tastolin::klangtest {

// One step of a played sequence: an image, or a pause that lets the output
// run dry.
struct Schritt {
    bool pause = false;
    std::vector<std::uint8_t> bild;
};

// Tokens: a character is rendered into its own image, "-" is a pause,
// "@RATE" switches the sample rate for the following characters.
inline std::vector<Schritt> SchritteRendern(const QStringList& tokens, int zpm, int frequenz, int abtastrate) {
    Morsegenerator g(Variante::Koch);
    g.Abtastrate = abtastrate;
    Aenderungsmarken marken;
    std::vector<Schritt> schritte;
    for (const QString& t : tokens) {
        if (t == QLatin1String("-")) {
            schritte.push_back({true, {}});
        } else if (t.startsWith(QLatin1Char('@'))) {
            g.Abtastrate = t.mid(1).toInt();
            marken.tempo = true;
        } else {
            std::u32string text = t.toStdU32String();
            g.TonAktualisieren(marken, zpm, frequenz, text);
            schritte.push_back({false, g.WavBild});
        }
    }
    return schritte;
}

}  // namespace tastolin::klangtest
