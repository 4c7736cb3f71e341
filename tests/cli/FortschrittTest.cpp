// Progress shows only on a terminal and only after a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CliAufruf.h"
#include "cli/Fortschritt.h"

using namespace tastolin;

namespace {
std::string Inhalt(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char puffer[256];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0) s.append(puffer, n);
    return s;
}
}  // namespace

TEST(CliFortschritt, ErstNachEinerSekunde) {
    double jetzt = 0;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        Fortschritt p("x.mp3", 1000, true, f, [&] { return jetzt; });
        jetzt = 0.5;
        p.Weiter(300);
        EXPECT_EQ(Inhalt(f), "");  // a short output stays quiet
        jetzt = 1.2;
        p.Weiter(200);
        EXPECT_EQ(Inhalt(f), "\rtastolin-cw: x.mp3  50 %");
        jetzt = 1.25;
        p.Weiter(100);  // at most ten updates a second
        EXPECT_EQ(Inhalt(f), "\rtastolin-cw: x.mp3  50 %");
        jetzt = 1.4;
        p.Weiter(400);
        p.Ende();
    }
    EXPECT_EQ(Inhalt(f), "\rtastolin-cw: x.mp3  50 %\rtastolin-cw: x.mp3 100 %\r\033[K");
    std::fclose(f);
}

TEST(CliFortschritt, OhneTerminalStill) {
    double jetzt = 0;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        Fortschritt p("x.wav", 1000, false, f, [&] { return jetzt; });
        jetzt = 5;
        p.Weiter(500);
    }
    EXPECT_EQ(Inhalt(f), "");
    std::fclose(f);
}

// A long output with stderr in a file: not a word on stderr.
TEST(CliFortschritt, UmgeleitetKeinFortschritt) {
    cli_test::Ordner ordner("tastolin_fortschritt");
    const auto r = cli_test::Starten("--lesson koch:L40 --groups 200 --speed 25 --rate 8000 --seed 3 -o " +
                                     (ordner() / "lang.wav").string());
    ASSERT_EQ(r.rc, 0) << r.fehler;
    EXPECT_EQ(r.fehler, "");
}
