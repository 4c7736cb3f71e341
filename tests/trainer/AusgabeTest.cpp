// Character-by-character output must sound like the whole-text image that
// saving writes: same element onsets, same total length.
#include <gtest/gtest.h>

#include "KochUmgebung.h"

#include "oberflaeche/Klang.h"
#include "kern/Programmzustand.h"
#include "trainer/Uebungslauf.h"

using namespace tastolin;

namespace {

// Drops the first 44 bytes of the image and reads the rest as 16-bit samples in host byte order;
// the division by two drops an odd trailing byte.
std::vector<std::int16_t> Daten(const std::vector<std::uint8_t>& bild) {
    std::vector<std::int16_t> s((bild.size() - 44) / 2);
    std::memcpy(s.data(), bild.data() + 44, s.size() * 2);
    return s;
}

// Sample indices where a tone starts after a stretch of silence.
std::vector<std::size_t> Einsaetze(const std::vector<std::int16_t>& s) {
    std::vector<std::size_t> e;
    // Starts as if long silence came before, so a tone at sample 0 counts as an onset. Only a run
    // of 16 or more zero samples separates elements; a single zero sample inside a tone resets the
    // count without adding an onset.
    std::size_t stille = 1000;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) {
            ++stille;
            continue;
        }
        if (stille >= 16) e.push_back(i);
        stille = 0;
    }
    return e;
}

// SetUp installs a recording sound service and keeps the previous one in alt. TearDown puts the
// previous one back. klang does not own the recording service and is only valid between the two.
class Ausgabe : public ::testing::Test {
protected:
    void SetUp() override {
        auto k = std::make_unique<AufnahmeKlangdienst>();
        klang = k.get();
        alt = KlangSetzen(std::move(k));
    }
    void TearDown() override { KlangSetzen(std::move(alt)); }

    AufnahmeKlangdienst* klang = nullptr;
    std::unique_ptr<Klangdienst> alt;
};

struct Fall {
    int rate, zpm, abstand;
    const char* text;
};

}  // namespace

TEST_F(Ausgabe, ZeichenweiseKlingtWieDasGanzeBild) {
    const Fall faelle[] = {
        {8000, 100, 10, "VVVV* KMKMM KKMMK  +   "},
        {11025, 80, 35, "VVVV* ABCDE 12345  +   "},  // odd dit length, stretched gaps
        {22050, 120, 10, "VVVV* \xC3\x84\xC3\x96\xC2\xB0\xC2\xA7\xC3\x9F ?/=.,  +   "},
        {8000, 25, 90, "VVVV* EE TT  +   "},
    };
    // Each case plays the text character by character into the recorder, then renders the same
    // text whole with an identically set generator and compares the two.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const QString text = QString::fromUtf8(f.text);
        klang->bilder.clear();

        Morsegenerator einzeln(Variante::Koch);
        einzeln.Abtastrate = f.rate;
        einzeln.BuchstabenAbstand = f.abstand;
        Aenderungsmarken marken;
        // The speed comes from the case and the second value is fixed at 700. Shown text is
        // ignored and the continue check returns true, so the run can only end as Fertig.
        Ausgabeziel ziel{einzeln, marken, [&] { return f.zpm; }, [] { return 700; }, [](const QString&) {},
                         [] { return true; }};
        ASSERT_EQ(ZeichenweiseAusgeben(ziel, text), Ausgabeende::Fertig);
        std::vector<std::int16_t> gehoert;
        // Joins the samples of every recorded image in play order, so the joins between characters
        // are compared as well.
        for (const auto& b : klang->bilder) {
            const auto d = Daten(b);
            gehoert.insert(gehoert.end(), d.begin(), d.end());
        }

        Morsegenerator ganz(Variante::Koch);
        ganz.Abtastrate = f.rate;
        ganz.BuchstabenAbstand = f.abstand;
        Aenderungsmarken m2;
        std::u32string t = text.toStdU32String();
        ASSERT_EQ(ganz.TonAktualisieren(m2, f.zpm, 700, t), Renderergebnis::Gerendert);
        const auto soll = Daten(ganz.WavBild);

        // The two lengths may differ by at most one sample.
        EXPECT_LE(std::llabs(static_cast<long long>(gehoert.size()) - static_cast<long long>(soll.size())), 1);
        const auto a = Einsaetze(gehoert), b = Einsaetze(soll);
        ASSERT_EQ(a.size(), b.size());
        // More than 10 onsets are required, so an empty or near-silent render cannot pass by
        // matching.
        ASSERT_GT(a.size(), 10u);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_LE(std::llabs(static_cast<long long>(a[i]) - static_cast<long long>(b[i])), 1) << "element " << i;
    }
}

TEST_F(Ausgabe, StoppVorDemNaechstenZeichen) {
    Morsegenerator g(Variante::Koch);
    Aenderungsmarken marken;
    int gezeigt = 0;
    // The continue check turns false once two characters have been shown, so output stops before
    // the third.
    Ausgabeziel ziel{g, marken, [] { return 80; }, [] { return 700; }, [&](const QString&) { ++gezeigt; },
                     [&] { return gezeigt < 2; }};
    EXPECT_EQ(ZeichenweiseAusgeben(ziel, "VVVV* KMKMM  +   "), Ausgabeende::Abgebrochen);
    // Two characters, each with its trailing silence; what was queued ends.
    EXPECT_EQ(klang->bilder.size(), 4u);
    EXPECT_EQ(klang->abbrueche, 1);
}

TEST_F(Ausgabe, AmStueckEinBild) {
    Morsegenerator g(Variante::Koch);
    Aenderungsmarken marken;
    QString gezeigt;
    Ausgabeziel ziel{g, marken, [] { return 80; }, [] { return 700; }, [&](const QString& t) { gezeigt = t; },
                     [] { return true; }};
    EXPECT_EQ(AmStueckAusgeben(ziel, "VVVV* KMKMM  +   "), Ausgabeende::Fertig);
    ASSERT_EQ(klang->bilder.size(), 1u);
    // Whole-piece output records exactly one image, byte-equal to the generator's WavBild.
    EXPECT_EQ(klang->bilder[0], g.WavBild);
    EXPECT_EQ(gezeigt, "VVVV* KMKMM  +   ");
}

TEST(Ausgabewerte, EffektivesTempo) {
    EXPECT_EQ(EffektivesTempo(50, 0), "");
    EXPECT_EQ(EffektivesTempo(50, 999), "");  // under a second: no speed, no division by zero
    // 50 characters in 60000 ms give "50". 151800 ms is 2.53 minutes, and 50 / 2.53 ≈ 19.76 shows
    // as "20".
    EXPECT_EQ(EffektivesTempo(50, 60000), "50");
    EXPECT_EQ(EffektivesTempo(50, 151800), "20");  // 2,53 minutes
}

TEST(Ausgabewerte, GanzzahlAusDemGruppenfeld) {
    EXPECT_EQ(GanzzahlLesen(" 20 "), 20);
    // Surrounding spaces are accepted. Text, an empty field and a decimal comma raise error 13,
    // and 40000 raises error 6.
    const std::pair<const char*, int> fehler[] = {{"abc", 13}, {"", 13}, {"2,5", 13}, {"40000", 6}};
    for (const auto& [text, nummer] : fehler) {
        try {
            GanzzahlLesen(text);
            ADD_FAILURE() << text;
        } catch (const Laufzeitfehler& f) {
            EXPECT_EQ(f.nummer, nummer) << text;
        }
    }
}
