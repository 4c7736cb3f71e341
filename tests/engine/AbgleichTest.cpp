#include <gtest/gtest.h>

#include <string>

#include "engine/Abgleich.h"

using namespace tastolin;

namespace {

// A compact picture of an alignment: "=" right, "x" wrong, "-" missed,
// "+" extra, "|" a blank.
std::string Bild(const Abgleich& a) {
    std::string r;
    for (const auto& s : a.schritte) {
        switch (s.art) {
        case Abgleichart::Richtig: r += '='; break;
        case Abgleichart::Falsch: r += 'x'; break;
        case Abgleichart::Fehlt: r += '-'; break;
        case Abgleichart::Zuviel: r += '+'; break;
        case Abgleichart::Trennung: r += '|'; break;
        }
    }
    return r;
}

struct Fall {
    const char* name;
    std::u32string gesendet, getippt;
    int richtig, falsch, fehlt, zuviel;
    std::string bild;
};

}  // namespace

TEST(Abgleich, Faelle) {
    const Fall faelle[] = {
        {"alles richtig", U"KMKMK MMKMK", U"KMKMK MMKMK", 10, 0, 0, 0, "=====|====="},
        {"ein Zeichen falsch", U"KMKMK MMKMK", U"KMKMK MMKKK", 9, 1, 0, 0, "=====|===x="},
        {"ein Zeichen fehlt", U"KMURE SSKEM", U"KMRE SSKEM", 9, 0, 1, 0, "==-==|====="},
        {"ein Zeichen zuviel", U"KMURE SSKEM", U"KMURRE SSKEM", 10, 0, 0, 1, "===+==|====="},
        {"eine Gruppe fehlt", U"KMKMK MMKMK KKMMK", U"KMKMK KKMMK", 10, 0, 5, 0, "=====|-----|====="},
        {"erste Gruppe fehlt", U"KMKMK MMKMK", U"MMKMK", 5, 0, 5, 0, "-----|====="},
        {"eine Gruppe zuviel", U"KMKMK", U"KMKMK MMMMM", 5, 0, 0, 5, "=====|+++++"},
        {"Blank fehlt", U"KMKMK MMKMK", U"KMKMKMMKMK", 10, 0, 0, 0, "=====|====="},
        {"Blank zuviel", U"KMKMK MMKMK", U"KM KMK MMK MK", 10, 0, 0, 0, "==|===|===|=="},
        {"mehrere Blanks und Ränder", U"KMKMK MMKMK", U"  KMKMK    MMKMK \n", 10, 0, 0, 0, "=====|====="},
        {"leere Mitschrift", U"KMKMK MM", U"", 0, 0, 7, 0, "-----|--"},
        {"beides leer", U"", U"", 0, 0, 0, 0, ""},
        {"nur Mitschrift", U"", U"AB", 0, 0, 0, 2, "++"},
        {"Umlaute und Zeichen", U"ÄÖÜß° =?/", U"ÄOÜß° =?/", 7, 1, 0, 0, "=x===|==="},
        {"CH als C und H", U"K°M°° K", U"KCHMCHCH K", 6, 0, 0, 0, "=====|="},
        {"CH mit C und H daneben", U"C°H", U"CCHH", 3, 0, 0, 0, "==="},
        {"CH nur halb", U"K°M", U"KCM", 2, 1, 0, 0, "=x="},
        {"C und H einzeln gesendet", U"CH", U"CH", 2, 0, 0, 0, "=="},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Abgleich a = MitschriftAbgleichen(f.gesendet, f.getippt);
        EXPECT_EQ(a.richtig, f.richtig);
        EXPECT_EQ(a.falsch, f.falsch);
        EXPECT_EQ(a.fehlt, f.fehlt);
        EXPECT_EQ(a.zuviel, f.zuviel);
        EXPECT_EQ(a.Fehler(), f.falsch + f.fehlt + f.zuviel);
        EXPECT_EQ(Bild(a), f.bild);
    }
}

// Each step names what was sent and typed, so the per-character count can
// learn which character was taken for which.
TEST(Abgleich, SchritteNennenBeideSeiten) {
    const Abgleich a = MitschriftAbgleichen(U"KM", U"KRX");
    ASSERT_EQ(a.schritte.size(), 3u);
    EXPECT_EQ(a.schritte[0].gesendet, U'K');
    EXPECT_EQ(a.schritte[0].getippt, U'K');
    EXPECT_EQ(a.Fehler(), 2);
    // Whatever the order chosen, M was typed as one of R or X and one
    // character is extra.
    int falsch = 0, zuviel = 0;
    for (const auto& s : a.schritte) {
        if (s.art == Abgleichart::Falsch) {
            ++falsch;
            EXPECT_EQ(s.gesendet, U'M');
        }
        if (s.art == Abgleichart::Zuviel) {
            ++zuviel;
            EXPECT_EQ(s.gesendet, 0u);
        }
    }
    EXPECT_EQ(falsch, 1);
    EXPECT_EQ(zuviel, 1);
}

// Beyond the size of a table the copy is compared position by position,
// still without a crash and with blanks ignored.
TEST(Abgleich, SehrLangeTexte) {
    std::u32string s, t;
    for (int i = 0; i < 7000; ++i) {
        s += U"KMKMK ";
        t += U"KMKMK";
    }
    t.back() = U'M';
    const Abgleich a = MitschriftAbgleichen(s, t);
    EXPECT_EQ(a.richtig, 34999);
    EXPECT_EQ(a.falsch, 1);
    EXPECT_EQ(a.Fehler(), 1);
}

// What the copy holds of the frame is left out; a group that only looks
// like the frame stays judged.
TEST(Abgleich, RahmenNichtBewertet) {
    const struct {
        const char* name;
        std::u32string gesendet, getippt;
        int fehler;
        std::string bild;
    } faelle[] = {
        {"ohne Rahmen", U"KMKMK MMKMK", U"KMKMK MMKMK", 0, "=====|====="},
        {"Koch", U"KMKMK MMKMK", U"VVVV* KMKMK MMKMK +", 0, "=====|====="},
        {"Trainer B", U"KMKMK MMKMK", U"VVV * KMKMK MMKMK+", 0, "=====|====="},
        {"nur VVV", U"KMKMK", U"vvv KMKMK", 0, "====="},
        {"Rahmen und Fehler", U"KMKMK", U"VVV KMKMM", 1, "====x"},
        {"Gruppe aus V", U"VVVVV KMKMK", U"VVVVV KMKMK", 0, "=====|====="},
        {"Gruppe aus V fehlt nicht", U"VVKMK", U"VV KMK", 0, "==|==="},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::u32string t = f.getippt;
        for (auto& c : t)
            if (c >= U'a' && c <= U'z') c -= 32;
        const Abgleich a = RahmenfreiAbgleichen(f.gesendet, t);
        EXPECT_EQ(a.Fehler(), f.fehler);
        EXPECT_EQ(Bild(a), f.bild);
    }
}
