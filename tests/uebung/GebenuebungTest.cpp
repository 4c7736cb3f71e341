// The keying logic without widgets: exercises driven by contact changes at
// exact times, as the window feeds them.
#include <gtest/gtest.h>

#include "kern/Zufall.h"
#include "uebung/Gebenuebung.h"
#include "uebung/Lektionen.h"

using namespace tastolin;

namespace {

// Lets gtest print QString values in failure output as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Keys `text` on the straight key from `ab` with a dit of `punkt` ms.
double Handtasten(Gebenuebung& u, const QString& text, double ab, double punkt) {
    // Starts at ab, so an empty text returns ab. Otherwise the result is the time of the last key
    // event.
    double ende = ab;
    for (const Tastereignis& e : TextTasten(text.toStdU32String(), punkt)) {
        u.Paddeln(Paddel::Handtaste, e.unten, ab + e.ms);
        ende = ab + e.ms;
    }
    return ende;
}

// Sets up a straight key at the given speed, with 60 as the default.
Gebenuebung Handtaste(double zpm = 60) {
    Gebenuebung u;
    u.Taster().ArtSetzen(Tastenart::Handtaste);
    u.Taster().ZpmSetzen(zpm);
    return u;
}

}  // namespace

TEST(Gebenuebung, KeyableTextIsUpperCasedWithOneBlankForEverythingWithoutCode) {
    const struct {
        const char* ein;
        const char32_t* aus;
    } faelle[] = {{"cq de dl1abc", U"CQ DE DL1ABC"}, {"  a,b  ", U"A,B"}, {"x#y", U"X Y"},
                  {"", U""},                         {"ä ö ü ß", U"Ä Ö Ü ß"}, {"a \t\n b", U"A B"}};
    // The expected texts show the rules. Letters are upper-cased, except ß, which stays. Leading
    // and trailing blanks go. Runs of whitespace, and characters without a code such as #, become
    // one blank.
    for (const auto& f : faelle) EXPECT_EQ(Sendbar(QString::fromUtf8(f.ein)), std::u32string(f.aus)) << f.ein;
}

TEST(Gebenuebung, EchoTasksComeFromThePoolOrAreCallsignLike) {
    // A fixed seed makes the fifty draws repeat from run to run.
    ZufallSaeen(7);
    for (int i = 0; i < 50; ++i) {
        const QString z = EchoVorgabe(Echoart::Zeichen, QStringLiteral("KM"));
        ASSERT_EQ(z.size(), 1);
        EXPECT_TRUE(z == "K" || z == "M");
        const QString g = EchoVorgabe(Echoart::Gruppe, QStringLiteral("KMR"));
        ASSERT_EQ(g.size(), 5);
        for (QChar c : g) EXPECT_TRUE(QStringLiteral("KMR").contains(c));
        const QString r = EchoVorgabe(Echoart::Rufzeichen, {});
        EXPECT_GE(r.size(), 3);
        EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](QChar c) { return c.isDigit(); })) << r.toStdString();
    }
    // An empty pool gives no group.
    EXPECT_TRUE(EchoVorgabe(Echoart::Gruppe, {}).isEmpty());
}

TEST(Gebenuebung, EchoIsJudgedFromTheDecodedTextOnceAWordCloses) {
    const struct {
        const char* gegeben;
        bool richtig;
        int fehler;
    } faelle[] = {{"KM", true, 0}, {"KR", false, 1}, {"K", false, 1}, {"KMM", false, 1}};
    for (const auto& f : faelle) {
        Gebenuebung u = Handtaste();
        u.Beginnen(Gebenart::Echo, QStringLiteral("KM"), 1000);
        const double ende = Handtasten(u, QString::fromLatin1(f.gegeben), 1500, 100);
        // 300 ms after the last key-up is three 100 ms dits, a character gap. 1000 ms is ten dits,
        // enough to close the word and let the echo be judged.
        u.Zeit(ende + 300);
        EXPECT_FALSE(u.Fertig()) << f.gegeben << ": a character gap closes no word";
        u.Zeit(ende + 1000);
        ASSERT_TRUE(u.Fertig()) << f.gegeben;
        const Gebenergebnis r = u.Beenden(ende + 1000);
        EXPECT_EQ(r.gegeben, QString::fromLatin1(f.gegeben));
        EXPECT_EQ(r.richtig, f.richtig) << f.gegeben;
        EXPECT_EQ(r.fehler, f.fehler) << f.gegeben;
        // zeichen is the length of the task, 2 in every case, even when three characters were
        // keyed.
        EXPECT_EQ(r.zeichen, 2);
        EXPECT_FALSE(u.Laeuft());
    }
}

TEST(Gebenuebung, EchoWithoutAnswerEndsWhenTheAnswerTimeIsUp) {
    Gebenuebung u = Handtaste();
    u.antwortMs = 5000;
    u.Beginnen(Gebenart::Echo, QStringLiteral("KM"), 1000);
    u.Zeit(5999);
    EXPECT_FALSE(u.Fertig());
    // The answer time runs from the start at 1000: 1000 + 5000 = 6000 ends the echo, and 5999 does
    // not.
    u.Zeit(6000);
    EXPECT_TRUE(u.Fertig());
    const Gebenergebnis r = u.Beenden(6000);
    EXPECT_TRUE(r.Leer());
    EXPECT_FALSE(r.richtig);
    EXPECT_EQ(r.fehler, 2);
    // With nothing keyed, both task characters count as missing.
    EXPECT_EQ(r.abgleich.fehlt, 2);
}

TEST(Gebenuebung, TextIsComparedLikeATypedCopy) {
    Gebenuebung u = Handtaste(100);
    u.Beginnen(Gebenart::Text, QStringLiteral("cq de dl1abc"), 0);
    const double ende = Handtasten(u, QStringLiteral("CQ DE DL1ABD"), 200, 60);
    const Gebenergebnis r = u.Beenden(ende + 2000);
    EXPECT_EQ(r.gegeben, QStringLiteral("CQ DE DL1ABD"));
    // Ten characters without blanks: CQ, DE and DL1ABC. The one wrong character is the final C
    // keyed as D.
    EXPECT_EQ(r.zeichen, 10);
    EXPECT_EQ(r.fehler, 1);
    EXPECT_EQ(r.abgleich.falsch, 1);
    // Machine-perfect keying: full marks, the keyed speed, the ideal ratio.
    EXPECT_DOUBLE_EQ(r.urteil.wertung, 100);
    EXPECT_NEAR(r.urteil.zpm, ZpmAusPunktMs(60), 0.5);
    EXPECT_NEAR(r.urteil.strichPunkt, 3, 0.01);
    // Minutes run from the first key-down at 200 to the last key event.
    EXPECT_NEAR(r.minuten, (ende - 200) / 60000.0, 1e-6);
}

TEST(Gebenuebung, FreeSendingTakesTheErrorSignAsACorrection) {
    Gebenuebung u = Handtaste();
    u.Beginnen(Gebenart::Frei, {}, 0);
    double t = Handtasten(u, QStringLiteral("E"), 0, 100) + 300;
    // Eight dits: no character has that pattern.
    for (int i = 0; i < 8; ++i, t += 200) {
        u.Paddeln(Paddel::Handtaste, true, t);
        u.Paddeln(Paddel::Handtaste, false, t + 100);
    }
    // The last key-up lies 100 ms behind t. Adding 200 leaves a 300 ms character gap before T.
    t += 200;
    t = Handtasten(u, QStringLiteral("T"), t, 100);
    const Gebenergebnis r = u.Beenden(t + 2000);
    // Eight dits are the error sign: the E before it is taken back.
    EXPECT_EQ(r.gegeben, QStringLiteral("T"));
    EXPECT_EQ(r.zeichen, 1);
    EXPECT_EQ(r.fehler, 0);
}

TEST(Gebenuebung, UnreadableAndProsignsAreShownForTheEye) {
    EXPECT_EQ(Lesbar(U"A\u25A1B"), QStringLiteral("A□B"));
    // Prosigns are shown in angle brackets, while the box stays as it is.
    EXPECT_EQ(Lesbar(U"*"), QStringLiteral("<KA>"));  // "*" is KA, not a placeholder
    EXPECT_EQ(Lesbar(U"<"), QStringLiteral("<KN>"));
}

TEST(Gebenuebung, EveryErrorFallsOnACharacterToSendAndNeverMoreThanThere) {
    const struct {
        const char32_t *soll, *gegeben;
        int fehler;
        char32_t falsch;  // counted wrong, 0: none
    } faelle[] = {
        {U"M", U"M", 0, 0},     {U"M", U"K", 1, U'M'},  {U"M", U"KM", 1, U'M'}, {U"M", U"K\u25A1M", 1, U'M'},
        {U"M", U"", 1, U'M'},   {U"KMR", U"KMRS", 1, U'R'}, {U"KMR", U"XKMR", 1, U'K'}, {U"M", U"MM", 1, U'M'}, {U"KM", U"KMM", 1, 0},
    };
    for (const auto& f : faelle) {
        const Zeichenstatistik z = GebenZaehlen(MitschriftAbgleichen(f.soll, f.gegeben));
        qint64 gesendet = 0, richtig = 0;
        for (const auto& [c, w] : z.zeichen) {
            gesendet += w.gesendet;
            richtig += w.richtig;
        }
        // Every sent character is counted exactly once, whatever was keyed around it.
        EXPECT_EQ(gesendet, static_cast<qint64>(std::u32string_view(f.soll).size()));
        EXPECT_EQ(gesendet - richtig, f.fehler);
        if (f.falsch) {
            EXPECT_EQ(z.zeichen.at(f.falsch).richtig, 0);
        }
    }
}

TEST(Gebenuebung, ImpossibleTempoStaysOutOfTheStatistics) {
    Tasturteil u;
    u.bewertet = true;
    u.zpm = 99.6;
    // 99.6 rounds to 100. A speed of 183, or a judgement not marked bewertet, gives n.a.
    EXPECT_EQ(GebetempoFeld(u), QStringLiteral("100"));
    u.zpm = 183;
    EXPECT_EQ(GebetempoFeld(u), QStringLiteral("n.a."));
    u.zpm = 60;
    u.bewertet = false;
    EXPECT_EQ(GebetempoFeld(u), QStringLiteral("n.a."));
}

namespace {

// Keys `text` on the straight key in the series' answer, from `ab`.
double Antworten(Echoserie& s, Gebenuebung& u, const QString& text, double ab) {
    // Advances the series clock in 5 ms steps up to each key event before feeding it, so the
    // series sees time pass while the answer is keyed. Returns the time of the last event.
    double t = ab;
    for (const Tastereignis& e : TextTasten(text.toStdU32String(), 100)) {
        for (; t < ab + e.ms; t += 5) s.Zeit(t);
        u.Paddeln(Paddel::Handtaste, e.unten, ab + e.ms);
    }
    return ab + TextTasten(text.toStdU32String(), 100).back().ms;
}

// Runs the series' clock until it judges an answer; the time then.
double BisBeurteilt(Echoserie& s, double t) {
    // Tries at most 100000 steps of 5 ms, 500 s of simulated time. ADD_FAILURE does not stop the
    // test, so the last time is still returned.
    for (int i = 0; i < 100000; ++i, t += 5)
        if (s.Zeit(t)) return t;
    ADD_FAILURE() << "never judged";
    return t;
}

}  // namespace

TEST(Gebenuebung, EchoSeriesRunsOnRepeatsAWrongAnswerOnceAndTakesTheErrorSign) {
    Gebenuebung u = Handtaste(50);
    Echoserie s(u);
    s.laenge = 3;
    s.tempoFolgt = true;
    QStringList aufgaben{"M", "K", "R"};
    // Tasks come from the list in order: M, K, R.
    s.ziehen = [&] { return aufgaben.takeFirst(); };
    ASSERT_TRUE(s.Starten(12, 0));
    EXPECT_EQ(s.Zustand(), Echoserie::Stand::Vorgabe);
    // 1: M right after 700 ms.
    EXPECT_EQ(s.Aufgabe(), QStringLiteral("M"));
    s.Gehoert(1000);
    double t = BisBeurteilt(s, Antworten(s, u, "M", 1700));
    EXPECT_TRUE(s.Antworten().back().ergebnis.richtig);
    // The task is heard at 1000 and keying starts at 1700, giving 700 ms.
    EXPECT_DOUBLE_EQ(s.Antworten().back().ergebnis.antwortMs, 700);
    // tempoFolgt is set, so the speed rises after a right answer and falls after a wrong one, as
    // 13 and then 12 show.
    EXPECT_DOUBLE_EQ(s.Wpm(), 13);
    // 2: K keyed as M: wrong, asked once more, then wrong again: on.
    for (; s.Zustand() != Echoserie::Stand::Vorgabe; t += 5) s.Zeit(t);
    EXPECT_EQ(s.Aufgabe(), QStringLiteral("K"));
    EXPECT_FALSE(s.Wiederholung());
    s.Gehoert(t);
    t = BisBeurteilt(s, Antworten(s, u, "M", t + 500));
    EXPECT_FALSE(s.Antworten().back().ergebnis.richtig);
    EXPECT_DOUBLE_EQ(s.Wpm(), 12);
    for (; s.Zustand() != Echoserie::Stand::Vorgabe; t += 5) s.Zeit(t);
    EXPECT_EQ(s.Aufgabe(), QStringLiteral("K"));
    // The wrong K is asked once more. After its second failure the series moves on without a third
    // try.
    EXPECT_TRUE(s.Wiederholung());
    s.Gehoert(t);
    t = BisBeurteilt(s, Antworten(s, u, "R", t + 500));
    EXPECT_FALSE(s.Antworten().back().ergebnis.richtig);
    // 3: K, the error sign, then R: corrected, right.
    for (; s.Zustand() != Echoserie::Stand::Vorgabe; t += 5) s.Zeit(t);
    EXPECT_EQ(s.Aufgabe(), QStringLiteral("R"));
    EXPECT_FALSE(s.Wiederholung());
    s.Gehoert(t);
    t = Antworten(s, u, "K", t + 400);
    t += 300;
    // The series clock is advanced during the eight dits, so it does not judge the K before the
    // error sign arrives.
    for (int i = 0; i < 8; ++i, t += 200) {
        u.Paddeln(Paddel::Handtaste, true, t);
        s.Zeit(t + 100);
        u.Paddeln(Paddel::Handtaste, false, t + 100);
    }
    t = BisBeurteilt(s, Antworten(s, u, "R", t + 200));
    EXPECT_TRUE(s.Antworten().back().ergebnis.richtig) << s.Antworten().back().ergebnis.gegeben.toStdString();
    EXPECT_EQ(s.Zustand(), Echoserie::Stand::Ruhe);
    EXPECT_TRUE(s.Vorbei());
    // Four answers to three tasks: M, K, K, R; two wrong.
    ASSERT_EQ(s.Antworten().size(), 4u);
    EXPECT_EQ(s.Zeichen(), 4);
    EXPECT_EQ(s.Fehler(), 2);
    const Zeichenstatistik z = s.ProZeichen();
    // Both tries at K count as sent. The first try was keyed as M.
    EXPECT_EQ(z.zeichen.at(U'K').gesendet, 2);
    EXPECT_EQ(z.zeichen.at(U'K').richtig, 0);
    EXPECT_EQ(z.zeichen.at(U'K').verwechselt.at(U'M'), 1);
    EXPECT_EQ(z.zeichen.at(U'M').antworten, 1);
    // Only M carries a timed answer here: 700 ms, once.
    EXPECT_EQ(z.zeichen.at(U'M').antwortMs, 700);
    EXPECT_EQ(z.zeichen.at(U'R').richtig, 1);
}

TEST(Gebenuebung, PaddleKeyerKeysElementsAndTheSidetoneFollowsTheKeyedSignal) {
    Gebenuebung u;
    u.Taster().ArtSetzen(Tastenart::IambicB);
    u.Taster().ZpmSetzen(50);  // 100 ms dits
    std::vector<std::pair<bool, double>> ton;
    u.beiTon = [&](bool unten, double ms) { ton.push_back({unten, ms}); };
    std::vector<char32_t> gelesen;
    u.beiZeichen = [&](const GetastetesZeichen& z) { gelesen.push_back(z.zeichen); };
    u.Beginnen(Gebenart::Frei, {}, 0);
    // The dit paddle held for 900 ms: five dits, each with its gap.
    u.Paddeln(Paddel::Punkt, true, 0);
    // Time is fed in 5 ms steps, so the keyer can start each element by itself.
    for (double t = 0; t <= 900; t += 5) u.Zeit(t);
    u.Paddeln(Paddel::Punkt, false, 900);
    for (double t = 900; t <= 2000; t += 5) u.Zeit(t);
    // Dits start at 0, 200, 400, 600 and 800, each 100 ms on and 100 ms off. That is ten tone
    // edges at multiples of 100 ms; the dit starting at 800 begins before the release at 900.
    ASSERT_EQ(ton.size(), 10u);
    for (std::size_t i = 0; i < ton.size(); ++i) {
        EXPECT_EQ(ton[i].first, i % 2 == 0);
        EXPECT_DOUBLE_EQ(ton[i].second, 100.0 * static_cast<double>(i));
    }
    EXPECT_EQ(gelesen, std::vector<char32_t>{U'5'});
    const Gebenergebnis r = u.Beenden(2000);
    EXPECT_EQ(r.gegeben, QStringLiteral("5"));
    EXPECT_EQ(r.protokoll.size(), 10u);
}

TEST(Gebenuebung, LiveMarksGradeACharacterByItsWorstElement) {
    const struct {
        double strich;  // dah length in dits
        Zeichenguete guete;
    } faelle[] = {{3.0, Zeichenguete::Gut}, {3.08, Zeichenguete::Gut}, {3.2, Zeichenguete::Mittel},
                  {3.8, Zeichenguete::Schlecht}};
    for (const auto& f : faelle) {
        // Five "A" at 100 ms dits; the last dah's length varies.
        std::vector<Tastereignis> log = TextTasten(U"AAAAA", 100);
        // The last event is the final dah's key-up and the one before is its key-down. Moving the
        // key-up makes that dah last strich dits.
        log.back().ms = log[log.size() - 2].ms + 100 * f.strich;
        const Dekodiert d = Dekodieren(log);
        ASSERT_FALSE(d.zeichen.empty());
        // 3.0 and 3.08 dits grade Gut, 3.2 grades Mittel and 3.8 grades Schlecht. The character
        // takes the grade of that one element.
        EXPECT_EQ(ZeichenGuete(d, d.zeichen.back()), f.guete) << f.strich;
    }
}

TEST(Gebenuebung, ResultIsJudgedFromTheLogAsItsTextReadsBack) {
    // Times below a thousandth of a millisecond are not kept by the log.
    std::vector<Tastereignis> log = {{0.0004, true}, {100.0006, false}, {200.0001, true}, {500.0004, false}};
    const Gebenergebnis r = Auswerten(Gebenart::Frei, {}, log);
    const Tastprotokoll p = TastprotokollLesen(TastprotokollText(r.protokoll));
    EXPECT_EQ(p.ereignisse, r.protokoll);
    // Decoding and judging the log read back from its text must give the same verdict as the
    // stored result.
    EXPECT_EQ(UrteilText(Dekodieren(p.ereignisse), Beurteilen(Dekodieren(p.ereignisse))),
              UrteilText(r.dekodiert, r.urteil));
    EXPECT_EQ(r.gegeben, QStringLiteral("A"));
    // A log that starts before 0 is moved to start at 0.
    const Gebenergebnis frueh = Auswerten(Gebenart::Frei, {}, {{-5, true}, {95, false}, {195, true}, {495, false}});
    ASSERT_EQ(frueh.protokoll.size(), 4u);
    // Shifting by 5 ms moves the key-down from -5 to 0.
    EXPECT_EQ(frueh.protokoll.front().ms, 0);
    EXPECT_EQ(frueh.gegeben, QStringLiteral("A"));
}

TEST(Gebenuebung, SendingLessonIsLearntAfterThreeRunsWithScoreAndCharactersAt90) {
    using L = Gebenlektionslauf;
    const struct {
        const char* name;
        std::vector<L> laeufe;
        const char* hinweis;
    } faelle[] = {
        {"drei gute", {{"L05", 95, 100, 25}, {"L05", 90, 90, 25}, {"L05", 99, 96, 25}}, "Bereit für L06"},
        {"zwei gute", {{"L05", 95, 100, 25}, {"L05", 99, 96, 25}}, ""},
        {"Wertung zu schlecht", {{"L05", 95, 100, 25}, {"L05", 89.9, 100, 25}, {"L05", 99, 96, 25}}, ""},
        {"Zeichen zu schlecht", {{"L05", 95, 100, 25}, {"L05", 95, 89.9, 25}, {"L05", 99, 96, 25}}, ""},
        {"alter Fehlschlag zählt nicht",
         {{"L05", 10, 10, 25}, {"L05", 95, 100, 25}, {"L05", 90, 90, 25}, {"L05", 99, 96, 25}},
         "Bereit für L06"},
        {"andere Lektion dazwischen",
         {{"L05", 95, 100, 25}, {"L04", 10, 10, 25}, {"L05", 90, 90, 25}, {"L05", 99, 96, 25}},
         "Bereit für L06"},
        {"zu kurze Läufe zählen nicht",
         {{"L05", 95, 100, 25}, {"L05", 95, 100, 9}, {"L05", 90, 90, 25}, {"L05", 20, 20, 3}},
         ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GebenLektionHinweis(f.laeufe, QStringLiteral("L05: KMURE")), QString::fromUtf8(f.hinweis)) << f.name;
    const std::vector<L> gut{{"L40", 95, 100, 25}, {"L40", 95, 100, 25}, {"L40", 95, 100, 25}};
    // After L40 there is no next lesson, and a user-defined text gets no hint either.
    EXPECT_EQ(GebenLektionHinweis(gut, QStringLiteral("L40: X")), QString()) << "after the last lesson";
    EXPECT_EQ(GebenLektionHinweis(gut, kBenutzerdefiniert), QString());
    // The file's lines read back; others are skipped.
    const L l{"L07", 93.46, 96, 25};
    const auto zurueck = GebenlektionsZeileLesen(GebenlektionsZeile(l));
    ASSERT_TRUE(zurueck);
    // Both scores are written with one decimal: 93.46 becomes 93.5 and 96 becomes 96.0.
    EXPECT_EQ(GebenlektionsZeile(l), QStringLiteral("L07;93.5;96.0;25"));
    EXPECT_EQ(zurueck->lektion, QStringLiteral("L07"));
    EXPECT_DOUBLE_EQ(zurueck->wertung, 93.5);
    // Rejected: an empty line, a name like L7, a score that is no number or is nan, too few
    // fields, a negative length.
    for (const char* kaputt : {"", "L7;1;2;3", "L07;x;2;3", "L07;1;2", "L07;1;2;-1", "L07;nan;2;3"})
        EXPECT_FALSE(GebenlektionsZeileLesen(QString::fromLatin1(kaputt))) << kaputt;
}
