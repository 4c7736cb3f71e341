// Sound service: plays an in-memory WAV image synchronously and starts a WAV
// file in the background. The window keeps repainting while an image plays;
// user input waits until the sound has been heard.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tastolin {

class Klangdienst {
public:
    virtual ~Klangdienst() = default;
    // Returns once the image has been heard. Images that do not start with
    // "RIFF" are ignored.
    virtual void BildSpielen(const std::vector<std::uint8_t>& wav) = 0;
    // Starts a WAV file and returns at once; a missing file stays silent.
    virtual void DateiStarten(const QString& pfad) = 0;
    // Waits until everything handed over has been heard (before closing).
    virtual void Leeren() {}
};

// The service of this process. Created on first use: Qt Multimedia when an
// output device exists, otherwise a silent service that keeps the timing.
Klangdienst& Klang();
// Replaces the service (tests install a recording one). Returns the old one.
std::unique_ptr<Klangdienst> KlangSetzen(std::unique_ptr<Klangdienst> neu);

// Records what was played; plays nothing and does not wait.
class AufnahmeKlangdienst : public Klangdienst {
public:
    void BildSpielen(const std::vector<std::uint8_t>& wav) override { bilder.push_back(wav); }
    void DateiStarten(const QString& pfad) override { dateien << pfad; }
    std::vector<std::vector<std::uint8_t>> bilder;
    QStringList dateien;
};

// Plays nothing but waits each image's duration, so runs last as long as
// with sound; like real playback it lets repaints through and holds clicks
// until the image is over.
class StillerKlangdienst : public Klangdienst {
public:
    void BildSpielen(const std::vector<std::uint8_t>& wav) override;
    void DateiStarten(const QString&) override {}
};

// The PCM layout a WAV image's header announces.
struct WavFormat {
    int abtastrate = 0;
    int kanaele = 0;
    int bits = 0;
    int BytesProFrame() const { return kanaele * bits / 8; }
};
// Reads the header of a playable image (RIFF/WAVE, PCM 8 or 16 bit, mono
// or stereo, a sensible rate); nullopt otherwise.
std::optional<WavFormat> WavFormatLesen(const std::vector<std::uint8_t>& wav);

// Duration of a WAV image in milliseconds from its header (0 if none).
double BildDauerMs(const std::vector<std::uint8_t>& wav);

// Empty while sound works. Otherwise the German notice that no sound output
// is available; windows may show it (it is also printed once to stderr).
QString KlangHinweis();
// Sound backends report a missing or lost output device here.
void KlangAusfallMelden();

}  // namespace tastolin
