#include "common/Tonausgabe.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <vector>

namespace tastolin {

namespace {

using namespace std::chrono_literals;

// What the server holds ahead of the ear: short, so a click is heard
// quickly, and still far more than one block.
constexpr std::int64_t kZielLatenzUs = 35000;
// A write that blocks this long means the server hangs.
constexpr auto kHaenger = 500ms;
// Behind the clock by more than this, the stream skips ahead.
constexpr std::int64_t kNachziehFrames = kAusgabeRate / 10;
constexpr auto kWiederversuch = 1s;
constexpr std::int64_t kAnlaufFrames = kAusgabeRate * 30 / 1000;
// A stream nobody needed for this long is closed; the next sound opens it.
constexpr auto kLeerlauf = 300s;

std::int64_t Frames(Tonausgabe::Uhr::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() * kAusgabeRate / 1000000000;
}

Tonausgabe::Uhr::duration Dauer(std::int64_t frames) {
    return std::chrono::nanoseconds(frames * 1000000000 / kAusgabeRate);
}

class Pulse : public Senke {
public:
    ~Pulse() override { Schliessen(); }

    bool Oeffnen(std::string& fehler) override {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kAusgabeRate, 1};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kZielLatenzUs, &spec));
        // No pre-buffering: the stream plays from the start and never
        // pauses, so a frame's place in the stream is its time.
        attr.prebuf = 0;
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int fehlerNr = 0;
        s_ = pa_simple_new(nullptr, "Tastolin", PA_STREAM_PLAYBACK, nullptr, "Morsezeichen", &spec, nullptr, &attr,
                           &fehlerNr);
        if (!s_) fehler = pa_strerror(fehlerNr);
        return s_ != nullptr;
    }

    bool Schreiben(const std::int16_t* frames, std::int64_t n) override {
        int fehlerNr = 0;
        return s_ && pa_simple_write(s_, frames, static_cast<std::size_t>(n) * 2, &fehlerNr) >= 0;
    }

    std::int64_t LatenzFrames() override {
        if (!s_) return 0;
        int fehlerNr = 0;
        const pa_usec_t us = pa_simple_get_latency(s_, &fehlerNr);
        if (us == static_cast<pa_usec_t>(-1)) return 0;
        return static_cast<std::int64_t>(us) * kAusgabeRate / 1000000;
    }

    void Schliessen() override {
        if (s_) pa_simple_free(s_);
        s_ = nullptr;
    }

private:
    pa_simple* s_ = nullptr;
};

}  // namespace

std::unique_ptr<Senke> PulseSenke() { return std::make_unique<Pulse>(); }

Tonausgabe::Tonausgabe(Tonmischer& mischer, std::unique_ptr<Senke> senke)
    : mischer_(mischer), senke_(std::move(senke)) {
    pubPosition_ = mischer_.Gemischt();
    pubZeit_ = Uhr::now();
    zuletzt_ = pubPosition_;
    faden_ = std::thread([this] { Lauf(); });
}

Tonausgabe::~Tonausgabe() {
    if (!faden_.joinable()) return;
    ende_ = true;
    Wecken();
    faden_.join();
}

bool Tonausgabe::Beenden(std::chrono::milliseconds warten) {
    if (!faden_.joinable()) return true;
    ende_ = true;
    Wecken();
    std::unique_lock<std::mutex> lock(fertigM_);
    if (!fertigCv_.wait_for(lock, warten, [this] { return fertig_; })) {
        faden_.detach();
        return false;
    }
    lock.unlock();
    faden_.join();
    return true;
}

void Tonausgabe::Wecken() {
    {
        std::lock_guard<PiMutex> lock(weckM_);
        geweckt_ = true;
    }
    weckCv_.notify_all();
}

std::string Tonausgabe::Fehler() const {
    std::lock_guard<std::mutex> lock(fehlerM_);
    return fehler_;
}

void Tonausgabe::Veroeffentlichen(std::int64_t position) {
    std::lock_guard<PiMutex> lock(uhrM_);
    pubPosition_ = position;
    pubZeit_ = Uhr::now();
}

std::int64_t Tonausgabe::Hochgerechnet(Uhr::time_point jetzt) const {
    std::lock_guard<PiMutex> lock(uhrM_);
    return pubPosition_ + Frames(jetzt - pubZeit_);
}

std::int64_t Tonausgabe::Position() const {
    // Runs on with the real time even while the output thread is held up
    // by the server, so no wait ever depends on the server answering.
    const std::int64_t p = Hochgerechnet(Uhr::now());
    std::int64_t alt = zuletzt_.load();
    while (p > alt && !zuletzt_.compare_exchange_weak(alt, p)) {
    }
    return std::max(p, alt);
}

std::int64_t Tonausgabe::Tiefe() const { return std::max<std::int64_t>(0, mischer_.Gemischt() - Position()); }

void Tonausgabe::Nachziehen() {
    const std::int64_t uhr = Position();
    if (uhr > mischer_.Gemischt() + kNachziehFrames) mischer_.Ueberspringen(uhr);
}

bool Tonausgabe::Verbinden() {
    std::string fehler;
    if (!senke_->Oeffnen(fehler)) {
        senke_->Schliessen();
        std::lock_guard<std::mutex> lock(fehlerM_);
        fehler_ = fehler;
        return false;
    }
    ++stroeme_;
    verbunden_ = true;
    ausgefallen_ = false;
    return true;
}

void Tonausgabe::AnlaufSchreiben() {
    // A new stream plays from the moment it exists, before the first write
    // arrives: silence takes that loss instead of the first tone.
    const std::vector<std::int16_t> stille(static_cast<std::size_t>(kAnlaufFrames), 0);
    if (!senke_->Schreiben(stille.data(), kAnlaufFrames)) {
        Trennen();
        ausgefallen_ = true;
    }
}

void Tonausgabe::Trennen() {
    if (!verbunden_) return;
    senke_->Schliessen();
    verbunden_ = false;
}

void Tonausgabe::Lauf() {
    // Real-time priority where the system grants it (as sound programs ask
    // for): a busy machine then cannot hold the blocks back. Otherwise the
    // thread runs as it is.
    sched_param prio{};
    prio.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 4);
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &prio);

    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames));
    bool jeVersucht = false;
    auto letzterVersuch = Uhr::now();
    auto zuletztGebraucht = Uhr::now();
    // The silent pace: this frame is due at this time.
    auto stilleZeit = Uhr::now();
    std::int64_t stilleFrames = mischer_.Gemischt();

    while (!ende_) {
        const auto jetzt = Uhr::now();
        const bool gebraucht = mischer_.KlangEnde() > mischer_.Gemischt();
        if (gebraucht) zuletztGebraucht = jetzt;
        bool geweckt = false;
        {
            std::lock_guard<PiMutex> lock(weckM_);
            std::swap(geweckt, geweckt_);
        }
        if (senke_ && !verbunden_ && (!jeVersucht || gebraucht || geweckt) &&
            (!jeVersucht || !ausgefallen_ || jetzt - letzterVersuch >= kWiederversuch)) {
            jeVersucht = true;
            letzterVersuch = jetzt;
            if (!Verbinden()) ausgefallen_ = true;
            else AnlaufSchreiben();
            Nachziehen();
            stilleZeit = Uhr::now();
            stilleFrames = mischer_.Gemischt();
        }
        if (verbunden_ && !gebraucht && jetzt - zuletztGebraucht > kLeerlauf) {
            Trennen();
            stilleZeit = Uhr::now();
            stilleFrames = mischer_.Gemischt();
        }

        mischer_.Mischen(block.data(), kBlockFrames);
        const std::int64_t gemischt = mischer_.Gemischt();
        if (verbunden_) {
            const auto vorher = Uhr::now();
            const bool gut = senke_->Schreiben(block.data(), kBlockFrames);
            if (!gut || Uhr::now() - vorher > kHaenger) {
                Trennen();
                ausgefallen_ = true;
                {
                    std::lock_guard<std::mutex> lock(fehlerM_);
                    fehler_ = gut ? "Der Tonserver antwortet nicht." : "Die Verbindung zum Tonserver ist abgerissen.";
                }
                letzterVersuch = Uhr::now();
                Nachziehen();
                stilleZeit = Uhr::now();
                stilleFrames = mischer_.Gemischt();
                continue;
            }
            Veroeffentlichen(gemischt - senke_->LatenzFrames());
        } else {
            auto faellig = stilleZeit + Dauer(gemischt - stilleFrames);
            if (faellig < Uhr::now() - 100ms) {  // this thread was held up
                Nachziehen();
                stilleZeit = Uhr::now();
                stilleFrames = mischer_.Gemischt();
                faellig = stilleZeit;
            }
            std::unique_lock<PiMutex> lock(weckM_);
            weckCv_.wait_until(lock, faellig, [this] { return ende_.load(); });
            lock.unlock();
            Veroeffentlichen(gemischt);
        }
    }
    Trennen();
    std::lock_guard<std::mutex> lock(fertigM_);
    fertig_ = true;
    fertigCv_.notify_all();
}

}  // namespace tastolin
