// The trainer kinds as data: the one frame, what reading aloud takes back
// out of it, the character count, and the A/B lesson kinds.
#include <gtest/gtest.h>

#include "QtAusgabe.h"
#include "uebung/Uebungstext.h"
#include "uebung/Trainerart.h"

using namespace tastolin;

namespace {
// One row per trainer kind: the group text, the framed text Rahmen must build from it, what
// OhneRahmen takes back out, and what ZeichenZaehlen counts in the framed text.
struct Rahmenfall {
    // A function pointer lets the table hold the accessors TrainerKoch, TrainerA and TrainerB;
    // each f.art() call yields that kind's object.
    const Trainerart& (*art)();
    const char* gruppen;
    const char* gerahmt;
    const char* vorgelesen;  // what read-aloud takes out of the framed text
    int zeichen;
};
}  // namespace

TEST(Trainerart, RahmenVorlesenUndZaehlung) {
    const Rahmenfall faelle[] = {
        {&TrainerKoch, "KMKMM KKMMK ", "VVVV* KMKMM KKMMK  +   ", "KMKMM KKMMK ", 10},
        {&TrainerA, "KMKMM KKMMK ", "VVVV* KMKMM KKMMK  +   ", "KMKMM KKMMK", 10},
        {&TrainerB, "KMKMM KKMMK ", "VVV * KMKMM KKMMK +", "KMKMM KKMMK", 10},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art().fenstername);
        EXPECT_EQ(Rahmen(f.art(), f.gruppen), f.gerahmt);
        // Koch gets back the groups with their trailing blank, while A and B drop it.
        EXPECT_EQ(OhneRahmen(f.art(), f.gerahmt), f.vorgelesen);
        // Only the ten group letters count; frame characters and blanks add nothing.
        EXPECT_EQ(ZeichenZaehlen(f.art(), f.gerahmt), f.zeichen);
        EXPECT_EQ(OhneRahmen(f.art(), "KMKMM"), "KMKMM");  // unframed: whole
        // "KM KM" counts 4, so the blank between groups is not a character.
        EXPECT_EQ(ZeichenZaehlen(f.art(), "KM KM"), 4);
    }
    // Trainer B also takes the "VVVV*" frame apart and counts it as six.
    EXPECT_EQ(OhneRahmen(TrainerB(), "VVVV* KMKMM +"), "KMKMM");
    EXPECT_EQ(ZeichenZaehlen(TrainerB(), "VVVV* KMKMM  +   "), 5);
    // Rahmen without a kind frames the same way as Koch.
    EXPECT_EQ(Rahmen("AB"), Rahmen(TrainerKoch(), "AB"));
    EXPECT_EQ(Vorspann(), "VVVV *     ");
}

TEST(Trainerart, JedeArtHatIhreDateien) {
    EXPECT_EQ(TrainerKoch().statistik().datei, "Statistik_Koch.txt");
    EXPECT_EQ(TrainerA().statistik().datei, "Statistik_KochA.txt");
    EXPECT_EQ(TrainerB().statistik().datei, "Statistik_KochB.txt");
    EXPECT_STREQ(TrainerB().einstellungen, "KochB.ini");
    EXPECT_EQ(TrainerB().null, QChar(0x00D8));
    // A and B use different characters for the digit zero.
    EXPECT_EQ(TrainerA().null, QLatin1Char('0'));
}

TEST(Trainerart, LektionsartenVonAundB) {
    struct Fall {
        const Trainerart& (*art)();
        Lektionsart kind;
        const char* lektionstext;
        const char* text;
        const char* gruppentext;
    } faelle[] = {
        {&TrainerA, Lektionsart::Gruppen, "KMK MMKKM", "VVVV* KMKMM KKM +   ", "KMKMM KKM"},
        {&TrainerA, Lektionsart::Worte, "DER DIE DAS", "VVVV* DER DIE DAS +   ", "DER DIE DAS"},
        {&TrainerA, Lektionsart::QSO, "CQ CQ DE DL1ABC", "CQ CQ DE DL1ABC", "CQCQD EDL1A BC"},
        {&TrainerB, Lektionsart::Gruppen, "KMK MMKKM", "KMK MMKKM", "KMK MMKKM"},
        {&TrainerB, Lektionsart::QSO, "CQ DE", "CQ DE", "CQ DE"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.lektionstext);
        // Gruppen and Worte lessons in A get framed and keep their words in gruppentext. A QSO
        // lesson stays unframed, and its gruppentext is the text without blanks cut into fives
        // ("CQCQD EDL1A BC"). B keeps every lesson text as given.
        const Lauftext l = AltUebung(f.art(), f.kind, f.lektionstext, {}, [] { return 0; });
        EXPECT_TRUE(l.gueltig);
        EXPECT_EQ(l.text, f.text);
        EXPECT_EQ(l.gruppentext, f.gruppentext);
    }
    // Nothing to practise: blanks only, or an empty pool.
    EXPECT_FALSE(AltUebung(TrainerA(), Lektionsart::Gruppen, "   ", {}, [] { return 1; }).gueltig);
    EXPECT_FALSE(AltUebung(TrainerB(), Lektionsart::Benutzerdefiniert, {}, {}, [] { return 1; }).gueltig);
    EXPECT_TRUE(AltLektionsuebung(TrainerA(), "L01_Gruppen", "   ").isEmpty());
}

TEST(Trainerart, BenutzerdefiniertZiehtGruppen) {
    ZufallSaeen(1);
    // The callback's 2 gives two groups of five, and with the single-character pool "K" the result
    // does not depend on the draw.
    const Lauftext a = AltUebung(TrainerB(), Lektionsart::Benutzerdefiniert, {}, "K", [] { return 2; });
    EXPECT_EQ(a.text, "VVV * KKKKK KKKKK +");
    const Lauftext k = GruppenUebung(TrainerKoch(), "M", 1);
    EXPECT_EQ(k.text, "VVVV* MMMMM  +   ");
    EXPECT_EQ(k.uebungstext, "MMMMM");
    // An empty pool makes the result invalid.
    EXPECT_FALSE(GruppenUebung(TrainerKoch(), "", 3).gueltig);
}
