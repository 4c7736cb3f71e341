// Sound service: plays in-memory WAV images and voice samples through one
// output stream that stays open. Images are queued back to back and placed
// by sample position, so what the window thread does meanwhile moves no
// onset. Synchronous playback returns once the image has been heard; the
// window repaints meanwhile, and clicks and keys wait until the sound is
// over, except on buttons that are running (their click stops at once).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ton/Tonmischer.h"

class QAbstractButton;

namespace tastolin {

class Klangdienst {
public:
    virtual ~Klangdienst() = default;
    // Returns once the image has been heard (or stopped). Images that do
    // not start with "RIFF" are ignored.
    virtual void BildSpielen(const std::vector<std::uint8_t>& wav);
    // Queues the image behind what is queued, without a gap, and returns at
    // once with its place in the stream.
    virtual Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) = 0;
    // True once the piece has been heard to its end, or was stopped.
    virtual bool Gehoert(const Klangmarke&) const { return true; }
    // True once the piece has begun to sound.
    virtual bool Begonnen(const Klangmarke&) const { return true; }
    // Milliseconds of queued images still to be heard.
    virtual double VorausMs() const { return 0; }
    // Waits, as synchronous playback does, until the piece has been heard.
    virtual void Warten(const Klangmarke&) {}
    // Ends everything queued at once, with a short fade.
    virtual void Abbrechen() {}
    // Starts a WAV file (a voice sample) over whatever plays and returns at
    // once; a missing or unreadable file stays silent.
    virtual void DateiStarten(const QString& pfad) = 0;
    // Waits until everything handed over has been heard (before exit).
    virtual void Leeren() {}
    // A key's sidetone at `hz`: sounds as soon as the output can (5 ms rise)
    // until it is switched off (5 ms fall).
    virtual void Mithoerton(bool /*an*/, int /*hz*/) {}
    // A window that keys holds the output open, so the first press sounds
    // as quickly as every other.
    virtual void MithoertonBereit(bool /*bereit*/) {}
};

// The service of this process. Created on first use.
Klangdienst& Klang();
// Replaces the service (tests install a recording one). Returns the old one.
std::unique_ptr<Klangdienst> KlangSetzen(std::unique_ptr<Klangdienst> neu);

// Records what was played; plays nothing and does not wait.
class AufnahmeKlangdienst : public Klangdienst {
public:
    void BildSpielen(const std::vector<std::uint8_t>& wav) override { bilder.push_back(wav); }
    // Queued images count as played at once; subclasses that watch
    // BildSpielen see them too.
    Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) override {
        BildSpielen(wav);
        return {};
    }
    void Abbrechen() override { ++abbrueche; }
    void DateiStarten(const QString& pfad) override { dateien << pfad; }
    void Mithoerton(bool an, int hz) override { mithoerton.push_back({an, hz}); }
    struct Ton {
        bool an;
        int hz;
        bool operator==(const Ton&) const = default;
    };
    std::vector<Ton> mithoerton;
    std::vector<std::vector<std::uint8_t>> bilder;
    QStringList dateien;
    int abbrueche = 0;
};

// The real service: mixer, output thread, voice samples.
class Tondienst : public Klangdienst {
public:
    // `still`: no sound server, the same timing (TASTOLIN_KLANG=still,
    // pictures, machines without sound).
    explicit Tondienst(bool still);
    ~Tondienst() override;

    void BildSpielen(const std::vector<std::uint8_t>& wav) override;
    Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) override;
    bool Gehoert(const Klangmarke& m) const override;
    bool Begonnen(const Klangmarke& m) const override;
    double VorausMs() const override;
    void Warten(const Klangmarke& m) override;
    void Abbrechen() override;
    void DateiStarten(const QString& pfad) override;
    void Leeren() override;
    void Mithoerton(bool an, int hz) override;
    void MithoertonBereit(bool bereit) override;

    std::int64_t Position() const;
    bool Ausgefallen() const;
    bool Verbunden() const;
    int Stroeme() const;
    // The output thread's longest round while a stream was open, in ms.
    int LaengsteRundeMs() const;
    // Times the server ran out of what the output thread had written.
    int Unterlaeufe() const;
    // How the output thread got real-time priority ("fifo", "rtkit", "").
    std::string Echtzeit() const;
    // Where a sound started now would begin (a little after the ear).
    std::int64_t Fruehestens() const;
    // Where a sidetone switched on now would begin (closer to the ear).
    std::int64_t MithoerFruehestens() const;

private:
    struct Innen;
    std::unique_ptr<Innen> d_;
    void Zustand();
};


// Duration of a WAV image in milliseconds from its header (0 if none).
double BildDauerMs(const std::vector<std::uint8_t>& wav);

// Waits until `fertig` holds. Repaints and timers run; clicks and keys are
// held back and delivered afterwards, except those on running buttons.
void KlangWarten(const std::function<bool()>& fertig);

// A running button (light red) stops what runs: during playback its clicks
// and keys are delivered at once instead of afterwards.
void Stopptaste(QAbstractButton* knopf, bool laeuft);

// Empty while sound works. Otherwise the German notice that no sound output
// is available; it is also printed once to stderr and shown once.
QString KlangHinweis();
// Sound backends report a missing or lost output device here.
void KlangAusfallMelden();
// Shows the notice (once per program run); windows install how.
void KlangHinweisAnzeigerSetzen(std::function<void(const QString&)> anzeigen);

}  // namespace tastolin
