/*
 * Checks how the learning-aid switches are read from and written to kLernhilfenDatei in the
 * fixture's temporary program folder. It also checks that a failed write behind the Mitschrift
 * tick box leaves the file as it was and is reported through the scripted dialogs. The write
 * function is replaced by one that fails with ENOSPC only around the click.
 */
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "common/Dateien.h"
#include "koch/Lernhilfen.h"
#include "koch/Mitschrift.h"

#include <QCheckBox>
#include <cerrno>

using namespace tastolin;

namespace {
class Lernhilfen : public test::KochUmgebung {};
}  // namespace

// Values that cannot be read leave the default; writing one key keeps the
// others, unknown lines included.
TEST_F(Lernhilfen, LesenUndSchreiben) {
    EXPECT_TRUE(LernhilfeLesen("MitschriftKoch", true));  // no file
    // Each case writes a comment line plus one key line. A value that cannot be read yields the
    // default: "=ja" gives false with default false and true with default true. Blanks around the
    // digit are accepted. "MitschriftKochA" does not count as the shorter key.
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
    // No MitschriftKoch line exists yet, so it is appended after the others. Writing
    // MitschriftKochA then replaces that line in place, and the comment line survives both writes.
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
    SchreibfunktionSetzen([](int, const void*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    });
    QTest::mouseClick(m.cbMitschrift, Qt::LeftButton);
    // The real writer is restored before any assertion, so a failed ASSERT cannot leave the
    // failing writer in place for teardown.
    SchreibfunktionSetzen(nullptr);
    EXPECT_TRUE(m.cbMitschrift->isChecked());
    EXPECT_EQ(*DateiInhalt(Pfad(kLernhilfenDatei)), vorher);
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    const QString text = dialoge->gefragt[0].text;
    EXPECT_TRUE(text.contains(kLernhilfenDatei)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Der Datenträger ist voll."))) << text.toStdString();
    EXPECT_TRUE(text.contains(kEinstellungenVerloren)) << text.toStdString();
}
