// Lesson folders of trainers A and B: one text file per lesson, the lesson
// text being the file's first comma-separated field; sixteen lessons whose
// texts need commas are built in.
#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <optional>

namespace tastolin {

enum class Lektionsart { Benutzerdefiniert, QSO, Worte, Gruppen };

// "benutzerdefiniert"; a name containing "QSO"; a name ending in "Worte";
// every other lesson file.
Lektionsart LektionsartVon(const QString& name);

// Lesson names of a folder: every file (hidden ones too, no folders) without
// its last four characters, by name. A missing folder gives none.
QStringList LektionsNamen(const QString& ordner);

// What a window offers of a lesson folder: the lessons it can read, and
// each file it cannot offer with the reason ("„L03.txt“ ist zu groß …").
struct Lektionsangebot {
    QStringList namen;
    QStringList maengel;
};
Lektionsangebot LektionsordnerLesen(const QString& ordner);

// The file of a lesson: name + ".txt" in the folder; on a case-sensitive
// file system a differently cased ".TXT" is found as well.
QString LektionsDatei(const QString& ordner, const QString& name);

// A lesson is a line of practice text; a file of megabytes would hold the
// trainer's text box for seconds per megabyte and counts as unreadable.
constexpr qint64 kHoechstensLektion = qint64{1} << 20;

// The first field of the file's first line: leading blanks skipped, up to
// the first comma or the line end; a field opening with a double quote runs
// to the closing one. Nothing when the file cannot be read.
std::optional<QString> ErstesFeld(const QString& pfad);

// The built-in text of one of the sixteen comma lessons.
std::optional<QString> EingebauteLektion(const QString& name);
QStringList EingebauteLektionsnamen();

// What a lesson practises: the built-in text, or the file's first field.
// The file must be readable in both cases.
std::optional<QString> LektionstextFuer(const QString& ordner, const QString& name);
// Why a lesson's file cannot be used, in German after its name ("ist zu
// groß (mehr als 1 MB) und wird nicht gelesen"); empty when it can.
QString LektionsdateiMangel(const QString& pfad);

}  // namespace tastolin
