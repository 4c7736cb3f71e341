// Line states of a serial key as a test sets them.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "tasten/Leitungstaste.h"

namespace tastolin {

// Lets a test feed a reader preset line states. Setzen queues a state, and Warten blocks until a
// state is queued or Beenden is called, then makes the oldest queued state the one Jetzt reports.
// All members share one mutex and condition variable. After Beenden, Warten still drains the
// queued states before it returns nullopt.
class Probeleitungen : public Leitungsquelle {
public:
    explicit Probeleitungen(Leitungen anfang) : jetzt_(anfang) {}
    Leitungen Jetzt() override {
        std::lock_guard<std::mutex> l(m_);
        return jetzt_;
    }
    std::optional<Leitungen> Warten() override {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return ende_ || !folge_.empty(); });
        if (folge_.empty()) return std::nullopt;
        jetzt_ = folge_.front();
        folge_.pop_front();
        return jetzt_;
    }
    void Beenden() override {
        std::lock_guard<std::mutex> l(m_);
        ende_ = true;
        cv_.notify_all();
    }
    void Setzen(Leitungen l) {
        std::lock_guard<std::mutex> lock(m_);
        folge_.push_back(l);
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Leitungen> folge_;
    // Changes only in Warten, so a Setzen call leaves Jetzt unchanged until the reader takes that
    // state.
    Leitungen jetzt_;
    bool ende_ = false;
};

}  // namespace tastolin
