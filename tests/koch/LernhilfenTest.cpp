#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "common/Dateien.h"
#include "koch/Lernhilfen.h"

using namespace tastolin;

namespace {
class Lernhilfen : public test::KochUmgebung {};
}  // namespace

// Values that cannot be read leave the default; writing one key keeps the
// others, unknown lines included.
TEST_F(Lernhilfen, LesenUndSchreiben) {
    EXPECT_TRUE(LernhilfeLesen("MitschriftKoch", true));  // no file
    struct Fall {
        const char* zeile;
        bool vorgabe, ergebnis;
    } faelle[] = {
        {"MitschriftKoch=1", false, true}, {"MitschriftKoch=0", true, false}, {"MitschriftKoch= 1 ", false, true},
        {"MitschriftKoch=ja", false, false}, {"MitschriftKoch=ja", true, true}, {"MitschriftKochA=1", false, false},
        {"", true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        ASSERT_TRUE(TextdateiSchreiben(Pfad(kLernhilfenDatei), {"# eigene Zeile", QString::fromUtf8(f.zeile)}));
        EXPECT_EQ(LernhilfeLesen("MitschriftKoch", f.vorgabe), f.ergebnis);
    }
    ASSERT_TRUE(TextdateiSchreiben(Pfad(kLernhilfenDatei), {"# eigene Zeile", "MitschriftKochA=1"}));
    EXPECT_TRUE(LernhilfeSchreiben("MitschriftKoch", true));
    EXPECT_TRUE(LernhilfeSchreiben("MitschriftKochA", false));
    EXPECT_EQ(TextdateiLesen(Pfad(kLernhilfenDatei)),
              (QStringList{"# eigene Zeile", "MitschriftKochA=0", "MitschriftKoch=1"}));
}
