// Test surroundings of the trainer windows: a temporary program folder, a
// recording sound service that advances a fake clock by what it plays,
// scripted dialogs, recorded read-aloud pauses and a seeded generator.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "common/Dialoge.h"
#include "common/Klang.h"
#include "common/Plattform.h"
#include "common/Programmzustand.h"
#include "koch/Lektionen.h"
#include "koch/Uebungslauf.h"
#include "koch/Vorlesen.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tastolin::test {

class UhrKlang : public AufnahmeKlangdienst {
public:
    explicit UhrKlang(std::int64_t& uhr) : uhr_(uhr) {}
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        AufnahmeKlangdienst::BildSpielen(wav);
        uhr_ += static_cast<std::int64_t>(BildDauerMs(wav));
        if (nachBild) nachBild(bilder.size());
    }
    // While set, queued images count as still sounding.
    bool Gehoert(const Klangmarke&) const override { return !klingt; }
    bool klingt = false;
    std::function<void(std::size_t)> nachBild;

private:
    std::int64_t& uhr_;
};

class KochUmgebung : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        ProgrammordnerSetzen(ordner.path());
        auto k = std::make_unique<UhrKlang>(uhrMs);
        klang = k.get();
        alterKlang = KlangSetzen(std::move(k));
        auto d = std::make_unique<SkriptDialoge>();
        dialoge = d.get();
        alteDialoge = DialogeSetzen(std::move(d));
        Stoppuhr::UhrSetzen([this] { return uhrMs; });
        VorlesewartenSetzen([this](int ms, const std::function<bool()>&) {
            pausen.push_back(ms);
            uhrMs += ms;
            if (nachPause) nachPause(pausen.size());
        });
        ZufallSaeen(4711);
        Zustand() = Programmzustand{};
    }
    void TearDown() override {
        VorlesewartenSetzen({});
        Stoppuhr::UhrSetzen({});
        KlangSetzen(std::move(alterKlang));
        DialogeSetzen(std::move(alteDialoge));
        Zustand() = Programmzustand{};
    }
    QString Pfad(const QString& name) const { return ordner.filePath(name); }

    QTemporaryDir ordner;
    std::int64_t uhrMs = 1000000;
    UhrKlang* klang = nullptr;
    SkriptDialoge* dialoge = nullptr;
    std::vector<int> pausen;
    std::function<void(std::size_t)> nachPause;

private:
    std::unique_ptr<Klangdienst> alterKlang;
    std::unique_ptr<Dialogdienst> alteDialoge;
};

// Captions carry Alt+letter marks.
inline QString Ohne(const QString& s) {
    QString t = s;
    return t.remove(QLatin1Char('&'));
}

}  // namespace tastolin::test
