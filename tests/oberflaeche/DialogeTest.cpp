// Qt's own dialogs as the user meets them: German, and the open dialog's
// file filter and default extension.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "oberflaeche/Anwendung.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Zugang.h"

using namespace tastolin;

namespace {

// QtUebersetzungLaden has to succeed first, because every check below only holds with the German
// Qt texts in place; a failed load stops the test here instead of reporting each English text on
// its own.
TEST(QtUebersetzung, DialogeUndKnoepfeSprechenDeutsch) {
    ASSERT_TRUE(QtUebersetzungLaden());
    QDialogButtonBox knoepfe(QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Save);
    // Button texts may carry a mnemonic ampersand, so every '&' is removed before comparing:
    // "&Abbrechen" compares as "Abbrechen".
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Open)->text().remove('&'), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Save)->text().remove('&'), "Speichern");
    // Each pair is a translation context and its English source. translate hands back the source
    // unchanged when it finds no entry, so an inequality shows that a German entry exists.
    for (auto [kontext, englisch] : {std::pair{"QFileDialog", "Look in:"}, std::pair{"QFileDialog", "File &name:"},
                                     std::pair{"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
                                     std::pair{"QLineEdit", "&Undo"}, std::pair{"QWidgetTextControl", "&Paste"}}) {
        SCOPED_TRACE(englisch);
        const QString deutsch = QCoreApplication::translate(kontext, englisch);
        EXPECT_NE(deutsch, QString::fromUtf8(englisch));
        // An empty translation would also differ from the English, so it is ruled out separately.
        EXPECT_FALSE(deutsch.isEmpty());
    }
}

TEST(Anwendung, KeinAnzeigenameHintenAnDenFenstertiteln) {
    AnwendungBenennen();
    // Without a display name of its own Qt reports the application name and
    // appends nothing to window captions.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The display name falls back to this name, so this is the text the check above compares
    // against.
    EXPECT_EQ(QCoreApplication::applicationName(), "tastolin");
}

// Runs the real Qt dialogs over a temporary folder that holds five empty files; Zeigen opens the
// dialog and drives it from timers in the event loop.
class Oeffnen : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt's file dialog remembers its folder in the settings: not the user's.
        QStandardPaths::setTestModeEnabled(true);
        // Every case needs the folder, so the fixture stops here if it could not be made.
        ASSERT_TRUE(ordner.isValid());
        // The service that was in place before is kept in alt and handed back in TearDown, so
        // tests outside this fixture keep it.
        alt = DialogeSetzen(nullptr);  // the real dialogs
        // The names cover a .txt file, a name without extension, "x" next to its twin "x.txt", and
        // a file with a different extension. Opening WriteOnly creates each one empty.
        for (const char* name : {"brief.txt", "noext", "x", "x.txt", "bild.wav"}) {
            QFile f(ordner.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override { DialogeSetzen(std::move(alt)); }

    // Runs the open dialog; `bedienen` works the shown dialog with keys.
    std::optional<QString> Zeigen(const std::function<void(QFileDialog&)>& bedienen) {
        DateiDialogOptionen o;
        o.titel = QStringLiteral("Textdatei offnen...");
        // Entries come in pairs split by '|', a label and then its pattern. The second label,
        // "Alle Dateien (*.*)", is the one the first test expects at index 1 of the type box.
        o.filter = QStringLiteral("Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
        o.standardErweiterung = QStringLiteral(".txt");
        o.ordner = ordner.path();
        // A zero timer fires only when control next reaches an event loop, after DateiOeffnen has
        // shown its dialog. If no QFileDialog is active then, bedienen is skipped and the guard
        // below closes whatever is open.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            bedienen(*d);
        });
        // Whatever is still open (a "not found" message, the dialog) is
        // closed so a failure cannot hang the test.
        QTimer wache;
        wache.setSingleShot(true);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            // Modal widgets are closed one after another from the top, for example a message box
            // and then the dialog beneath it. haengen records that something was still open after
            // 5000 ms, and each test expects it to be false.
            while (QWidget* w = QApplication::activeModalWidget()) {
                haengen = true;
                if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
                else w->close();
            }
        });
        wache.start(5000);
        return Dialoge().DateiOeffnen(nullptr, o);
    }
    // The focus in the name box, as when a user types there.
    static QLineEdit* Namensfeld(QFileDialog& d) {
        // "fileNameEdit" is the object name of the name box in Qt's widget file dialog. A null
        // result makes Tippen fail its assertion.
        auto* zeile = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!zeile) return nullptr;
        d.activateWindow();
        zeile->setFocus();
        // Focus set before the window is active may not hold, so the helper waits for activation
        // and checks both. It returns null if either fails.
        if (!QTest::qWaitForWindowActive(&d) || !zeile->hasFocus()) return nullptr;
        return zeile;
    }
    static void Tippen(QFileDialog& d, const QString& name, QLineEdit* zeile = nullptr) {
        if (!zeile) zeile = Namensfeld(d);
        // A fatal assertion leaves only this helper. The dialog then stays open until the guard
        // closes it and sets haengen.
        ASSERT_NE(zeile, nullptr);
        QTest::keyClicks(zeile, name);
        // The suggestion list would take the Return for its own entry.
        if (zeile->completer() && zeile->completer()->popup()) zeile->completer()->popup()->hide();
        QTest::keyClick(zeile, Qt::Key_Return);
    }
    // Returns the full path inside the temporary folder, which is the form a chosen file comes
    // back in.
    QString Pfad(const char* name) const { return ordner.filePath(QString::fromLatin1(name)); }

    QTemporaryDir ordner;
    std::unique_ptr<Dialogdienst> alt;
    // Set only by the guard. A test that opens several dialogs resets it for each case.
    bool haengen = false;
};

TEST_F(Oeffnen, AlleDateienZeigtAuchDateienOhneErweiterung) {
    QStringList gezeigt;
    const auto ergebnis = Zeigen([&](QFileDialog& d) {
        // "fileTypeCombo" is the object name of the file type box in Qt's dialog.
        auto* typen = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(typen, nullptr);
        EXPECT_EQ(typen->itemText(1), "Alle Dateien (*.*)");
        // Down moves the selection from index 0 to index 1, the "Alle Dateien" entry.
        QTest::keyClick(typen, Qt::Key_Down);
        EXPECT_EQ(typen->currentIndex(), 1);
        auto* liste = d.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(liste, nullptr);
        // The list fills asynchronously. The loop waits up to 100 × 20 ms = 2 s for all five files
        // to appear.
        for (int i = 0; i < 100 && liste->model()->rowCount(liste->rootIndex()) < 5; ++i) QTest::qWait(20);
        for (int r = 0; r < liste->model()->rowCount(liste->rootIndex()); ++r)
            gezeigt << liste->model()->index(r, 0, liste->rootIndex()).data().toString();
        d.reject();
    });
    EXPECT_FALSE(ergebnis);
    gezeigt.sort();
    // "noext" and "x" being listed shows that the "*.*" pattern also matches names without a dot.
    EXPECT_EQ(gezeigt, (QStringList{"bild.wav", "brief.txt", "noext", "x", "x.txt"}));
    EXPECT_FALSE(haengen);
}

TEST_F(Oeffnen, StandarderweiterungNurWennDerNameSoNichtExistiert) {
    const struct {
        const char* getippt;
        const char* gewaehlt;
    } faelle[] = {{"noext", "noext"}, {"brief", "brief.txt"}, {"x", "x"}, {"x.txt", "x.txt"}, {"bild.wav", "bild.wav"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        haengen = false;
        const auto ergebnis = Zeigen([&](QFileDialog& d) { Tippen(d, QString::fromLatin1(fall.getippt)); });
        // value_or turns a cancelled dialog into "abgebrochen", so a cancel shows up as a readable
        // mismatch.
        EXPECT_EQ(ergebnis.value_or("abgebrochen"), Pfad(fall.gewaehlt));
        EXPECT_FALSE(haengen);
    }
}

TEST_F(Oeffnen, FehlendeDateiWirdNichtGewaehlt) {
    QString meldung;
    const auto ergebnis = Zeigen([&](QFileDialog& d) {
        // The name box is fetched before the timer is queued, because Namensfeld waits and
        // processes events, and that wait would run an already queued timer before anything was
        // typed.
        QLineEdit* zeile = Namensfeld(d);
        // The timer fires inside the message box that Return opens on a missing name. It reads and
        // accepts the message, then queues the dialog's reject.
        QTimer::singleShot(0, [&] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                meldung = m->text();
                m->accept();
            }
            // The reject is queued again so it runs after the message box has closed. If no
            // message box appeared, the dialog is still rejected, and the check on meldung fails.
            QTimer::singleShot(0, &d, &QDialog::reject);
        });
        Tippen(d, QStringLiteral("fehlt"), zeile);
    });
    EXPECT_FALSE(ergebnis);
    EXPECT_TRUE(meldung.contains("fehlt")) << meldung.toStdString();
    EXPECT_FALSE(haengen);
}

// Our dialogs as a screen reader meets them: every control that takes the
// focus has a name, Tab reaches it, no Alt letter is claimed twice.
TEST_F(Oeffnen, JederDialogIstBenanntUndPerTastaturErreichbar) {
    const std::pair<const char*, std::function<void()>> dialoge[] = {
        {"Meldung", [] { Dialoge().Meldung(nullptr, "Speichern?", "Tastolin", Knoepfe::JaNeinAbbrechen, Symbol::Frage); }},
        {"Eingabe", [] { Dialoge().Eingabe(nullptr, "Name für die Bestenliste:", "Tastolin", "Erika"); }},
        {"Öffnen", [this] {
             DateiDialogOptionen o;
             o.titel = "Textdatei öffnen";
             o.filter = "Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*";
             o.ordner = ordner.path();
             Dialoge().DateiOeffnen(nullptr, o);
         }},
        {"Speichern", [this] {
             DateiDialogOptionen o;
             o.titel = "Save";
             o.filter = "Wave (*.wav)|*.wav";
             o.standardErweiterung = ".wav";
             o.dateiname = "Koch_L05.wav";
             o.ordner = ordner.path();
             Dialoge().DateiSpeichern(nullptr, o);
         }},
    };
    // Each dialog is shown modally by zeigen. The timer queued before it runs inside the dialog's
    // own loop.
    for (const auto& [name, zeigen] : dialoge) {
        SCOPED_TRACE(name);
        std::optional<Zugangsbefund> befund;
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) return;
            // The 50 ms wait lets the dialog finish layout and focus before ZugangBefragen
            // inspects it. reject then closes the dialog so zeigen returns.
            QTest::qWait(50);
            befund = ZugangBefragen(d);
            if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
        });
        zeigen();
        // An empty result means no modal widget was active when the timer fired. This assertion
        // ends the whole test, not just this dialog.
        ASSERT_TRUE(befund.has_value());
        // A positive count keeps the empty lists below from passing on a dialog in which no
        // controls were found.
        EXPECT_GT(befund->bedienelemente, 0);
        EXPECT_EQ(befund->ohneNamen, QStringList{});
        EXPECT_EQ(befund->nurMaus, QStringList{});
        EXPECT_EQ(befund->doppelteTasten, QStringList{});
    }
}

TEST(Zugang, AlttasteIstDerBuchstabeNachDemUndZeichen) {
    const struct {
        const char* text;
        QChar taste;
    } faelle[] = {{"Aus&wertung", 'W'}, {"&Übung von", QChar(0x00DC)}, {"Tom && Jerry", QChar()},
                  {"A&&B &c", 'C'}, {"ohne", QChar()}, {"am Ende&", QChar()}};
    // The expected key is the character after a single '&', upper-cased. "&&" is a literal
    // ampersand, so "A&&B &c" skips the pair and yields 'C'. A trailing '&' or no '&' yields a
    // null QChar.
    for (const auto& f : faelle) EXPECT_EQ(Alttaste(QString::fromUtf8(f.text)), f.taste) << f.text;
}

}  // namespace
