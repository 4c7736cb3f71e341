// MIDI key adapters: the notes become contacts, adapters together key as
// one, an adapter that leaves lets go. The ALSA side is driven through a
// second sequencer client of the test where the machine has a sequencer
// (/dev/snd/seq); without one that case is skipped and the events come from
// the test's own source.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tasten/Miditaste.h"
#include "Probemidi.h"

using namespace tastolin;

namespace {

using K = std::pair<Paddel, bool>;
using E = Midiereignis;
using A = Midiereignis::Art;

// Builds a note-on with an explicit port, for cases where two ports of one client must differ.
E Note(int client, int port, int note, int staerke) { return {A::NoteAn, {client, port}, note, staerke, {}}; }

}  // namespace

TEST(Miditaste, NotesAreContactsAndAdaptersKeyAsOne) {
    // The cases show the mapping: notes 0, 1 and 2 are Handtaste, Punkt and Strich. A paddle held
    // by several adapters or ports opens only when the last one lets go, and a client or port that
    // leaves releases what it held. Other notes, and releasing what is not held, report nothing.
    const struct {
        const char* name;
        std::vector<E> ereignisse;
        std::vector<K> wechsel;
    } faelle[] = {
        {"Note 0 = Handtaste", {Probemidi::An(20, 0), Probemidi::Aus(20, 0)}, {{Paddel::Handtaste, true}, {Paddel::Handtaste, false}}},
        {"Note 1 = Punkt", {Probemidi::An(20, 1), Probemidi::Aus(20, 1)}, {{Paddel::Punkt, true}, {Paddel::Punkt, false}}},
        {"Note 2 = Strich", {Probemidi::An(20, 2), Probemidi::Aus(20, 2)}, {{Paddel::Strich, true}, {Paddel::Strich, false}}},
        {"Note-an mit Stärke 0 lässt los", {Probemidi::An(20, 2), Probemidi::An(20, 2, 0)},
         {{Paddel::Strich, true}, {Paddel::Strich, false}}},
        {"Stärke 0 ohne gedrückte Note", {Probemidi::An(20, 1, 0), Probemidi::Aus(20, 1)}, {}},
        {"andere Noten zählen nicht",
         {Probemidi::An(20, 3), Probemidi::An(20, 60), Probemidi::Aus(20, 60), Probemidi::An(20, 127), Probemidi::An(20, -1)},
         {}},
        {"doppeltes Note-an", {Probemidi::An(20, 1), Probemidi::An(20, 1), Probemidi::Aus(20, 1)},
         {{Paddel::Punkt, true}, {Paddel::Punkt, false}}},
        {"zwei Adapter, ein Paddel: offen erst, wenn beide loslassen",
         {Probemidi::An(20, 1), Probemidi::An(24, 1), Probemidi::Aus(20, 1), Probemidi::Aus(24, 1)},
         {{Paddel::Punkt, true}, {Paddel::Punkt, false}}},
        {"zwei Adapter, zwei Paddel",
         {Probemidi::An(20, 1), Probemidi::An(24, 2), Probemidi::Aus(24, 2), Probemidi::Aus(20, 1)},
         {{Paddel::Punkt, true}, {Paddel::Strich, true}, {Paddel::Strich, false}, {Paddel::Punkt, false}}},
        {"gezogener Adapter lässt los, der andere hält",
         {Probemidi::Da(20, "A"), Probemidi::An(20, 2), Probemidi::An(24, 1), Probemidi::Weg(20)},
         {{Paddel::Strich, true}, {Paddel::Punkt, true}, {Paddel::Strich, false}}},
        {"ein Port geht, der andere desselben Clients hält",
         {Note(20, 0, 1, 90), Note(20, 1, 2, 90), Probemidi::Weg(20, 1), Probemidi::Weg(20, 0)},
         {{Paddel::Punkt, true}, {Paddel::Strich, true}, {Paddel::Strich, false}, {Paddel::Punkt, false}}},
        {"ein Client geht mit allen Ports",
         {Note(20, 0, 1, 90), Note(20, 1, 2, 90), Probemidi::Weg(20)},
         {{Paddel::Punkt, true}, {Paddel::Strich, true}, {Paddel::Punkt, false}, {Paddel::Strich, false}}},
        {"ein fremder Adapter geht", {Probemidi::An(20, 0), Probemidi::Weg(21)}, {{Paddel::Handtaste, true}}},
    };
    for (const auto& f : faelle) {
        // A fresh Midibelegung is used for each case, so held notes never carry over.
        Midibelegung b;
        std::vector<K> r;
        for (const E& e : f.ereignisse)
            for (const K& k : b.Ereignis(e)) r.push_back(k);
        EXPECT_EQ(r, f.wechsel) << f.name;
        // Whatever is still held opens at the end.
        for (const K& k : b.AllesLoslassen()) EXPECT_FALSE(k.second) << f.name;
        // A second call finds nothing held, so releasing happens only once.
        EXPECT_TRUE(b.AllesLoslassen().empty()) << f.name;
    }
}

TEST(Miditaste, AdapterListFollowsPlugging) {
    Midibelegung b;
    b.Ereignis(Probemidi::Da(20, "Vail (20:0)"));
    b.Ereignis(Probemidi::Da(24, "Keyer (24:0)"));
    b.Ereignis(Probemidi::Da(20, "Vail (20:0)"));  // announced twice
    // The order of announcement is kept, and a repeated announcement adds no entry.
    EXPECT_EQ(b.Adapter(), (std::vector<std::string>{"Vail (20:0)", "Keyer (24:0)"}));
    b.Ereignis(Probemidi::Weg(20));
    EXPECT_EQ(b.Adapter(), (std::vector<std::string>{"Keyer (24:0)"}));
    // Weg with a port removes that port's entry.
    b.Ereignis(Probemidi::Weg(24, 0));
    EXPECT_TRUE(b.Adapter().empty());
}

TEST(Miditaste, OnlyOtherClientsReadableMidiPortsAreAdapters) {
    // In this table a port counts only if it is readable and subscribable, not hidden and not
    // synth-only, and belongs to a client other than the system and the program itself. The second
    // argument, 130, is the program's own client id.
    const unsigned lesen = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    const unsigned midi = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE;
    const struct {
        const char* name;
        int client;
        unsigned faehigkeiten, typ;
        bool adapter;
    } faelle[] = {
        {"USB-Adapter", 24, lesen | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_DUPLEX, midi, true},
        {"Programm mit MIDI-Ausgang", 128, lesen, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION, true},
        {"nur Anwendung", 129, lesen, SND_SEQ_PORT_TYPE_APPLICATION, true},
        {"System (Zeitgeber, Ankündigungen)", SND_SEQ_CLIENT_SYSTEM, lesen, midi, false},
        {"das eigene Programm", 130, lesen, midi, false},
        {"nur Eingang", 24, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, midi, false},
        {"lesbar, aber nicht abonnierbar", 24, SND_SEQ_PORT_CAP_READ, midi, false},
        {"verborgen", 24, lesen | SND_SEQ_PORT_CAP_NO_EXPORT, midi, false},
        {"kein MIDI", 24, lesen, SND_SEQ_PORT_TYPE_SYNTH, false},
    };
    for (const auto& f : faelle) EXPECT_EQ(AdapterPort(f.client, 130, f.faehigkeiten, f.typ), f.adapter) << f.name;
}

namespace {

// What the reader reported, as it comes from its thread.
struct Bericht {
    std::mutex m;
    std::condition_variable cv;
    std::vector<K> kontakte;
    std::vector<std::vector<std::string>> adapter;
    void Kontakt(Paddel p, bool g) {
        std::lock_guard<std::mutex> l(m);
        kontakte.push_back({p, g});
        cv.notify_all();
    }
    void Adapter(std::vector<std::string> a) {
        std::lock_guard<std::mutex> l(m);
        adapter.push_back(std::move(a));
        cv.notify_all();
    }
    // Waits up to five seconds for a condition given by the caller, checked under the lock. It
    // returns false on timeout.
    template <class Bedingung>
    bool Warten(Bedingung b) {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(5), b);
    }
};

}  // namespace

TEST(Miditaste, ReaderReportsInOrderAndLetsGoAtTheEnd) {
    auto q = std::make_unique<Probemidi>();
    Probemidi& quelle = *q;
    Bericht b;
    {
        // The reader reports through the two callbacks, which Bericht guards, because they come
        // from the reader's thread.
        Miditaste taste(
            std::move(q), [&](Paddel p, bool g) { b.Kontakt(p, g); },
            [&](std::vector<std::string> a) { b.Adapter(std::move(a)); });
        quelle.Senden(Probemidi::Da(20, "A (20:0)"));
        quelle.Senden(Probemidi::An(20, 1));
        quelle.Senden(Probemidi::An(20, 60));  // no contact, no report
        quelle.Senden(Probemidi::Da(24, "B (24:0)"));
        quelle.Senden(Probemidi::An(24, 2));
        // Pulling client 24 opens Strich and reports the shorter adapter list.
        quelle.Senden(Probemidi::Weg(24));
        quelle.Abwarten();
        EXPECT_FALSE(taste.Beendet());
    }
    // The dit paddle was still held: it opens when the reader stops.
    EXPECT_EQ(b.kontakte, (std::vector<K>{{Paddel::Punkt, true},
                                          {Paddel::Strich, true},
                                          {Paddel::Strich, false},
                                          {Paddel::Punkt, false}}));
    // One adapter list is reported per change: after 20 arrives, after 24 arrives, and after 24
    // leaves. Notes themselves report no list.
    EXPECT_EQ(b.adapter, (std::vector<std::vector<std::string>>{{"A (20:0)"}, {"A (20:0)", "B (24:0)"}, {"A (20:0)"}}));
}

// A virtual adapter: a second sequencer client with a readable MIDI port,
// created after the reader started (plugged in), keying and then closed
// (pulled) with a paddle down.
TEST(Miditaste, VirtualAdapterOnTheSequencerIsFoundKeysAndLetsGoWhenPulled) {
    std::string fehler;
    auto quelle = AlsaSequenzer(fehler);
    // The test is skipped when no sequencer can be opened, and fehler carries the reason.
    if (!quelle) GTEST_SKIP() << "kein ALSA-Sequenzer hier: " << fehler;
    Bericht b;
    Miditaste taste(
        std::move(quelle), [&](Paddel p, bool g) { b.Kontakt(p, g); },
        [&](std::vector<std::string> a) { b.Adapter(std::move(a)); });

    snd_seq_t* adapter = nullptr;
    // The client is opened for output only, because it only sends.
    ASSERT_GE(snd_seq_open(&adapter, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(adapter, "Probeadapter");
    // The port is readable and subscribable and of the generic MIDI and hardware types, which
    // matches what AdapterPort accepts.
    const int port = snd_seq_create_simple_port(adapter, "Probeadapter MIDI 1",
                                                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    ASSERT_GE(port, 0);
    // The reader lists adapters as the client name followed by client:port in parentheses.
    const std::string name = "Probeadapter (" + std::to_string(snd_seq_client_id(adapter)) + ":" +
                             std::to_string(port) + ")";
    // Waits until some reported list contains this port, so notes are sent only after the reader
    // has seen it.
    ASSERT_TRUE(b.Warten([&] {
        for (const auto& a : b.adapter)
            if (std::find(a.begin(), a.end(), name) != a.end()) return true;
        return false;
    })) << "der eingesteckte Adapter wurde nicht gefunden";

    const auto senden = [&](bool an, int note, int staerke) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, port);
        // The event goes to all subscribers and is sent directly, without scheduling through a
        // queue.
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        if (an) snd_seq_ev_set_noteon(&ev, 0, note, staerke);
        else snd_seq_ev_set_noteoff(&ev, 0, note, 0);
        ASSERT_GE(snd_seq_event_output_direct(adapter, &ev), 0);
    };
    senden(true, 1, 100);
    senden(true, 1, 0);    // velocity 0: off
    senden(true, 60, 100);  // not a key
    senden(true, 2, 100);
    // Three contacts are expected: Punkt on, Punkt off through velocity 0, and Strich on. Note 60
    // adds none.
    ASSERT_TRUE(b.Warten([&] { return b.kontakte.size() >= 3; }));
    snd_seq_close(adapter);  // pulled with the dah paddle down
    // Closing the client makes the reader release the Strich that is still held.
    ASSERT_TRUE(b.Warten([&] { return b.kontakte.size() >= 4; }));
    EXPECT_EQ(b.kontakte, (std::vector<K>{{Paddel::Punkt, true},
                                          {Paddel::Punkt, false},
                                          {Paddel::Strich, true},
                                          {Paddel::Strich, false}}));
    // Finally the pulled port must drop out of the latest adapter list.
    ASSERT_TRUE(b.Warten([&] {
        const auto& a = b.adapter.back();
        return std::find(a.begin(), a.end(), name) == a.end();
    }));
}
