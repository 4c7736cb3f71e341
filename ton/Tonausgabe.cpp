#include "ton/Tonausgabe.h"

#include <dbus/dbus.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tastolin {

namespace {

using namespace std::chrono_literals;
using Uhr = Tonausgabe::Uhr;

// A round of the output thread: it tops the queue up this often.
constexpr auto kRunde = 40ms;
// A round this late means the thread (or the whole process) was held up,
// not the server: time the server had no chance to answer in.
constexpr auto kStau = 250ms;
// The server has not answered for this long: it hangs.
constexpr auto kHaenger = 1s;
constexpr int kHaengerRunden = 10;
constexpr auto kVerbindenGrenze = 1500ms;
constexpr auto kWiederversuch = 1s;
// Silent this long: the stream closes so the sound card may sleep.
constexpr auto kLeerlauf = 3s;
constexpr auto kZeitabfrage = 100ms;
constexpr int kPrioritaet = 5;
// A sound queued this shortly before a new stream is ready still starts
// whole on it.
constexpr std::int64_t kNachholFrames = kAusgabeRate / 4;
constexpr std::int64_t kAnlaufFrames = kAusgabeRate * 30 / 1000;
// rtkit grants real-time only to processes whose CPU time at real-time
// priority is limited (its default upper bound).
constexpr rlim_t kRtZeitUs = 200000;

std::int64_t Frames(Uhr::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() * kAusgabeRate / 1000000000;
}

Uhr::duration Dauer(std::int64_t frames) { return std::chrono::nanoseconds(frames * 1000000000 / kAusgabeRate); }

class Pulse : public Senke {
public:
    Pulse() : ml_(pa_mainloop_new()) {}
    ~Pulse() override {
        Schliessen(true);
        if (ml_) pa_mainloop_free(ml_);
    }

    bool Oeffnen(std::string& fehler) override {
        if (!ml_) {
            fehler = "Kein PulseAudio-Hauptschleife.";
            return false;
        }
        // A connection kept from before may have died unnoticed meanwhile:
        // then once more with a fresh one.
        const bool alt = ctx_ != nullptr;
        if (StromOeffnen(fehler)) return true;
        Schliessen(true);
        if (alt && StromOeffnen(fehler)) return true;
        Schliessen(true);
        return false;
    }

    bool Schreiben(std::int64_t ab, const std::int16_t* frames, std::int64_t n) override {
        if (!st_ || pa_stream_get_state(st_) != PA_STREAM_READY) return false;
        return pa_stream_write(st_, frames, static_cast<std::size_t>(n) * 2, nullptr, ab * 2, PA_SEEK_ABSOLUTE) == 0;
    }

    void Starten() override {
        if (!st_) return;
        if (pa_operation* o = pa_stream_cork(st_, 0, nullptr, nullptr)) pa_operation_unref(o);
        Anfragen(Uhr::now());
    }

    std::int64_t Gehoert() override {
        pa_usec_t t = 0;
        if (!st_ || pa_stream_get_time(st_, &t) < 0) return -1;
        return static_cast<std::int64_t>(t * kAusgabeRate / 1000000);
    }

    bool Warten(std::chrono::microseconds hoechstens, std::string& fehler) override {
        auto vor = Uhr::now();
        // Held up ourselves (a stopped process, a starved thread): the
        // server gets its full time to answer again.
        if (vor - letzterAufruf_ > kStau) {
            anfrageSeit_ = vor;
            runden_ = 0;
        }
        if (st_ && !op_ && vor - antwort_ >= kZeitabfrage) Anfragen(vor);
        const bool gut = pa_mainloop_prepare(ml_, static_cast<int>(hoechstens.count())) >= 0 &&
                         pa_mainloop_poll(ml_) >= 0 && pa_mainloop_dispatch(ml_) >= 0;
        const auto nach = Uhr::now();
        if (nach - vor > hoechstens + kStau) {
            anfrageSeit_ = nach;
            runden_ = 0;
        }
        ++runden_;
        letzterAufruf_ = nach;
        if (!gut || !ctx_ || pa_context_get_state(ctx_) != PA_CONTEXT_READY ||
            (st_ && pa_stream_get_state(st_) != PA_STREAM_READY)) {
            fehler = "Die Verbindung zum Tonserver ist abgerissen.";
            return false;
        }
        if (op_ && pa_operation_get_state(op_) != PA_OPERATION_RUNNING) {
            pa_operation_unref(op_);
            op_ = nullptr;
        }
        // A second, and the answer could have been read many times over.
        if (op_ && nach - anfrageSeit_ > kHaenger && runden_ >= kHaengerRunden) {
            fehler = "Der Tonserver antwortet nicht.";
            return false;
        }
        return true;
    }

    void Wecken() override {
        if (ml_) pa_mainloop_wakeup(ml_);
    }

    int Unterlaeufe() const override { return unterlaeufe_; }

    void Schliessen(bool ganz) override {
        if (op_) {
            pa_operation_cancel(op_);
            pa_operation_unref(op_);
            op_ = nullptr;
        }
        if (st_) {
            pa_stream_disconnect(st_);
            pa_stream_unref(st_);
            st_ = nullptr;
        }
        if (ganz && ctx_) {
            pa_context_disconnect(ctx_);
            pa_context_unref(ctx_);
            ctx_ = nullptr;
        }
    }

private:
    // Serves the main loop until `fertig` holds, the deadline passes (time
    // this thread was held up does not count) or the server refuses.
    template <class F>
    bool Bis(F fertig) {
        auto grenze = Uhr::now() + kVerbindenGrenze;
        auto letzte = Uhr::now();
        for (;;) {
            const int z = fertig();
            if (z != 0) return z > 0;
            const auto jetzt = Uhr::now();
            if (jetzt - letzte > kStau) grenze += jetzt - letzte;
            letzte = jetzt;
            if (jetzt >= grenze) return false;
            if (pa_mainloop_prepare(ml_, 20000) < 0 || pa_mainloop_poll(ml_) < 0 || pa_mainloop_dispatch(ml_) < 0)
                return false;
        }
    }

    bool StromOeffnen(std::string& fehler) {
        if (!ctx_) {
            ctx_ = pa_context_new(pa_mainloop_get_api(ml_), "Tastolin");
            if (!ctx_ || pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
                fehler = ctx_ ? pa_strerror(pa_context_errno(ctx_)) : "Kein Speicher.";
                return false;
            }
        }
        const bool bereit = Bis([this] {
            const auto s = pa_context_get_state(ctx_);
            return s == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(s) ? 0 : -1;
        });
        if (!bereit) {
            fehler = pa_context_get_state(ctx_) == PA_CONTEXT_READY || PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx_))
                         ? "Der Tonserver antwortet nicht."
                         : pa_strerror(pa_context_errno(ctx_));
            return false;
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kAusgabeRate, 1};
        st_ = pa_stream_new(ctx_, "Morsezeichen", &spec, nullptr);
        if (!st_) {
            fehler = pa_strerror(pa_context_errno(ctx_));
            return false;
        }
        pa_stream_set_underflow_callback(
            st_, [](pa_stream*, void* selbst) { ++static_cast<Pulse*>(selbst)->unterlaeufe_; }, this);
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(pa_usec_to_bytes(2000000, &spec));
        attr.tlength = static_cast<std::uint32_t>(Tonausgabe::kTiefeFrames * 2);
        // No pre-buffering: once started the stream plays on and never
        // pauses, so a frame's place in the stream is its time.
        attr.prebuf = 0;
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        // Starts corked: the first frames are in the server before the
        // stream's time begins, so no start is lost.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING);
        if (pa_stream_connect_playback(st_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            fehler = pa_strerror(pa_context_errno(ctx_));
            return false;
        }
        const bool gut = Bis([this] {
            const auto s = pa_stream_get_state(st_);
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx_))) return -1;
            return s == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(s) ? 0 : -1;
        });
        if (!gut) {
            fehler = PA_STREAM_IS_GOOD(pa_stream_get_state(st_)) ? "Der Tonserver antwortet nicht."
                                                                 : pa_strerror(pa_context_errno(ctx_));
            return false;
        }
        antwort_ = letzterAufruf_ = Uhr::now();
        return true;
    }

    void Anfragen(Uhr::time_point jetzt) {
        if (op_ || !st_) return;
        op_ = pa_stream_update_timing_info(st_, &Pulse::Beantwortet, this);
        anfrageSeit_ = jetzt;
        runden_ = 0;
    }

    static void Beantwortet(pa_stream*, int, void* selbst) { static_cast<Pulse*>(selbst)->antwort_ = Uhr::now(); }

    std::atomic<int> unterlaeufe_{0};

    pa_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;
    pa_stream* st_ = nullptr;
    pa_operation* op_ = nullptr;
    Uhr::time_point anfrageSeit_{}, antwort_{}, letzterAufruf_{};
    int runden_ = 0;  // rounds served since the question
};

// Asks rtkit (the system's broker for real-time priority, as PulseAudio
// and PipeWire do) to make thread `tid` real-time.
bool RtkitAnfragen(pid_t tid, int prioritaet) {
    rlimit r{};
    if (getrlimit(RLIMIT_RTTIME, &r) == 0 && (r.rlim_max == RLIM_INFINITY || r.rlim_max > kRtZeitUs)) {
        r.rlim_cur = r.rlim_max = kRtZeitUs;
        if (setrlimit(RLIMIT_RTTIME, &r) != 0) return false;
    }
    DBusError e;
    dbus_error_init(&e);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &e);
    if (!bus) {
        dbus_error_free(&e);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool gut = false;
    if (DBusMessage* m = dbus_message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                      "org.freedesktop.RealtimeKit1", "MakeThreadRealtime")) {
        dbus_uint64_t t = static_cast<dbus_uint64_t>(tid);
        dbus_uint32_t p = static_cast<dbus_uint32_t>(prioritaet);
        if (dbus_message_append_args(m, DBUS_TYPE_UINT64, &t, DBUS_TYPE_UINT32, &p, DBUS_TYPE_INVALID)) {
            DBusMessage* antwort = dbus_connection_send_with_reply_and_block(bus, m, 1000, &e);
            gut = antwort && !dbus_error_is_set(&e) && dbus_message_get_type(antwort) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
            if (antwort) dbus_message_unref(antwort);
        }
        dbus_message_unref(m);
    }
    dbus_error_free(&e);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return gut;
}

}  // namespace

std::unique_ptr<Senke> PulseSenke() { return std::make_unique<Pulse>(); }

namespace {
Senkenfabrik& fabrik() {
    static Senkenfabrik f;
    return f;
}
}  // namespace

void SenkenfabrikSetzen(Senkenfabrik f) { fabrik() = std::move(f); }

std::unique_ptr<Senke> NeueSenke() { return fabrik() ? fabrik()() : PulseSenke(); }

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
    std::int64_t keiner = 0;
    geweckt_ns_.compare_exchange_strong(keiner, Uhr::now().time_since_epoch().count());
    {
        std::lock_guard<PiMutex> lock(weckM_);
        geweckt_ = true;
    }
    weckCv_.notify_all();
    if (senke_) senke_->Wecken();
}

void Tonausgabe::Verspaetung(Uhr::time_point jetzt) {
    const std::int64_t t = geweckt_ns_.exchange(0);
    if (t == 0) return;
    // The latest 16 delays between a wake-up and this thread running; the
    // margin covers the longest of them with room to spare.
    spaet_[spaetNr_++ % 16] = Frames(jetzt - Uhr::time_point(Uhr::duration(t)));
    const std::int64_t laengste = *std::max_element(std::begin(spaet_), std::end(spaet_));
    marge_ = std::clamp(laengste * 3 / 2 + kAusgabeRate / 100, kMargeFrames, kMaxMargeFrames);
}

bool Tonausgabe::Geweckt() {
    std::lock_guard<PiMutex> lock(weckM_);
    const bool g = geweckt_;
    geweckt_ = false;
    return g;
}

std::string Tonausgabe::Fehler() const {
    std::lock_guard<std::mutex> lock(fehlerM_);
    return fehler_;
}

std::string Tonausgabe::Echtzeit() const {
    std::lock_guard<std::mutex> lock(fehlerM_);
    return echtzeit_;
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
    // Runs on with the real time between the server's reports and while
    // the server is held up, so no wait ever depends on the server.
    const std::int64_t p = Hochgerechnet(Uhr::now());
    std::int64_t alt = zuletzt_.load();
    while (p > alt && !zuletzt_.compare_exchange_weak(alt, p)) {
    }
    return std::max(p, alt);
}

std::int64_t Tonausgabe::Tiefe() const { return std::max<std::int64_t>(0, mischer_.Gemischt() - Position()); }

void Tonausgabe::Prioritaet() {
    // Real-time priority as sound programs get it: directly where the
    // system grants it, else through rtkit; otherwise the thread runs as it
    // is and the deep queue in the server bridges the waits.
    sched_param prio{};
    prio.sched_priority = std::clamp(kPrioritaet, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    std::string weg;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &prio) == 0) weg = "fifo";
    else if (RtkitAnfragen(static_cast<pid_t>(syscall(SYS_gettid)), prio.sched_priority)) weg = "rtkit";
    std::lock_guard<std::mutex> lock(fehlerM_);
    echtzeit_ = weg;
}

bool Tonausgabe::Verbinden() {
    std::string fehler;
    if (!senke_->Oeffnen(fehler)) {
        std::lock_guard<std::mutex> lock(fehlerM_);
        fehler_ = fehler;
        return false;
    }
    ++stroeme_;
    verbunden_ = true;
    ausgefallen_ = false;
    gestartet_ = false;
    // Stream frame 0 is the frame heard now, or the start of a sound queued
    // while the stream was being opened (a busy machine can take longer
    // than the margin): nothing has been heard from the new stream yet, so
    // the sound starts whole and the clock waits for it.
    // The server drops the first milliseconds of a stream it starts while
    // its sink runs: silence takes that loss.
    const std::int64_t jetzt = Position();
    basis_ = std::min(jetzt, mischer_.ErsterAnfang(jetzt - kNachholFrames)) - kAnlaufFrames;
    mischer_.Neubeginn(basis_);
    return true;
}

void Tonausgabe::Trennen(bool ganz) {
    if (senke_) senke_->Schliessen(ganz);
    if (!verbunden_) return;
    verbunden_ = false;
    gestartet_ = false;
    Veroeffentlichen(Position());
}

void Tonausgabe::Ausfall(const std::string& grund) {
    Trennen(true);
    ausgefallen_ = true;
    std::lock_guard<std::mutex> lock(fehlerM_);
    fehler_ = grund;
}

bool Tonausgabe::Fuellen(std::vector<std::int16_t>& block) {
    const std::int64_t g = gestartet_ ? senke_->Gehoert() : 0;
    const std::int64_t hier = g >= 0 ? basis_ + g : Position();
    mischer_.Rueckspulen();
    // Behind what is heard (this thread was held up): that part is past,
    // the stream goes on from now instead of playing the backlog.
    if (mischer_.Gemischt() < hier) mischer_.Ueberspringen(hier);
    while (mischer_.Gemischt() < hier + kTiefeFrames) {
        const std::int64_t ab = mischer_.Gemischt();
        mischer_.Mischen(block.data(), kBlockFrames);
        if (!senke_->Schreiben(ab - basis_, block.data(), kBlockFrames)) {
            Ausfall("Die Verbindung zum Tonserver ist abgerissen.");
            return false;
        }
    }
    if (!gestartet_) {
        senke_->Starten();
        gestartet_ = true;
    }
    return true;
}

void Tonausgabe::Lauf() {
    Prioritaet();
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames));
    auto letzterVersuch = Uhr::now() - kWiederversuch;
    auto zuletztGebraucht = Uhr::now();
    Uhr::time_point gefuellt{};  // the last round that fed an open stream

    while (!ende_) {
        const auto jetzt = Uhr::now();
        Geweckt();
        Verspaetung(jetzt);
        const std::int64_t hier = Position();
        const std::int64_t klangEnde = mischer_.KlangEnde();
        // A keying window holds the stream open through silence.
        const bool gebraucht = klangEnde > hier || (senke_ && mischer_.Bereit());
        if (gebraucht) zuletztGebraucht = jetzt;

        if (senke_ && !verbunden_ && gebraucht && (!ausgefallen_ || jetzt - letzterVersuch >= kWiederversuch)) {
            letzterVersuch = jetzt;
            if (!Verbinden()) ausgefallen_ = true;
            geweckt_ns_ = 0;  // the time to connect is not the thread's delay
        }

        if (verbunden_) {
            if (gefuellt.time_since_epoch().count() != 0) {
                const auto runde = std::chrono::duration_cast<std::chrono::milliseconds>(jetzt - gefuellt).count();
                if (runde > laengsteRunde_ms_) laengsteRunde_ms_ = static_cast<int>(runde);
            }
            gefuellt = jetzt;
            if (!Fuellen(block)) {
                letzterVersuch = Uhr::now();
                continue;
            }
            std::string grund;
            if (!senke_->Warten(std::chrono::duration_cast<std::chrono::microseconds>(kRunde), grund)) {
                Ausfall(grund);
                letzterVersuch = Uhr::now();
                continue;
            }
            const std::int64_t g = senke_->Gehoert();
            if (g >= 0) Veroeffentlichen(basis_ + g);
            // Idle: the connection goes too, with the memory it holds; a new
            // one takes a few milliseconds.
            if (!gebraucht && Uhr::now() - zuletztGebraucht > kLeerlauf) Trennen(true);
            continue;
        }

        gefuellt = {};
        // No stream: the clock runs on the wall time and nothing is mixed,
        // so this thread may free what has been heard.
        mischer_.Neubeginn(hier);
        const std::size_t stuecke = mischer_.Stuecke();
        mischer_.Aufraeumen(hier);
        // What the heap keeps of freed images goes back to the system.
        if (mischer_.Stuecke() < stuecke) malloc_trim(0);
        std::unique_lock<PiMutex> lock(weckM_);
        const auto wach = [this] { return geweckt_ || ende_.load(); };
        if (!gebraucht) weckCv_.wait(lock, wach);
        else if (senke_ && ausgefallen_) weckCv_.wait_until(lock, letzterVersuch + kWiederversuch, wach);
        else weckCv_.wait_until(lock, jetzt + Dauer(klangEnde - hier) + 1ms, wach);
    }
    Trennen(true);
    std::lock_guard<std::mutex> lock(fertigM_);
    fertig_ = true;
    fertigCv_.notify_all();
}

}  // namespace tastolin
