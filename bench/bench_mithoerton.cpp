// Sidetone latency: from a real key event (the space bar pressed on the
// keying area of the "Geben" window, delivered through the application as
// the platform delivers it) to the first sample of the tone in a recording
// of the sound server's output. Prints min/median/p95/max over the presses.
// Run against a server whose default sink is recorded at SOURCE (a null
// sink's monitor, see tests/gemeinsam/Nullsink.h or the design notes):
//   bench_mithoerton [--anschlaege N] [--quelle SOURCE] [--last]
// The recording's own delay counts as latency too: the figures are upper
// bounds of what is heard.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <random>
#include <thread>
#include <vector>

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "geben/frmGeben.h"

using namespace tastolin;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
constexpr int kSchwelle = 300;     // well above silence, early on the 5 ms rise
constexpr int kRuhigFrames = 2205;  // 50 ms of silence before an onset

// Records SOURCE in small pieces and keeps, for every onset heard, when its
// first loud sample arrived: the arrival of its piece less the samples that
// came after it in the piece.
class Aufnahme {
public:
    bool Starten(const char* quelle) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = 2 * 44;  // 1 ms pieces
        int fehler = 0;
        s_ = pa_simple_new(nullptr, "bench_mithoerton", PA_STREAM_RECORD, quelle, "Messung", &spec, nullptr, &attr,
                           &fehler);
        if (!s_) {
            std::fprintf(stderr, "Aufnahme von %s nicht möglich: %s\n", quelle ? quelle : "(Standard)", pa_strerror(fehler));
            return false;
        }
        faden_ = std::thread([this] { Lauf(); });
        // The recording stands in for the ear: a busy machine must not make
        // it late (it would count as latency). Above the output thread.
        sched_param p{};
        p.sched_priority = 10;
        echtzeit = pthread_setschedparam(faden_.native_handle(), SCHED_FIFO, &p) == 0;
        return true;
    }
    ~Aufnahme() {
        ende_ = true;
        if (faden_.joinable()) faden_.join();
        if (s_) pa_simple_free(s_);
    }
    bool echtzeit = false;
    std::vector<Uhr::time_point> Einsaetze() {
        std::lock_guard<std::mutex> l(m_);
        return einsaetze_;
    }

private:
    void Lauf() {
        std::int16_t stueck[44];
        int ruhig = kRuhigFrames;
        while (!ende_) {
            int fehler = 0;
            if (pa_simple_read(s_, stueck, sizeof stueck, &fehler) < 0) break;
            const auto jetzt = Uhr::now();
            for (int i = 0; i < 44; ++i) {
                if (std::abs(static_cast<int>(stueck[i])) > kSchwelle) {
                    if (ruhig >= kRuhigFrames) {
                        const auto spaeter = std::chrono::nanoseconds(std::int64_t{43 - i} * 1000000000 / kRate);
                        std::lock_guard<std::mutex> l(m_);
                        einsaetze_.push_back(jetzt - spaeter);
                    }
                    ruhig = 0;
                } else {
                    ++ruhig;
                }
            }
        }
    }
    pa_simple* s_ = nullptr;
    std::thread faden_;
    std::atomic<bool> ende_{false};
    std::mutex m_;
    std::vector<Uhr::time_point> einsaetze_;
};

// The real service, noting when each sidetone was switched on and how far
// after the ear it was placed.
class Messdienst : public Tondienst {
public:
    using Tondienst::Tondienst;
    void Mithoerton(bool an, int hz) override {
        if (an) {
            aufrufe.push_back(Uhr::now());
            vorlaufMs.push_back((MithoerFruehestens() - Position()) * 1000.0 / kAusgabeRate);
        }
        Tondienst::Mithoerton(an, hz);
    }
    std::vector<Uhr::time_point> aufrufe;
    std::vector<double> vorlaufMs;
};

double Anteil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int anschlaege = 200;
    const char* quelle = "nullsink.monitor";
    bool last = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--anschlaege" && i + 1 < argc) anschlaege = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quelle" && i + 1 < argc) quelle = argv[++i];
        else if (a == "--last") last = true;
    }
    QTemporaryDir ordner;
    ProgrammordnerSetzen(ordner.path());
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    auto* ton = new Messdienst(false);
    KlangSetzen(std::unique_ptr<Klangdienst>(ton));

    Aufnahme aufnahme;
    if (!aufnahme.Starten(quelle)) return 1;

    std::atomic<bool> lastEnde{false};
    std::vector<std::thread> schleifen;
    if (last)
        for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
            schleifen.emplace_back([&] {
                volatile unsigned long x = 0;
                while (!lastEnde) x = x + 1;
            });

    frmGeben fenster;
    fenster.cbUebung->setCurrentIndex(1);  // free sending
    fenster.cbTaste->setCurrentIndex(0);   // straight key
    fenster.show();
    QTest::qWait(1500);  // the stream is open and the recording runs
    std::printf("Echtzeit des Ausgabefadens: %s; der Aufnahme: %s; %s\n",
                ton->Echtzeit().empty() ? "keine" : ton->Echtzeit().c_str(), aufnahme.echtzeit ? "fifo" : "keine",
                last ? "Last: zwei Schleifen je Kern" : "ohne Last");
    if (!ton->Verbunden()) std::printf("Kein Tonserver: die Messung hört nichts.\n");

    std::mt19937 zufall(7);
    std::vector<Uhr::time_point> druecke;
    for (int i = 0; i < anschlaege; ++i) {
        druecke.push_back(Uhr::now());
        QTest::keyPress(fenster.tastfeld, Qt::Key_Space);
        QTest::qWait(40 + static_cast<int>(zufall() % 40));
        QTest::keyRelease(fenster.tastfeld, Qt::Key_Space);
        QTest::qWait(120 + static_cast<int>(zufall() % 150));
    }
    QTest::qWait(300);
    lastEnde = true;
    for (auto& t : schleifen) t.join();

    const std::vector<Uhr::time_point> einsaetze = aufnahme.Einsaetze();
    std::vector<double> ms;
    int ungehoert = 0;
    for (const auto& d : druecke) {
        const auto e = std::lower_bound(einsaetze.begin(), einsaetze.end(), d);
        if (e == einsaetze.end() || *e - d > std::chrono::milliseconds(150)) {
            ++ungehoert;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(*e - d).count());
    }
    const auto zeile = [](const char* was, const std::vector<double>& v) {
        std::printf("%s: min %.1f ms, Median %.1f ms, p95 %.1f ms, max %.1f ms\n", was,
                    v.empty() ? 0 : *std::min_element(v.begin(), v.end()), Anteil(v, 0.5), Anteil(v, 0.95),
                    v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    };
    std::printf("Taste bis erstes gehörtes Sample: min %.1f ms, Median %.1f ms, p95 %.1f ms, max %.1f ms "
                "(%zu von %d Anschlägen gehört, Ziel p95 <= 15 ms)\n",
                ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()), Anteil(ms, 0.5), Anteil(ms, 0.95),
                ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), ms.size(), anschlaege);
    // Its parts: the window thread reaching the sound service, and where
    // the tone was placed after the frame being heard.
    std::vector<double> bisAufruf;
    for (std::size_t i = 0; i < druecke.size() && i < ton->aufrufe.size(); ++i)
        bisAufruf.push_back(std::chrono::duration<double, std::milli>(ton->aufrufe[i] - druecke[i]).count());
    zeile("  davon Taste bis Aufruf des Mithörtons", bisAufruf);
    zeile("  davon Abstand des Tons hinter dem Gehörten", ton->vorlaufMs);
    if (ungehoert) std::printf("%d Anschläge ohne Ton in der Aufnahme\n", ungehoert);
    fenster.close();
    return 0;
}
