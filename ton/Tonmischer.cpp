/*
 * Keeps one timeline of stream frames under a single priority-inheriting lock. Window threads
 * place pieces (images, voices) and sidetone keyings on it, and the output thread mixes it block
 * by block. Each change that lands below gemischt_ is recorded by Neu, so the output thread's next
 * Rueckspulen moves the mixing back to the earliest such frame and the unheard stream is written
 * again. Pieces are freed only by Abbrechen and Aufraeumen, into a deque declared before the lock
 * so that freeing happens after unlocking. Umrechnen brings samples at other rates to the output
 * rate with libsamplerate.
 */
#include "ton/Tonmischer.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace tastolin {

// PTHREAD_PRIO_INHERIT makes a holder of the lock run at the priority of the highest thread
// waiting on it; the attribute object is only needed for init.
PiMutex::PiMutex() {
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&m_, &a);
    pthread_mutexattr_destroy(&a);
}

PiMutex::~PiMutex() { pthread_mutex_destroy(&m_); }

// Rounds to the nearest frame. Example: 22050 frames at 8000 Hz give 22050 * 44100 / 8000 =
// 121550.625, so 121551; a rate of 0 or below gives 0.
std::int64_t AusgabeFrames(std::int64_t frames, int rate) {
    if (rate <= 0) return 0;
    if (rate == kAusgabeRate) return frames;
    return static_cast<std::int64_t>(std::llround(static_cast<double>(frames) * kAusgabeRate / rate));
}

// Only the earliest changed frame matters: with gemischt_ = 1000 and rueckspul_ = 800, Neu(900)
// keeps 800. Places at or after gemischt_ are mixed in order anyway.
void Tonmischer::Neu(std::int64_t ab) {
    // Placed where the stream holds mixed frames already: mix again there.
    if (ab < gemischt_ && (rueckspul_ < 0 || ab < rueckspul_)) rueckspul_ = ab;
}

// A run is restarted when the queue is empty at fruehestens or the rate changes. Example at 8000
// Hz: a first image of 100 frames spans basis+0..551 (551.25 rounded), and a second spans
// basis+551..1103 (1102.5 rounded up). It gets 552 frames, so the run never drifts.
Klangmarke Tonmischer::BildAnhaengen(Samples samples, int quelleRate, std::int64_t quelleFrames,
                                     std::int64_t fruehestens) {
    std::lock_guard<PiMutex> lock(m_);
    if (fruehestens < 0) fruehestens = gemischt_;
    const bool leer = warteEnde_ <= fruehestens;
    if (leer || quelleRate != folgeRate_) {
        folgeRate_ = quelleRate;
        folgeBasis_ = leer ? fruehestens : warteEnde_;
        folgeFrames_ = 0;
    }
    Stueck s;
    s.anfang = folgeBasis_ + AusgabeFrames(folgeFrames_, quelleRate);
    folgeFrames_ += quelleFrames;
    s.ende = folgeBasis_ + AusgabeFrames(folgeFrames_, quelleRate);
    // The piece's samples always match its span exactly, whatever the conversion produced.
    samples.resize(static_cast<std::size_t>(s.ende - s.anfang), 0);
    s.samples = std::make_shared<const Samples>(std::move(samples));
    warteEnde_ = s.ende;
    Neu(s.anfang);
    stuecke_.push_back(s);
    return {s.anfang, s.ende, abbruch_};
}

// Voices leave warteEnde_ and the image run alone, so they never delay images; null samples give
// an empty piece.
Klangmarke Tonmischer::StimmeStarten(std::shared_ptr<const Samples> samples, std::int64_t fruehestens) {
    std::lock_guard<PiMutex> lock(m_);
    Stueck s;
    s.anfang = fruehestens < 0 ? gemischt_ : fruehestens;
    s.ende = s.anfang + static_cast<std::int64_t>(samples ? samples->size() : 0);
    s.samples = std::move(samples);
    Neu(s.anfang);
    stuecke_.push_back(s);
    return {s.anfang, s.ende, abbruch_};
}

void Tonmischer::Abbrechen(std::int64_t ab) {
    std::deque<Stueck> weg;  // freed after the lock is let go
    std::lock_guard<PiMutex> lock(m_);
    if (ab < 0) ab = gemischt_;
    const std::int64_t fadeEnde = ab + kAusblendFrames;
    std::deque<Stueck> bleiben;
    // Pieces starting at ab or later are removed, and pieces sounding across ab end at most
    // kAusblendFrames later. Example: a piece 0..10000 with ab = 5000 becomes 0..5220, fading from
    // 5000. Pieces already ended stay, since they may be mixed again.
    for (Stueck& s : stuecke_) {
        if (s.anfang >= ab) {  // not begun: gone
            weg.push_back(std::move(s));
            continue;
        }
        if (s.ende > ab) {
            if (s.ende > fadeEnde) s.ende = fadeEnde;
            // A fade that an earlier stop already began is kept.
            if (s.ausblendenAb < 0 || s.ausblendenAb > ab) s.ausblendenAb = ab;
        }
        bleiben.push_back(std::move(s));
    }
    stuecke_ = std::move(bleiben);
    Neu(ab);
    // The next image starts on an idle stream again.
    warteEnde_ = ab;
    folgeRate_ = 0;
    // Marks from before this stop now carry an older number than AbbruchNr.
    ++abbruch_;
}

// Sums in 32 bits so overlapping pieces do not wrap, then clamps once. The fade is linear: 110
// frames after ausblendenAb, rest is 110 and the sample is halved.
void Tonmischer::Mischen(std::int16_t* ziel, std::int64_t n) {
    std::lock_guard<PiMutex> lock(m_);
    auto& summe = summe_;
    summe.assign(static_cast<std::size_t>(n), 0);
    const std::int64_t von = gemischt_, bis = gemischt_ + n;
    for (const Stueck& s : stuecke_) {
        const std::int64_t a = std::max(von, s.anfang), e = std::min(bis, s.ende);
        if (a >= e || !s.samples) continue;
        const auto& d = *s.samples;
        for (std::int64_t f = a; f < e; ++f) {
            const std::int64_t i = f - s.anfang;
            // Stops at the end of the samples if the span is longer than them.
            if (i >= static_cast<std::int64_t>(d.size())) break;
            std::int32_t v = d[static_cast<std::size_t>(i)];
            if (s.ausblendenAb >= 0 && f >= s.ausblendenAb) {
                const std::int64_t rest = kAusblendFrames - (f - s.ausblendenAb);
                v = rest <= 0 ? 0 : static_cast<std::int32_t>(v * rest / kAusblendFrames);
            }
            summe[static_cast<std::size_t>(f - von)] += v;
        }
    }
    for (const Tastung& t : tastungen_) {
        // A held key is mixed to the block's end; a released one until its fall is over.
        const std::int64_t ende = t.aus == INT64_MAX ? bis : t.aus + kAusblendFrames;
        const std::int64_t a = std::max(von, t.an), e = std::min(bis, ende);
        const double w = 2 * M_PI * t.hz / kAusgabeRate;
        for (std::int64_t f = a; f < e; ++f) {
            // A release during the rise falls from where the rise had
            // come, at the same slope: no step.
            const auto steigen = [&](std::int64_t g) {
                return std::min(1.0, static_cast<double>(g - t.an) / kAusblendFrames);
            };
            double pegel = steigen(f);
            // Example: an = 0, aus = 110, so the rise reached 0.5. At frame 165 the level is 0.5 -
            // 55/220 = 0.25, and it is 0 from frame 220 on.
            if (f >= t.aus) pegel = std::max(0.0, steigen(t.aus) - static_cast<double>(f - t.aus) / kAusblendFrames);
            // A function of the frame alone: mixing a place again gives the same.
            summe[static_cast<std::size_t>(f - von)] +=
                static_cast<std::int32_t>(std::lrint(kMithoerPegel * pegel * std::sin(w * static_cast<double>(f - t.an))));
        }
    }
    for (std::int64_t i = 0; i < n; ++i)
        ziel[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(summe[static_cast<std::size_t>(i)], -32768, 32767));
    gemischt_ = bis;
    // Nothing is freed here: the output thread never waits on the
    // allocator. Pieces stay until they have been heard, since the part of
    // the stream not yet heard may have to be mixed again.
}

// Returns true only when the recorded frame lies before gemischt_; the mark is cleared in both
// cases.
bool Tonmischer::Rueckspulen() {
    std::lock_guard<PiMutex> lock(m_);
    if (rueckspul_ < 0) return false;
    const bool zurueck = rueckspul_ < gemischt_;
    if (zurueck) gemischt_ = rueckspul_;
    rueckspul_ = -1;
    return zurueck;
}

// Never moves back. A pending rewind to a frame now skipped is dropped, since those frames will
// not be written.
void Tonmischer::Ueberspringen(std::int64_t bis) {
    std::lock_guard<PiMutex> lock(m_);
    if (bis <= gemischt_) return;
    gemischt_ = bis;
    if (rueckspul_ >= 0 && rueckspul_ < bis) rueckspul_ = -1;
}

// May move either way; any pending rewind belongs to the old stream and is dropped.
void Tonmischer::Neubeginn(std::int64_t ab) {
    std::lock_guard<PiMutex> lock(m_);
    gemischt_ = ab;
    rueckspul_ = -1;
}

// A piece ending exactly at gehoert has been heard in full and is freed.
void Tonmischer::Aufraeumen(std::int64_t gehoert) {
    std::deque<Stueck> weg;  // freed after the lock is let go
    std::lock_guard<PiMutex> lock(m_);
    std::deque<Stueck> bleiben;
    for (Stueck& s : stuecke_) (s.ende > gehoert ? bleiben : weg).push_back(std::move(s));
    stuecke_ = std::move(bleiben);
}

// A second press while one is held is ignored, and a new tone never starts before the previous
// release. Tones whose fade ended more than a second (kAusgabeRate frames) before ab are pruned
// first.
void Tonmischer::MithoertonAn(std::int64_t ab, int hz) {
    std::lock_guard<PiMutex> lock(m_);
    if (!tastungen_.empty()) {
        const Tastung& letzte = tastungen_.back();
        if (letzte.aus == INT64_MAX) return;  // sounding already
        ab = std::max(ab, letzte.aus);
    }
    // Tones long heard are dropped here, on the window thread (a place is
    // never mixed again a second after it was heard).
    while (!tastungen_.empty() && tastungen_.front().aus != INT64_MAX &&
           tastungen_.front().aus + kAusblendFrames < ab - kAusgabeRate)
        tastungen_.pop_front();
    tastungen_.push_back({ab, INT64_MAX, hz});
    Neu(ab);
}

// Only the last tone, and only while held; a release before the press is moved onto the press.
void Tonmischer::MithoertonAus(std::int64_t ab) {
    std::lock_guard<PiMutex> lock(m_);
    if (tastungen_.empty() || tastungen_.back().aus != INT64_MAX) return;
    Tastung& t = tastungen_.back();
    t.aus = std::max(ab, t.an);
    Neu(t.aus);
}

void Tonmischer::Bereithalten(bool bereit) {
    std::lock_guard<PiMutex> lock(m_);
    bereit_ = bereit;
}

bool Tonmischer::Bereit() const {
    std::lock_guard<PiMutex> lock(m_);
    return bereit_;
}

// Linear scan; pieces are not sorted by start.
std::int64_t Tonmischer::ErsterAnfang(std::int64_t ab) const {
    std::lock_guard<PiMutex> lock(m_);
    std::int64_t erster = INT64_MAX;
    for (const Stueck& s : stuecke_)
        if (s.anfang >= ab) erster = std::min(erster, s.anfang);
    return erster;
}

std::size_t Tonmischer::Stuecke() const {
    std::lock_guard<PiMutex> lock(m_);
    return stuecke_.size();
}

std::int64_t Tonmischer::Gemischt() const {
    std::lock_guard<PiMutex> lock(m_);
    return gemischt_;
}

std::int64_t Tonmischer::WarteEnde() const {
    std::lock_guard<PiMutex> lock(m_);
    return warteEnde_;
}

// Example for a held key: gemischt_ = 50000 and an = 48000 give at least 94100.
std::int64_t Tonmischer::KlangEnde() const {
    std::lock_guard<PiMutex> lock(m_);
    std::int64_t e = warteEnde_;
    for (const Stueck& s : stuecke_) e = std::max(e, s.ende);
    if (!tastungen_.empty()) {
        const Tastung& t = tastungen_.back();
        // A held key sounds on: a second ahead, so waits stay finite.
        e = std::max(e, t.aus == INT64_MAX ? std::max(gemischt_, t.an) + kAusgabeRate : t.aus + kAusblendFrames);
    }
    return e;
}

std::uint64_t Tonmischer::AbbruchNr() const {
    std::lock_guard<PiMutex> lock(m_);
    return abbruch_;
}

// The output rate or no frames gives a plain copy. If the converter cannot be made, the result is
// silence of the right length.
std::vector<std::int16_t> Umrechnen(const std::int16_t* samples, std::int64_t frames, int rate) {
    if (rate == kAusgabeRate || frames <= 0) return std::vector<std::int16_t>(samples, samples + std::max<std::int64_t>(frames, 0));
    const std::int64_t soll = AusgabeFrames(frames, rate);
    std::vector<std::int16_t> aus;
    aus.reserve(static_cast<std::size_t>(soll));
    int fehler = 0;
    SRC_STATE* st = src_new(SRC_SINC_FASTEST, 1, &fehler);
    if (!st) {
        aus.assign(static_cast<std::size_t>(soll), 0);
        return aus;
    }
    // Example at 8000 Hz: the ratio is 5.5125 and the output buffer holds 22579 + 256 frames, room
    // for one 4096-frame chunk.
    const double verhaeltnis = static_cast<double>(kAusgabeRate) / rate;
    constexpr long kStueck = 4096;
    std::vector<float> ein(kStueck);
    std::vector<float> raus(static_cast<std::size_t>(kStueck * verhaeltnis) + 256);
    std::vector<std::int16_t> kurz(raus.size());
    std::int64_t gelesen = 0;
    for (;;) {
        const long n = static_cast<long>(std::min<std::int64_t>(kStueck, frames - gelesen));
        src_short_to_float_array(samples + gelesen, ein.data(), static_cast<int>(n));
        SRC_DATA d{};
        d.data_in = ein.data();
        d.input_frames = n;
        d.data_out = raus.data();
        d.output_frames = static_cast<long>(raus.size());
        d.src_ratio = verhaeltnis;
        // The last chunk is flagged so that the converter flushes its delay line. The loop ends on
        // an error, on an empty flush, or 64 frames past the target.
        d.end_of_input = gelesen + n >= frames ? 1 : 0;
        if (src_process(st, &d) != 0) break;
        gelesen += d.input_frames_used;
        src_float_to_short_array(raus.data(), kurz.data(), static_cast<int>(d.output_frames_gen));
        aus.insert(aus.end(), kurz.begin(), kurz.begin() + d.output_frames_gen);
        if (d.end_of_input && d.output_frames_gen == 0) break;
        if (static_cast<std::int64_t>(aus.size()) >= soll + 64) break;
    }
    src_delete(st);
    // Cuts or pads to exactly AusgabeFrames(frames, rate), so placement in BildAnhaengen stays
    // exact.
    aus.resize(static_cast<std::size_t>(soll), 0);
    return aus;
}

}  // namespace tastolin
