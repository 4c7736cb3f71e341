/*
 * Tests the Koch lesson list and its helpers. Lesson n lists the first n + 1 characters in groups
 * of five, so L01 has KM and L40 has 41 characters. LektionsVorrat takes the pool from an entry,
 * ZeichenZiehen draws from it evenly and repeatably once seeded, and Gruppieren, Rahmen and
 * OhneRahmen shape the practice text.
 */
#include <gtest/gtest.h>

#include "QtAusgabe.h"

#include <map>

#include "uebung/Lektionen.h"

using namespace tastolin;

TEST(Lektionen, ListeAusDerLernfolge) {
    const QStringList l = KochLektionen();
    ASSERT_EQ(l.size(), 40);
    EXPECT_EQ(l.at(0), "L01: KM");
    EXPECT_EQ(l.at(2), "L03: KMUR");
    EXPECT_EQ(l.at(4), "L05: KMURE S");
    EXPECT_EQ(l.at(11), "L12: KMURE SNAPT LWI");
    EXPECT_EQ(l.at(19), "L20: KMURE SNAPT LWI.J Z=FOY ,");
    EXPECT_EQ(l.at(39), "L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X");
}

TEST(Lektionen, VorratAusDemEintrag) {
    const std::pair<QString, QString> faelle[] = {
        {"L05: KMURE S", "KMURES"},
        {"L01: KM", "KM"},
        {"L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X", "KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X"},
        {"ABC", "ABC"},          // typed text without a blank: all of it
        {"xx A B  C", "ABC"},    // everything after the first blank
    };
    for (const auto& [eintrag, vorrat] : faelle) EXPECT_EQ(LektionsVorrat(eintrag), vorrat) << eintrag.toStdString();
}

TEST(Lektionen, ZiehenGleichverteiltAusDemVorrat) {
    ZufallSaeen(1);
    const QString gezogen = ZeichenZiehen("KMU", 30000);
    ASSERT_EQ(gezogen.size(), 30000);
    std::map<QChar, int> n;
    for (QChar c : gezogen) ++n[c];
    ASSERT_EQ(n.size(), 3u);
    // 30000 draws over three characters should give about 10000 each, within 400.
    for (const auto& [c, k] : n) EXPECT_NEAR(k, 10000, 400) << QString(c).toStdString();
    EXPECT_TRUE(ZeichenZiehen("", 5).isEmpty());

    ZufallSaeen(7);
    const QString a = ZeichenZiehen("KMURES", 50);
    ZufallSaeen(7);
    EXPECT_EQ(ZeichenZiehen("KMURES", 50), a);  // seeded draws repeat
}

TEST(Lektionen, GruppenUndRahmen) {
    // A blank follows every full group of five; a partial last group gets none.
    EXPECT_EQ(Gruppieren("KMKMMKKMMK"), "KMKMM KKMMK ");
    EXPECT_EQ(Gruppieren("KMKMMKK"), "KMKMM KK");
    EXPECT_EQ(Gruppieren(""), "");
    // Rahmen puts "VVVV* " in front and " +   " behind, and OhneRahmen takes exactly these off
    // again.
    EXPECT_EQ(Rahmen("KMKMM KKMMK "), "VVVV* KMKMM KKMMK  +   ");
    EXPECT_EQ(OhneRahmen("VVVV* KMKMM KKMMK  +   "), "KMKMM KKMMK ");
    EXPECT_EQ(OhneRahmen("ABC DEF"), "ABC DEF");
}
