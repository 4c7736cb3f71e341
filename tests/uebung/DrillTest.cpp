#include <gtest/gtest.h>

#include "QtAusgabe.h"
#include "uebung/Drill.h"

using namespace tastolin;

TEST(Drill, IntervalleDerPausen) {
    const struct {
        int vielfaches, zpm, intervall, gruppe;
    } tabelle[] = {
        {1, 60, 294, 686},   {5, 60, 1471, 3431}, {2, 60, 588, 1373},  {9, 25, 6353, 14824},
        {1, 150, 118, 275},  {3, 100, 529, 1235}, {7, 80, 1544, 3603},
    };
    for (const auto& z : tabelle) {
        const double pause = PausenlaengeMs(z.vielfaches, z.zpm);
        EXPECT_EQ(IntervallMs(pause), z.intervall) << z.vielfaches << "x at " << z.zpm;
        EXPECT_EQ(GruppenintervallMs(pause), z.gruppe) << z.vielfaches << "x at " << z.zpm;
    }
    EXPECT_NEAR(PausenlaengeMs(1, 60), 294.1176, 1e-3);
    EXPECT_EQ(IntervallMs(0.2), 1);  // a timer never runs at 0 ms
}

TEST(Drill, TempoGrenzen) {
    EXPECT_EQ(TempoBegrenzen(24), 25);
    EXPECT_EQ(TempoBegrenzen(25), 25);
    EXPECT_EQ(TempoBegrenzen(150), 150);
    EXPECT_EQ(TempoBegrenzen(151), 150);
}

TEST(Drill, AntwortWirdGrossUndEinzeln) {
    const struct {
        const char* eingabe;
        const char* antwort;
    } tabelle[] = {{"k", "K"}, {"km", "K"}, {"Km", "K"}, {"", ""},  {"ä", "Ä"},
                   {"ß", "ß"}, {"°", "°"},  {"5x", "5"}, {"?", "?"}};
    for (const auto& z : tabelle)
        EXPECT_EQ(AntwortZeichen(QString::fromUtf8(z.eingabe)), QString::fromUtf8(z.antwort)) << z.eingabe;
}

TEST(Drill, ResultatInZehntelProzent) {
    const struct {
        int richtige, beurteilt;
        const char* text;
    } tabelle[] = {{0, 0, "0"},     {0, 1, "0"},     {1, 1, "100"},   {2, 3, "66,7"},
                   {1, 3, "33,3"},  {1, 8, "12,5"},  {3, 8, "37,5"},  {1, 6, "16,7"},
                   {5, 10, "50"},   {199, 200, "99,5"}, {1, 2000, "0,1"}, {1, 2001, "0"}};
    for (const auto& z : tabelle)
        EXPECT_EQ(ResultatText(z.richtige, z.beurteilt), z.text) << z.richtige << "/" << z.beurteilt;
}

// A drill played as data: answers judged, the speed following them within its
// limits, the groups of five, and the per-character record it hands over.
TEST(Drilllauf, AntwortenTempoUndGruppen) {
    Drilllauf d;
    d.Beginnen({26, 1, false, true});
    const struct {
        const char* gegeben;
        const char* getippt;
        bool richtig;
        int zpm;
    } folge[] = {
        {"K", "k", true, 27}, {"M", "K", false, 26}, {"K", "", false, 25},
        {"M", "", false, 25},  // not below the slowest speed
        {"K", "K", true, 26},
    };
    int i = 0;
    for (const auto& z : folge) {
        ASSERT_FALSE(d.ZeichenOffen());
        d.Geben(QString::fromUtf8(z.gegeben));
        ASSERT_TRUE(d.ZeichenOffen());
        const auto u = d.Beurteilen(QString::fromUtf8(z.getippt), std::nullopt, 400);
        EXPECT_EQ(u.richtig, z.richtig) << i;
        EXPECT_EQ(d.Zpm(), z.zpm) << i;
        ++i;
    }
    EXPECT_EQ(d.Richtige(), 2);
    EXPECT_EQ(d.Beurteilt(), 5);
    EXPECT_EQ(d.Resultat(), "40");
    EXPECT_EQ(d.GegebeneZeichen(), "KMKMK ");
    // The fourth answer completes the first group (the count starts at one).
    EXPECT_EQ(d.FertigeGruppen(), 1);

    const Zeichenstatistik z = d.ZeichenstatistikNehmen();
    EXPECT_EQ(z.zeichen.at(U'K').gesendet, 3);
    EXPECT_EQ(z.zeichen.at(U'K').richtig, 2);
    EXPECT_EQ(z.zeichen.at(U'M').verwechselt.at(U'K'), 1);
    EXPECT_TRUE(d.ZeichenstatistikNehmen().Leer()) << "handed over once";
}

TEST(Drilllauf, KonstantesTempoUndGruppenpause) {
    Drilllauf d;
    d.Beginnen({60, 1, true, true});
    std::vector<int> intervalle;
    for (int i = 0; i < 6; ++i) {
        d.Geben(QStringLiteral("E"));
        intervalle.push_back(d.Beurteilen(QStringLiteral("T"), std::nullopt, std::nullopt).naechstesIntervallMs);
    }
    EXPECT_EQ(d.Zpm(), 60);
    // After the fourth answer of the first group and every fifth after it.
    EXPECT_EQ(intervalle, (std::vector<int>{294, 294, 294, 686, 294, 294}));
}

// The pause a first start gets leaves a beginner 0.8 s after each
// character, from the slowest to the top speed.
TEST(Drill, VorgabepauseLaesstZeitZumAntworten) {
    for (int zpm : {kDrillMinZpm, 60, 100, 120, kDrillMaxZpm}) {
        SCOPED_TRACE(zpm);
        EXPECT_GE(PausenlaengeMs(kPausenVielfache[kPauseVorgabe], zpm), 1000.0);
    }
    // The pause runs from the character's end, whatever is queued ahead.
    EXPECT_EQ(TaktIntervallMs(1588, 700), 2288);
    EXPECT_EQ(TaktIntervallMs(1588, -40), 1588);
}

TEST(Drill, TempoWirdGesagt) {
    EXPECT_EQ(TempoAnsage(96, 95), "Tempo auf 95 Zpm gesenkt");
    EXPECT_EQ(TempoAnsage(99, 100), "Tempo auf 100 Zpm erhöht");
    EXPECT_EQ(TempoAnsage(100, 99), "");
    EXPECT_EQ(TempoAnsage(25, 25), "");
}

// A key that belongs to the character before comes late; it is never a
// confusion with the new one.
TEST(Drill, SpaeteAntwort) {
    const struct {
        const char* name;
        char getippt, voriges, aktuelles;
        std::int64_t bisEnde;
        Antwortziel ziel;
    } tabelle[] = {
        {"während das neue klingt", 'k', 'K', 'R', 400, Antwortziel::VorigesSpaet},
        {"nach seinem Ende: verwechselt", 'K', 'K', 'R', -200, Antwortziel::Aktuelles},
        {"das neue getippt", 'R', 'K', 'R', 400, Antwortziel::Aktuelles},
        {"zweimal dasselbe", 'K', 'K', 'K', 400, Antwortziel::Aktuelles},
        {"ein anderes", 'M', 'K', 'R', 400, Antwortziel::Aktuelles},
        {"das erste Zeichen", 'K', 0, 'R', 400, Antwortziel::Aktuelles},
    };
    for (const auto& z : tabelle)
        EXPECT_EQ(AntwortZuordnen(QChar(z.getippt), QChar(z.voriges), QChar(z.aktuelles), z.bisEnde), z.ziel)
            << z.name;
}
