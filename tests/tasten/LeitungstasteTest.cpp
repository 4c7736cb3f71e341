// The serial key: line changes become contact changes. A pseudo-terminal
// has no modem status lines (TIOCMGET fails on it), so the reader is driven
// through a line source of the test; the port itself is tested for the
// messages a missing, wrong or line-less device gets.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tasten/Leitungstaste.h"
#include "Probeleitungen.h"

using namespace tastolin;

namespace {

// Collects contact changes from the reader's thread under a lock and wakes any waiter on each
// change.
struct Kontakte {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<Paddel, bool>> liste;
    void operator()(Paddel p, bool g) {
        std::lock_guard<std::mutex> l(m);
        liste.push_back({p, g});
        cv.notify_all();
    }
    // Waits at most five seconds for n changes. It returns false on timeout, so the assertion
    // fails instead of hanging.
    bool Warten(std::size_t n) {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return liste.size() >= n; });
    }
};

}  // namespace

TEST(Leitungstaste, EachLineIsItsContact) {
    using P = std::pair<Paddel, bool>;
    const struct {
        Leitungen vorher, jetzt;
        std::vector<P> wechsel;
    } faelle[] = {
        {{}, {true, false, false}, {P{Paddel::Punkt, true}}},
        {{}, {false, true, false}, {P{Paddel::Strich, true}}},
        {{}, {false, false, true}, {P{Paddel::Handtaste, true}}},
        {{true, true, false}, {false, true, true}, {P{Paddel::Punkt, false}, P{Paddel::Handtaste, true}}},
        {{true, true, true}, {true, true, true}, {}},
    };
    // The Leitungen fields map in order to Punkt, Strich and Handtaste. Changes are reported in
    // that order, and unchanged lines report nothing.
    for (const auto& f : faelle) EXPECT_EQ(Kontaktwechsel(f.vorher, f.jetzt), f.wechsel);
}

TEST(Leitungstaste, ReaderReportsChangesInOrderAndOpensEverythingAtTheEnd) {
    auto q = std::make_unique<Probeleitungen>(Leitungen{false, true, false});  // dah paddle held at the start
    Probeleitungen& quelle = *q;
    Kontakte k;
    {
        Leitungstaste taste(std::move(q), [&](Paddel p, bool g) { k(p, g); });
        quelle.Setzen({true, true, false});
        quelle.Setzen({true, false, false});
        quelle.Setzen({false, false, true});
        // Five changes are expected: Strich from the start state, then Punkt on, then Strich off,
        // then Punkt off and Handtaste on from the last step.
        ASSERT_TRUE(k.Warten(5));
        EXPECT_FALSE(taste.Beendet());
    }
    using P = std::pair<Paddel, bool>;
    // The sixth change, Handtaste opening, comes from destroying the reader at the end of the
    // block.
    EXPECT_EQ(k.liste, (std::vector<P>{{Paddel::Strich, true},
                                       {Paddel::Punkt, true},
                                       {Paddel::Strich, false},
                                       {Paddel::Punkt, false},
                                       {Paddel::Handtaste, true},
                                       {Paddel::Handtaste, false}}));
}

TEST(Leitungstaste, PortsThatCannotKeyGetAGermanMessage) {
    int master = -1, slave = -1;
    char name[256] = {};
    // A pseudo-terminal opens as a device but has no modem status lines.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const struct {
        std::string pfad;
        const char* enthaelt;
    } faelle[] = {
        {"/dev/ttyUSB_fehlt", "gibt es nicht"},
        {"/dev/null", "keine serielle Schnittstelle"},
        {name, "keine serielle Schnittstelle"},  // a pty has no status lines
    };
    for (const auto& f : faelle) {
        std::string fehler;
        EXPECT_EQ(SeriellerPort(f.pfad, fehler), nullptr) << f.pfad;
        EXPECT_NE(fehler.find(f.enthaelt), std::string::npos) << f.pfad << ": " << fehler;
        // Each message also names the path it is about.
        EXPECT_NE(fehler.find(f.pfad), std::string::npos) << fehler;
    }
    ::close(master);
    ::close(slave);
    // rfind at position 0 is a prefix test, so every listed port must start with /dev/tty.
    for (const std::string& p : SeriellePorts()) EXPECT_EQ(p.rfind("/dev/tty", 0), 0u) << p;
}
