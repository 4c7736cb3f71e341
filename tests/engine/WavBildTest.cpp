#include <gtest/gtest.h>

#include <cstring>

#include "engine/WavBild.h"

using namespace tastolin;

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t o) {
    return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
}

struct Generator {
    Morsegenerator g;
    Generator(Variante v, int rate, int zpm, int abstand = 10) : g(v) {
        g.Abtastrate = rate;
        g.BuchstabenAbstand = abstand;
        ElementeErzeugen(g.Puffer, rate, zpm, 700);
    }
    std::vector<std::uint8_t> Bild(std::u32string text) {
        g.WavAusText(text);
        return g.WavBild;
    }
    std::vector<std::uint64_t> Einsaetze(const std::u32string& text) const {
        std::vector<std::uint64_t> r;
        Layout(g.parameter(), static_cast<std::int64_t>(g.Puffer.Punkt.size()), g.BuchstabenAbstand)
            .Gehen(Gross(text), [&](std::uint64_t o, bool) { r.push_back(o); });
        return r;
    }
};

}  // namespace

TEST(WavBild, LaengenDerBeispiele) {
    struct Fall {
        Variante v;
        std::u32string text;
        size_t laenge;
    } faelle[] = {
        {Variante::Hauptfenster, U"E", 1644},
        {Variante::Hauptfenster, U"E E", 10444},
        {Variante::Hauptfenster, U" ", 2444},
        {Variante::Einzelzeichen, U"E", 1644},
        // Koch with f = 1: gap and cut cancel, one dit of silence remains.
        {Variante::Koch, U"E", 1644},
        // 44 + 800 + 800, gap round(1644 + 3644) − round(1644 / 260), cut 2032.
        {Variante::TrainerA, U"E", 3250},
        {Variante::TrainerB, U"E", 3250},
    };
    for (const auto& f : faelle) {
        Generator g(f.v, 8000, 100);
        EXPECT_EQ(g.Bild(f.text).size(), f.laenge) << static_cast<int>(f.v) << " " << NachUtf8(f.text);
    }
}

TEST(WavBild, Kopf) {
    Generator g(Variante::Hauptfenster, 8000, 100);
    const auto b = g.Bild(U"E");
    ASSERT_EQ(b.size(), 1644u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(b, 4), 1636u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(b[20] | (b[21] << 8), 1);
    EXPECT_EQ(b[22] | (b[23] << 8), 1);
    EXPECT_EQ(Le32(b, 24), 8000u);
    EXPECT_EQ(Le32(b, 28), 16000u);
    EXPECT_EQ(b[32] | (b[33] << 8), 2);
    EXPECT_EQ(b[34] | (b[35] << 8), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(Le32(b, 40), 1600u);
    // The dit, then one dit of silence.
    EXPECT_EQ(std::memcmp(b.data() + 44, g.g.Puffer.Punkt.data(), 800), 0);
    for (size_t i = 844; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(WavBild, ZeitverhaeltnisseImHauptfenster) {
    // "A" then a space then "B": element gap 1 dit, character gap 3, word gap 10.
    Generator g(Variante::Hauptfenster, 8000, 100);
    const std::uint64_t D = 800, strich = 2 * 1201;
    const auto e = g.Einsaetze(U"AN B");
    ASSERT_EQ(e.size(), 2u + 2u + 4u);
    EXPECT_EQ(e[0], 44u);
    EXPECT_EQ(e[1], 44 + D + D);                       // dah after dit
    EXPECT_EQ(e[2], e[1] + strich + D + 3 * D);        // N after A
    EXPECT_EQ(e[4], e[3] + D + D + 3 * D + 3 * D + 3 * D);  // B after N and a space
}

TEST(WavBild, ZeilenumbruchSindZweiWortpausen) {
    Generator a(Variante::Hauptfenster, 8000, 100), b(Variante::Hauptfenster, 8000, 100);
    EXPECT_EQ(a.Bild(U"A\r\nB"), b.Bild(U"A  B"));
}

TEST(WavBild, KuerzererTextHinterlaesstKeineSpur) {
    Generator g(Variante::Hauptfenster, 8000, 100), frisch(Variante::Hauptfenster, 8000, 100);
    g.Bild(U"PARIS PARIS PARIS");
    EXPECT_EQ(g.Bild(U"E"), frisch.Bild(U"E"));
}

TEST(WavBild, LeererTextLaesstBildStehen) {
    Generator g(Variante::Hauptfenster, 8000, 100);
    const auto vorher = g.Bild(U"E");
    std::u32string leer;
    EXPECT_EQ(g.g.WavAusText(leer), Renderergebnis::Leer);
    EXPECT_EQ(g.g.WavBild, vorher);
}

// A text of only characters without a code would otherwise cut the image
// below its header.
TEST(WavBild, NurZeichenOhneCodeWieLeererText) {
    for (auto v : {Variante::Hauptfenster, Variante::Koch, Variante::TrainerA}) {
        Generator g(v, 8000, 100);
        std::u32string text = U"é€`";
        EXPECT_EQ(g.g.WavAusText(text), Renderergebnis::Leer);
        EXPECT_EQ(g.g.WavBild.size(), 1u);
        EXPECT_FALSE(g.g.Bereit());
    }
}

TEST(WavBild, ZeichenOhneCodeErzeugenKeineLuecke) {
    Generator a(Variante::Hauptfenster, 8000, 100), b(Variante::Hauptfenster, 8000, 100);
    EXPECT_EQ(a.Bild(U"AéB"), b.Bild(U"AB"));
}

TEST(WavBild, UngeradePunktlaengeBleibtAufGanzenSamples) {
    for (auto v : {Variante::Koch, Variante::TrainerA, Variante::TrainerB}) {
        for (int abstand : {10, 13, 37, 90}) {
            Generator g(v, 11025, 80, abstand);
            ASSERT_EQ(g.g.Puffer.Punkt.size(), 689u);
            const auto e = g.Einsaetze(U"KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X");
            for (auto o : e) ASSERT_EQ(o % 2, 0u) << o;
            const auto b = g.Bild(U"KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X");
            EXPECT_EQ(b.size() % 2, 0u);
        }
    }
}

TEST(WavBild, KochAbstandDehntNurLuecken) {
    Generator eng(Variante::Koch, 8000, 100, 10), weit(Variante::Koch, 8000, 100, 20);
    const auto e1 = eng.Einsaetze(U"EE"), e2 = weit.Einsaetze(U"EE");
    // (3.5 × 2) × 800 more between the two characters.
    EXPECT_EQ(e2[1] - e1[1], static_cast<std::uint64_t>(3.5 * 800));
}

// Elements never overlap and never run past the image, in every window and
// for long texts too: each starts at least one dit after the previous ended.
TEST(WavBild, ElementeUeberlappenNie) {
    std::u32string lang;
    for (int i = 0; i < 50; ++i) lang += U"$0Q7Z ";
    for (auto v : {Variante::Hauptfenster, Variante::Koch, Variante::Einzelzeichen, Variante::TrainerA,
                   Variante::TrainerB}) {
        Generator g(v, 22050, 100);
        const std::uint64_t D = 2 * g.g.Puffer.Punkt.size();
        std::uint64_t ende = 0;
        std::uint64_t vorher = 0;
        Layout(g.g.parameter(), static_cast<std::int64_t>(g.g.Puffer.Punkt.size()), 10)
            .Gehen(lang, [&](std::uint64_t o, bool strich) {
                if (ende) {
                    ASSERT_GE(o + 2, ende + D) << static_cast<int>(v) << " nach " << vorher;
                }
                ende = o + (strich ? g.g.Puffer.Strich.size() : g.g.Puffer.Punkt.size()) * 2;
                vorher = o;
            });
        EXPECT_LE(ende, g.Bild(lang).size());
    }
}

// In trainers A and B the shrink term counts within the character: a long
// text keeps the gap of the first character to the end (a 50-group lesson
// saved as one image sounds like its character-by-character output).
TEST(WavBild, KompressionJeZeichen) {
    std::u32string text = U"VVVV* ";
    for (int i = 0; i < 50; ++i) text += U"KMKMK ";
    for (auto v : {Variante::TrainerA, Variante::TrainerB}) {
        Generator g(v, 22050, 100);
        // K then M in the first group and in the last group: same distance.
        const auto einzelnK = g.Einsaetze(U"KM");
        const std::uint64_t abstandKM = einzelnK[3] - einzelnK[0];
        const auto alle = g.Einsaetze(text);
        // Last group "KMKMK": elements of K (3) M (2) K M K; its first K starts 13 elements from the end.
        const size_t n = alle.size();
        // Odd positions round to the even neighbour: one sample of play.
        const double abstandLetzte = static_cast<double>(alle[n - 13 + 3] - alle[n - 13]);
        EXPECT_NEAR(abstandLetzte, static_cast<double>(abstandKM), 2.0);
        const size_t erstesK = 4 * 4 + 5;  // VVVV (4 × 4 elements), * (5)
        EXPECT_NEAR(static_cast<double>(alle[erstesK + 3] - alle[erstesK]), static_cast<double>(abstandKM), 2.0);
    }
}

TEST(WavBild, EinZeichenWieGeschriebenTrainerA) {
    // A one-character text renders exactly by the written rule with the
    // absolute position.
    Generator g(Variante::TrainerA, 22050, 100, 15);
    const double D = 2.0 * 1103, f = 1.5;
    double p = 44.0 + 2 * 3310 + D;  // T: one dah
    p = std::nearbyint(p + (4.555 * f) * D) - std::nearbyint(p / 260);
    p = std::nearbyint(p - ((3.556 * f) * 10 / 14) * D);
    const auto b = g.Bild(U"T");
    EXPECT_EQ(b.size(), static_cast<size_t>(2 * std::nearbyint(p / 2)));
}

TEST(WavBild, ZuGrossFuerWavWirdAbgelehnt) {
    Generator g(Variante::Hauptfenster, 8000, 25);
    std::u32string text(60000, U'0');  // 73 610 bytes each: past 4 GiB
    EXPECT_GT(Layout(g.g.parameter(), 1600, 10).Laenge(Gross(text)), kMaxBildLaenge);
    EXPECT_EQ(g.g.WavAusText(text), Renderergebnis::ZuGross);
    EXPECT_FALSE(g.g.Bereit());
}

TEST(WavBild, StromGleichSpeicher) {
    std::u32string text = U"CQ CQ DE DL1ABC = ÄÖÜ ß°§ TEST +";
    for (auto v : {Variante::Hauptfenster, Variante::Koch, Variante::Einzelzeichen, Variante::TrainerA,
                   Variante::TrainerB}) {
        Generator g(v, 11025, 80, 17);
        const auto bild = g.Bild(text);
        const std::u32string gross = Gross(TextBereinigen(text, v, false));
        WavStrom strom(g.g.parameter(), g.g.Puffer, 11025, 17);
        std::vector<std::uint8_t> aus;
        ASSERT_TRUE(strom.Schreiben(gross, strom.Laenge(gross), [&](const std::uint8_t* p, size_t n) {
            aus.insert(aus.end(), p, p + n);
            return true;
        }));
        EXPECT_EQ(aus, bild) << static_cast<int>(v);
    }
}

TEST(WavBild, TonAktualisierenNurBeiMarke) {
    Morsegenerator g(Variante::Hauptfenster);
    Aenderungsmarken m;
    std::u32string t = U"E";
    g.TonAktualisieren(m, 100, 700, t);
    EXPECT_FALSE(m.IrgendeineGesetzt());
    ASSERT_EQ(g.Puffer.Punkt.size(), 400u);
    // Without a mark the buffers stay, even if the values differ.
    g.TonAktualisieren(m, 50, 700, t);
    EXPECT_EQ(g.Puffer.Punkt.size(), 400u);
    m.tempo = true;
    g.TonAktualisieren(m, 50, 700, t);
    EXPECT_EQ(g.Puffer.Punkt.size(), 800u);
}

TEST(Groesse, Formate) {
    struct Fall {
        std::uint64_t bytes;
        const char* text;
    } faelle[] = {
        {500, "500,00 B"}, {1023, "1023,00 B"}, {1024, "1,00 kB"}, {1536, "1,50 kB"},
        {1024 * 1024, "1,00 MB"}, {3ull << 30, "3,00 GB"}, {0, "0,00 B"},
    };
    for (const auto& f : faelle) EXPECT_EQ(GroesseFormatieren(f.bytes), f.text);
    EXPECT_EQ(GroesseFormatieren(1536, '.'), "1.50 kB");
}

TEST(Abtastrate, PositionenUndTempoRegel) {
    EXPECT_EQ(AbtastrateFuerPosition(1), 8000);
    EXPECT_EQ(AbtastrateFuerPosition(2), 11025);
    EXPECT_EQ(AbtastrateFuerPosition(3), 22050);
    EXPECT_EQ(AbtastrateFuerPosition(4), 44100);
    for (auto [zpm, pos] : {std::pair{25, 1}, {79, 1}, {80, 2}, {99, 2}, {100, 3}, {150, 3}, {151, 4}})
        EXPECT_EQ(RatenPositionFuerTempo(zpm), pos) << zpm;
}
