/*
 * Checks the random call-sign generator: every word from RufzeichenWort must fit kWort and contain
 * no zero or leading slash, and over 42000 draws from a fixed seed the shares of portable endings,
 * foreign prefixes, two-character prefixes and suffix lengths must stay near set targets. A second
 * test checks that RufzeichenText gives the requested number of words, each followed by exactly
 * one blank.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "uebung/Rufzeichen.h"
#include "uebung/Lektionen.h"

using namespace tastolin;

namespace {
// Named groups let the test count each optional part: ausland is a foreign prefix ending in a
// slash, praefix and suffix sit on either side of a single digit 1 to 9, and portabel is one of
// four endings.
const QRegularExpression kWort(QStringLiteral(
    "^(?<ausland>(?:[1-9][A-Z]|[A-Z][1-9A-Z])[1-9]?/)?(?<praefix>[A-Z][A-Z1-9]?)[1-9](?<suffix>[A-Z]{1,3})"
    "(?<portabel>/M|/P|/MM|/AM)?$"));
}

TEST(Rufzeichen, FormUndVerteilung) {
    std::mt19937_64 zufall(12345);
    const int n = 42000;
    int portabel = 0, ausland = 0, praefix2 = 0;
    int suffix[4] = {};
    std::map<QString, int> arten;
    for (int i = 0; i < n; ++i) {
        const QString w = RufzeichenWort(zufall);
        const auto m = kWort.match(w);
        ASSERT_TRUE(m.hasMatch()) << w.toStdString();
        ASSERT_FALSE(w.contains('0')) << w.toStdString();
        ASSERT_FALSE(w.startsWith('/')) << w.toStdString();
        if (m.hasCaptured("portabel")) {
            ++portabel;
            ++arten[m.captured("portabel")];
        }
        ausland += m.hasCaptured("ausland");
        praefix2 += m.captured("praefix").size() == 2;
        // The pattern allows suffixes of only 1 to 3 letters, so slot 0 stays at zero.
        ++suffix[m.captured("suffix").size()];
    }
    // About one in ten portable (6 of 61), one in 21 from abroad, the
    // lengths evenly spread; generous bounds for a seeded generator.
    EXPECT_NEAR(portabel / double(n), 6.0 / 61, 0.01);
    EXPECT_NEAR(ausland / double(n), 1.0 / 21, 0.008);
    EXPECT_NEAR(praefix2 / double(n), 0.5, 0.02);
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(suffix[l] / double(n), 1.0 / 3, 0.02) << l;
    // "/M" and "/P" twice as often as "/MM" and "/AM".
    EXPECT_GT(arten["/M"], arten["/MM"] * 3 / 2);
    EXPECT_GT(arten["/P"], arten["/AM"] * 3 / 2);
    EXPECT_GT(arten["/MM"], 0);
    EXPECT_GT(arten["/AM"], 0);
}

TEST(Rufzeichen, TextMitSovielenWortenWieGruppen) {
    ZufallSaeen(99);
    const QString text = RufzeichenText(10);
    EXPECT_TRUE(text.endsWith(' '));
    const QStringList woerter = text.split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(woerter.size(), 10);
    EXPECT_EQ(text.count(' '), 10);
    EXPECT_FALSE(text.contains("  "));
    EXPECT_TRUE(RufzeichenText(0).isEmpty());
}
