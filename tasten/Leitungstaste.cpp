/*
 * Reads a Morse key wired to a serial port's modem status lines. SeriellerPort opens and claims
 * the device and wraps it in a Port, whose Warten blocks in TIOCMIWAIT until CTS, DSR or DCD
 * changes, and whose Beenden breaks that wait with a signal. Leitungstaste runs the reader thread:
 * it reports lines already closed at the start, then each change found by Kontaktwechsel, and
 * finally opens every contact when the source ends. The destructor calls Beenden before joining;
 * without it the thread would stay asleep in the ioctl.
 */
#include "tasten/Leitungstaste.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace tastolin {

// Compares line by line in a fixed order: from {cts, –, –} to {–, dsr, –} gives (Punkt, false)
// then (Strich, true).
std::vector<std::pair<Paddel, bool>> Kontaktwechsel(Leitungen vorher, Leitungen jetzt) {
    std::vector<std::pair<Paddel, bool>> r;
    if (vorher.cts != jetzt.cts) r.push_back({Paddel::Punkt, jetzt.cts});
    if (vorher.dsr != jetzt.dsr) r.push_back({Paddel::Strich, jetzt.dsr});
    if (vorher.dcd != jetzt.dcd) r.push_back({Paddel::Handtaste, jetzt.dcd});
    return r;
}

namespace {

// TIOCMIWAIT sleeps until a line changes; a signal without a handler's
// restart ends the wait, so the reader can be stopped.
constexpr int kWecksignal = SIGURG;

// An installed handler, even an empty one, makes the signal interrupt the blocking ioctl; left at
// SIGURG's default disposition the signal would be discarded and the wait would go on.
void Nichts(int) {}

void WecksignalEinrichten() {
    // The disposition is process-wide, so it is installed once for all ports.
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        struct sigaction sa {};
        sa.sa_handler = Nichts;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: the ioctl returns EINTR
        sigaction(kWecksignal, &sa, nullptr);
    });
}

class Port : public Leitungsquelle {
public:
    explicit Port(int fd) : fd_(fd) { WecksignalEinrichten(); }
    ~Port() override { ::close(fd_); }

    Leitungen Jetzt() override {
        int s = 0;
        // A failed TIOCMGET reads as all lines open.
        if (::ioctl(fd_, TIOCMGET, &s) != 0) return {};
        return {(s & TIOCM_CTS) != 0, (s & TIOCM_DSR) != 0, (s & TIOCM_CD) != 0};
    }

    std::optional<Leitungen> Warten() override {
        // The thread id is stored before wartet_ is set, so Beenden only signals once the id is
        // valid.
        wartender_ = pthread_self();
        wartet_ = true;
        while (!ende_) {
            // The ioctl says only that a watched line changed, so the state is read again with
            // TIOCMGET.
            if (::ioctl(fd_, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_CD) == 0) {
                wartet_ = false;
                return Jetzt();
            }
            // EINTR from the wake-up signal loops back to check ende_; any other error ends the
            // reader.
            if (errno != EINTR) break;  // the adapter was pulled
        }
        wartet_ = false;
        return std::nullopt;
    }

    // Signals every millisecond for up to 200 tries, since one signal can arrive after the ende_
    // check but before the thread enters the ioctl and be lost.
    void Beenden() override {
        ende_ = true;
        // Until the reader is seen out of the wait.
        for (int i = 0; i < 200 && wartet_; ++i) {
            pthread_kill(wartender_, kWecksignal);
            usleep(1000);
        }
    }

private:
    int fd_;
    std::atomic<bool> ende_{false}, wartet_{false};
    pthread_t wartender_{};
};

}  // namespace

std::unique_ptr<Leitungsquelle> SeriellerPort(const std::string& pfad, std::string& fehler) {
    // O_NONBLOCK keeps open from waiting for the carrier line, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENODEV || e == ENXIO)
            fehler = "Die serielle Schnittstelle „" + pfad + "“ gibt es nicht (Adapter nicht eingesteckt?).";
        else if (e == EBUSY)
            fehler = "Die serielle Schnittstelle „" + pfad + "“ ist belegt; ein anderes Programm benutzt sie.";
        else if (e == EACCES || e == EPERM)
            fehler = "Keine Berechtigung für „" + pfad + "“ (Mitglied der Gruppe dialout?).";
        else
            fehler = "Die serielle Schnittstelle „" + pfad + "“ lässt sich nicht öffnen: " + std::strerror(e);
        return nullptr;
    }
    int s = 0;
    // Only a device that answers TIOCMGET has status lines to read.
    if (::ioctl(fd, TIOCMGET, &s) != 0) {
        fehler = "„" + pfad + "“ ist keine serielle Schnittstelle mit Steuerleitungen.";
        ::close(fd);
        return nullptr;
    }
    // Nobody else opens the port while the key is read.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno == EBUSY) {
        fehler = "Die serielle Schnittstelle „" + pfad + "“ ist belegt; ein anderes Programm benutzt sie.";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<Port>(fd);
}

std::vector<std::string> SeriellePorts() {
    std::vector<std::string> r;
    if (DIR* d = opendir("/dev")) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0 || n.rfind("ttyS", 0) == 0)
                r.push_back("/dev/" + n);
        }
        closedir(d);
    }
    // Shorter names sort first, so ttyS2 comes before ttyS10 instead of after it.
    std::sort(r.begin(), r.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return r;
}

Leitungstaste::Leitungstaste(std::unique_ptr<Leitungsquelle> quelle, std::function<void(Paddel, bool)> kontakt)
    : quelle_(std::move(quelle)), kontakt_(std::move(kontakt)) {
    // The thread starts in the constructor; quelle_ and kontakt_ are set before it, and kontakt_
    // is called only on this thread.
    faden_ = std::thread([this] {
        Leitungen vorher = quelle_->Jetzt();
        // Lines already closed at the start are pressed contacts.
        for (const auto& [p, g] : Kontaktwechsel({}, vorher)) kontakt_(p, g);
        while (const auto jetzt = quelle_->Warten()) {
            for (const auto& [p, g] : Kontaktwechsel(vorher, *jetzt)) kontakt_(p, g);
            vorher = *jetzt;
        }
        // Gone or ended: every contact opens.
        for (const auto& [p, g] : Kontaktwechsel(vorher, {})) kontakt_(p, g);
        beendet_ = true;
    });
}

// Beenden wakes the reader out of Warten so that join can return.
Leitungstaste::~Leitungstaste() {
    quelle_->Beenden();
    if (faden_.joinable()) faden_.join();
}

}  // namespace tastolin
