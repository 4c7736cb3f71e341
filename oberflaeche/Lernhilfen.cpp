/*
 * Reads and writes the learning aids' "key=value" file in the program folder; nothing is cached,
 * so every read and every write loads the whole file again. Wert checks the file through Zeilen
 * and returns the trimmed text after the first line that starts with "key=". The typed readers
 * turn that text into a bool or a ranged int and fall back to the caller's default. WertSchreiben
 * replaces every line that holds the key, or appends one, and writes all lines back. A path that
 * is not a file or cannot be read is reported when ErstmalsGemeldet allows, and nothing is
 * written; a damaged or oversized file must be set aside first.
 */
#include "oberflaeche/Lernhilfen.h"

#include <QFileInfo>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Einmalig.h"
#include "oberflaeche/Plattform.h"

namespace tastolin {

namespace {

// Key under which taking the Koch course offer is stored.
const QString kKursBegonnen = QStringLiteral("KursBegonnen");

// The file's lines when it is whole: UTF-8 text (this program writes no
// other) without control characters, within a settings file's size.
std::optional<QStringList> Zeilen(const Gelesen& g) {
    // A failed read or content that is not UTF-8 gives nullopt. Wert then treats the file as
    // having no keys, and WertSchreiben treats it as damaged.
    if (!g.Gut() || !IstUtf8(g.inhalt)) return std::nullopt;
    QString t = TextDekodieren(g.inhalt);
    // A single control character other than tab, CR or LF rejects the whole file.
    for (const QChar c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return std::nullopt;
    // CRLF is replaced before a lone CR, so "a\r\nb" becomes two lines rather than two lines with
    // an empty one between them.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList z = t.split(QLatin1Char('\n'));
    // A final newline leaves one empty element, e.g. "a=1\n" splits into "a=1" and "". Dropping it
    // keeps write-backs from adding a blank line each time; only that one element is dropped.
    if (!z.isEmpty() && z.last().isEmpty()) z.removeLast();
    return z;
}

}  // namespace

namespace {

std::optional<QString> Wert(const QString& schluessel) {
    const QString pfad = ImProgrammordner(kLernhilfenDatei);
    const Gelesen g = DateiLesen(pfad, kHoechstensEinstellungsdatei);
    // Not ours to replace: said once, the aids keep their defaults. (A
    // damaged file is kept aside when a setting is written.)
    if ((g.stand == Lesestand::KeineDatei || g.stand == Lesestand::Unlesbar) && ErstmalsGemeldet(pfad))
        UnlesbarMelden(nullptr, pfad, QStringLiteral("Die Datei der Lernhilfen"), Lesefehler(g, kHoechstensEinstellungsdatei),
                       QStringLiteral("die Lernhilfen gelten mit ihren Grundeinstellungen, und Änderungen gelten nur "
                                      "bis zum Beenden"));
    const auto zeilen = Zeilen(g);
    if (!zeilen) return std::nullopt;
    // The '=' belongs to the prefix, so key "Kurs" does not match "KursBegonnen=1". The first
    // matching line wins.
    const QString anfang = schluessel + QLatin1Char('=');
    for (const QString& z : *zeilen)
        if (z.startsWith(anfang)) return z.mid(anfang.size()).trimmed();
    return std::nullopt;
}

// Declared here so the public writers below can call it; the definition follows in this file's
// anonymous namespace.
bool WertSchreiben(const QString& schluessel, const QString& wert);

}  // namespace

// Only "1" and "0" (after trimming) count; "true", "" or a missing key give vorgabe.
bool LernhilfeLesen(const QString& schluessel, bool vorgabe) {
    const auto wert = Wert(schluessel);
    if (wert == QLatin1String("1")) return true;
    if (wert == QLatin1String("0")) return false;
    return vorgabe;
}

// Bounds are inclusive. For example, with von 1 and bis 5, "7" or "3x" gives vorgabe.
int LernhilfeZahlLesen(const QString& schluessel, int vorgabe, int von, int bis) {
    const auto wert = Wert(schluessel);
    if (!wert) return vorgabe;
    bool ok = false;
    const int n = wert->toInt(&ok);
    return ok && n >= von && n <= bis ? n : vorgabe;
}

bool LernhilfeSchreiben(const QString& schluessel, bool wert) {
    return WertSchreiben(schluessel, wert ? QStringLiteral("1") : QStringLiteral("0"));
}

bool LernhilfeZahlSchreiben(const QString& schluessel, int wert) {
    return WertSchreiben(schluessel, QString::number(wert));
}

namespace {

bool WertSchreiben(const QString& schluessel, const QString& wert) {
    const QString pfad = ImProgrammordner(kLernhilfenDatei);
    const Gelesen g = DateiLesen(pfad, kHoechstensEinstellungsdatei);
    auto zeilen = Zeilen(g);
    const QString was = QStringLiteral("Die Datei der Lernhilfen");
    // There is no file yet, so it is created holding just this one line.
    if (g.stand == Lesestand::Fehlt) {
        zeilen = QStringList{};
    } else if (g.stand == Lesestand::KeineDatei || g.stand == Lesestand::Unlesbar) {
        if (ErstmalsGemeldet(pfad))
            UnlesbarMelden(nullptr, pfad, was, Lesefehler(g, kHoechstensEinstellungsdatei),
                           QStringLiteral("diese Einstellung gilt nur bis zum Beenden"));
        // Nothing is written, so the new value lives only in the caller until the program ends.
        return false;
    } else if (!zeilen) {
        // Kept as it was, not converted or cut; the aids start from their
        // defaults with this one setting.
        const QString mangel = g.stand == Lesestand::ZuGross
                                   ? QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensEinstellungsdatei))
                                   : QStringLiteral(" (kein lesbarer Text)");
        // If setting the damaged file aside fails, it stays untouched and the write is refused.
        if (!BeschaedigtBeiseitelegen(nullptr, pfad, was, mangel,
                                      QStringLiteral("die Lernhilfen beginnen mit ihren Grundeinstellungen")))
            return false;
        zeilen = QStringList{};
    }
    const QString anfang = schluessel + QLatin1Char('=');
    const QString neu = anfang + wert;
    bool gesetzt = false;
    // Every line with the key is replaced, duplicates included, so the value Wert finds first is
    // always the new one.
    for (QString& z : *zeilen) {
        if (z.startsWith(anfang)) {
            z = neu;
            gesetzt = true;
        }
    }
    // An unknown key is appended after the existing lines.
    if (!gesetzt) *zeilen << neu;
    return EinstellungsdateiSchreiben(pfad, *zeilen);
}

}  // namespace

// Either the stored flag or an existing trainer log counts as begun; the flag defaults to false.
bool KochKursBegonnen() {
    // The Koch trainer's log, named as the trainer names it.
    return LernhilfeLesen(kKursBegonnen, false) ||
           QFileInfo::exists(ImProgrammordner(QStringLiteral("Statistik_Koch.txt")));
}

bool KochKursBegonnenMerken() { return LernhilfeSchreiben(kKursBegonnen, true); }

}  // namespace tastolin
