// A key on a serial port: the paddles and the straight key close modem
// status lines, CTS = dit paddle, DSR = dah paddle, DCD = straight key. A
// thread of its own waits for line changes (TIOCMIWAIT) and reports each
// contact change. No Qt here.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Tasten.h"

namespace tastolin {

struct Leitungen {
    bool cts = false, dsr = false, dcd = false;
    bool operator==(const Leitungen&) const = default;
};

// The contacts that change from `vorher` to `jetzt`, in the order dit, dah,
// straight key.
std::vector<std::pair<Paddel, bool>> Kontaktwechsel(Leitungen vorher, Leitungen jetzt);

// Where line states come from: a port, or a test.
class Leitungsquelle {
public:
    virtual ~Leitungsquelle() = default;
    virtual Leitungen Jetzt() = 0;
    // Waits for the next change; nothing once ended or when the port is gone.
    virtual std::optional<Leitungen> Warten() = 0;
    // Any thread: Warten returns soon with nothing.
    virtual void Beenden() = 0;
};

// Opens a serial port for its status lines. Nothing, with a German
// message, when it is missing, busy or not a serial port.
std::unique_ptr<Leitungsquelle> SeriellerPort(const std::string& pfad, std::string& fehler);

// The serial ports present: /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*.
std::vector<std::string> SeriellePorts();

class Leitungstaste {
public:
    // `kontakt` runs on the reader thread.
    Leitungstaste(std::unique_ptr<Leitungsquelle> quelle, std::function<void(Paddel, bool)> kontakt);
    ~Leitungstaste();
    Leitungstaste(const Leitungstaste&) = delete;
    Leitungstaste& operator=(const Leitungstaste&) = delete;
    // The reader has stopped (the port went away).
    bool Beendet() const { return beendet_; }

private:
    std::unique_ptr<Leitungsquelle> quelle_;
    std::function<void(Paddel, bool)> kontakt_;
    std::atomic<bool> beendet_{false};
    std::thread faden_;
};

}  // namespace tastolin
