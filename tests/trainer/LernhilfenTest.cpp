/*
 * Tests reading and writing of single on/off keys in the learning-aid settings file, and how the
 * "Mitschrift tippen" check box reacts when that file cannot be written or is not usable text.
 * Each test first puts the file into a known state with the project's file helpers, then reads,
 * writes or clicks. Afterwards it checks the file's lines or bytes, any set-aside copies in the
 * program folder, and the messages recorded in dialoge->gefragt. The fixture provides the folder,
 * Pfad and the dialog recorder.
 */
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "kern/Dateien.h"
#include "oberflaeche/Lernhilfen.h"
#include "trainer/Mitschrift.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

using namespace tastolin;

namespace {
// Adds nothing to the shared environment; it only gives these tests their own name.
class Lernhilfen : public test::KochUmgebung {};
}  // namespace

// Values that cannot be read leave the default; writing one key keeps the
// others, unknown lines included.
TEST_F(Lernhilfen, LesenUndSchreiben) {
    EXPECT_TRUE(LernhilfeLesen("MitschriftKoch", true));  // no file
    // Each case writes a comment line and then one line, and reads the key with the given default.
    // Spaces around the value are accepted. An unreadable value such as "ja" returns the default,
    // whichever it is. A longer key that merely starts with the name does not match.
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
        // The whole file is rewritten for each case, so no earlier case's line remains.
        ASSERT_TRUE(TextdateiSchreiben(Pfad(kLernhilfenDatei), {"# eigene Zeile", QString::fromUtf8(f.zeile)}));
        EXPECT_EQ(LernhilfeLesen("MitschriftKoch", f.vorgabe), f.ergebnis);
    }
    ASSERT_TRUE(TextdateiSchreiben(Pfad(kLernhilfenDatei), {"# eigene Zeile", "MitschriftKochA=1"}));
    // A key that is not yet in the file is added at the end. An existing key is changed in place,
    // and the comment line stays as it is.
    EXPECT_TRUE(LernhilfeSchreiben("MitschriftKoch", true));
    EXPECT_TRUE(LernhilfeSchreiben("MitschriftKochA", false));
    EXPECT_EQ(TextdateiLesen(Pfad(kLernhilfenDatei)),
              (QStringList{"# eigene Zeile", "MitschriftKochA=0", "MitschriftKoch=1"}));
}

// A full disk when "Mitschrift tippen" is ticked: the file stays as it was
// and the user is told, as for every settings file.
TEST_F(Lernhilfen, VollerDatentraegerWirdGemeldet) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad(kLernhilfenDatei), {"MitschriftKoch=0"}));
    const QByteArray vorher = *DateiInhalt(Pfad(kLernhilfenDatei));
    QWidget fenster;
    Mitschrift m(QStringLiteral("MitschriftKoch"), Variante::Koch, &fenster);
    fenster.show();
    // Every write through the project's write hook now fails with ENOSPC. The hook is cleared
    // right after the click so later writes in the fixture work.
    SchreibfunktionSetzen([](int, const void*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    });
    QTest::mouseClick(m.cbMitschrift, Qt::LeftButton);
    SchreibfunktionSetzen(nullptr);
    // The box stays ticked although saving failed; only the file keeps its old state.
    EXPECT_TRUE(m.cbMitschrift->isChecked());
    // The bytes must be identical, so a failed write must not truncate or partly replace the file.
    EXPECT_EQ(*DateiInhalt(Pfad(kLernhilfenDatei)), vorher);
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    const QString text = dialoge->gefragt[0].text;
    EXPECT_TRUE(text.contains(kLernhilfenDatei)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Der Datenträger ist voll."))) << text.toStdString();
    EXPECT_TRUE(text.contains(kEinstellungenVerloren)) << text.toStdString();
}

// Ticking "Mitschrift tippen" over a file that is not whole text: a
// Windows-1252, garbage or huge file is kept aside before the new one is
// written; one that is no regular file is said and left as it was. None
// hangs.
TEST_F(Lernhilfen, UnbrauchbareDateiWirdNichtUeberschrieben) {
    using test::Sonderart;
    // anlegen creates the bad file at the given path, meldung is a part of the expected message,
    // and beiseite says whether a renamed copy should appear.
    struct Fall {
        const char* name;
        std::function<bool(const QString&)> anlegen;
        const char* meldung;
        bool beiseite;
    } faelle[] = {
        {"Windows-1252", [](const QString& p) { return DateiSchreiben(p, "# \xdc" "bung\r\nMitschriftKoch=0\r\n"); },
         "„Lernhilfen.ini“ ist beschädigt (kein lesbarer Text). Sie wurde als „Lernhilfen_beschädigt_", true},
        {"Unsinn", [](const QString& p) { return DateiSchreiben(p, QByteArray("Mitschrift\0Koch=0\x01", 19)); },
         "„Lernhilfen.ini“ ist beschädigt (kein lesbarer Text)", true},
        {"100 MB", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Riesig); },
         "„Lernhilfen.ini“ ist beschädigt (größer als 1 MB)", true},
        {"FIFO", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Fifo); },
         "Lernhilfen.ini“ ist keine gewöhnliche Datei", false},
        {"/dev/zero", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Geraet); },
         "Lernhilfen.ini“ ist keine gewöhnliche Datei", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The folder is recreated empty for each case, so set-aside copies from an earlier case
        // cannot be counted.
        QDir(ordner.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ordner.path()));
        dialoge->gefragt.clear();
        ASSERT_TRUE(f.anlegen(Pfad(kLernhilfenDatei)));
        // Only files meant to be set aside are read, up to 1 << 20 bytes. A larger one yields the
        // marker "groß", and its copy is then not compared byte by byte.
        const QByteArray vorher = f.beiseite ? DateiInhalt(Pfad(kLernhilfenDatei), 1 << 20).value_or("groß") : "";
        QWidget fenster;
        Mitschrift m(QStringLiteral("MitschriftKoch"), Variante::Koch, &fenster);
        fenster.show();
        // Since the existing file cannot be read, the box opens unticked, at its default.
        EXPECT_FALSE(m.cbMitschrift->isChecked());  // the default
        QTest::mouseClick(m.cbMitschrift, Qt::LeftButton);
        EXPECT_TRUE(m.cbMitschrift->isChecked());
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_TRUE(dialoge->gefragt[0].text.contains(QString::fromUtf8(f.meldung))) << dialoge->gefragt[0].text.toStdString();
        // Set-aside copies are found by their name pattern; exactly one is expected per case.
        const QStringList beiseite = QDir(ordner.path()).entryList({"Lernhilfen_beschädigt_*.ini"}, QDir::Files);
        if (f.beiseite) {
            ASSERT_EQ(beiseite.size(), 1);
            if (vorher != "groß") {
                EXPECT_EQ(*DateiInhalt(Pfad(beiseite[0])), vorher);
            }
            EXPECT_EQ(TextdateiLesen(Pfad(kLernhilfenDatei)), QStringList{"MitschriftKoch=1"});
        } else {
            EXPECT_TRUE(beiseite.isEmpty());
            // For a FIFO or a device the path must still not be a plain regular file, so nothing
            // was written over it.
            EXPECT_FALSE(QFileInfo(Pfad(kLernhilfenDatei)).isFile() && !QFileInfo(Pfad(kLernhilfenDatei)).isSymLink());
        }
    }
}
