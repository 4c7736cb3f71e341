// The program's command line: help, wrong options and --screenshots.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Lauf {
    int code;
    QString ausgabe, fehler;
};

Lauf Starten(const QStringList& argumente, bool mitAnzeige = true) {
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    if (mitAnzeige) {
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) umgebung.remove(v);
    }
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
    // The new program folder was seeded with the card pictures.
    EXPECT_TRUE(QFile::exists(ordner.filePath("System/tx.ico")));
    EXPECT_TRUE(QFile::exists(ordner.filePath("System/cq.ico")));
}

}  // namespace
