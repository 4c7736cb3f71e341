#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/Elemente.h"

using namespace tastolin;

TEST(ElementeErzeugen, PufferlaengenDerBeispiele) {
    struct Fall {
        int rate, zpm;
        size_t punkt, strich;
    } faelle[] = {
        {8000, 100, 400, 1201}, {8000, 60, 667, 2002}, {11025, 80, 689, 2068},
        {22050, 100, 1103, 3310}, {44100, 300, 735, 2206}, {8000, 25, 1600, 4801},
    };
    for (const auto& f : faelle) {
        Tonpuffer p;
        ASSERT_TRUE(ElementeErzeugen(p, f.rate, f.zpm, 700));
        EXPECT_EQ(p.Punkt.size(), f.punkt) << f.rate << "/" << f.zpm;
        EXPECT_EQ(p.Strich.size(), f.strich) << f.rate << "/" << f.zpm;
        EXPECT_EQ(p.Punkt.front(), 0);
        EXPECT_EQ(p.Punkt.back(), 0);
        EXPECT_EQ(p.Strich.front(), 0);
        EXPECT_EQ(p.Strich.back(), 0);
    }
}

TEST(ElementeErzeugen, GrenzenLassenPufferUnveraendert) {
    Tonpuffer p;
    ASSERT_TRUE(ElementeErzeugen(p, 8000, 100, 700));
    const Tonpuffer vorher = p;
    for (auto [zpm, hz] : {std::pair{24, 700}, {301, 700}, {100, 99}, {100, 5001}}) {
        EXPECT_FALSE(ElementeErzeugen(p, 8000, zpm, hz));
        EXPECT_EQ(p.Punkt, vorher.Punkt);
        EXPECT_EQ(p.Strich, vorher.Strich);
    }
    for (auto [zpm, hz] : {std::pair{25, 100}, {300, 5000}}) EXPECT_TRUE(ElementeErzeugen(p, 8000, zpm, hz));
}

// The envelope: |sample| never exceeds a / 200 × 32000 for the amplitude
// step a of its index, and the sample where a reaches 200 is at full level.
TEST(ElementeErzeugen, Huellkurve) {
    Tonpuffer p;
    ASSERT_TRUE(ElementeErzeugen(p, 8000, 100, 700));
    const double s = 700 * 6.28318530717958 / 8000;
    const auto& strich = p.Strich;
    const int n = static_cast<int>(strich.size()) - 1;  // 1200
    for (int i = 0; i <= n; ++i) {
        const int a = i >= n - 200 ? n - i : std::min(i, 200);
        EXPECT_LE(std::abs(strich[i]), a / 200.0 * 32000 + 0.5) << i;
    }
    EXPECT_EQ(strich[200], static_cast<int16_t>(std::nearbyint(32000 * std::sin(200 * s))));
    int spitze = 0;
    for (auto x : strich) spitze = std::max(spitze, std::abs(static_cast<int>(x)));
    EXPECT_LE(spitze, 32000);
    EXPECT_GT(spitze, 31900);
}

// At 150 Zpm and 8000 samples per second the ramps meet: the step rises to
// 65, jumps to 200 at sample 66 and falls to 0 at sample 266.
TEST(ElementeErzeugen, KurzerPunktRampenTreffenSich) {
    Tonpuffer p;
    ASSERT_TRUE(ElementeErzeugen(p, 8000, 150, 700));
    ASSERT_EQ(p.Punkt.size(), 267u);
    const double s = 700 * 6.28318530717958 / 8000;
    auto erwartet = [&](int i, int a) {
        return static_cast<int16_t>(std::nearbyint(static_cast<double>(a) / 200 * 32000 * std::sin(i * s)));
    };
    EXPECT_EQ(p.Punkt[65], erwartet(65, 65));
    EXPECT_EQ(p.Punkt[66], erwartet(66, 200));
    EXPECT_EQ(p.Punkt[200], erwartet(200, 66));
    EXPECT_EQ(p.Punkt[266], 0);
}

TEST(ElementeErzeugen, PhaseWirdNichtGefaltet) {
    // A long buffer at a high tone accumulates a large phase; sin of it must
    // still match the unwrapped formula.
    Tonpuffer p;
    ASSERT_TRUE(ElementeErzeugen(p, 44100, 25, 5000));
    const double s = 5000 * 6.28318530717958 / 44100;
    const int i = 20000;
    EXPECT_EQ(p.Strich[i], static_cast<int16_t>(std::nearbyint(32000 * std::sin(i * s))));
}
