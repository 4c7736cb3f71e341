// A loss made on purpose, so the sound tests show that their judge hears
// one: with TASTOLIN_KLANG_LOCH=MS set, the program's PulseAudio sink drops
// MS milliseconds (a fraction: down to one sample) in the middle of the
// first tone, however often those frames are written again.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ton/Tonausgabe.h"
#include "ton/Tonmischer.h"

namespace tastolin::test {

class Lochsenke : public Senke {
public:
    Lochsenke(std::unique_ptr<Senke> innen, std::int64_t frames) : innen_(std::move(innen)), frames_(frames) {}
    bool Oeffnen(std::string& fehler) override { return innen_->Oeffnen(fehler); }
    bool Schreiben(std::int64_t ab, const std::int16_t* frames, std::int64_t n) override {
        puffer_.assign(frames, frames + n);
        Loch(ab, puffer_.data(), n);
        return innen_->Schreiben(ab, puffer_.data(), n);
    }
    void Starten() override { innen_->Starten(); }
    std::int64_t Gehoert() override { return innen_->Gehoert(); }
    bool Warten(std::chrono::microseconds hoechstens, std::string& fehler) override {
        return innen_->Warten(hoechstens, fehler);
    }
    void Wecken() override { innen_->Wecken(); }
    void Schliessen(bool ganz) override { innen_->Schliessen(ganz); }
    int Unterlaeufe() const override { return innen_->Unterlaeufe(); }

private:
    void Loch(std::int64_t ab, std::int16_t* frames, std::int64_t n) {
        if (lochAb_ < 0) {
            // Frames written again after a rewind were looked at already.
            for (std::int64_t i = std::max<std::int64_t>(0, gesehen_ - ab); i < n; ++i) {
                const int v = std::abs(static_cast<int>(frames[i]));
                if (v <= 64) continue;
                const std::int64_t f = ab + i;
                if (f - laut_ > kAusgabeRate / 100) einsatz_ = f;  // 10 ms of quiet before: a tone begins
                laut_ = f;
                // 10 ms into the tone, at a loud sample: a hole even one
                // sample long is a loss a listener's judge must notice.
                if (f - einsatz_ >= kAusgabeRate / 100 && v >= 8000) {
                    lochAb_ = f;
                    break;
                }
            }
            gesehen_ = std::max(gesehen_, ab + n);
            if (lochAb_ < 0) return;
        }
        const std::int64_t von = std::max(ab, lochAb_), bis = std::min(ab + n, lochAb_ + frames_);
        if (von < bis) std::fill(frames + (von - ab), frames + (bis - ab), std::int16_t{0});
    }

    std::unique_ptr<Senke> innen_;
    std::int64_t frames_;
    std::vector<std::int16_t> puffer_;
    std::int64_t lochAb_ = -1;
    std::int64_t gesehen_ = INT64_MIN / 2, laut_ = INT64_MIN / 2, einsatz_ = 0;
};

// Called at the start of a test program: puts the sink with the loss in
// place when the variable asks for one.
inline void LochsenkeEinsetzen() {
    const char* l = std::getenv("TASTOLIN_KLANG_LOCH");
    if (!l) return;
    const double ms = std::strtod(l, nullptr);
    if (!(ms > 0)) return;
    const std::int64_t frames = std::max<std::int64_t>(1, std::llround(std::min(ms, 60000.0) * kAusgabeRate / 1000));
    SenkenfabrikSetzen([frames] { return std::make_unique<Lochsenke>(PulseSenke(), frames); });
}

}  // namespace tastolin::test
