// Outputs of tastolin-cw beyond the plain WAV file: the formats by
// extension and the lessons.
#pragma once

#include <memory>
#include <string>

#include "kern/Schreiber.h"
#include "kern/Tonformate.h"
#include "cli/Kommandozeile.h"

namespace tastolin {

// Streams the image of an upper-cased, collected text into `ziel` in the
// format of its extension. 0 or 1 as the exit code; a message on failure.
// With `band`, the image carries its band conditions.
int TonSchreiben(const WavStrom& strom, std::u32string_view text, std::uint64_t laenge, int abtastrate,
                 const std::string& ziel, const Tonangaben& angaben, std::string& meldung,
                 const Bandlauf* band = nullptr);

// True when -o names standard output ("-", /dev/stdout), a FIFO or a
// device: the sound is streamed there and no file is created.
bool IstStrom(const std::string& ausgabe);
// Holds the folder a file output goes to (Ordnerhalt) for the whole run,
// and removes the stale temporary files a killed run left there when no
// other run writes there. Nothing for a stream.
std::unique_ptr<Ordnerhalt> OrdnerHalten(const std::string& ziel);
// WAV for "-", else by the extension.
Tonformat FormatFuerAusgabe(const std::string& ziel);

// --lesson / --pool: draws, renders and writes (or plays) the lessons.
int LektionenAusgeben(const Optionen& o, int& argc, char** argv);

// Title tag of a plain text output: the file's name without folder and
// extension.
std::string TitelAusName(const std::string& pfad);

}  // namespace tastolin
