/*
 * Checks sample naming, pause lengths and the read-aloud loop. The Vorleser fixture writes WAV
 * samples of a given length into the sounds folder and builds a Vorlesequelle from closures. It
 * then reads back what the fixture recorded: the played files in klang->dateien and the waits in
 * pausen. Stopping goes through the stopp member, which the source's beenden closure returns and
 * the nachPause hook can set.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "engine/WavBild.h"
#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "trainer/Vorlesen.h"

using namespace tastolin;

TEST(Vorlesen, ProbennamenAllerZeichen) {
    const struct {
        const char* zeichen;
        const char* deutsch;
        const char* englisch;
    } tabelle[] = {
        {"A", "A", "A"},          {"Z", "Z", "Z"},
        {"\xC3\x84", "Ae", "Ae"}, {"\xC3\x96", "Oe", "Oe"},
        {"\xC3\x9C", "Ue", "Ue"}, {"\xC3\x9F", "SZ", "SZ"},
        {"\xC2\xB0", "CH", "CH"}, {"0", "0", "0e"},
        {"5", "5", "5e"},         {"9", "9", "9e"},
        {".", "Punkt", "Punkt"},  {",", "Komma", "Komma"},
        {":", "Doppelpunkt", "Doppelpunkt"}, {";", "Semikolon", "Semikolon"},
        {"-", "Bindestrich", "Bindestrich"}, {"/", "Slash", "Slash"},
        {"(", "Klammerauf", "Klammerauf"},   {")", "Klammerzu", "Klammerzu"},
        {"=", "Trennung", "Trennung"},       {"?", "Fragezeichen", "Fragezeichen"},
        {"+", "AR", "AR"},        {"@", "Aet", "Aet"},
        {"_", "Unterstreichung", "Unterstreichung"}, {"\"", "Anfuehrungszeichen", "Anfuehrungszeichen"},
        {"$", "BK", "BK"},        {"%", "SK", "SK"},
        {"&", "AS", "AS"},        {"*", "KA", "KA"},
        {"<", "KN", "KN"},        {">", "VE", "VE"},
        {"\xC2\xA7", "HH", "HH"}, {"'", "'", "'"},
        {"\xC3\x98", "0", "0"},   // trainer B's zero, always German
    };
    // Only the first QChar of each UTF-8 entry is passed in; digits get an e suffix in English,
    // and every other name is the same in both languages.
    for (const auto& z : tabelle) {
        const QChar c = QString::fromUtf8(z.zeichen).at(0);
        EXPECT_EQ(ProbenName(c, false), QString::fromUtf8(z.deutsch)) << z.zeichen;
        EXPECT_EQ(ProbenName(c, true), QString::fromUtf8(z.englisch)) << z.zeichen;
    }
}

TEST(Vorlesen, PauseAusProbenlaengeUndFaktor) {
    EXPECT_EQ(PauseNachProbeMs(600, 1.0), 600);
    // The pause is the sample length times the factor: 600·0,2 = 120 and 600·10 = 6000.
    EXPECT_EQ(PauseNachProbeMs(600, 0.2), 120);
    EXPECT_EQ(PauseNachProbeMs(600, 10.0), 6000);
    EXPECT_EQ(PauseNachProbeMs(-1, 1.0), 0);  // missing sample: no wait
}

class Vorleser : public test::KochUmgebung {
protected:
    // A sample of the given length at 22050 Hz, 16 bit mono.
    void Probe(const QString& name, int ms) {
        QDir().mkpath(Pfad("sounds"));
        // 22050 Hz × 2 bytes = 44100 bytes per second, so 400 ms give 17640 data bytes after the
        // 44-byte header.
        const std::uint64_t bytes = static_cast<std::uint64_t>(ms) * 44100 / 1000;
        std::vector<std::uint8_t> b(44 + bytes, 0);
        WavKopfSchreiben(b.data(), b.size(), 22050);
        QFile f(Pfad("sounds/" + name + ".wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }
    QStringList Gespielt() const {
        QStringList n;
        // Base names of the played files, in order.
        for (const QString& p : klang->dateien) n << QFileInfo(p).completeBaseName();
        return n;
    }
    Vorlesequelle Quelle(const QString& text, double faktor = 1.0) {
        Vorlesequelle q;
        q.text = [text] { return text; };
        q.faktor = [faktor] { return faktor; };
        q.englisch = [] { return false; };
        // beenden reads stopp each time it is called, so a test can set it while a run is in
        // progress.
        q.beenden = [this] { return stopp; };
        return q;
    }
    bool stopp = false;
};

TEST_F(Vorleser, GruppenMitPausen) {
    Probe("K", 400);
    Probe("M", 600);
    // With factor 1,5, K's 400 ms becomes 600 and M's 600 ms becomes 900; each blank adds
    // kGruppenpauseMs, and the final 900 repeats the last pause.
    EXPECT_EQ(Vorlesen(Quelle("KMK MM ", 1.5)), Vorleseende::Fertig);
    EXPECT_EQ(Gespielt(), (QStringList{"K", "M", "K", "M", "M"}));
    EXPECT_EQ(klang->dateien.at(0), Pfad("sounds/K.wav"));
    // Each sample's length times the factor, a fixed pause per blank, and
    // once more the last pause after the end.
    EXPECT_EQ(pausen, (std::vector<int>{600, 900, 600, kGruppenpauseMs, 900, 900, kGruppenpauseMs, 900}));
}

TEST_F(Vorleser, FehlendeProbeOhnePause) {
    EXPECT_EQ(Vorlesen(Quelle("X")), Vorleseende::Fertig);
    // A missing sample is still recorded as played, with a zero wait.
    EXPECT_EQ(Gespielt(), QStringList{"X"});
    EXPECT_EQ(pausen, (std::vector<int>{0}));
}

TEST_F(Vorleser, StoppNachDemLaufendenZeichen) {
    Probe("K", 400);
    // nachPause receives the number of pauses done so far; stopping after the second leaves two of
    // the five characters played.
    nachPause = [this](std::size_t n) { stopp = n == 2; };
    EXPECT_EQ(Vorlesen(Quelle("KKKKK")), Vorleseende::Beendet);
    EXPECT_EQ(klang->dateien.size(), 2u);
}

TEST_F(Vorleser, ProbenDauerAusDerWirklichenLaenge) {
    Probe("K", 400);
    EXPECT_NEAR(ProbenDauerMs(Pfad("sounds/K.wav")), 400, 1);
    // A header claiming one byte per second: the length comes from rate,
    // channels and sample size.
    QFile f(Pfad("sounds/K.wav"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Offset 28 of the WAV header holds the byte rate.
    f.seek(28);
    f.write(QByteArray("\x01\x00\x00\x00", 4));
    f.close();
    EXPECT_NEAR(ProbenDauerMs(Pfad("sounds/K.wav")), 400, 1);
    // A huge file is capped.
    Probe("M", 60000);
    EXPECT_EQ(ProbenDauerMs(Pfad("sounds/M.wav")), 5000);
}

// A sample that is a FIFO, a link to a device or a folder is read as
// missing: silent, no wait, and nothing hangs. A huge one is capped.
TEST_F(Vorleser, BesondereProbenHaengenNicht) {
    using test::Sonderart;
    Probe("M", 600);
    struct Fall {
        Sonderart art;
        int pause;
    } faelle[] = {{Sonderart::Fifo, 0}, {Sonderart::Geraet, 0}, {Sonderart::Ordner, 0}, {Sonderart::Riesig, 5000}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(test::SonderName(f.art));
        // Both removals are needed because the previous case may have left either a folder or a
        // file.
        QDir(Pfad("sounds/K.wav")).removeRecursively();
        QFile::remove(Pfad("sounds/K.wav"));
        ASSERT_TRUE(test::SonderdateiAnlegen(Pfad("sounds/K.wav"), f.art));
        pausen.clear();
        // Special files report -1, and the huge one reports the 5000 ms cap.
        EXPECT_EQ(ProbenDauerMs(Pfad("sounds/K.wav")), f.pause == 0 ? -1 : 5000);
        EXPECT_EQ(Vorlesen(Quelle("KM")), Vorleseende::Fertig);
        EXPECT_EQ(pausen, (std::vector<int>{f.pause, 600, 600}));  // the last once more at the end
        EXPECT_TRUE(dialoge->gefragt.empty());
    }
}
