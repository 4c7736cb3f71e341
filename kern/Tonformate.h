// Sound files by extension: WAV as the image is, FLAC, Ogg Vorbis, Opus and
// MP3 through libsndfile. Written through the one writer (kern/Schreiber):
// a failure, the encoder's final flush included, leaves the old file as it
// was and no temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tastolin {

enum class Tonformat { Wav, Flac, Ogg, Opus, Mp3 };

// Filter of the save dialogs that write sound ("name|pattern" pairs).
inline constexpr const char* kTonDateifilter =
    "Wave files|*.wav|FLAC|*.flac|Ogg Vorbis|*.ogg|Opus|*.opus|MP3|*.mp3";

// By the file name's extension, case ignored; anything else is WAV.
Tonformat TonformatFuer(const std::string& pfad);
const char* FormatName(Tonformat f);

// The rate a format is written at: lossless formats keep the image's rate;
// Opus takes the lowest of its rates that holds the image's whole band
// (8000 stays, 22050 becomes 24000), which also keeps it fast; MP3 and
// Vorbis run at 22050: players handle the low MPEG 2.5 rates badly,
// Vorbis' low-rate modes sound poor, and 44100 doubles the encoding time
// for tones far below 11 kHz.
int Zielrate(Tonformat f, int abtastrate);

struct Tonangaben {
    std::string titel;                   // the lesson, or the file's name
    std::string kuenstler = "Tastolin";
};

class Zieldatei;

// Writes a whole WAV image in the format of the path's extension (through
// the one writer). False with a German message naming the file on failure.
bool BildAlsTonSchreiben(const std::string& pfad, const std::vector<std::uint8_t>& bild, const Tonangaben& angaben,
                         std::string& fehler);

class Tonschreiber {
public:
    // `stromErlaubt`: "-", a FIFO or a device is written as a stream (the
    // command-line tool); otherwise only regular files.
    Tonschreiber(const std::string& ziel, Tonformat f, int abtastrate, const Tonangaben& angaben,
                 bool stromErlaubt = false);
    ~Tonschreiber();
    Tonschreiber(const Tonschreiber&) = delete;
    Tonschreiber& operator=(const Tonschreiber&) = delete;

    bool Offen() const;
    // The whole German message: "Kann „x.mp3“ nicht schreiben: Der Datenträger ist voll."
    const std::string& Fehlertext() const { return fehler_; }
    // The WAV image as the renderer streams it, header first. WAV keeps
    // every byte; the other formats take the samples behind the header.
    bool Bild(const std::uint8_t* p, std::size_t n);
    // Drains the encoder, closes it and syncs the file; the target is
    // still untouched (Datei().Einsetzen() or ZusammenEinsetzen next).
    bool Fertigstellen();
    // Fertigstellen() and into place.
    bool Abschliessen();
    Zieldatei& Datei();

    struct Innen;

private:
    std::unique_ptr<Innen> d_;
    std::string fehler_;
    bool Samples(const std::int16_t* s, std::size_t n, bool ende);
    bool Versagt(const std::string& grund);
};

}  // namespace tastolin
