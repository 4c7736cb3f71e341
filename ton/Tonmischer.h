// The timeline of the output stream: images queued back to back, voice
// samples laid over them, mixed block by block by the output thread.
// Positions are frames of the output stream, which runs at one rate for as
// long as the program lives. No Qt here; every member is thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace tastolin {

// A mutex with priority inheritance: the window thread holding it runs at
// the output thread's real-time priority until it lets go, so a busy
// machine cannot stall the output behind it.
class PiMutex {
public:
    PiMutex();
    ~PiMutex();
    PiMutex(const PiMutex&) = delete;
    PiMutex& operator=(const PiMutex&) = delete;
    void lock() { pthread_mutex_lock(&m_); }
    void unlock() { pthread_mutex_unlock(&m_); }

private:
    pthread_mutex_t m_;
};

inline constexpr int kAusgabeRate = 44100;
// A stop ends the sound with a fade this long instead of a click (5 ms).
inline constexpr std::int64_t kAusblendFrames = 220;
// Peak of the sidetone: as loud as the images' tones.
inline constexpr double kMithoerPegel = 20000;

// Where a queued piece sits in the stream, and the stop it belongs to: a
// piece dropped by a later stop counts as heard.
struct Klangmarke {
    std::int64_t anfang = 0;
    std::int64_t ende = 0;
    std::uint64_t abbruch = 0;
};

class Tonmischer {
public:
    using Samples = std::vector<std::int16_t>;

    // Queues an image whose samples are already at the output rate. It
    // follows the queued images without a gap; on an idle stream it starts
    // at `fruehestens` (the first frame the output can still change; -1:
    // the next frame mixed). `quelleRate`/`quelleFrames` are the image's
    // own rate and length: consecutive images of one rate are placed where
    // the same frames would sit in one long image, so conversion rounding
    // never adds up. The samples are cut or padded with silence to that
    // place. A place already mixed is mixed again (see Rueckspulen).
    Klangmarke BildAnhaengen(Samples samples, int quelleRate, std::int64_t quelleFrames,
                             std::int64_t fruehestens = -1);
    // Lays a voice sample over whatever plays, from `fruehestens`.
    Klangmarke StimmeStarten(std::shared_ptr<const Samples> samples, std::int64_t fruehestens = -1);
    // Drops everything from `ab` on (-1: the next frame mixed) and fades
    // out what sounds there.
    void Abbrechen(std::int64_t ab = -1);
    // Frees the pieces that end before `gehoert` (window thread, or the
    // output thread while it has no stream to feed).
    void Aufraeumen(std::int64_t gehoert);

    // A key's sidetone: a sine at `hz` from frame `ab` on, rising in
    // kAusblendFrames, mixed over everything until MithoertonAus, then
    // falling as long. Frames already mixed there are mixed again. A
    // release during the rise falls from where the rise had come.
    void MithoertonAn(std::int64_t ab, int hz);
    void MithoertonAus(std::int64_t ab);
    // A keying window is open: the output keeps its stream through silence,
    // so the first press sounds as soon as every other.
    void Bereithalten(bool bereit);
    bool Bereit() const;

    // Output thread: the next `n` frames of the stream.
    void Mischen(std::int16_t* ziel, std::int64_t n);
    // Output thread: when something new landed where frames were mixed
    // already, the mixing goes back there and true is returned; the caller
    // writes the stream again from Gemischt().
    bool Rueckspulen();

    std::int64_t Gemischt() const;     // first frame not yet mixed
    std::int64_t WarteEnde() const;    // end of the queued images
    std::int64_t KlangEnde() const;    // end of everything queued, voices too
    std::uint64_t AbbruchNr() const;
    std::size_t Stuecke() const;
    // The earliest start at or after `ab` of a queued piece (INT64_MAX: none).
    std::int64_t ErsterAnfang(std::int64_t ab) const;
    // Moves the stream on without mixing (output thread, after a stall or
    // on a new stream): what should have sounded meanwhile is dropped.
    void Ueberspringen(std::int64_t bis);
    // A new stream, or none: mixing starts over at `ab`; nothing written
    // before needs writing again.
    void Neubeginn(std::int64_t ab);

private:
    struct Stueck {
        std::int64_t anfang = 0;
        std::int64_t ende = 0;
        std::shared_ptr<const Samples> samples;  // shared: voices played many times
        std::int64_t ausblendenAb = -1;
    };
    void Neu(std::int64_t ab);

    struct Tastung {
        std::int64_t an = 0;
        std::int64_t aus = INT64_MAX;  // still held
        int hz = 0;
    };

    mutable PiMutex m_;
    std::deque<Stueck> stuecke_;
    std::deque<Tastung> tastungen_;
    bool bereit_ = false;
    std::vector<std::int32_t> summe_;  // images in stream order, voices in start order
    std::int64_t gemischt_ = 0;
    std::int64_t warteEnde_ = 0;
    std::int64_t rueckspul_ = -1;  // earliest frame changed after it was mixed
    std::uint64_t abbruch_ = 0;
    // The run of images of one rate that are placed as one long image.
    int folgeRate_ = 0;
    std::int64_t folgeBasis_ = 0;
    std::int64_t folgeFrames_ = 0;
};

// Frames at the output rate that `frames` at `rate` take.
std::int64_t AusgabeFrames(std::int64_t frames, int rate);

// Mono 16 bit at `rate` to the output rate, band-limited (libsamplerate);
// exactly AusgabeFrames(frames, rate) samples.
std::vector<std::int16_t> Umrechnen(const std::int16_t* samples, std::int64_t frames, int rate);

}  // namespace tastolin
