// Band conditions through the built tastolin-cw.
#include <gtest/gtest.h>

#include <cstring>

#include "CliAufruf.h"
#include "engine/Bandbedingungen.h"
#include "engine/WavBild.h"

using namespace tastolin;
using namespace cli_test;

namespace {
// Reads the whole file through Lesen and copies its characters into bytes, so outputs compare byte
// for byte with an engine image.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
    const std::string s = Lesen(p);
    return {s.begin(), s.end()};
}
}  // namespace

// Every bad value must end with exit code 2 and an error text containing the case's keyword; the
// last case refuses a non-numeric seed even with a valid band preset and lesson.
TEST(CliBand, FalscheWerteMitMeldungUndCode2) {
    struct Fall {
        const char* args;
        const char* wort;
    } const faelle[] = {
        {"--snr 41 TEST", "Rauschabstand"},         {"--snr -21 TEST", "Rauschabstand"},
        {"--snr zehn TEST", "Rauschabstand"},       {"--snr nan TEST", "Rauschabstand"},
        {"--qsb mittel TEST", "QSB"},               {"--qrn -1 TEST", "QRN-Rate"},
        {"--qrn 601 TEST", "QRN-Rate"},             {"--qrm 4 TEST", "QRM-Stationen"},
        {"--qrm -1 TEST", "QRM-Stationen"},         {"--chirp 101 TEST", "Chirp"},
        {"--hand 51 TEST", "Handtastung"},          {"--hand -3 TEST", "Handtastung"},
        {"--filter 300 TEST", "Filterbreite"},      {"--band Sturm TEST", "Unbekannte Bandbedingung"},
        {"--snr", "fehlt ihr Wert"},                {"--band 'Abends auf 40 m' --lesson koch:L05 --seed x", "Startwert"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.args);
        // The output goes to /dev/null, so an accepted case still leaves no file.
        const auto r = Starten(std::string("-o /dev/null ") + f.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.fehler.find(f.wort), std::string::npos) << r.fehler;
    }
    // The presets' names are listed when one is unknown.
    EXPECT_NE(Starten("--band Sturm TEST -o /dev/null").fehler.find("\"DX mit QSB\""), std::string::npos);
}

// Run a names the preset and overrides some fields, b gives the same settings in another order
// with the preset name in lower case, and c differs only in the seed.
TEST(CliBand, WieDieEngineGleicherStartwertGleicheBytes) {
    Ordner ordner("tastolin_cli_band");
    const std::string a = (ordner() / "a.wav").string(), b = (ordner() / "b.wav").string(),
                      c = (ordner() / "c.wav").string();
    const std::string band = "--band 'DX mit QSB' --qrm 3 --snr 0 --filter 500 --rate 11025 --speed 90 ";
    ASSERT_EQ(Starten(band + "--seed 7 -o " + a + " CQ DE DL1ABC").rc, 0);
    // Equal bytes with a show that the preset lookup ignores case.
    ASSERT_EQ(Starten("--seed 7 --speed 90 --rate 11025 --filter 500 --qrm 3 --snr 0 --band 'dx mit qsb' -o " +
                      b + " CQ DE DL1ABC")
                  .rc,
              0);
    ASSERT_EQ(Starten(band + "--seed 8 -o " + c + " CQ DE DL1ABC").rc, 0);
    const auto wa = Bytes(a);
    EXPECT_EQ(wa, Bytes(b));  // order of the options does not matter
    EXPECT_NE(wa, Bytes(c));

    // Exactly what the engine renders with these settings.
    auto bed = *BandVorgabe("DX mit QSB");
    // The options overwrite just these four preset fields; the braces hold the rate, the default
    // 700 Hz tone and the speed, and 10 is the default spacing.
    bed.qrmStationen = 3;
    bed.snrDb = 0;
    bed.filterHz = 500;
    bed.seed = 7;
    EXPECT_EQ(wa, BandRendern(ParameterFuer(Variante::Hauptfenster), U"CQ DE DL1ABC", {11025, 700, 90}, 10, bed));
}

// With noise on but no --seed, two runs must give different bytes.
TEST(CliBand, OhneStartwertJedesMalAnders) {
    Ordner ordner("tastolin_cli_band_zufall");
    const std::string a = (ordner() / "a.wav").string(), b = (ordner() / "b.wav").string();
    ASSERT_EQ(Starten("--snr 10 -o " + a + " TEST").rc, 0);
    ASSERT_EQ(Starten("--snr 10 -o " + b + " TEST").rc, 0);
    EXPECT_NE(Bytes(a), Bytes(b));
}

TEST(CliBand, JedesFormatUndLektionen) {
    Ordner ordner("tastolin_cli_band_formate");
    const std::string sauber = (ordner() / "sauber.wav").string();
    // The clean 8000 Hz image of PARIS is the length reference for the receiver-only run below.
    ASSERT_EQ(Starten("--rate 8000 -o " + sauber + " PARIS").rc, 0);
    const auto s = Bytes(sauber);
    for (const char* endung : {"wav", "flac", "ogg", "opus", "mp3"}) {
        SCOPED_TRACE(endung);
        const std::string ziel = (ordner() / (std::string("band.") + endung)).string();
        // All band options at once in every format; only the exit code and a size above 1000 bytes
        // are checked here.
        const auto r = Starten("--rate 8000 --snr 5 --qsb schnell --qrn 30 --qrm 2 --chirp 40 --hand 10 "
                               "--filter 250 --seed 3 -o " + ziel + " PARIS");
        ASSERT_EQ(r.rc, 0) << r.fehler;
        EXPECT_GT(fs::file_size(ziel), 1000u);
    }
    // Receiver effects alone keep the image's length; the samples change.
    const std::string nurEmpfang = (ordner() / "empfang.wav").string();
    ASSERT_EQ(Starten("--rate 8000 --snr 5 --seed 3 -o " + nurEmpfang + " PARIS").rc, 0);
    const auto e = Bytes(nurEmpfang);
    ASSERT_EQ(e.size(), s.size());
    EXPECT_NE(e, s);
    // Noise on, SNR 5 and seed 3 with all other fields at their defaults must equal the run with
    // --snr 5 --seed 3, so --snr by itself switches the noise on.
    Bandbedingungen rauschen;
    rauschen.rauschen = true;
    rauschen.snrDb = 5;
    rauschen.seed = 3;
    EXPECT_EQ(e, BandRendern(ParameterFuer(Variante::Hauptfenster), U"PARIS", {8000, 700, 100}, 10, rauschen));

    // A lesson: same seed, same groups and the same band.
    const std::string l1 = (ordner() / "l1.wav").string(), l2 = (ordner() / "l2.wav").string(),
                      l3 = (ordner() / "l3.wav").string();
    // l1 and l2 are the same call and l3 drops the band; the answer texts of l1 and l3 must match,
    // so the band changes the sound but not the drawn groups.
    ASSERT_EQ(Starten("--lesson koch:L05 --groups 2 --seed 4 --band Contest -o " + l1).rc, 0);
    ASSERT_EQ(Starten("--lesson koch:L05 --groups 2 --seed 4 --band Contest -o " + l2).rc, 0);
    ASSERT_EQ(Starten("--lesson koch:L05 --groups 2 --seed 4 -o " + l3).rc, 0);
    EXPECT_EQ(Bytes(l1), Bytes(l2));
    EXPECT_NE(Bytes(l1), Bytes(l3));
    EXPECT_EQ(Lesen(ordner() / "l1.txt"), Lesen(ordner() / "l3.txt"));  // the band leaves the groups alone
}
