// The output thread: keeps a deep queue of mixed frames in the sound
// server (a busy machine cannot starve it) and, when something new must
// sound at once, writes the part not yet heard again from just after what
// is being heard. It keeps the clock the windows wait on. Silent for a few
// seconds, it closes the stream and sleeps until the next sound. When the
// server is missing, dies or hangs, the clock runs on the wall time and
// the thread tries again when there is something to play.
// Only this thread talks to the sound server; no Qt here.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ton/Tonmischer.h"

namespace tastolin {

// Where the frames go: a stream whose frame 0 sounds when it is started.
// Called from the output thread only, except Wecken. No call blocks on the
// server for long.
class Senke {
public:
    virtual ~Senke() = default;
    // Opens a stream, not yet started (false: no server, reason in `fehler`).
    virtual bool Oeffnen(std::string& fehler) = 0;
    // Writes `n` frames at stream frame `ab`, over what was written there
    // before and not yet heard (false: stream lost).
    virtual bool Schreiben(std::int64_t ab, const std::int16_t* frames, std::int64_t n) = 0;
    // Lets the stream play from frame 0 (after its first frames are written).
    virtual void Starten() = 0;
    // Stream frames heard so far; -1 while not known.
    virtual std::int64_t Gehoert() = 0;
    // Serves the server for at most `hoechstens` or until Wecken. False when
    // the stream is lost or the server has not answered for a second;
    // `fehler` says which.
    virtual bool Warten(std::chrono::microseconds hoechstens, std::string& fehler) = 0;
    // Ends a Warten early; any thread.
    virtual void Wecken() = 0;
    // Closes the stream; `ganz`: the connection to the server too.
    virtual void Schliessen(bool ganz) = 0;
    // Times the server found the stream empty while it played (any thread).
    virtual int Unterlaeufe() const { return 0; }
};

// PulseAudio (the sound server of Linux desktops, also behind PipeWire).
std::unique_ptr<Senke> PulseSenke();
// The sink an output stream opens: PulseAudio, unless a program put another
// in its place (a test's sink that loses samples on purpose).
using Senkenfabrik = std::function<std::unique_ptr<Senke>()>;
void SenkenfabrikSetzen(Senkenfabrik fabrik);
std::unique_ptr<Senke> NeueSenke();

class Tonausgabe {
public:
    using Uhr = std::chrono::steady_clock;

    // Without a sink the clock runs silently with the right timing.
    Tonausgabe(Tonmischer& mischer, std::unique_ptr<Senke> senke);
    ~Tonausgabe();
    Tonausgabe(const Tonausgabe&) = delete;
    Tonausgabe& operator=(const Tonausgabe&) = delete;

    // Ends the thread; false when it hangs after `warten` (it is then left
    // to the end of the process).
    bool Beenden(std::chrono::milliseconds warten);

    // The frame being heard now; never goes back.
    std::int64_t Position() const;
    // The first frame something new can still be placed at: a little after
    // the one being heard, further when this thread has lately been slow to
    // wake (a busy machine, no real-time priority).
    std::int64_t Fruehestens() const { return Position() + marge_.load(); }
    // Where a sidetone switched now starts or ends: closer to the ear than
    // other sounds (a key must answer at once); a slow thread widens it as
    // it widens the margin.
    std::int64_t MithoerFruehestens() const {
        return Position() + std::max(kMithoerMargeFrames, marge_.load() - (kMargeFrames - kMithoerMargeFrames));
    }
    std::int64_t Marge() const { return marge_.load(); }
    // Frames mixed but not yet heard.
    std::int64_t Tiefe() const;
    // Something new was queued: it is written at once, a lost server may be
    // tried again, an idle stream is opened.
    void Wecken();

    bool Verbunden() const { return verbunden_; }
    // True once a server was wanted but not there or lost.
    bool Ausgefallen() const { return ausgefallen_; }
    // Why the last connection failed.
    std::string Fehler() const;
    // Streams opened so far.
    int Stroeme() const { return stroeme_; }
    // The longest time between two rounds of this thread while a stream
    // was open, in ms: over the queue's depth, the ear ran dry.
    int LaengsteRundeMs() const { return laengsteRunde_ms_; }
    // Times the server ran out of what this thread had written.
    int Unterlaeufe() const { return senke_ ? senke_->Unterlaeufe() : 0; }
    // How the thread got real-time priority: "fifo", "rtkit" or "" (none).
    std::string Echtzeit() const;

    // What the server holds ahead of the ear.
    static constexpr std::int64_t kTiefeFrames = kAusgabeRate * 350 / 1000;
    // How far after the frame being heard a new sound is placed at least:
    // time for the thread and the server to rewrite the queue.
    static constexpr std::int64_t kMargeFrames = kAusgabeRate * 20 / 1000;
    static constexpr std::int64_t kMaxMargeFrames = kAusgabeRate * 100 / 1000;
    static constexpr std::int64_t kMithoerMargeFrames = kAusgabeRate * 4 / 1000;
    static constexpr std::int64_t kBlockFrames = 441;  // 10 ms

private:
    void Lauf();
    void Prioritaet();
    bool Verbinden();
    void Trennen(bool ganz);
    void Ausfall(const std::string& grund);
    bool Fuellen(std::vector<std::int16_t>& block);
    void Veroeffentlichen(std::int64_t position);
    std::int64_t Hochgerechnet(Uhr::time_point jetzt) const;
    bool Geweckt();
    void Verspaetung(Uhr::time_point jetzt);

    Tonmischer& mischer_;
    std::unique_ptr<Senke> senke_;

    mutable PiMutex uhrM_;
    std::int64_t pubPosition_ = 0;
    Uhr::time_point pubZeit_;
    mutable std::atomic<std::int64_t> zuletzt_{0};

    PiMutex weckM_;
    std::condition_variable_any weckCv_;
    bool geweckt_ = false;
    // When the first wake-up not yet served was asked for (0: none).
    std::atomic<std::int64_t> geweckt_ns_{0};
    std::atomic<std::int64_t> marge_{kMargeFrames};
    std::int64_t spaet_[16] = {};
    int spaetNr_ = 0;

    // Stream frame 0 is this frame of the program's timeline.
    std::int64_t basis_ = 0;
    bool gestartet_ = false;

    std::atomic<bool> ende_{false};
    std::mutex fertigM_;
    std::condition_variable fertigCv_;
    bool fertig_ = false;
    std::atomic<bool> verbunden_{false};
    std::atomic<bool> ausgefallen_{false};
    std::atomic<int> stroeme_{0};
    std::atomic<int> laengsteRunde_ms_{0};
    mutable std::mutex fehlerM_;
    std::string fehler_;
    std::string echtzeit_;

    std::thread faden_;
};

}  // namespace tastolin
