// The program's command line: help, wrong options and --screenshots.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Lauf {
    int code;
    QString ausgabe, fehler;
};

Lauf Starten(const QStringList& argumente, bool mitAnzeige = true, const QString& programmordner = {}) {
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    if (mitAnzeige) {
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) umgebung.remove(v);
    }
    if (!programmordner.isEmpty()) umgebung.insert("TASTOLIN_ORDNER", programmordner);
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral(TASTOLIN_PROGRAMM), argumente);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, {}};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Programm, HelpIsGermanAndNamesEveryOption) {
    const Lauf l = Starten({"--help"});
    EXPECT_EQ(l.code, 0);
    for (const char* teil : {"Aufruf: tastolin", "--ordner", "--screenshots", "--help"})
        EXPECT_TRUE(l.ausgabe.contains(QString::fromUtf8(teil))) << teil;
}

TEST(Programm, WrongOptionsAreRefused) {
    for (const QStringList& argumente : {QStringList{"--unbekannt"}, QStringList{"--ordner"}}) {
        const Lauf l = Starten(argumente);
        EXPECT_EQ(l.code, 2) << argumente.join(' ').toStdString();
        EXPECT_FALSE(l.fehler.isEmpty());
    }
}

TEST(Programm, AFolderOptionWithoutValueIsRefusedEvenWithoutADisplay) {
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
    for (const char* datei : {"frmMain-Uebung.png", "frmMain-Werkbank.png", "frmMain-Spiel.png", "frmAuswertung.png",
                              "frmInfo.png", "frmKoch-Mitschrift.png", "frmSKoch-Verlauf.png", "frmSKoch-Zeichen.png"}) {
        const QImage bild(fotos.filePath(QString::fromLatin1(datei)));
        EXPECT_FALSE(bild.isNull()) << datei;
        EXPECT_GT(bild.width(), 300) << datei;
    }
    // Pictures are taken in a scratch copy: the user's folder gets neither
    // demo statistics nor settings nor seeded data.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(Programm, ScreenshotsLeaveTheUsersFolderAlone) {
    QTemporaryDir ordner, fotos;
    ASSERT_TRUE(ordner.isValid() && fotos.isValid());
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
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(Programm, FolderThatIsNoFolderIsRefused) {
    QTemporaryDir ordner;
    QFile datei(ordner.filePath("datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    for (const QStringList& argumente : {QStringList{"--ordner="}, QStringList{"--ordner", datei.fileName()},
                                         QStringList{"--ordner=" + datei.fileName()}}) {
        const Lauf l = Starten(argumente);
        EXPECT_EQ(l.code, 2) << argumente.join(' ').toStdString();
        EXPECT_TRUE(l.fehler.contains("Ordner")) << l.fehler.toStdString();
    }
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
    for (int i = 0; i < 300 && !QFile::exists(ordner.filePath(".tastolin.lock")); ++i) erstes.waitForFinished(100);
    ASSERT_EQ(erstes.state(), QProcess::Running);
    zweites.start(QStringLiteral(TASTOLIN_PROGRAMM), {"--ordner", ordner.path()});
    QString fehler;
    // The message also opens as a box, which nobody closes here.
    for (int i = 0; i < 300 && !fehler.contains("zuerst beenden.") && zweites.state() != QProcess::NotRunning; ++i) {
        zweites.waitForReadyRead(100);
        fehler += QString::fromUtf8(zweites.readAllStandardError());
    }
    for (QProcess* p : {&zweites, &erstes}) {
        p->kill();
        p->waitForFinished();
    }
    EXPECT_TRUE(fehler.contains("Tastolin läuft bereits mit dem Programmordner")) << fehler.toStdString();
}

}  // namespace
