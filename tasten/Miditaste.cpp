/*
 * Reads a Morse key that sends MIDI notes through the ALSA sequencer. The Sequenzer source
 * subscribes to the readable MIDI ports of other clients, both at the start and as they appear
 * through the system announce port, and turns sequencer events into Midiereignis values queued in
 * folge_; Warten hands them out one at a time and otherwise polls the sequencer together with an
 * eventfd that Beenden writes to. Midibelegung keeps the notes each sender holds, merges them into
 * one contact state and returns only the contact changes, along with the adapter names.
 * Miditaste's thread feeds each event through a Midibelegung, calls kontakt for each change and
 * adapter when the names change, and opens all contacts when the source ends.
 */
#include "tasten/Miditaste.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <set>
#include <string>

namespace tastolin {

// Note 0 is the straight key, 1 dit, 2 dah; any other note gives nothing and its event is ignored.
std::optional<Paddel> NotenPaddel(int note) {
    switch (note) {
    case 0: return Paddel::Handtaste;
    case 1: return Paddel::Punkt;
    case 2: return Paddel::Strich;
    default: return std::nullopt;
    }
}

// A contact is closed while any sender holds it: when two adapters hold dit it stays closed until
// both release.
Midibelegung::Kontakte Midibelegung::Gesamt() const {
    Kontakte r{};
    for (const auto& [von, k] : gehalten_)
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = r[i] || k[i];
    return r;
}

// Reports in the order dit, dah, straight key; the array index is the Paddel's own value, so
// Kontakte must be indexed the same way.
std::vector<std::pair<Paddel, bool>> Midibelegung::Wechsel(const Kontakte& vorher) const {
    const Kontakte jetzt = Gesamt();
    std::vector<std::pair<Paddel, bool>> r;
    for (Paddel p : {Paddel::Punkt, Paddel::Strich, Paddel::Handtaste}) {
        const auto i = static_cast<std::size_t>(p);
        if (vorher[i] != jetzt[i]) r.push_back({p, jetzt[i]});
    }
    return r;
}

std::vector<std::pair<Paddel, bool>> Midibelegung::Ereignis(const Midiereignis& e) {
    const Kontakte vorher = Gesamt();
    // A port of -1 stands for the whole client, as CLIENT_EXIT reports it.
    const auto betrifft = [&](const Midiadresse& a) {
        return a.client == e.von.client && (e.von.port < 0 || a.port == e.von.port);
    };
    switch (e.art) {
    case Midiereignis::Art::NoteAn:
    case Midiereignis::Art::NoteAus: {
        const auto p = NotenPaddel(e.note);
        if (!p) return {};
        // A note-on with velocity 0 counts as a release, the usual MIDI way of ending a note.
        const bool an = e.art == Midiereignis::Art::NoteAn && e.staerke > 0;
        // operator[] creates the sender's entry; an entry with nothing held is removed again, so
        // gehalten_ keeps only senders that press something.
        Kontakte& k = gehalten_[e.von];
        k[static_cast<std::size_t>(*p)] = an;
        if (k == Kontakte{}) gehalten_.erase(e.von);
        break;
    }
    // A known address is renamed in place and keeps its position; a new one is appended, so the
    // list keeps the order of arrival.
    case Midiereignis::Art::Angeschlossen: {
        const auto da = std::find_if(adapter_.begin(), adapter_.end(), [&](const auto& a) { return a.first == e.von; });
        if (da != adapter_.end()) da->second = e.name;
        else adapter_.push_back({e.von, e.name});
        break;
    }
    // Drops the held notes and the adapter entries of that port, or of the whole client; contacts
    // they held open through Wechsel.
    case Midiereignis::Art::Weg:
        std::erase_if(gehalten_, [&](const auto& g) { return betrifft(g.first); });
        std::erase_if(adapter_, [&](const auto& a) { return betrifft(a.first); });
        break;
    }
    return Wechsel(vorher);
}

// Releases every contact but keeps the adapter list.
std::vector<std::pair<Paddel, bool>> Midibelegung::AllesLoslassen() {
    const Kontakte vorher = Gesamt();
    gehalten_.clear();
    return Wechsel(vorher);
}

std::vector<std::string> Midibelegung::Adapter() const {
    std::vector<std::string> r;
    for (const auto& a : adapter_) r.push_back(a.second);
    return r;
}

// Accepts only ports of other clients that allow both reading and read subscription, are not
// marked NO_EXPORT, and are typed generic MIDI or application.
bool AdapterPort(int client, int eigenerClient, unsigned faehigkeiten, unsigned typ) {
    if (client == SND_SEQ_CLIENT_SYSTEM || client == eigenerClient) return false;
    const unsigned lesen = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    if ((faehigkeiten & lesen) != lesen || (faehigkeiten & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) return false;
    return (typ & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION)) != 0;
}

namespace {

// ALSA prints its failures to stderr; the window says them itself.
void Still(const char*, int, const char*, int, const char*, ...) {}

class Sequenzer : public Midiquelle {
public:
    // The announce port is joined before the scan, so clients that start during it are still
    // announced; abonniert_ keeps a port from being subscribed twice. The Angeschlossen events
    // queued here are handed out by the first calls to Warten.
    Sequenzer(snd_seq_t* seq, int port, int weck) : seq_(seq), port_(port), weck_(weck) {
        eigener_ = snd_seq_client_id(seq_);
        // Adapters plugged in later are announced here.
        snd_seq_connect_from(seq_, port_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
        snd_seq_client_info_t* info = nullptr;
        snd_seq_client_info_alloca(&info);
        snd_seq_client_info_set_client(info, -1);
        std::vector<int> clients;
        while (snd_seq_query_next_client(seq_, info) >= 0) clients.push_back(snd_seq_client_info_get_client(info));
        for (int c : clients) ClientAbonnieren(c);
    }
    ~Sequenzer() override {
        snd_seq_close(seq_);
        ::close(weck_);
    }

    // Queued events go first, then pending sequencer input is drained into the queue, and only
    // when the sequencer reports EAGAIN does the thread sleep in poll.
    std::optional<Midiereignis> Warten() override {
        while (!ende_) {
            if (!folge_.empty()) {
                Midiereignis e = std::move(folge_.front());
                folge_.pop_front();
                return e;
            }
            snd_seq_event_t* ev = nullptr;
            const int r = snd_seq_event_input(seq_, &ev);
            if (r >= 0 && ev) {
                Verarbeiten(*ev);
                continue;
            }
            // ALSA reports an input overflow as -ENOSPC; reading simply continues.
            if (r == -ENOSPC) continue;  // events were lost; the next ones count
            if (r != -EAGAIN) return std::nullopt;
            // One slot more than the sequencer's descriptors holds the eventfd at the end; the
            // array is trimmed to the n entries actually filled plus that slot.
            std::vector<pollfd> fds(static_cast<std::size_t>(snd_seq_poll_descriptors_count(seq_, POLLIN)) + 1);
            const int n = snd_seq_poll_descriptors(seq_, fds.data(), static_cast<unsigned>(fds.size() - 1), POLLIN);
            fds.resize(static_cast<std::size_t>(std::max(n, 0)) + 1);
            fds.back() = {weck_, POLLIN, 0};
            // No timeout: only sequencer input, the eventfd or a signal wakes the loop, which then
            // checks ende_.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return std::nullopt;
        }
        return std::nullopt;
    }

    // The flag is set before the write, so the poll that the write wakes ends the loop; the result
    // of the nonblocking write is not needed.
    void Beenden() override {
        ende_ = true;
        const std::uint64_t eins = 1;
        [[maybe_unused]] const auto n = ::write(weck_, &eins, sizeof eins);
    }

private:
    // Notes are queued with their sender's address; a new client or port is subscribed when it
    // qualifies, and an exit removes the subscription so a port reappearing at the same address is
    // subscribed again.
    void Verarbeiten(const snd_seq_event_t& ev) {
        const Midiadresse von{ev.source.client, ev.source.port};
        switch (ev.type) {
        case SND_SEQ_EVENT_NOTEON:
            folge_.push_back({Midiereignis::Art::NoteAn, von, ev.data.note.note, ev.data.note.velocity, {}});
            break;
        case SND_SEQ_EVENT_NOTEOFF:
            // A note-off is queued with velocity 0, so Midibelegung treats it like any release.
            folge_.push_back({Midiereignis::Art::NoteAus, von, ev.data.note.note, 0, {}});
            break;
        case SND_SEQ_EVENT_CLIENT_START: ClientAbonnieren(ev.data.addr.client); break;
        case SND_SEQ_EVENT_PORT_START: PortAbonnieren(ev.data.addr.client, ev.data.addr.port); break;
        case SND_SEQ_EVENT_PORT_EXIT: {
            const Midiadresse weg{ev.data.addr.client, ev.data.addr.port};
            abonniert_.erase(weg);
            folge_.push_back({Midiereignis::Art::Weg, weg, 0, 0, {}});
            break;
        }
        case SND_SEQ_EVENT_CLIENT_EXIT: {
            const int c = ev.data.addr.client;
            std::erase_if(abonniert_, [c](const Midiadresse& a) { return a.client == c; });
            folge_.push_back({Midiereignis::Art::Weg, {c, -1}, 0, 0, {}});
            break;
        }
        default: break;
        }
    }

    void ClientAbonnieren(int client) {
        if (client == SND_SEQ_CLIENT_SYSTEM || client == eigener_) return;
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca(&info);
        snd_seq_port_info_set_client(info, client);
        snd_seq_port_info_set_port(info, -1);
        std::vector<int> ports;
        while (snd_seq_query_next_port(seq_, info) >= 0) ports.push_back(snd_seq_port_info_get_port(info));
        for (int p : ports) PortAbonnieren(client, p);
    }

    void PortAbonnieren(int client, int port) {
        const Midiadresse a{client, port};
        // Already subscribed: no second connection and no second Angeschlossen event.
        if (abonniert_.count(a)) return;
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca(&info);
        if (snd_seq_get_any_port_info(seq_, client, port, info) < 0) return;
        if (!AdapterPort(client, eigener_, snd_seq_port_info_get_capability(info), snd_seq_port_info_get_type(info)))
            return;
        if (snd_seq_connect_from(seq_, port_, client, port) < 0) return;
        abonniert_.insert(a);
        // The client's name replaces the port's when it can be read, and the address is appended:
        // client 24, port 0 gives "… (24:0)".
        std::string name = snd_seq_port_info_get_name(info);
        snd_seq_client_info_t* cinfo = nullptr;
        snd_seq_client_info_alloca(&cinfo);
        if (snd_seq_get_any_client_info(seq_, client, cinfo) >= 0) name = snd_seq_client_info_get_name(cinfo);
        name += " (" + std::to_string(client) + ":" + std::to_string(port) + ")";
        folge_.push_back({Midiereignis::Art::Angeschlossen, a, 0, 0, std::move(name)});
    }

    snd_seq_t* seq_;
    int port_, weck_, eigener_ = -1;
    std::atomic<bool> ende_{false};
    std::deque<Midiereignis> folge_;  // the reader's own
    std::set<Midiadresse> abonniert_;
};

}  // namespace

// Installs the silent error handler once for the process, then opens the sequencer for nonblocking
// input, creates a port others may write to and makes the eventfd; each failure closes what was
// already opened and leaves a German message in fehler.
std::unique_ptr<Midiquelle> AlsaSequenzer(std::string& fehler) {
    static std::once_flag einmal;
    std::call_once(einmal, [] { snd_lib_error_set_handler(Still); });
    // ALSA's own texts are English; the window says it in German.
    const auto nichtVerfuegbar = [&](int e) {
        // ALSA returns negative errno values, so the switch works on the negation.
        switch (-e) {
            case ENOENT: fehler = "MIDI nicht verfügbar: kein ALSA-Sequenzer (/dev/snd/seq fehlt)"; break;
            case EACCES:
            case EPERM: fehler = "MIDI nicht verfügbar: keine Berechtigung für /dev/snd/seq (Gruppe „audio“)"; break;
            case EBUSY: fehler = "MIDI nicht verfügbar: der ALSA-Sequenzer ist belegt"; break;
            default:
                fehler = "MIDI nicht verfügbar: Fehler " + std::to_string(-e) + " des ALSA-Sequenzers (" + snd_strerror(e) +
                         ")";
        }
        return nullptr;
    };
    snd_seq_t* seq = nullptr;
    if (const int e = snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK); e < 0)
        return nichtVerfuegbar(e);
    snd_seq_set_client_name(seq, "Tastolin");
    const int port = snd_seq_create_simple_port(seq, "Tastolin Taste",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) {
        snd_seq_close(seq);
        return nichtVerfuegbar(port);
    }
    const int weck = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (weck < 0) {
        // errno is negated to match the ALSA codes that nichtVerfuegbar expects.
        const int e = -errno;
        snd_seq_close(seq);
        return nichtVerfuegbar(e);
    }
    return std::make_unique<Sequenzer>(seq, port, weck);
}

Miditaste::Miditaste(std::unique_ptr<Midiquelle> quelle, std::function<void(Paddel, bool)> kontakt,
                     std::function<void(std::vector<std::string>)> adapter)
    : quelle_(std::move(quelle)), kontakt_(std::move(kontakt)), adapter_(std::move(adapter)) {
    // The Midibelegung lives on the reader thread only; kontakt_ and adapter_ are called from
    // there.
    faden_ = std::thread([this] {
        Midibelegung belegung;
        while (const auto e = quelle_->Warten()) {
            // The names are compared before and after each event, so adapter_ runs only when the
            // list actually changes.
            const std::vector<std::string> vorher = belegung.Adapter();
            for (const auto& [p, g] : belegung.Ereignis(*e)) kontakt_(p, g);
            if (adapter_ && belegung.Adapter() != vorher) adapter_(belegung.Adapter());
        }
        // Ended or failed: every contact opens.
        for (const auto& [p, g] : belegung.AllesLoslassen()) kontakt_(p, g);
        beendet_ = true;
    });
}

// Beenden writes the eventfd so that the poll in Warten returns and the thread can be joined.
Miditaste::~Miditaste() {
    quelle_->Beenden();
    if (faden_.joinable()) faden_.join();
}

}  // namespace tastolin
