/*
 * Builds the about box: a dialog titled with the program file's name and the build version. It
 * shows the window icon beside a fixed German description and has one OK button. Titel and
 * Beschreibung are static, so they can be called without a dialog.
 */
#include "main/frmInfo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "oberflaeche/Fensterflaeche.h"

#ifndef TASTOLIN_VERSION_MAJOR
#error "TASTOLIN_VERSION_MAJOR comes from the build"
#endif

namespace tastolin {

// completeBaseName strips only the last extension, so on every platform the title names the
// program as its file is called. The #error above stops the build unless TASTOLIN_VERSION_MAJOR is
// defined.
QString frmInfo::Titel() {
    const QString programm = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("Info zu %1 Version %2.%3").arg(programm).arg(TASTOLIN_VERSION_MAJOR).arg(TASTOLIN_VERSION_MINOR);
}

// Qt::RichText is set on the label, so these paragraph and bold tags are rendered rather than
// shown as text.
QString frmInfo::Beschreibung() {
    return QStringLiteral(
        "<p><b>Tastolin</b> hilft beim Erlernen und Üben der Morsetelegrafie nach Gehör.</p>"
        "<p>Geübt werden können Buchstaben, Ziffern, Satz- und Betriebszeichen, "
        "CW-Abkürzungen, Q-Gruppen und Rufzeichen. Das Tempo lässt sich von 25 bis "
        "150 Zeichen pro Minute einstellen, die Tonhöhe von 500 bis 1750 Hz.</p>"
        "<p>Im Paar-Spiel werden gleich klingende Karten gegen die Uhr gesucht. Die 15 "
        "besten Zeiten jeder Übungsgruppe und jedes Schwierigkeitsgrades werden in einer "
        "verschlüsselten Datei aus fünfstelligen Zahlengruppen abgelegt. Wer diese Datei "
        "von Hand ändert, macht sie unbrauchbar.</p>"
        "<p>Unter „Text in CW-WAV“ wird ein beliebiger Text als Morsezeichen abgespielt "
        "und als WAV-Datei gespeichert.</p>"
        "<p>Der Trainer nach Koch bietet die Lektionen 1 bis 40 mit 1 bis 100 Gruppen zu "
        "je fünf Zeichen. Die Gruppen können anschließend vorgelesen werden, und eine "
        "Übung lässt sich als WAV- und TXT-Datei gleichen Namens speichern.</p>"
        "<p>Die Traineralternativen zu Koch lesen ihre Lektionen aus Textdateien, die "
        "sich bearbeiten lassen; Lektionen, deren Text ein Komma enthält, sind fest "
        "eingebaut. Ein Generator erzeugt rufzeichenähnliche Übungswörter. Alle Trainer "
        "führen Statistikdateien über die Übungszeit und die Fehler.</p>"
        "<p>Auch ß, CH und das Irrungszeichen werden gesendet. Das Irrungszeichen hat "
        "hier 7 statt 8 Punkte: Jedes Zeichen ist in einem Byte gespeichert, ein Bit "
        "markiert den Anfang, so bleiben sieben Bits für die Elemente.</p>"
        "<p>Vielen Dank allen, die mit Hinweisen und beim Testen geholfen haben.<br>"
        "73 und viel Freude beim Morsen!</p>");
}

frmInfo::frmInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(Titel());

    auto* spalte = Fensterinhalt(this);
    auto* reihe = new QHBoxLayout;
    auto* bild = new QLabel(this);
    // The icon is taken from the window and scaled to 64 by 64 pixels, placed at the top next to
    // the text.
    bild->setPixmap(windowIcon().pixmap(64, 64));
    bild->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    reihe->addWidget(bild, 0, Qt::AlignTop);

    lblBeschreibung = new QLabel(Beschreibung(), this);
    lblBeschreibung->setObjectName(QStringLiteral("lblBeschreibung"));
    lblBeschreibung->setWordWrap(true);
    lblBeschreibung->setTextFormat(Qt::RichText);
    // Tab reaches the text, so a screen reader reads it and it can be copied.
    lblBeschreibung->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblBeschreibung->setFocusPolicy(Qt::StrongFocus);
    lblBeschreibung->setAccessibleName(QStringLiteral("Beschreibung"));
    // A fixed width of about 70 average characters keeps the wrapped text at a readable line
    // length. The height then follows from the wrapping.
    lblBeschreibung->setFixedWidth(lblBeschreibung->fontMetrics().averageCharWidth() * 70);
    reihe->addWidget(lblBeschreibung, 1);
    spalte->addLayout(reihe);

    auto* knoepfe = new QDialogButtonBox(this);
    OKButton = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // OK closes the dialog directly; the button box's accept role is not relied on to end it.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::close);
    spalte->addWidget(knoepfe);
}

}  // namespace tastolin
