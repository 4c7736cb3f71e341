#include "common/Klang.h"

#include <QElapsedTimer>
#include <cstring>

#include "common/Plattform.h"

namespace tastolin {

double BildDauerMs(const std::vector<std::uint8_t>& wav) {
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) return 0;
    const std::uint32_t rate = wav[24] | (wav[25] << 8) | (wav[26] << 16) | (static_cast<std::uint32_t>(wav[27]) << 24);
    if (rate == 0) return 0;
    return (wav.size() - 44) / 2.0 * 1000.0 / rate;
}

namespace {

// Without an output device: keeps the timing so runs last as long as heard.
class StillerKlangdienst : public Klangdienst {
public:
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        const double ms = BildDauerMs(wav);
        if (ms > 0) WartenMitEreignissen(static_cast<int>(ms + 0.5));
    }
    void DateiStarten(const QString&) override {}
};

std::unique_ptr<Klangdienst>& dienst() {
    static std::unique_ptr<Klangdienst> d;
    return d;
}

}  // namespace

Klangdienst& Klang() {
    auto& d = dienst();
    if (!d) d = std::make_unique<StillerKlangdienst>();
    return *d;
}

std::unique_ptr<Klangdienst> KlangSetzen(std::unique_ptr<Klangdienst> neu) {
    auto alt = std::move(dienst());
    dienst() = std::move(neu);
    return alt;
}

}  // namespace tastolin
