/*
 * Drives the best-list window frmAuswertung through its menus, buttons and public calls, with
 * every file in a temporary program folder and the working folder pointing somewhere else. The
 * fixture swaps in scripted dialogs, so each test presets answers (meldungen, eingaben) and
 * afterwards reads back what was asked (gefragt). Lists are stored encrypted under the password
 * from Kennwort(), read back with ListeLesen and compared as whole Bestenliste values. The tests
 * cover the layout, the questions about unsaved changes on delete, menu switch and close, damaged
 * or non-regular list and password files, and results that arrive at the end of an exercise.
 */
#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Plattform.h"
#include "kern/Zufall.h"
#include "results/frmAuswertung.h"
#include "Sonderdateien.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tastolin;

namespace {

class Auswertung : public ::testing::Test {
protected:
    // Order matters here: the program folder and the dialog service are replaced before the window
    // is built, so anything the window does while it is constructed already goes to the temporary
    // folder and the scripted dialogs.
    void SetUp() override {
        ASSERT_TRUE(ordner_.isValid());
        ASSERT_TRUE(anderswo_.isValid());
        altOrdner_ = Programmordner();
        ProgrammordnerSetzen(ordner_.path());
        // The working folder moves to a second, empty folder, so a test can tell files reached by
        // a relative path from those in the program folder.
        altArbeitsordner_ = QDir::currentPath();
        QDir::setCurrent(anderswo_.path());
        auto s = std::make_unique<SkriptDialoge>();
        // The raw pointer is kept before the move hands ownership to the dialog service. It stays
        // usable while that service is installed, and the previous service is kept for TearDown.
        dialoge_ = s.get();
        altDialoge_ = DialogeSetzen(std::move(s));
        ZufallSaeen(11);
        f_ = std::make_unique<frmAuswertung>();
    }
    void TearDown() override {
        // The window goes first, so whatever its destruction asks or writes still reaches the
        // scripted dialogs and the temporary folder.
        f_.reset();
        DialogeSetzen(std::move(altDialoge_));
        QDir::setCurrent(altArbeitsordner_);
        ProgrammordnerSetzen(altOrdner_);
    }

    // Returns the raw bytes of a category's list file, or an empty array when the file cannot be
    // opened, so a missing file and an empty one compare the same.
    QByteArray Inhalt(const QString& kategorie) const {
        QFile d(Listendatei(kategorie));
        return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
    }
    // Collects only the texts of plain messages, not name prompts, in the order they were shown.
    QStringList Meldungen() const {
        QStringList m;
        for (const auto& q : dialoge_->gefragt)
            if (q.art == SkriptDialoge::Frage::Meldung) m << q.text;
        return m;
    }
    // Writes an encrypted list the way the program does, so a later menu choice reads it as a
    // stored list.
    void ListeAblegen(const QString& kategorie, const Bestenliste& b) {
        ASSERT_TRUE(ListeSchreiben(Listendatei(kategorie), ListeVerschluesseln(b, Kennwort())));
    }
    // Fills every level and place. Place z of level s gets the time 10*(z+1)+s, so each level is
    // ascending: level 0 runs 10, 20 … 150 and level 1 runs 11 … 151. The window then shows the
    // list unchanged.
    static Bestenliste Beispiel() {
        Bestenliste b{};
        for (int s = 0; s < Stufenzahl; ++s)
            for (int z = 0; z < Listenplaetze; ++z)
                b[size_t(s)][size_t(z)] = {QStringLiteral("Name%1_%2").arg(s).arg(z), "05.12.26", 10 * (z + 1) + s};
        return b;
    }

    // ordner_ is the program folder and anderswo_ is the working folder.
    QTemporaryDir ordner_, anderswo_;
    QString altOrdner_, altArbeitsordner_;
    // Borrowed from the installed dialog service, which owns it.
    SkriptDialoge* dialoge_ = nullptr;
    std::unique_ptr<Dialogdienst> altDialoge_;
    std::unique_ptr<frmAuswertung> f_;
};

TEST_F(Auswertung, FensterUndRaster) {
    EXPECT_EQ(f_->windowTitle(), QStringLiteral(" Auswertung"));
    QStringList menue;
    // The '&' accelerator markers are removed before the menu texts are compared.
    for (QAction* a : f_->menuBar()->actions()) menue << a->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menue, QStringList({"Buchstaben", "Ziffern", "Betriebszeichen", "Alles gemischt", "CW-Abkürzungen",
                                  "Q-Gruppen", "Calls"}));
    EXPECT_EQ(f_->cmbLoeschen->text().remove(QLatin1Char('&')), QStringLiteral("Alles Löschen"));
    EXPECT_EQ(f_->cmbSpeichern->text().remove(QLatin1Char('&')), QStringLiteral("Speichern"));

    // Twips / 15: rows at 840 + 240 r, per block place/name/date/time.
    struct Ort {
        QWidget* w;
        QRect px;
    };
    // Worked through the twips rule, the rows start at 840/15 = 56 px and are 240/15 = 16 px
    // apart. So lbl[7][3] sits at y = 56 + 3*16 = 104 and lbl[12][14] at 56 + 14*16 = 280.
    const Ort orte[] = {
        {f_->lblUebung, {8, 0, 673, 22}},
        {f_->Label[13], {8, 24, 225, 16}},
        {f_->Label[15], {456, 24, 225, 16}},
        {f_->Label[6], {264, 40, 101, 16}},
        {f_->lbl[1][0], {8, 56, 33, 16}},
        {f_->lbl[2][0], {40, 56, 101, 16}},
        {f_->lbl[7][3], {364, 104, 53, 16}},
        {f_->lbl[12][14], {640, 280, 41, 16}},
        {f_->cmbLoeschen, {320, 308, 169, 25}},
        {f_->cmbSpeichern, {512, 308, 169, 25}},
    };
    for (const Ort& o : orte) EXPECT_EQ(o.w->geometry(), o.px) << o.w->objectName().toStdString();

    const char* kopf[] = {"Platz", "Name", "Datum", "Zeit"};
    // Label 1 to 12 form three blocks of four headings. For example, i = 6 gives index (6-1)%4 =
    // 1, which is "Name".
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(f_->Label[size_t(i)]->text(), kopf[(i - 1) % 4]);
    EXPECT_EQ(f_->Label[14]->text(), "mittel");
    // Columns 1, 5 and 9 are the place columns of the three blocks. They are numbered from 1 even
    // when the list is empty.
    for (int r = 0; r < Listenplaetze; ++r)
        for (int platz : {1, 5, 9}) EXPECT_EQ(f_->lbl[size_t(platz)][size_t(r)]->text(), QString::number(r + 1));
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    // Column 4 is the time column of the first block, and an empty slot shows its time as 0.
    EXPECT_EQ(f_->lbl[4][0]->text(), "0");
}

TEST_F(Auswertung, SpeichernUndWiederLesen) {
    f_->menCall->trigger();
    EXPECT_EQ(f_->Uebung(), "Calls");
    EXPECT_EQ(f_->ErgebnisEintragen(1, {"Anna", "05.12.26", 42}), 0);
    // Level 1 is the second block, so columns 5 to 8 hold its place, name, date and time. An equal
    // time goes behind the one already there, so Bernd lands at index 1.
    EXPECT_EQ(f_->ErgebnisEintragen(1, {"Bernd", "05.12.26", 42}), 1);
    EXPECT_EQ(f_->lbl[6][1]->text(), "Bernd");
    EXPECT_EQ(f_->lbl[8][0]->text(), "42");
    const Bestenliste vorher = f_->Liste();
    f_->cmbSpeichern->click();
    EXPECT_TRUE(Meldungen().isEmpty());
    // The saved file has 15 lines, one for each place.
    EXPECT_EQ(TextdateiLesen(Listendatei("Calls")).value_or(QStringList()).size(), 15);

    dialoge_->meldungen = {Antwort::Ja, Antwort::Nein};  // empty the grid, then drop that change
    f_->cmbLoeschen->click();
    f_->menCall->trigger();  // same category: read again
    EXPECT_EQ(f_->Liste(), vorher);

    // A fresh window reads the same file, so the list outlives the window that saved it.
    frmAuswertung neu;
    neu.menCall->trigger();
    EXPECT_EQ(neu.Liste(), vorher);
}

TEST_F(Auswertung, AllesLoeschenAendertDieDateiErstBeimSpeichern) {
    ListeAblegen("Ziffern", Beispiel());
    f_->menZ->trigger();
    EXPECT_EQ(f_->Liste(), Beispiel());
    const QByteArray alt = Inhalt("Ziffern");
    f_->cmbLoeschen->click();
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    EXPECT_EQ(Inhalt("Ziffern"), alt);
    f_->cmbSpeichern->click();
    EXPECT_NE(Inhalt("Ziffern"), alt);
    // The rewritten file still decrypts under the same password, and it gives an empty list.
    EXPECT_EQ(ListeLesen(Listendatei("Ziffern"), Kennwort()), Bestenliste{});
    EXPECT_EQ(f_->Listenzeilen.size(), 15);
}

TEST_F(Auswertung, KategorieWechselZeigtNieZeilenDerVorigenListe) {
    ListeAblegen("Buchstaben", Beispiel());
    Bestenliste kurz{};
    kurz[0][0] = {"Kurz", "01.01.26", 5};
    ListeAblegen("Q-Gruppen", kurz);
    QStringList zeilen = *TextdateiLesen(Listendatei("Q-Gruppen"));
    zeilen[0] = QStringLiteral("99999 99");  // damaged
    // Only the first three lines are written back, so the file is both damaged and short.
    ASSERT_TRUE(TextdateiSchreiben(Listendatei("Q-Gruppen"), zeilen.mid(0, 3)));
    ListeAblegen("Betriebszeichen", kurz);

    struct Schritt {
        QAction* menue;
        const char* kategorie;
        Bestenliste erwartet;
    };
    // Buchstaben is visited between the others, so any rows left over from the previous category
    // would show up as a mismatch.
    const Schritt schritte[] = {
        {f_->menB, "Buchstaben", Beispiel()},
        {f_->menAG, "alles gemischt", Bestenliste{}},  // no file
        {f_->menB, "Buchstaben", Beispiel()},
        {f_->menQG, "Q-Gruppen", Bestenliste{}},        // damaged first line, short file
        {f_->menB, "Buchstaben", Beispiel()},
        {f_->menBZ, "Betriebszeichen", kurz},
        {f_->menCWA, "CW-Abkürzungen", Bestenliste{}},
    };
    // No answers are preset, because none of these switches has unsaved changes to ask about. The
    // single message counted at the end confirms this.
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.kategorie);
        s.menue->trigger();
        // Uebung() gives the category name, which for Alles gemischt is written in lowercase,
        // unlike its menu text.
        EXPECT_EQ(f_->Uebung(), QString::fromUtf8(s.kategorie));
        EXPECT_EQ(f_->Liste(), s.erwartet);
    }
    // Setting the category from outside loads just the same.
    f_->UebungSetzen("Buchstaben");
    EXPECT_EQ(f_->Liste(), Beispiel());
    // The damaged line was told once, with the file kept aside.
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_TRUE(Meldungen()[0].startsWith("Die Bestenliste „Q-Gruppen.txt“ ist beschädigt (Zeile 1)."))
        << Meldungen()[0].toStdString();
}

// One damaged line, and a password file with a blank behind the password:
// every readable place is shown, the file is kept aside before the next
// save writes over it, and a list that is no regular file is never saved.
TEST_F(Auswertung, BeschaedigteListeBleibtErhalten) {
    ListeAblegen("Calls", Beispiel());
    // A blank after the password must still give the usable password, since the list below is
    // read.
    ASSERT_TRUE(TextdateiSchreiben(Kennwortdatei(), {StandardKennwort() + " "}));
    QStringList zeilen = *TextdateiLesen(Listendatei("Calls"));
    zeilen[2] = QStringLiteral("12 34 kaputt");
    ASSERT_TRUE(TextdateiSchreiben(Listendatei("Calls"), zeilen));
    // These bytes are taken before loading, to check later that the copy kept aside is exact.
    const QByteArray vorher = Inhalt("Calls");
    f_->menCall->trigger();
    Bestenliste erwartet = Beispiel();
    for (auto& stufe : erwartet) stufe[2] = Platz{};
    EXPECT_EQ(f_->Liste(), erwartet);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_TRUE(Meldungen()[0].startsWith("Die Bestenliste „Calls.txt“ ist beschädigt (Zeile 3). Sie wurde als "
                                          "„Calls_beschädigt_"))
        << Meldungen()[0].toStdString();
    // Exactly one copy is kept aside, and it is in the program folder.
    const QStringList beiseite = QDir(ordner_.path()).entryList({"Calls_beschädigt_*.txt"}, QDir::Files);
    ASSERT_EQ(beiseite.size(), 1);
    f_->menCall->trigger();  // shown again: nothing more kept or said
    EXPECT_EQ(Meldungen().size(), 1);
    // Saving writes the readable places back under the same password over the damaged file, while
    // the kept copy still holds the old bytes.
    QTest::mouseClick(f_->cmbSpeichern, Qt::LeftButton);
    EXPECT_EQ(ListeLesen(Listendatei("Calls"), Kennwort()), erwartet);
    QFile kopie(QDir(ordner_.path()).filePath(beiseite[0]));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), vorher);

    using test::Sonderart;
    for (const Sonderart art : {Sonderart::Fifo, Sonderart::Geraet, Sonderart::Ordner}) {
        SCOPED_TRACE(test::SonderName(art));
        // Both removals clear whatever the previous round left behind: a plain file, or the folder
        // made for the Ordner case.
        QFile::remove(Listendatei("Ziffern"));
        QDir(ordner_.path()).rmdir("Ziffern.txt");
        ASSERT_TRUE(test::SonderdateiAnlegen(Listendatei("Ziffern"), art));
        // The list is cleared so that the two messages below are counted per round.
        dialoge_->gefragt.clear();
        f_->menZ->trigger();
        EXPECT_EQ(f_->Liste(), Bestenliste{});
        ASSERT_EQ(Meldungen().size(), 1);
        EXPECT_TRUE(Meldungen()[0].contains("Ziffern.txt“ ist keine gewöhnliche Datei")) << Meldungen()[0].toStdString();
        QTest::mouseClick(f_->cmbSpeichern, Qt::LeftButton);
        ASSERT_EQ(Meldungen().size(), 2);
        EXPECT_TRUE(Meldungen()[1].endsWith("es wird nichts gespeichert.")) << Meldungen()[1].toStdString();
        // The path must still not be a plain regular file, so the special entry was not written
        // over.
        EXPECT_FALSE(QFileInfo(Listendatei("Ziffern")).isFile() && !QFileInfo(Listendatei("Ziffern")).isSymLink());
        // Switching away makes the next round's menZ read the list again.
        f_->menCall->trigger();
    }
}

TEST_F(Auswertung, ErgebnisseSammelnSichBisZumSpeichern) {
    // KategorieZeigen opens the window for a category. Asked again for the same category, it
    // returns the same object without reloading, so the first result stays.
    frmAuswertung* f = frmAuswertung::KategorieZeigen("Calls");
    EXPECT_EQ(f->ErgebnisEintragen(0, {"Anna", "05.12.26", 50}), 0);
    EXPECT_EQ(frmAuswertung::KategorieZeigen("Calls"), f);  // same category: grid kept
    EXPECT_EQ(f->ErgebnisEintragen(0, {"Bernd", "05.12.26", 40}), 0);
    // 40 beats 50, so Bernd takes index 0 and Anna moves to row 1.
    EXPECT_EQ(f->lbl[2][1]->text(), "Anna");
    dialoge_->meldungen = {Antwort::Nein};
    f->menCall->trigger();  // the menu reads the file again: unsaved results go when the user says so
    EXPECT_EQ(f->Liste(), Bestenliste{});
    delete f;
}

TEST_F(Auswertung, NamenMitSemikolonOderFremdenZeichen) {
    f_->menQG->trigger();
    f_->ErgebnisEintragen(2, {"Jan;Ole", "05.12.26", 30});
    // Level 2 is the third block, so its name column is 4*2+2 = 10, and the semicolon shows as a
    // comma.
    EXPECT_EQ(f_->lbl[10][0]->text(), "Jan,Ole");
    f_->ErgebnisEintragen(0, {"Łukasz", "05.12.26", 31});
    f_->cmbSpeichern->click();
    // A name with a character outside the allowed set gives one message on saving, and that
    // character is dropped.
    EXPECT_EQ(Meldungen(),
              QStringList{"Text enthält nicht definierte Zeichen. Bitte den Text erneut eingeben."});
    EXPECT_EQ(f_->lbl[2][0]->text(), "ukasz");  // shown as stored
    // Clearing the grid and then discarding that change on reload shows what actually reached the
    // file.
    dialoge_->meldungen = {Antwort::Ja, Antwort::Nein};
    f_->cmbLoeschen->click();
    f_->menQG->trigger();
    EXPECT_EQ(f_->Spalte(2)[0], (Platz{"Jan,Ole", "05.12.26", 30}));
    EXPECT_EQ(f_->Spalte(0)[0], (Platz{"ukasz", "05.12.26", 31}));
}

TEST_F(Auswertung, SpeichernOhneKategorieSchreibtNichts) {
    // No category has been chosen, so the save must leave both folders without files.
    f_->cmbSpeichern->click();
    EXPECT_TRUE(QDir(ordner_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(anderswo_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Auswertung, DateienNurImProgrammordner) {
    // A list in the working folder is not the program's list.
    ASSERT_TRUE(ListeSchreiben(QDir(anderswo_.path()).filePath("Calls.txt"), ListeVerschluesseln(Beispiel(), Kennwort())));
    // Lists are read only from the program folder, so the copy in the working folder is ignored.
    f_->menCall->trigger();
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    f_->cmbSpeichern->click();
    // The save lands in the program folder.
    EXPECT_FALSE(Inhalt("Calls").isEmpty());
}

TEST_F(Auswertung, UngueltigesKennwortZerstoertKeineListe) {
    ListeAblegen("Calls", Beispiel());
    const QByteArray alt = Inhalt("Calls");
    // A password file whose content is rejected blocks both reading and saving.
    ASSERT_TRUE(TextdateiSchreiben(Kennwortdatei(), {QStringLiteral("kurz")}));
    f_->menCall->trigger();
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    f_->cmbSpeichern->click();
    EXPECT_EQ(Inhalt("Calls"), alt);
    // The same message comes once on loading and once on saving.
    EXPECT_EQ(Meldungen(), QStringList(2, "Kennwort entspricht nicht der Vorgabe!"));
}

// A password file that cannot be read is named; no list is shown under a
// guessed password, and none is saved over.
TEST_F(Auswertung, UnlesbareKennwortdateiWirdGenannt) {
    using test::Sonderart;
    const struct {
        Sonderart art;
        const char* grund;
    } faelle[] = {{Sonderart::Fifo, "ist keine gewöhnliche Datei"},
                  {Sonderart::Geraet, "ist keine gewöhnliche Datei"},
                  {Sonderart::Riesig, "zu groß"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(test::SonderName(fall.art));
        // Each round starts from a fresh list and a special password file of the given kind.
        QFile::remove(Kennwortdatei());
        ListeAblegen("Calls", Beispiel());
        const QByteArray alt = Inhalt("Calls");
        ASSERT_TRUE(test::SonderdateiAnlegen(Kennwortdatei(), fall.art));
        dialoge_->gefragt.clear();
        f_->menCall->trigger();
        EXPECT_EQ(f_->Liste(), Bestenliste{});
        f_->cmbSpeichern->click();
        EXPECT_EQ(Inhalt("Calls"), alt);
        const QStringList m = Meldungen();
        ASSERT_EQ(m.size(), 2);
        // The first message names the password file and the reason that fits the kind.
        EXPECT_TRUE(m[0].contains("Bestenliste.ini")) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(QString::fromUtf8(fall.grund))) << m[0].toStdString();
        // No damaged copy is made, because the list itself is not at fault.
        EXPECT_TRUE(QDir(QFileInfo(Kennwortdatei()).path()).entryList({"Calls_beschädigt_*"}).isEmpty());
    }
    QFile::remove(Kennwortdatei());
}

TEST_F(Auswertung, UngespeichertesErgebnisWirdBeimSchliessenErfragt) {
    // Without the fixture's window, the only window is the one KategorieZeigen opens.
    f_.reset();
    const struct {
        Antwort antwort;
        bool offen;
        bool gespeichert;
    } faelle[] = {{Antwort::Abbrechen, true, false}, {Antwort::Nein, false, false}, {Antwort::Ja, false, true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(int(fall.antwort));
        // The list file is removed each round, so whether it was saved can be checked by its
        // existence alone.
        QFile::remove(Listendatei("Calls"));
        dialoge_->gefragt.clear();
        frmAuswertung* f = frmAuswertung::KategorieZeigen("Calls");
        f->show();
        f->close();  // nothing new: closes without a question
        EXPECT_TRUE(dialoge_->gefragt.empty());
        f = frmAuswertung::KategorieZeigen("Calls");
        f->show();
        dialoge_->eingaben = {QString("Erika")};
        // ErgebnisAnbieten asks for a name, scripted as Erika, and returns the place. 00:42 is 42
        // s at level leicht, which enters the empty list at index 0.
        ASSERT_EQ(ErgebnisAnbieten(nullptr, "Calls", "leicht", "00:42", QDate(2026, 12, 5)), 0);
        dialoge_->gefragt.clear();
        dialoge_->meldungen = {fall.antwort};
        f->close();
        ASSERT_EQ(Meldungen().size(), 1);
        EXPECT_TRUE(Meldungen()[0].contains("„Calls“ sind noch nicht gespeichert"));
        EXPECT_EQ(f->isVisible(), fall.offen);
        EXPECT_EQ(QFile::exists(Listendatei("Calls")), fall.gespeichert);
        if (fall.gespeichert) {
            EXPECT_EQ(ListeLesen(Listendatei("Calls"), Kennwort())[0][0], (Platz{"Erika", "05.12.26", 42}));
        }
        // The test owns the window in every case and deletes it each round.
        delete f;
    }
}

TEST_F(Auswertung, ErgebnisEinerAnderenKategorieFragtNachDemUngespeicherten) {
    f_.reset();
    // There are two names: the first for the Calls result and the second for the Ziffern result.
    dialoge_->eingaben = {QString("Erika"), QString("Hans")};
    ASSERT_EQ(ErgebnisAnbieten(nullptr, "Calls", "leicht", "00:42", QDate(2026, 12, 5)), 0);
    dialoge_->gefragt.clear();
    // The arriving result cannot wait: Ja or Nein, no Abbrechen.
    dialoge_->meldungen = {Antwort::Ja};
    // The question about the unsaved Calls list comes first. Ja saves Calls before the window
    // switches to Ziffern.
    ASSERT_EQ(ErgebnisAnbieten(nullptr, "Ziffern", "mittel", "00:30", QDate(2026, 12, 5)), 0);
    ASSERT_GE(dialoge_->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge_->gefragt[0].text.contains("„Calls“"));
    EXPECT_EQ(ListeLesen(Listendatei("Calls"), Kennwort())[0][0], (Platz{"Erika", "05.12.26", 42}));
    frmAuswertung* f = Fensterverzeichnis::Offen<frmAuswertung>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Uebung(), "Ziffern");
    // mittel is level 1, so 00:30 becomes 30 s at index 0.
    EXPECT_EQ(f->Spalte(1)[0], (Platz{"Hans", "05.12.26", 30}));
    // The new result itself is not saved yet.
    EXPECT_TRUE(f->Ungespeichert());
    delete f;
}

TEST_F(Auswertung, AllesLoeschenFragtUndMenuwechselLaesstSichAbbrechen) {
    ListeAblegen("Ziffern", Beispiel());
    f_->show();
    f_->menZ->trigger();
    dialoge_->meldungen = {Antwort::Nein};
    QTest::mouseClick(f_->cmbLoeschen, Qt::LeftButton);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_EQ(Meldungen()[0], "Sollen alle Einträge der Bestenliste „Ziffern“ gelöscht werden?");
    EXPECT_EQ(f_->Liste(), Beispiel());
    // Answering Nein leaves both the list and the saved state untouched.
    EXPECT_FALSE(f_->Ungespeichert());
    dialoge_->meldungen = {Antwort::Ja};
    QTest::mouseClick(f_->cmbLoeschen, Qt::LeftButton);
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    EXPECT_TRUE(f_->Ungespeichert());
    // The emptied grid is a change too: another list waits for the answer.
    dialoge_->meldungen = {Antwort::Abbrechen};
    f_->menB->trigger();
    // Abbrechen keeps the category and the emptied grid, and the file is untouched.
    EXPECT_EQ(f_->Uebung(), "Ziffern");
    EXPECT_EQ(f_->Liste(), Bestenliste{});
    EXPECT_EQ(ListeLesen(Listendatei("Ziffern"), Kennwort()), Beispiel());
    dialoge_->meldungen = {Antwort::Nein};
    f_->menB->trigger();
    EXPECT_EQ(f_->Uebung(), "Buchstaben");
    // Nein drops the emptied grid: the switch happens and the file still holds the example.
    EXPECT_EQ(ListeLesen(Listendatei("Ziffern"), Kennwort()), Beispiel());
}

TEST_F(Auswertung, ErgebnisAmEndeDerUebung) {
    f_.reset();  // the game opens its own window
    Bestenliste voll = Beispiel();
    ListeAblegen("Ziffern", voll);
    const QDate heute(2026, 12, 5);

    struct Fall {
        const char* uhr;
        std::optional<QString> name;
        const char* stufe;
        int platz;
        bool gefragt;
    };
    // Level 0 of the example runs from 10 to 150, and level 1 starts at 11.
    const Fall faelle[] = {
        {"zu lange...", QString("Anna"), "leicht", -1, false},
        {"00:07", std::nullopt, "leicht", -1, true},                 // cancelled
        {"00:07", QString(), "leicht", -1, true},                    // empty name
        {"02:30", QString("Langsam"), "leicht", -1, true},           // 150 s: equal to place 15
        {"02:29", QString("Knapp"), "leicht", 14, true},
        {"00:07", QString("Anna"), "mittel", 0, true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.uhr);
        dialoge_->gefragt.clear();
        dialoge_->eingaben = {fall.name};
        // A time that enters returns its index. A string that is not a clock time, a cancelled
        // name, an empty name or a time no better than the last place returns -1. Only a string
        // that is not a clock time is never asked about.
        EXPECT_EQ(ErgebnisAnbieten(nullptr, "Ziffern", fall.stufe, fall.uhr, heute), fall.platz);
        ASSERT_EQ(dialoge_->gefragt.size(), fall.gefragt ? 1u : 0u);
        if (fall.gefragt) {
            EXPECT_EQ(dialoge_->gefragt[0].titel, "Tastolin - Ergebnis speichern");
            // The prompt text is built from the seconds that the clock string gives.
            EXPECT_EQ(dialoge_->gefragt[0].text, NamensFrage(SekundenAusUhr(fall.uhr).value()));
        }
    }
    frmAuswertung* f = Fensterverzeichnis::Offen<frmAuswertung>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Uebung(), "Ziffern");
    // 149 is below the old last place of 150, so Knapp takes index 14 and the old last place drops
    // out.
    EXPECT_EQ(f->Spalte(0)[14], (Platz{"Knapp", "05.12.26", 149}));
    EXPECT_EQ(f->Spalte(1)[0], (Platz{"Anna", "05.12.26", 7}));
    // Anna's 7 s beats level 1's first place of 11 s, which moves to index 1.
    EXPECT_EQ(f->Spalte(1)[1], voll[1][0]);
    EXPECT_EQ(ListeLesen(Listendatei("Ziffern"), Kennwort()), voll);  // not saved yet
    delete f;
}

}  // namespace
