// Writes the program icon in the hicolor sizes the desktop menus ask for.
#include <QImage>
#include <QString>
#include <cstdio>

// Arguments are the source image, the target folder and one or more sizes; each size n writes
// tastolin-n.png into the folder.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Aufruf: symbole QUELLE.png ZIELORDNER GROESSE...\n");
        return 2;
    }
    const QImage quelle(QString::fromLocal8Bit(argv[1]));
    if (quelle.isNull()) {
        std::fprintf(stderr, "symbole: %s nicht lesbar\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int n = QString::fromLatin1(argv[i]).toInt();
        // KeepAspectRatio fits the image into an n×n box: a 512×256 source at n = 48 becomes
        // 48×24, not a square.
        const QImage bild = quelle.scaled(n, n, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString ziel = QStringLiteral("%1/tastolin-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(n);
        // The first file that cannot be written ends the run with 1; sizes already written stay on
        // disk.
        if (!bild.save(ziel, "PNG")) {
            std::fprintf(stderr, "symbole: %s nicht schreibbar\n", qPrintable(ziel));
            return 1;
        }
    }
    return 0;
}
