#include "app/Bildschirmfotos.h"

#include <QAccessible>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "common/Dialoge.h"
#include "common/Plattform.h"

namespace tastolin {

namespace {
struct Foto {
    QString datei;
    std::function<QWidget*()> zeigen;
};

std::vector<Foto>& fotos() {
    static std::vector<Foto> f;
    return f;
}

void Ausgeben(FILE* kanal, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), kanal);
    std::fputc('\n', kanal);
}
}  // namespace

void BildschirmfotoAnmelden(const QString& datei, std::function<QWidget*()> zeigen) {
    fotos().push_back({datei, std::move(zeigen)});
}

int BildschirmfotosAufnehmen(const QString& ordner, QWidget* hauptfenster) {
    int fehler = 0;
    if (!QDir().mkpath(ordner)) {
        Ausgeben(stderr, QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(ordner));
        return 1;
    }
    for (const Foto& f : fotos()) {
        QWidget* w = f.zeigen();
        if (!w) {
            Ausgeben(stderr, QStringLiteral("%1: Fenster nicht verfügbar").arg(f.datei));
            ++fehler;
            continue;
        }
        w->show();
        w->raise();
        // Layouts settle and pending paints run before the picture is taken.
        WartenMitEreignissen(200);
        const QString pfad = QDir(ordner).filePath(f.datei);
        if (PngSchreiben(w->grab(), pfad)) {
            Ausgeben(stdout, QDir::toNativeSeparators(pfad));
        } else {
            Ausgeben(stderr, QStringLiteral("%1 konnte nicht gespeichert werden.").arg(pfad));
            ++fehler;
        }
    }
    Fensterverzeichnis::AlleSchliessen();
    if (hauptfenster) hauptfenster->close();
    EreignisseVerarbeiten();
    return fehler == 0 ? 0 : 1;
}

namespace {
QString Beschreibung(QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}
}  // namespace

int ZugangPruefen(QWidget* hauptfenster) {
    int fehlend = 0;
    for (const Foto& f : fotos()) {
        QWidget* w = f.zeigen();
        if (!w) continue;
        w->show();
        WartenMitEreignissen(100);
        int bedienelemente = 0;
        QStringList ohneNamen, nurMaus;
        for (QWidget* k : w->findChildren<QWidget*>()) {
            if (!k->isVisibleTo(w) || k->focusPolicy() == Qt::NoFocus || !k->isEnabled()) continue;
            ++bedienelemente;
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(k);
            if (!i || i->text(QAccessible::Name).trimmed().isEmpty()) ohneNamen << Beschreibung(k);
            if (!(k->focusPolicy() & Qt::TabFocus) && !k->focusProxy()) nurMaus << Beschreibung(k);
        }
        Ausgeben(stdout, QStringLiteral("%1: %2 Bedienelemente, %3 ohne Namen, %4 nur mit der Maus")
                             .arg(f.datei.section(QLatin1Char('.'), 0, 0))
                             .arg(bedienelemente)
                             .arg(ohneNamen.size())
                             .arg(nurMaus.size()));
        for (const QString& n : ohneNamen) Ausgeben(stdout, QStringLiteral("  ohne Namen: ") + n);
        for (const QString& n : nurMaus) Ausgeben(stdout, QStringLiteral("  nur mit der Maus: ") + n);
        fehlend += static_cast<int>(ohneNamen.size() + nurMaus.size());
    }
    Fensterverzeichnis::AlleSchliessen();
    if (hauptfenster) hauptfenster->close();
    EreignisseVerarbeiten();
    return fehlend == 0 ? 0 : 1;
}

}  // namespace tastolin
