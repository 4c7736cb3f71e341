// MIDI events as a test sends them, in place of the ALSA sequencer.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "tasten/Miditaste.h"

namespace tastolin {

class Probemidi : public Midiquelle {
public:
    std::optional<Midiereignis> Warten() override {
        std::unique_lock<std::mutex> l(m_);
        wartet_ = true;
        cv_.notify_all();
        cv_.wait(l, [this] { return ende_ || !folge_.empty(); });
        wartet_ = false;
        if (folge_.empty()) return std::nullopt;
        Midiereignis e = folge_.front();
        folge_.pop_front();
        return e;
    }
    void Beenden() override {
        std::lock_guard<std::mutex> l(m_);
        ende_ = true;
        cv_.notify_all();
    }
    void Senden(Midiereignis e) {
        std::lock_guard<std::mutex> l(m_);
        folge_.push_back(std::move(e));
        wartet_ = false;
        cv_.notify_all();
    }
    // Until the reader has handled everything sent and waits for more:
    // whatever it reported has been reported by then.
    void Abwarten() {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return ende_ || (wartet_ && folge_.empty()); });
    }

    static Midiereignis An(int client, int note, int staerke = 100) {
        return {Midiereignis::Art::NoteAn, {client, 0}, note, staerke, {}};
    }
    static Midiereignis Aus(int client, int note) { return {Midiereignis::Art::NoteAus, {client, 0}, note, 0, {}}; }
    static Midiereignis Da(int client, std::string name) {
        return {Midiereignis::Art::Angeschlossen, {client, 0}, 0, 0, std::move(name)};
    }
    static Midiereignis Weg(int client, int port = -1) { return {Midiereignis::Art::Weg, {client, port}, 0, 0, {}}; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Midiereignis> folge_;
    bool ende_ = false, wartet_ = false;
};

}  // namespace tastolin
