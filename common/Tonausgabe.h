// The output thread: takes block after block from the mixer and hands it
// to the sound server, silence included, so the stream never runs dry and
// stays open for a whole run. It also keeps the clock the windows wait on.
// When the server is missing, dies or hangs, the thread goes on without it
// at the same pace and tries again when there is something to play.
// Only this thread talks to the sound server; no Qt here.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/Tonmischer.h"

namespace tastolin {

// Where the blocks go. Called from the output thread only; every call may
// block on the server.
class Senke {
public:
    virtual ~Senke() = default;
    virtual bool Oeffnen(std::string& fehler) = 0;
    // Returns once the server has taken the frames (false: stream lost).
    virtual bool Schreiben(const std::int16_t* frames, std::int64_t n) = 0;
    // Frames written but not yet heard.
    virtual std::int64_t LatenzFrames() = 0;
    virtual void Schliessen() = 0;
};

// PulseAudio (the sound server of Linux desktops, also behind PipeWire).
std::unique_ptr<Senke> PulseSenke();

class Tonausgabe {
public:
    using Uhr = std::chrono::steady_clock;

    // Without a sink the stream runs silently with the right timing.
    Tonausgabe(Tonmischer& mischer, std::unique_ptr<Senke> senke);
    ~Tonausgabe();
    Tonausgabe(const Tonausgabe&) = delete;
    Tonausgabe& operator=(const Tonausgabe&) = delete;

    // Ends the thread; false when it hangs in the server after `warten`
    // (it is then left to the end of the process).
    bool Beenden(std::chrono::milliseconds warten);

    // The frame being heard now; never goes back.
    std::int64_t Position() const;
    // Frames mixed but not yet heard (stream latency).
    std::int64_t Tiefe() const;
    // Something new was queued: a lost server may be tried again.
    void Wecken();

    bool Verbunden() const { return verbunden_; }
    // True once a server was wanted but not there or lost.
    bool Ausgefallen() const { return ausgefallen_; }
    // Why the last connection failed.
    std::string Fehler() const;
    // Streams opened so far.
    int Stroeme() const { return stroeme_; }

    static constexpr std::int64_t kBlockFrames = 220;  // 5 ms

private:
    void Lauf();
    bool Verbinden();
    void Trennen();
    void AnlaufSchreiben();
    void Veroeffentlichen(std::int64_t position);
    std::int64_t Hochgerechnet(Uhr::time_point jetzt) const;
    void Nachziehen();

    Tonmischer& mischer_;
    std::unique_ptr<Senke> senke_;

    mutable PiMutex uhrM_;
    std::int64_t pubPosition_ = 0;
    Uhr::time_point pubZeit_;
    mutable std::atomic<std::int64_t> zuletzt_{0};

    PiMutex weckM_;
    std::condition_variable_any weckCv_;
    bool geweckt_ = false;

    std::atomic<bool> ende_{false};
    std::mutex fertigM_;
    std::condition_variable fertigCv_;
    bool fertig_ = false;
    std::atomic<bool> verbunden_{false};
    std::atomic<bool> ausgefallen_{false};
    std::atomic<int> stroeme_{0};
    mutable std::mutex fehlerM_;
    std::string fehler_;
    std::thread faden_;
};

}  // namespace tastolin
