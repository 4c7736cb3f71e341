// The program's command line: help, wrong options and --screenshots.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Sonderdateien.h"

namespace {

// Starts the built program as a child process with a chosen environment, then checks what it
// prints and how it ends. The checks cover the help text, refusal of bad or missing folder options
// with exit code 2, and screenshot and accessibility runs on an offscreen display whose size comes
// from a generated config file. They also cover refusal or takeover of the folder's lock file.
// Starten gathers one finished run into a Lauf, while the lock tests drive QProcess directly
// because the program keeps running behind a message box that nobody closes. Each run works in a
// QTemporaryDir, and several tests check that the given folder is left exactly as it was.
struct Lauf {
    // Exit code of a normal end; -1 after a crash or after the 60-second limit.
    int code;
    // Standard output and standard error, decoded as UTF-8; both stay empty when the run timed
    // out.
    QString ausgabe, fehler;
};

// Runs the program once with the given arguments and waits for it to end. With mitAnzeige false
// every display variable is stripped, so the program starts with no platform to draw on. A
// non-empty programmordner reaches the program through TASTOLIN_ORDNER instead of an option.
Lauf Starten(const QStringList& argumente, bool mitAnzeige = true, const QString& programmordner = {},
            const QString& anzeige = QStringLiteral("offscreen"), const QString& skalierung = {}) {
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // QT_SCALE_FACTOR is set only when asked for, so other runs keep the scale of the surrounding
    // environment.
    if (!skalierung.isEmpty()) umgebung.insert("QT_SCALE_FACTOR", skalierung);
    if (mitAnzeige) {
        umgebung.insert("QT_QPA_PLATFORM", anzeige);
    } else {
        // Removing all three leaves Qt nothing to choose a display from, which the no-display test
        // relies on.
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) umgebung.remove(v);
    }
    if (!programmordner.isEmpty()) umgebung.insert("TASTOLIN_ORDNER", programmordner);
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral(TASTOLIN_PROGRAMM), argumente);
    // A run that does not end within 60 seconds is killed and reported as code -1 with no output,
    // so a hanging start fails the test instead of blocking it.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, {}};
    }
    // exitCode means something only after a normal exit, so a crash is folded into the same -1 as
    // a timeout.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The offscreen display with one screen of the given size (the plugin's own
// is 800×800).
QString Bildschirm(const QTemporaryDir& ordner, int breite, int hoehe) {
    // The file lives in the caller's temporary folder, which must outlive the run that reads it.
    // If the file cannot be opened, the function returns an empty string.
    QFile f(ordner.filePath("bildschirm.json"));
    if (!f.open(QIODevice::WriteOnly)) return {};
    // One screen of the given size with 96 dpi and a device pixel ratio of 1, so only
    // QT_SCALE_FACTOR changes the logical size.
    f.write(QStringLiteral("{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                           "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                .arg(breite)
                .arg(hoehe)
                .toUtf8());
    // The result is a complete QT_QPA_PLATFORM value: the plugin name followed by its configfile
    // argument.
    return "offscreen:configfile=" + f.fileName();
}

TEST(Programm, HelpIsGermanAndNamesEveryOption) {
    // Only exit code 0 and the presence of each option name are checked, not the wording around
    // them.
    const Lauf l = Starten({"--help"});
    EXPECT_EQ(l.code, 0);
    for (const char* teil : {"Aufruf: tastolin", "--ordner", "--screenshots", "--zugang", "--kontrast", "--help"})
        EXPECT_TRUE(l.ausgabe.contains(QString::fromUtf8(teil))) << teil;
}

TEST(Programm, WrongOptionsAreRefused) {
    // "--ordner" alone lacks its value; both it and an unknown option must end with code 2 and
    // some text on standard error.
    for (const QStringList& argumente : {QStringList{"--unbekannt"}, QStringList{"--ordner"}}) {
        const Lauf l = Starten(argumente);
        EXPECT_EQ(l.code, 2) << argumente.join(' ').toStdString();
        EXPECT_FALSE(l.fehler.isEmpty());
    }
}

TEST(Programm, AFolderOptionWithoutValueIsRefusedEvenWithoutADisplay) {
    // Covers the option with no following argument, with an empty value after "=", and with an
    // explicit empty argument. Every run starts without a display, so each must be refused before
    // one is needed.
    for (const QStringList& argumente : {QStringList{"--ordner"}, QStringList{"--screenshots"},
                                         QStringList{"--ordner="}, QStringList{"--ordner", ""}}) {
        SCOPED_TRACE(argumente.join(' ').toStdString());
        const Lauf l = Starten(argumente, false);
        EXPECT_EQ(l.code, 2);
        EXPECT_TRUE(l.fehler.contains("braucht einen Ordner")) << l.fehler.toStdString();
    }
}

TEST(Programm, ScreenshotsShowEveryWindowAndEnd) {
    QTemporaryDir ordner, fotos;
    ASSERT_TRUE(ordner.isValid() && fotos.isValid());
    const Lauf l = Starten({"--ordner", ordner.path(), "--screenshots", fotos.path()});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    // Nine pictures, one per window or view of the tour. A width above 300 pixels rules out an
    // empty or collapsed capture.
    for (const char* datei : {"frmMain-Uebung.png", "frmMain-Werkbank.png", "frmMain-Spiel.png", "frmAuswertung.png",
                              "frmInfo.png", "frmKoch-Mitschrift.png", "frmSKoch-Verlauf.png", "frmSKoch-Zeichen.png",
                              "frmKoch-Band.png"}) {
        const QImage bild(fotos.filePath(QString::fromLatin1(datei)));
        EXPECT_FALSE(bild.isNull()) << datei;
        EXPECT_GT(bild.width(), 300) << datei;
    }
    // Pictures are taken in a scratch copy: the user's folder gets neither
    // demo statistics nor settings nor seeded data.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

// Every window of the tour as a screen reader meets it: each control that
// takes the focus has a name, Tab reaches it, no Alt letter is claimed twice,
// and every caption and control stands out from its background, also in
// high contrast (white on black).
TEST(Programm, EveryControlIsNamedAndReachedByTheKeyboard) {
    // Runs once in normal colours and once with --kontrast, each time with a fresh folder and a
    // 1920×1080 screen.
    for (const QStringList& extra : {QStringList{}, QStringList{"--kontrast"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        QTemporaryDir ordner, bildschirm;
        ASSERT_TRUE(ordner.isValid() && bildschirm.isValid());
        const Lauf l = Starten(QStringList{"--ordner", ordner.path(), "--zugang"} + extra, true, {},
                               Bildschirm(bildschirm, 1920, 1080));
        EXPECT_EQ(l.code, 0) << l.ausgabe.toStdString() << l.fehler.toStdString();
        EXPECT_FALSE(l.ausgabe.contains("schwer lesbar")) << l.ausgabe.toStdString();
        // The --zugang report holds one line per window, starting with the window's name and a
        // colon.
        const QStringList zeilen = l.ausgabe.split('\n', Qt::SkipEmptyParts);
        for (const char* fenster : {"frmMain-Uebung", "frmMain-Werkbank", "frmMain-Spiel", "frmAuswertung", "frmInfo",
                                    "frmKoch", "frmSKoch", "frmKochA", "frmSKochA", "frmKochB", "frmSKochB",
                                    "frmVarSpeed", "frmGeben"}) {
            SCOPED_TRACE(fenster);
            const QString anfang = QString::fromLatin1(fenster) + ": ";
            const auto zeile =
                std::find_if(zeilen.begin(), zeilen.end(), [&](const QString& z) { return z.startsWith(anfang); });
            ASSERT_NE(zeile, zeilen.end()) << l.ausgabe.toStdString();
            EXPECT_TRUE(zeile->endsWith(" 0 ohne Namen, 0 nur mit der Maus, 0 doppelte Alt-Tasten"))
                << zeile->toStdString();
            // The second space-separated field is the count of checked controls. For a line
            // "frmInfo: 12 ..." it is 12, and it must be above zero so an empty report cannot
            // pass.
            EXPECT_GT(zeile->section(' ', 1, 1).toInt(), 0) << zeile->toStdString();
        }
        // The report run must leave the given folder empty as well.
        EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

// Large text: at 200 % a Full-HD screen is 960×540. Every window opens
// within the screen, its rows fit its width, and no control is squeezed.
TEST(Programm, EveryWindowFitsTheScreenAtLargeScale) {
    const struct {
        int breite, hoehe;
        const char* skalierung;
    } faelle[] = {{1920, 1080, "1"}, {1920, 1080, "2"}, {1366, 768, "1.25"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1×%2 bei %3").arg(f.breite).arg(f.hoehe).arg(f.skalierung).toStdString());
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        QTemporaryDir daten;
        ASSERT_TRUE(daten.isValid());
        const Lauf l = Starten({"--ordner", daten.path(), "--zugang"}, true, {},
                               Bildschirm(ordner, f.breite, f.hoehe), QString::fromLatin1(f.skalierung));
        EXPECT_EQ(l.code, 0) << l.ausgabe.toStdString() << l.fehler.toStdString();
        EXPECT_FALSE(l.ausgabe.contains("passt nicht")) << l.ausgabe.toStdString();
        const double s = QString::fromLatin1(f.skalierung).toDouble();
        // The logical screen the windows must fit. 1920/2 and 1080/2 give 960×540; 1366/1.25 =
        // 1092.8 rounds to 1093 and 768/1.25 = 614.4 rounds to 614.
        const int frei = qRound(f.breite / s), freiHoch = qRound(f.hoehe / s);
        int fenster = 0;
        for (const QString& z : l.ausgabe.split('\n')) {
            // Each window reports one line of this form; every other line of the report is
            // ignored.
            if (!z.startsWith("  Größe: ")) continue;
            ++fenster;
            // mid(9) drops the two spaces and "Größe: " (nine characters in all). Splitting on "×"
            // and space must then leave exactly five numbers.
            const QStringList teile = z.mid(9).split(QRegularExpression("[× ]"), Qt::SkipEmptyParts);
            ASSERT_EQ(teile.size(), 5) << z.toStdString();
            // The first two numbers must stay within the logical width and height; the fourth must
            // equal the logical width exactly.
            EXPECT_LE(teile[0].toInt(), frei) << z.toStdString();
            EXPECT_LE(teile[1].toInt(), freiHoch) << z.toStdString();
            EXPECT_EQ(teile[3].toInt(), frei) << z.toStdString();
        }
        // At least 13 size lines, so windows that failed to report would show up here.
        EXPECT_GE(fenster, 13);
    }
}

TEST(Programm, ScreenshotsLeaveTheUsersFolderAlone) {
    QTemporaryDir ordner, fotos;
    ASSERT_TRUE(ordner.isValid() && fotos.isValid());
    // The CRLF line ends make the byte comparison below catch any rewrite, even one that only
    // changes line endings.
    const QByteArray statistik = "eigene Statistik\r\n", ini = "eigene Einstellungen\r\n";
    for (const auto& [name, inhalt] : {std::pair{"Statistik_Koch.txt", statistik}, std::pair{"KochB.ini", ini}}) {
        QFile f(ordner.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    const Lauf l = Starten({"--ordner", ordner.path(), "--screenshots", fotos.path()});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_FALSE(QImage(fotos.filePath("frmSKoch.png")).isNull());
    for (const auto& [name, inhalt] : {std::pair{"Statistik_Koch.txt", statistik}, std::pair{"KochB.ini", ini}}) {
        QFile f(ordner.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), inhalt) << name;
    }
    // Exactly the two files written above remain: the run may add no lock file, settings or
    // statistics.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(Programm, FolderThatIsNoFolderIsRefused) {
    QTemporaryDir ordner;
    QFile datei(ordner.filePath("datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // An empty value, and a regular file given both as a separate argument and after "=", must
    // each be refused with code 2 and a message that names the folder.
    for (const QStringList& argumente : {QStringList{"--ordner="}, QStringList{"--ordner", datei.fileName()},
                                         QStringList{"--ordner=" + datei.fileName()}}) {
        const Lauf l = Starten(argumente);
        EXPECT_EQ(l.code, 2) << argumente.join(' ').toStdString();
        EXPECT_TRUE(l.fehler.contains("Ordner")) << l.fehler.toStdString();
    }
    // The same file, given through the TASTOLIN_ORDNER variable instead of the command line.
    const Lauf l = Starten({}, true, datei.fileName());
    EXPECT_EQ(l.code, 2);
    EXPECT_TRUE(l.fehler.contains("ist kein Ordner")) << l.fehler.toStdString();
}

// A second Tastolin on a folder in use is told so and does not start.
TEST(Programm, SecondInstanceOnTheSameFolderIsRefused) {
    QTemporaryDir ordner;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess erstes, zweites;
    erstes.setProcessEnvironment(umgebung);
    zweites.setProcessEnvironment(umgebung);
    erstes.start(QStringLiteral(TASTOLIN_PROGRAMM), {"--ordner", ordner.path()});
    // Polls up to 300 times for 100 ms each until the first program's lock file appears.
    // waitForFinished serves as the pause and returns early if the program quits.
    for (int i = 0; i < 300 && !QFile::exists(ordner.filePath(".tastolin.lock")); ++i) erstes.waitForFinished(100);
    // The first program must still be running, or the second would find no live lock.
    ASSERT_EQ(erstes.state(), QProcess::Running);
    zweites.start(QStringLiteral(TASTOLIN_PROGRAMM), {"--ordner", ordner.path()});
    QString fehler;
    // The message also opens as a box, which nobody closes here.
    for (int i = 0; i < 300 && !fehler.contains("zuerst beenden.") && zweites.state() != QProcess::NotRunning; ++i) {
        zweites.waitForReadyRead(100);
        fehler += QString::fromUtf8(zweites.readAllStandardError());
    }
    // Both are killed: the second waits on its message box, and the first never ends by itself.
    for (QProcess* p : {&zweites, &erstes}) {
        p->kill();
        p->waitForFinished();
    }
    EXPECT_TRUE(fehler.contains("Tastolin läuft bereits mit dem Programmordner")) << fehler.toStdString();
}

// What a start on a folder whose lock cannot simply be taken says, and
// whether the program goes on: each case prepares the folder (or skips),
// then the program runs until it said something or holds the lock.
struct Sperrfall {
    // Shown in the skip line and in the scoped trace.
    const char* name;
    std::function<QString(const QString& ordner)> vorbereiten;  // reason to skip, or empty
    const char* meldung;  // part of what is said; nullptr: nothing, the lock is taken over
    bool uebenGeht;       // the message lets the learner practise
};

// Writes the bytes into a new or truncated file at the path.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Forks a child that exits at once and reaps it with waitpid, then returns its pid. When the lock
// is read, that pid no longer belongs to a running process unless the system has already reused
// it.
qint64 ToterProzess() {
    const pid_t kind = fork();
    if (kind == 0) _exit(0);
    waitpid(kind, nullptr, 0);
    return kind;
}

// Mounts a fresh tmpfs over the folder with the given options. This needs root, and the result is
// false when the mount call fails.
bool Einhaengen(const QString& ordner, const char* optionen) {
    return ::mount("tastolin-test", QFile::encodeName(ordner).constData(), "tmpfs", 0, optionen) == 0;
}

TEST(Programm, LockThatIsNoLiveLockIsTakenOverOrNamedTruly) {
    const QString sperre = QStringLiteral("/.tastolin.lock");
    // The dead-process lock carries this host's name so that it reads as a lock from this machine.
    const QByteArray rechner = QSysInfo::machineHostName().toUtf8();
    // Permission bits do not stop root from writing, so as root the read-only and full-disk cases
    // use tmpfs mounts instead.
    const bool root = ::geteuid() == 0;
    const Sperrfall faelle[] = {
        {"leere Sperrdatei", [&](const QString& o) { Schreiben(o + sperre, ""); return QString(); }, nullptr, true},
        {"Müll in der Sperrdatei",
         [&](const QString& o) { Schreiben(o + sperre, QByteArray("\x00\xff Müll\n\n", 10)); return QString(); },
         nullptr, true},
        {"leerer Ordner statt Sperrdatei", [&](const QString& o) { QDir(o).mkdir(".tastolin.lock"); return QString(); },
         nullptr, true},
        // Read by the lock's code, these would hang the start or read for ever.
        {"FIFO statt Sperrdatei",
         [&](const QString& o) {
             // SonderdateiAnlegen returns false when the special file cannot be made. The case
             // then returns a non-empty reason and is skipped.
             return tastolin::test::SonderdateiAnlegen(o + sperre, tastolin::test::Sonderart::Fifo) ? QString() : QStringLiteral("mkfifo");
         },
         nullptr, true},
        {"Verknüpfung auf /dev/zero statt Sperrdatei",
         [&](const QString& o) {
             return tastolin::test::SonderdateiAnlegen(o + sperre, tastolin::test::Sonderart::Geraet) ? QString() : QStringLiteral("symlink");
         },
         nullptr, true},
        {"100 MB statt Sperrdatei",
         [&](const QString& o) {
             return tastolin::test::SonderdateiAnlegen(o + sperre, tastolin::test::Sonderart::Riesig) ? QString() : QStringLiteral("ftruncate");
         },
         nullptr, true},
        {"Sperre eines toten Prozesses",
         [&](const QString& o) {
             // Lock contents: the pid on the first line, then the program's name and the host,
             // each on its own line.
             Schreiben(o + sperre, QByteArray::number(ToterProzess()) + "\ntastolin\n" + rechner + "\n");
             return QString();
         },
         nullptr, true},
        {"Ordner mit Dateien statt Sperrdatei",
         [&](const QString& o) {
             // A lock folder that holds a file is not removed. The message must say so, and the
             // file must survive.
             QDir(o).mkdir(".tastolin.lock");
             Schreiben(o + sperre + "/eigenes.txt", "bleibt");
             return QString();
         },
         "steht ein Ordner mit Dateien darin", false},
        {"Sperre eines anderen Rechners",
         [&](const QString& o) {
             // A lock from another host names that host and its pid, which cannot be checked from
             // here; the message must repeat both.
             Schreiben(o + sperre, "4242\ntastolin\nfunkbude-im-keller\n");
             return QString();
         },
         "auf dem Rechner „funkbude-im-keller“ benutzt (Prozess 4242)", false},
        {"schreibgeschützter Ordner",
         [&](const QString& o) {
             // Without root the folder is left readable and searchable by its owner but not
             // writable.
             if (root) return Einhaengen(o, "ro,size=1m") ? QString() : QStringLiteral("mount nicht erlaubt");
             QFile::setPermissions(o, QFile::ReadOwner | QFile::ExeOwner);
             return QString();
         },
         "nicht schreiben (schreibgeschützt oder ohne Schreibrecht)", true},
        {"voller Datenträger",
         [&](const QString& o) {
             if (!root) return QStringLiteral("ein voller Datenträger braucht root (tmpfs)");
             // A 64 KiB tmpfs is filled with 4 KiB blocks until a write or flush falls short, so
             // the program finds no room left for its lock.
             if (!Einhaengen(o, "size=64k")) return QStringLiteral("mount nicht erlaubt");
             QFile f(o + "/fuellung");
             if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("Füllung nicht möglich");
             const QByteArray block(4096, 'x');
             while (f.write(block) == block.size() && f.flush()) {
             }
             return QString();
         },
         "ist voll.", true},
    };
    for (const Sperrfall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTemporaryDir basis;
        // The case works on a subfolder, so a mount or permission change on it leaves basis itself
        // removable.
        const QString ordner = basis.filePath("ordner");
        ASSERT_TRUE(QDir().mkdir(ordner));
        const QString grund = fall.vorbereiten(ordner);
        if (!grund.isEmpty()) {
            std::printf("übersprungen: %s (%s)\n", fall.name, grund.toUtf8().constData());
            continue;
        }
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
        umgebung.insert("TASTOLIN_KLANG", "still");
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral(TASTOLIN_PROGRAMM), {"--ordner", ordner});
        ASSERT_TRUE(p.waitForStarted());
        // The program writes this pid into a lock it has taken; it is compared with the lock's
        // first line.
        const QByteArray pid = QByteArray::number(p.processId());
        QString fehler;
        QByteArray halter;
        // Warnings open as boxes nobody closes here; a taken lock holds our pid.
        for (int i = 0; i < 300 && p.state() != QProcess::NotRunning; ++i) {
            p.waitForReadyRead(100);
            fehler += QString::fromUtf8(p.readAllStandardError());
            if (fall.meldung && fehler.contains(QString::fromUtf8(fall.meldung))) break;
            // Only a regular file is read here: a FIFO not yet taken over would hang the test.
            QFile f(ordner + sperre);
            if (!fall.meldung && QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly) &&
                (halter = f.readLine().trimmed()) == pid)
                break;
        }
        // Read before the kill: the program must still run, whether it took the lock or shows a
        // box.
        const bool laeuft = p.state() == QProcess::Running;
        p.kill();
        p.waitForFinished();
        fehler += QString::fromUtf8(p.readAllStandardError());
        // The mount is detached lazily and write permission is restored, so QTemporaryDir can
        // remove the folder. Both steps run for every case, whatever it prepared.
        if (root) ::umount2(QFile::encodeName(ordner).constData(), MNT_DETACH);
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(laeuft);
        // No case may be reported as a live second instance.
        EXPECT_FALSE(fehler.contains("läuft bereits")) << fehler.toStdString();
        if (!fall.meldung) {
            EXPECT_EQ(halter, pid) << fehler.toStdString();
            // A lock that was taken over must not be mentioned on standard error.
            EXPECT_FALSE(fehler.contains("Sperrdatei")) << fehler.toStdString();
        } else {
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(fall.meldung))) << fehler.toStdString();
            // Whether the message offers practice must match the case: it should for the
            // unwritable and full folders, and not for the foreign lock or the folder with files.
            EXPECT_EQ(fehler.contains("Üben geht"), fall.uebenGeht) << fehler.toStdString();
        }
        if (QString(fall.name).startsWith("Ordner mit Dateien")) {
            // The user's file inside the lock folder must still exist after the run.
            EXPECT_TRUE(QFile::exists(ordner + sperre + "/eigenes.txt"));
        }
    }
}

}  // namespace
