// The pair game's rules without the window: dealing and the clock.
#include <QMap>
#include <gtest/gtest.h>

#include "uebung/Uebung.h"
#include "uebung/Vokabeln.h"
#include "kern/Zufall.h"

using namespace tastolin;

namespace {

// How often each text lies on the board.
QMap<QString, int> Zaehlen(const QStringList& karten) {
    // Empty texts are counted too, under the empty key.
    QMap<QString, int> n;
    for (const QString& k : karten) ++n[k];
    return n;
}

// Every category is dealt at every level; the board always has kKarten slots, of which only the
// level's count get a text.
TEST(Uebung, DealsWholePairsOfTheCategoryOntoTheLevelsCards) {
    const struct {
        const char* level;
        int karten;
    } stufen[] = {{"leicht", 20}, {"mittel", 30}, {"schwer", 42}};
    for (const QString& kategorie : Kategorien()) {
        for (const auto& stufe : stufen) {
            SCOPED_TRACE((kategorie + " " + stufe.level).toStdString());
            // Reseeding before each case keeps a failing case repeatable on its own.
            ZufallSaeen(7);
            Uebung u;
            u.Austeilen(stufe.level, kategorie);
            EXPECT_EQ(u.Kartenzahl, stufe.karten);
            EXPECT_EQ(u.Level, stufe.level);
            EXPECT_EQ(u.Kategorie, kategorie);
            ASSERT_EQ(u.Kartentexte.size(), Uebung::kKarten);
            for (int i = 0; i < Uebung::kKarten; ++i) {
                // Slots from the level's card count up are left empty and are not in play.
                EXPECT_EQ(u.Kartentexte[i].isEmpty(), i >= stufe.karten) << i;
                EXPECT_EQ(u.KarteImSpiel(i), i < stufe.karten) << i;
            }
            const auto n = Zaehlen(u.Kartentexte.mid(0, stufe.karten));
            for (auto it = n.begin(); it != n.end(); ++it) {
                EXPECT_TRUE(Vokabelliste(kategorie)->contains(it.key())) << it.key().toStdString();
                // An even count means only whole pairs were dealt; a text drawn for two pairs
                // shows up four times.
                EXPECT_EQ(it.value() % 2, 0) << it.key().toStdString();
            }
        }
    }
}

TEST(Uebung, DealingIsRepeatableFromTheSeedAndStartsAfresh) {
    ZufallSaeen(99);
    Uebung a;
    a.Austeilen("schwer", "Calls");
    ZufallSaeen(99);
    Uebung b;
    // Filling b with old texts first shows that Austeilen overwrites the board, since the same
    // seed still gives a's deal.
    b.Kartentexte.fill("alt");
    b.Austeilen("schwer", "Calls");
    EXPECT_EQ(a.Kartentexte, b.Kartentexte);
    // Austeilung counts the deals made on this object: 1 after the first, 2 after the next.
    EXPECT_EQ(b.Austeilung, 1);
    // A smaller level leaves no card of the last deal behind.
    b.Austeilen("leicht", "Calls");
    // After "schwer" filled 42 slots, "leicht" must clear slots 20 and up, not just refill 0 to
    // 19.
    for (int i = 20; i < Uebung::kKarten; ++i) EXPECT_TRUE(b.Kartentexte[i].isEmpty()) << i;
    EXPECT_EQ(b.Austeilung, 2);
}

TEST(Uebung, DrawsReachEveryItemAndEveryPosition) {
    // Uniform draws: over many deals every letter turns up, and the first
    // letter's twin lands on every other card.
    ZufallSaeen(3);
    QMap<QString, int> buchstaben;
    QMap<int, int> zwilling;
    // 400 deals of 20 cards give enough draws that a missing letter or an unreachable slot would
    // show.
    for (int runde = 0; runde < 400; ++runde) {
        Uebung u;
        u.Austeilen("leicht", "Buchstaben");
        for (int i = 0; i < 20; ++i) ++buchstaben[u.Kartentexte[i]];
        for (int i = 1; i < 20; ++i)
            if (u.Kartentexte[i] == u.Kartentexte[0]) ++zwilling[i];
    }
    EXPECT_EQ(buchstaben.size(), 26);
    // Slots 1 to 19 must each have held slot 0's twin at least once.
    EXPECT_EQ(zwilling.size(), 19);
}

TEST(Uebung, UnknownCategoryOrLevelDealsNothing) {
    for (const auto& [level, kategorie] : {std::pair{"leicht", "Sonstiges"}, std::pair{"irgendwie", "Buchstaben"}}) {
        Uebung u;
        u.Austeilen(level, kategorie);
        // An unknown category or level leaves all kKarten slots empty, so not even card 0 is in
        // play.
        EXPECT_EQ(Zaehlen(u.Kartentexte).value(QString()), Uebung::kKarten) << level << " " << kategorie;
        EXPECT_FALSE(u.KarteImSpiel(0));
    }
}

TEST(Uebung, LevelsHaveTheirCardCounts) {
    EXPECT_EQ(KartenzahlFuerLevel("leicht"), 20);
    EXPECT_EQ(KartenzahlFuerLevel("mittel"), 30);
    EXPECT_EQ(KartenzahlFuerLevel("schwer"), 42);
    // The level lookup is case-sensitive: "Leicht" gets 0 cards.
    EXPECT_EQ(KartenzahlFuerLevel("Leicht"), 0);
}

TEST(Uebung, ClockShowsMinutesAndSecondsUpTo59_59) {
    const struct {
        int sekunden;
        const char* text;
    } faelle[] = {{0, "00:00"},    {7, "00:07"},    {59, "00:59"},       {60, "01:00"},
                  {61, "01:01"},   {600, "10:00"},  {3599, "59:59"},     {3600, "zu lange..."},
                  {4000, "zu lange..."}};
    for (const auto& fall : faelle) {
        // 3599 seconds is 59 × 60 + 59, the last time shown as "59:59"; from 3600 on the clock
        // shows "zu lange..." and UhrZuLange is true.
        EXPECT_EQ(Uhrtext(fall.sekunden), fall.text) << fall.sekunden;
        EXPECT_EQ(UhrZuLange(fall.sekunden), fall.sekunden >= 3600) << fall.sekunden;
    }
}

}  // namespace
