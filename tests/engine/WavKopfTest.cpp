// The one WAV reader: what it accepts, where it finds the samples, and
// what it refuses.
#include <gtest/gtest.h>

#include "engine/WavBild.h"

using namespace tastolin;

namespace {

// Appends the low byte first (little-endian), as WAV stores all its numbers.
void Le16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Splits into two 16-bit halves, e.g. 0x00012345 becomes the bytes 45 23 01 00.
void Le32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
void Text(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// Builds a minimal WAV file. The defaults give 16-bit mono at 8000 Hz with 8 data bytes starting
// at offset 44.
struct Bau {
    unsigned format = 1, kanaele = 1, bits = 16;
    std::uint32_t rate = 8000;
    std::size_t datenBytes = 8;
    // Any other value is written into the data chunk size as is, e.g. 1000 to claim more than the
    // 8 bytes present.
    std::uint32_t datenFeld = 0xFFFFFFFF;  // 0xFFFFFFFF: the real length
    bool listVorher = false;
    bool fmtFehlt = false;
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b;
        Text(b, "RIFF");
        // The RIFF size stays 0; the accepted cases show that the reader does not depend on it.
        Le32(b, 0);
        Text(b, "WAVE");
        if (listVorher) {
            Text(b, "LIST");
            // The 8-byte chunk head plus 4 bytes of body and pad moves fmt, and with it the
            // samples, 12 bytes later: data begins at 56.
            Le32(b, 3);  // odd: one pad byte follows
            b.insert(b.end(), {'a', 'b', 'c', 0});
        }
        if (!fmtFehlt) {
            Text(b, "fmt ");
            Le32(b, 16);
            Le16(b, format);
            Le16(b, kanaele);
            Le32(b, rate);
            // Byte rate and block align are derived from the other fields, so they always agree
            // with them.
            Le32(b, rate * kanaele * bits / 8);
            Le16(b, kanaele * bits / 8);
            Le16(b, bits);
        }
        Text(b, "data");
        Le32(b, datenFeld == 0xFFFFFFFF ? static_cast<std::uint32_t>(datenBytes) : datenFeld);
        for (std::size_t i = 0; i < datenBytes; ++i) b.push_back(static_cast<std::uint8_t>(i));
        return b;
    }
};

}  // namespace

// Each case gives whether the header must be accepted and, if so, where the samples start and how
// many bytes they take.
TEST(WavKopf, AnnahmenUndAblehnungen) {
    struct Fall {
        const char* name;
        Bau bau;
        bool gut;
        std::uint64_t anfang, laenge;
    } faelle[] = {
        {"Bild des Programms", Bau{}, true, 44, 8},
        {"Stereo 8 bit", Bau{1, 2, 8, 22050, 6}, true, 44, 6},
        {"Chunk davor, ungerade aufgefüllt", [] { Bau b; b.listVorher = true; return b; }(), true, 56, 8},
        {"abgeschnitten: so weit vorhanden", [] { Bau b; b.datenFeld = 1000; return b; }(), true, 44, 8},
        {"Strom: Länge unbekannt", [] { Bau b; b.datenFeld = 0xFFFFFFFE; return b; }(), true, 44, 8},
        {"halbes Sample fällt weg", [] { Bau b; b.datenBytes = 7; return b; }(), true, 44, 6},
        {"kein PCM", [] { Bau b; b.format = 3; return b; }(), false, 0, 0},
        {"24 bit", [] { Bau b; b.bits = 24; return b; }(), false, 0, 0},
        {"drei Kanäle", [] { Bau b; b.kanaele = 3; return b; }(), false, 0, 0},
        {"Rate zu klein", [] { Bau b; b.rate = 999; return b; }(), false, 0, 0},
        {"Rate zu groß", [] { Bau b; b.rate = 384001; return b; }(), false, 0, 0},
        {"data vor fmt", [] { Bau b; b.fmtFehlt = true; return b; }(), false, 0, 0},
    };
    for (const auto& f : faelle) {
        const auto bytes = f.bau.Bytes();
        const auto k = WavKopfLesen(bytes.data(), bytes.size());
        ASSERT_EQ(k.has_value(), f.gut) << f.name;
        if (!k) continue;
        EXPECT_EQ(k->datenAnfang, f.anfang) << f.name;
        EXPECT_EQ(k->datenLaenge, f.laenge) << f.name;
        // WavMono yields one sample per frame, whatever the channel count or width.
        EXPECT_EQ(WavMono(bytes.data(), *k).size(), k->Frames()) << f.name;
    }
    // Too short or not RIFF/WAVE at all.
    const std::uint8_t kurz[] = {'R', 'I', 'F', 'F'};
    // Four bytes hold no RIFF/WAVE header.
    EXPECT_FALSE(WavKopfLesen(kurz, sizeof kurz));
}

// The first bytes of a longer file: the data chunk reaches to its length.
TEST(WavKopf, NurDerAnfangGelesen) {
    Bau b;
    b.datenFeld = 1000;
    const auto bytes = b.Bytes();
    // The total file length lets the data chunk reach its declared 1000 bytes, though only 8 are
    // in the buffer: 1000 / 2 = 500 frames.
    const auto k = WavKopfLesen(bytes.data(), bytes.size(), 44 + 1000);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Frames(), 500u);
}

// What the renderer writes reads back as it was made, samples included.
TEST(WavKopf, EigenesBildUndMono) {
    // A header plus room for two 16-bit samples.
    std::vector<std::uint8_t> bild(kKopfLaenge + 4, 0);
    WavKopfSchreiben(bild.data(), bild.size(), 11025);
    // Little-endian: 0x34 then 0x12 reads as 0x1234.
    bild[44] = 0x34;
    bild[45] = 0x12;
    const auto k = WavKopfLesen(bild.data(), bild.size());
    ASSERT_TRUE(k);
    EXPECT_EQ(k->abtastrate, 11025);
    EXPECT_EQ(WavMono(bild.data(), *k), (std::vector<std::int16_t>{0x1234, 0}));
    // Stereo 8 bit: channels averaged, widened to 16 bit.
    Bau s{1, 2, 8, 8000, 2};
    auto bytes = s.Bytes();
    // 8-bit samples are unsigned around 0x80: 10 and 20 average to 15, times 256 gives 3840.
    bytes[44] = 0x80 + 10;
    bytes[45] = 0x80 + 20;
    const auto k2 = WavKopfLesen(bytes.data(), bytes.size());
    ASSERT_TRUE(k2);
    EXPECT_EQ(WavMono(bytes.data(), *k2), (std::vector<std::int16_t>{15 * 256}));
}
