/*
 * Keeps the high-score lists. Each category file has 15 lines, one per rank, and each line holds
 * the places of all three levels as nine ";"-separated fields, scrambled with the password. The
 * password is the first line of Bestenliste.ini, or the built-in one when that file is missing.
 * ListeLesen decodes, unscrambles and parses each line. A bad line becomes empty places, and its
 * 1-based number is recorded. ListeVerschluesseln cleans every place and produces the 15 lines
 * that ListeSchreiben writes. New results are sorted in by one upward pass over 16 rows in
 * Einsortierfolge, which both insertion functions share.
 */
#include "uebung/Bestenliste.h"

#include "kern/Dateien.h"
#include "kern/Format.h"
#include "kern/Programmordner.h"
#include "uebung/Zeichencode.h"

#include <QRegularExpression>
#include <numeric>
#include <utility>

namespace tastolin {

// indexOf gives -1 for any other text, including a different case such as "Leicht".
int StufeAusText(const QString& stufe) { return int(Stufentexte().indexOf(stufe)); }

const QStringList& Stufentexte() {
    static const QStringList s = {QStringLiteral("leicht"), QStringLiteral("mittel"), QStringLiteral("schwer")};
    return s;
}

QString StandardKennwort() { return QStringLiteral("Kx7!rT#q"); }

QString Kennwortdatei() { return ImProgrammordner(QStringLiteral("Bestenliste.ini")); }

// `fehler` is cleared first, so a reused string holds only this call's reason.
QString Kennwort(QString* fehler) {
    if (fehler) fehler->clear();
    const Gelesen g = DateiLesen(Kennwortdatei(), kHoechstensEinstellungsdatei);
    // Only a good or a missing file goes on; any other state returns an empty password.
    if (g.stand != Lesestand::Gut && g.stand != Lesestand::Fehlt) {
        // The lists may be locked with the password in it: guessing the
        // built-in one would make every list look damaged.
        if (fehler) *fehler = Lesefehler(g, kHoechstensEinstellungsdatei);
        return {};
    }
    // A missing file gives no lines and therefore the built-in password.
    const QStringList zeilen = g.Gut() ? TextDekodieren(g.inhalt).split(QLatin1Char('\n')) : QStringList();
    // A blank an editor left behind the password is not part of it.
    if (!zeilen.isEmpty() && !zeilen.first().trimmed().isEmpty()) return zeilen.first().trimmed();
    // Also reached when the first line is blank or holds only spaces.
    return StandardKennwort();
}

QString Listendatei(const QString& kategorie) { return ImProgrammordner(kategorie + QStringLiteral(".txt")); }

// `zeile` must be 0..14 because nothing checks it. Levels with empty places give fields like
// ";;0", e.g. "Ann;01.02.03;95;;;0;;;0".
QString Listenzeile(const Bestenliste& liste, int zeile) {
    QStringList felder;
    for (const Stufenliste& stufe : liste) {
        const Platz& p = stufe[size_t(zeile)];
        felder << p.name << p.datum << QString::number(p.zeit);
    }
    return felder.join(QLatin1Char(';'));
}

// Since everything after the eighth ";" becomes the last time field, a line with extra fields
// fails the time check. For example, "a;b;5;c;d;0;e;f;0;x" has the time "0;x". Times must be 1–9
// digits, optionally padded with blanks, so they are never negative and always fit an int.
std::optional<std::array<Platz, Stufenzahl>> PlaetzeAusZeile(const QString& klartext) {
    // The ninth field is the rest of the line after the eighth ";".
    QStringList felder = klartext.split(QLatin1Char(';'));
    if (felder.size() < 9) return std::nullopt;
    const QString rest = felder.mid(8).join(QLatin1Char(';'));
    felder = felder.mid(0, 8);
    felder << rest;
    static const QRegularExpression ganzzahl(QStringLiteral("^ *[0-9]{1,9} *$"));
    std::array<Platz, Stufenzahl> r;
    for (int s = 0; s < Stufenzahl; ++s) {
        const QString& zeit = felder[3 * s + 2];
        if (!ganzzahl.match(zeit).hasMatch()) return std::nullopt;
        r[size_t(s)] = Platz{felder[3 * s], felder[3 * s + 1], zeit.trimmed().toInt()};
    }
    return r;
}

QString Listenfeld(const QString& text) {
    QString r = text;
    r.replace(QLatin1Char(';'), QLatin1Char(','));
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// A negative time becomes 0, which marks an empty place.
Platz PlatzFuerDatei(const Platz& p) {
    return Platz{Tabellenzeichen(Listenfeld(p.name)), Tabellenzeichen(Listenfeld(p.datum)), p.zeit < 0 ? 0 : p.zeit};
}

bool PlatzSpeicherbar(const Platz& p) { return NurTabellenzeichen(p.name) && NurTabellenzeichen(p.datum); }

// `lesung` is reset on every call. CR LF and lone CR become line ends, the empty piece after a
// final line end is dropped, and lines after the fifteenth are ignored.
Bestenliste ListeLesen(const QString& pfad, const QString& kennwort, QStringList* klarzeilen, Listenlesung* lesung) {
    Bestenliste liste{};
    QStringList klar;
    // A list file of megabytes is damaged: read as empty.
    const Gelesen g = DateiLesen(pfad, kHoechstensEinstellungsdatei);
    std::optional<QStringList> zeilen;
    if (g.Gut()) {
        QString t = TextDekodieren(g.inhalt);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        zeilen = t.split(QLatin1Char('\n'));
        if (!zeilen->isEmpty() && zeilen->last().isEmpty()) zeilen->removeLast();
    }
    if (lesung) {
        *lesung = Listenlesung{};
        lesung->stand = g.stand;
        lesung->grund = Lesefehler(g, kHoechstensEinstellungsdatei);
    }
    for (int z = 0; z < Listenplaetze; ++z) {
        std::optional<QString> k;
        // A line that cannot be unscrambled or parsed leaves its row at the default empty places
        // and gives "" in `klar`.
        if (zeilen && z < zeilen->size()) k = ZeileEntschluesseln(kennwort, zeilen->at(z));
        const auto plaetze = k ? PlaetzeAusZeile(*k) : std::nullopt;
        klar << (plaetze ? *k : QString());
        if (!plaetze) {
            // Blank lines count as empty places and are not reported; damaged lines are reported
            // as z + 1.
            if (lesung && zeilen && z < zeilen->size() && !zeilen->at(z).trimmed().isEmpty()) lesung->kaputt << z + 1;
            continue;
        }
        for (int s = 0; s < Stufenzahl; ++s) liste[size_t(s)][size_t(z)] = (*plaetze)[size_t(s)];
    }
    if (klarzeilen) *klarzeilen = klar;
    return liste;
}

// Always gives 15 lines; empty places are written as well, with time 0.
QStringList ListeVerschluesseln(const Bestenliste& liste, const QString& kennwort) {
    Bestenliste sauber;
    for (int s = 0; s < Stufenzahl; ++s)
        for (int z = 0; z < Listenplaetze; ++z)
            sauber[size_t(s)][size_t(z)] = PlatzFuerDatei(liste[size_t(s)][size_t(z)]);
    QStringList r;
    for (int z = 0; z < Listenplaetze; ++z) r << ZeileVerschluesseln(kennwort, Listenzeile(sauber, z));
    return r;
}

bool ListeSchreiben(const QString& pfad, const QStringList& gespeicherteZeilen) {
    return TextdateiSchreiben(pfad, gespeicherteZeilen);
}

namespace {
// Row order after the one pass from the bottom: entry i names the old row now at i.
std::array<int, Listenplaetze + 1> Einsortierfolge(const std::array<Platz, Listenplaetze + 1>& zeilen) {
    // One bubble pass from row 15 up to row 1. It assumes rows 0..14 are already in order.
    // Example: times 10, 20, empty… and a new 15 in row 15. The 15 climbs over the empty rows and
    // then over the 20, and stops below the 10, giving 10, 15, 20.
    std::array<int, Listenplaetze + 1> folge;
    std::iota(folge.begin(), folge.end(), 0);
    for (int i = Listenplaetze; i >= 1; --i) {
        const int unten = zeilen[size_t(folge[size_t(i)])].zeit;
        const int oben = zeilen[size_t(folge[size_t(i - 1)])].zeit;
        // An empty row above always gives way. An equal time does not, so an earlier result keeps
        // its place ahead of a later one with the same time.
        if (oben == 0 || unten < oben) std::swap(folge[size_t(i)], folge[size_t(i - 1)]);
    }
    return folge;
}
}  // namespace

void BestenlisteEinsortieren(std::array<Platz, Listenplaetze + 1>& zeilen) {
    const auto folge = Einsortierfolge(zeilen);
    const auto alt = zeilen;
    // The rows are read from the copy, because reading from `zeilen` while writing it would pick
    // up rows already overwritten.
    for (size_t i = 0; i < zeilen.size(); ++i) zeilen[i] = alt[size_t(folge[i])];
}

int ErgebnisEinsortieren(Stufenliste& liste, const Platz& neu) {
    std::array<Platz, Listenplaetze + 1> zeilen;
    std::copy(liste.begin(), liste.end(), zeilen.begin());
    // Only Listenfeld cleans the new place here; PlatzFuerDatei drops characters outside the table
    // when the list is saved.
    zeilen[Listenplaetze] = Platz{Listenfeld(neu.name), Listenfeld(neu.datum), neu.zeit};
    const auto folge = Einsortierfolge(zeilen);
    int platz = -1;
    for (int i = 0; i < Listenplaetze; ++i) {
        liste[size_t(i)] = zeilen[size_t(folge[size_t(i)])];
        // The new result is recognised by its old index 15. If it ends in row 15, it is never
        // matched and the result is -1.
        if (folge[size_t(i)] == Listenplaetze) platz = i;
    }
    // Whatever ends in row 15 falls off the list.
    return platz;
}

// Minutes must be exactly two digits and seconds 00–59, so "01:30" gives 90 while "1:30" and
// "100:00" give nothing. The maximum is 99:59, which is 5999 seconds.
std::optional<int> SekundenAusUhr(const QString& uhr) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-5][0-9])$"));
    const auto m = form.match(uhr);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

QString NamensFrage(int sekunden) {
    return QStringLiteral("Herzlichen Glückwunsch!\r\nSie haben die Aufgabe in %1 Sekunden geschafft.\r\n"
                          "Bitte geben Sie Ihren Namen für die Bestenliste ein!")
        .arg(sekunden);
}

QString NamensFrageTitel() { return QStringLiteral("Tastolin - Ergebnis speichern"); }

QString Ergebnisdatum(const QDate& tag) { return DatumKurzText(QDateTime(tag, QTime(12, 0))); }

}  // namespace tastolin
