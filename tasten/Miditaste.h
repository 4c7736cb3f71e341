// MIDI key adapters through the ALSA sequencer. The common USB adapters
// send notes: 0 = straight key, 1 = dit paddle, 2 = dah paddle (any
// channel; a note-on of velocity 0 is a note-off). Every readable MIDI port
// of other clients is subscribed, and adapters plugged in later are found
// through the sequencer's announcements. A thread of its own reads the
// events and reports each contact change. No Qt here.
#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Tasten.h"

namespace tastolin {

// A sequencer port: client:port.
struct Midiadresse {
    int client = 0, port = 0;
    auto operator<=>(const Midiadresse&) const = default;
};

// One event as the sequencer delivers it, decoded.
struct Midiereignis {
    enum class Art {
        NoteAn,         // note, staerke (0 = off)
        NoteAus,        // note
        Angeschlossen,  // a port was subscribed; name
        Weg,            // a port left; port < 0: the whole client
    };
    Art art = Art::NoteAn;
    Midiadresse von;
    int note = 0, staerke = 0;
    std::string name;
};

// The paddles of all adapters together: a contact is closed while any
// adapter holds it; an adapter that leaves lets go of what it held.
class Midibelegung {
public:
    // The contact changes an event makes, in the order dit, dah, straight key.
    std::vector<std::pair<Paddel, bool>> Ereignis(const Midiereignis& e);
    // Every adapter lets go (the reader stopped).
    std::vector<std::pair<Paddel, bool>> AllesLoslassen();
    // The subscribed adapters' names, in the order they came.
    std::vector<std::string> Adapter() const;

private:
    using Kontakte = std::array<bool, 3>;  // indexed by Paddel
    Kontakte Gesamt() const;
    std::vector<std::pair<Paddel, bool>> Wechsel(const Kontakte& vorher) const;

    std::map<Midiadresse, Kontakte> gehalten_;
    std::vector<std::pair<Midiadresse, std::string>> adapter_;
};

// The paddle a note keys; nothing for other notes.
std::optional<Paddel> NotenPaddel(int note);

// Where the events come from: the sequencer, or a test.
class Midiquelle {
public:
    virtual ~Midiquelle() = default;
    // Waits for the next event; nothing once ended or when the sequencer failed.
    virtual std::optional<Midiereignis> Warten() = 0;
    // Any thread: Warten returns soon with nothing.
    virtual void Beenden() = 0;
};

// Opens an ALSA sequencer client "Tastolin" with the input port "Tastolin
// Taste". Nothing, with the German message "MIDI nicht verfügbar: …", when
// there is no sequencer.
std::unique_ptr<Midiquelle> AlsaSequenzer(std::string& fehler);

// Whether a port is one an adapter's events come from: another client's
// (not the system's), readable by subscription, meant to be seen, MIDI.
// The capability and type bits are ALSA's.
bool AdapterPort(int client, int eigenerClient, unsigned faehigkeiten, unsigned typ);

class Miditaste {
public:
    // Both callbacks run on the reader thread; `adapter` whenever the set of
    // subscribed adapters changes.
    Miditaste(std::unique_ptr<Midiquelle> quelle, std::function<void(Paddel, bool)> kontakt,
              std::function<void(std::vector<std::string>)> adapter = {});
    ~Miditaste();
    Miditaste(const Miditaste&) = delete;
    Miditaste& operator=(const Miditaste&) = delete;
    // The reader has stopped (the sequencer failed).
    bool Beendet() const { return beendet_; }

private:
    std::unique_ptr<Midiquelle> quelle_;
    std::function<void(Paddel, bool)> kontakt_;
    std::function<void(std::vector<std::string>)> adapter_;
    std::atomic<bool> beendet_{false};
    std::thread faden_;
};

}  // namespace tastolin
