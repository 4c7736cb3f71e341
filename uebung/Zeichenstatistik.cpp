/*
 * Counts, per character, what happened to it in drills, and keeps these counts in a CSV file in
 * the program folder. Antwort and Antwortzeit take single judgments, AbgleichZaehlen feeds the
 * steps of an aligned copy into Antwort, and Hinzufuegen folds a run's counts into the cumulative
 * ones. CsvZeilen writes a header and one line per character. AusCsv reads them back strictly,
 * refusing any line this program could not have written, and the file functions add size and UTF-8
 * checks and report where a file is damaged. A record of the last runs is read and written beside
 * the cumulative file through the weak-character helpers.
 */
#include "uebung/Zeichenstatistik.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <set>

#include "kern/Dateien.h"
#include "kern/Format.h"
#include "kern/Programmordner.h"
#include "uebung/SchwacheZeichen.h"

namespace tastolin {

// The sum of the confusion counts over every character typed in this one's place.
qint64 Zeichenwerte::Verwechslungen() const {
    qint64 n = 0;
    for (const auto& [als, anzahl] : verwechselt) n += anzahl;
    return n;
}

std::optional<double> Zeichenwerte::Trefferquote() const {
    // With no sending yet it gives nothing instead of dividing by zero; 7 right out of 10 sent
    // gives 70.0.
    if (gesendet <= 0) return std::nullopt;
    return 100.0 * static_cast<double>(richtig) / static_cast<double>(gesendet);
}

void Zeichenstatistik::Antwort(char32_t gesendet, char32_t getippt, std::optional<double> snrDb) {
    // The null character and the blank are never counted as sent, so no entry is ever made for
    // them here.
    if (gesendet == 0 || gesendet == U' ') return;
    Zeichenwerte& w = zeichen[gesendet];
    ++w.gesendet;
    // Nothing typed, or a blank, counts as missed. Any other wrong character is counted under that
    // character in verwechselt.
    if (getippt == 0 || getippt == U' ') ++w.ausgelassen;
    else if (getippt == gesendet) ++w.richtig;
    else ++w.verwechselt[getippt];
    if (snrDb) {
        // The SNR is rounded to whole dB by std::lround, halves away from zero: 5.5 gives 6 and
        // -2.5 gives -3. A missed or confused character counts as sent in its bucket but not as
        // right.
        auto& [gesendetBeiSnr, richtigBeiSnr] = w.nachRauschabstand[static_cast<int>(std::lround(*snrDb))];
        ++gesendetBeiSnr;
        if (getippt == gesendet) ++richtigBeiSnr;
    }
}

void Zeichenstatistik::Antwortzeit(char32_t gesendet, qint64 ms) {
    // Negative times are dropped. antworten counts only answers that came with a time, so it can
    // be lower than gesendet.
    if (gesendet == 0 || gesendet == U' ' || ms < 0) return;
    Zeichenwerte& w = zeichen[gesendet];
    w.antwortMs += ms;
    ++w.antworten;
}

void Zeichenstatistik::AbgleichZaehlen(const Abgleich& a, std::optional<double> snrDb) {
    for (const auto& s : a.schritte) {
        char32_t getippt = 0;
        // Richtig and Falsch hand over the typed character, and Antwort itself compares it with
        // the sent one. Fehlt leaves 0 and so counts as missed. Zuviel and Trennung steps are
        // skipped entirely.
        switch (s.art) {
        case Abgleichart::Richtig:
        case Abgleichart::Falsch: getippt = s.getippt; break;
        case Abgleichart::Fehlt: break;
        case Abgleichart::Zuviel:
        case Abgleichart::Trennung: continue;
        }
        Antwort(s.gesendet, getippt, snrDb);
    }
}

// Adds every count of `lauf` to this statistic. operator[] first creates missing characters,
// confusions and SNR buckets at zero, so merging into an empty statistic copies `lauf`.
void Zeichenstatistik::Hinzufuegen(const Zeichenstatistik& lauf) {
    for (const auto& [z, l] : lauf.zeichen) {
        Zeichenwerte& w = zeichen[z];
        w.gesendet += l.gesendet;
        w.richtig += l.richtig;
        w.ausgelassen += l.ausgelassen;
        for (const auto& [als, n] : l.verwechselt) w.verwechselt[als] += n;
        w.antwortMs += l.antwortMs;
        w.antworten += l.antworten;
        for (const auto& [db, n] : l.nachRauschabstand) {
            w.nachRauschabstand[db].first += n.first;
            w.nachRauschabstand[db].second += n.second;
        }
    }
}

QString ZeichenstatistikKopf() {
    return QStringLiteral("Zeichen,Gesendet,Richtig,Ausgelassen,Verwechselt mit,Antwortzeit ms,Antworten");
}

QString ZeichenstatistikKopfMitRauschabstand() { return ZeichenstatistikKopf() + QStringLiteral(",Nach Rauschabstand"); }

namespace {

// One code point as a QString, so a character beyond the 16-bit range comes out as a surrogate
// pair.
QString Zeichen(char32_t c) { return QString::fromUcs4(&c, 1); }

QString CsvFeld(const QString& f) {
    // Quotes only when needed: for a comma, a quote, or leading or trailing white space. Quotes
    // inside are doubled, so the character " is written as """".
    if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && f.trimmed() == f) return f;
    QString q = f;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// One line of comma-separated fields, quotes doubled inside quoted fields.
std::optional<QStringList> CsvTeilen(const QString& zeile) {
    // A small state machine: `zitat` holds while inside quotes, and `warZitat` once the current
    // field has been quoted. For example, a,"b""c",d gives a, b"c and d, and an empty line gives
    // one empty field.
    QStringList felder;
    QString feld;
    bool zitat = false, warZitat = false;
    for (qsizetype i = 0; i < zeile.size(); ++i) {
        const QChar c = zeile[i];
        if (zitat) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < zeile.size() && zeile[i + 1] == QLatin1Char('"')) {
                    feld += c;
                    ++i;
                } else {
                    zitat = false;
                }
            } else {
                feld += c;
            }
        } else if (c == QLatin1Char(',')) {
            felder << feld;
            feld.clear();
            warZitat = false;
        } else if (c == QLatin1Char('"')) {
            // A quote opens a field only at its start and only once, so a quote after text, or a
            // second quoted part, is refused.
            if (!feld.isEmpty() || warZitat) return std::nullopt;
            zitat = warZitat = true;
        } else {
            if (warZitat) return std::nullopt;  // text after a closing quote
            feld += c;
        }
    }
    // An unclosed quote at the end of the line makes the line unreadable.
    if (zitat) return std::nullopt;
    felder << feld;
    return felder;
}

std::optional<qint64> Anzahl(const QString& t) {
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Takes only plain non-negative whole numbers. The first character must be a digit, so a sign
    // or a leading blank is refused, and an empty text already fails toLongLong.
    if (!ok || n < 0 || t.isEmpty() || !t.at(0).isDigit()) return std::nullopt;
    return n;
}

std::optional<char32_t> EinZeichen(const QString& t) {
    const QList<uint> u = t.toUcs4();
    // toUcs4 counts a surrogate pair as one character. The blank is refused because Antwort never
    // counts it.
    if (u.size() != 1 || u[0] == U' ') return std::nullopt;
    return static_cast<char32_t>(u[0]);
}

// "M:3 R:1": the character, a colon, the count; pairs separated by blanks.
std::optional<std::map<char32_t, qint64>> VerwechslungenLesen(const QString& t) {
    // An empty text gives an empty map. Each pair needs a character other than the blank, then a
    // colon, then a count above zero, and "::2" is read as the colon typed twice. A repeated
    // character, a double blank or a trailing blank marks the field as damaged.
    std::map<char32_t, qint64> r;
    const QList<uint> u = t.toUcs4();
    qsizetype i = 0;
    while (i < u.size()) {
        const char32_t als = u[i++];
        if (als == U' ' || i >= u.size() || u[i] != U':') return std::nullopt;
        ++i;
        QString zahl;
        while (i < u.size() && u[i] != U' ') {
            const char32_t c = u[i++];
            zahl += QString::fromUcs4(&c, 1);
        }
        const auto n = Anzahl(zahl);
        if (!n || *n == 0 || r.count(als)) return std::nullopt;
        r[als] = *n;
        if (i < u.size()) {
            ++i;  // the blank
            if (i >= u.size()) return std::nullopt;
        }
    }
    return r;
}

// "6:10/8 -3:5/2": dB, sent / right; each dB once, right never above sent.
std::optional<std::map<int, std::pair<qint64, qint64>>> RauschabstandLesen(const QString& t) {
    std::map<int, std::pair<qint64, qint64>> r;
    // Splitting the empty text would give one empty entry, so the empty text returns first.
    if (t.isEmpty()) return r;
    for (const QString& eintrag : t.split(QLatin1Char(' '))) {
        const qsizetype doppel = eintrag.indexOf(QLatin1Char(':')), strich = eintrag.indexOf(QLatin1Char('/'));
        // The colon must not come first, and the slash must follow it with at least one character
        // in between, so neither the dB part nor the sent count is ever empty. A double blank
        // gives an entry without a colon, which is refused.
        if (doppel <= 0 || strich <= doppel + 1) return std::nullopt;
        bool ok = false;
        // A dB value outside -100..100, a repeated dB value, or more right than sent is refused:
        // "6:10/8" is accepted and "6:8/10" is not.
        const int db = eintrag.left(doppel).toInt(&ok);
        const auto gesendet = Anzahl(eintrag.mid(doppel + 1, strich - doppel - 1));
        const auto richtig = Anzahl(eintrag.mid(strich + 1));
        if (!ok || db < -100 || db > 100 || !gesendet || !richtig || *richtig > *gesendet || r.count(db))
            return std::nullopt;
        r[db] = {*gesendet, *richtig};
    }
    return r;
}

}  // namespace

QStringList Zeichenstatistik::CsvZeilen() const {
    // The SNR column is written only when some character has SNR counts. Then every line gets
    // eight fields, with an empty eighth field for characters without such counts.
    const bool mitRauschabstand = std::any_of(zeichen.begin(), zeichen.end(),
                                              [](const auto& z) { return !z.second.nachRauschabstand.empty(); });
    QStringList zeilen{mitRauschabstand ? ZeichenstatistikKopfMitRauschabstand() : ZeichenstatistikKopf()};
    // Lines follow std::map order, which is ascending code point, so the same counts always give
    // the same text.
    for (const auto& [z, w] : zeichen) {
        QStringList v;
        // Confusions become "M:3 R:1", the form VerwechslungenLesen reads back.
        for (const auto& [als, n] : w.verwechselt) v << Zeichen(als) + QLatin1Char(':') + QString::number(n);
        QStringList felder{CsvFeld(Zeichen(z)),         QString::number(w.gesendet),
                           QString::number(w.richtig),  QString::number(w.ausgelassen),
                           CsvFeld(v.join(QLatin1Char(' '))), QString::number(w.antwortMs),
                           QString::number(w.antworten)};
        if (mitRauschabstand) {
            QStringList r;
            for (const auto& [db, n] : w.nachRauschabstand)
                r << QStringLiteral("%1:%2/%3").arg(db).arg(n.first).arg(n.second);
            // Written without quoting, as it holds only digits, minus signs, colons, slashes and
            // blanks.
            felder << r.join(QLatin1Char(' '));
        }
        zeilen << felder.join(QLatin1Char(','));
    }
    return zeilen;
}

std::optional<Zeichenstatistik> Zeichenstatistik::AusCsv(const QStringList& zeilen, int* fehlerZeile) {
    auto kaputt = [fehlerZeile](qsizetype zeile) -> std::optional<Zeichenstatistik> {
        if (fehlerZeile) *fehlerZeile = static_cast<int>(zeile + 1);
        return std::nullopt;
    };
    if (zeilen.isEmpty()) return kaputt(0);
    const bool mitRauschabstand = zeilen[0] == ZeichenstatistikKopfMitRauschabstand();
    if (zeilen[0] != ZeichenstatistikKopf() && !mitRauschabstand) return kaputt(0);
    Zeichenstatistik s;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        // Blank lines anywhere after the header are passed over.
        if (zeilen[i].isEmpty()) continue;
        const auto felder = CsvTeilen(zeilen[i]);
        // Lines written before the SNR column have seven fields.
        if (!felder || (felder->size() != 7 && !(mitRauschabstand && felder->size() == 8))) return kaputt(i);
        const auto z = EinZeichen(felder->at(0));
        const auto gesendet = Anzahl(felder->at(1)), richtig = Anzahl(felder->at(2)),
                   ausgelassen = Anzahl(felder->at(3)), ms = Anzahl(felder->at(5)), antworten = Anzahl(felder->at(6));
        const auto verwechselt = VerwechslungenLesen(felder->at(4));
        if (!z || !gesendet || !richtig || !ausgelassen || !ms || !antworten || !verwechselt) return kaputt(i);
        // Each character may appear on one line only.
        if (s.zeichen.count(*z)) return kaputt(i);
        Zeichenwerte w;
        w.gesendet = *gesendet;
        w.richtig = *richtig;
        w.ausgelassen = *ausgelassen;
        w.verwechselt = *verwechselt;
        w.antwortMs = *ms;
        w.antworten = *antworten;
        // An eight-field line is allowed only under the SNR header, and an empty eighth field
        // gives no SNR counts.
        if (felder->size() == 8) {
            const auto r = RauschabstandLesen(felder->at(7));
            if (!r) return kaputt(i);
            w.nachRauschabstand = *r;
        }
        // More outcomes than sendings cannot come from this program.
        if (w.richtig > w.gesendet || w.ausgelassen > w.gesendet - w.richtig ||
            w.Verwechslungen() > w.gesendet - w.richtig - w.ausgelassen)
            return kaputt(i);
        // Reached only when right + missed + confused ≤ sent, which is checked by subtracting from
        // sent step by step. For example, sent 10, right 7 and missed 2 leave room for at most 1
        // confusion. The SNR buckets are not checked against these totals.
        s.zeichen[*z] = w;
    }
    return s;
}

namespace {

using Stand = ZeichenstatistikDatei::Stand;

// One line a character: a file beyond a megabyte is not this program's.
constexpr qint64 kHoechstensZeichendatei = kHoechstensEinstellungsdatei;

// Maps each read outcome onto the file state and fills `fehlerZeile` with the values Fehlerort
// expects: -1 for too big, 0 for not UTF-8, otherwise the line reported by AusCsv.
Stand Lesen(const QString& pfad, Zeichenstatistik& s, int& fehlerZeile, QString& grund) {
    const Gelesen g = DateiLesen(pfad, kHoechstensZeichendatei);
    if (g.stand == Lesestand::Fehlt) return Stand::Fehlt;
    if (g.stand == Lesestand::ZuGross) {
        fehlerZeile = -1;
        return Stand::Kaputt;
    }
    if (!g.Gut()) {
        grund = Lesefehler(g, kHoechstensZeichendatei);
        return Stand::Unlesbar;
    }
    const QByteArray& roh = g.inhalt;
    // Decodes the whole content at once, so hasError then tells whether any byte sequence was not
    // valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(roh);
    if (utf8.hasError()) {
        fehlerZeile = 0;
        return Stand::Kaputt;
    }
    // Removes a leading byte-order mark and turns CRLF line ends into LF, so a file saved by an
    // editor still matches the header exactly.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    const auto gelesen = Zeichenstatistik::AusCsv(zeilen, &fehlerZeile);
    if (!gelesen) return Stand::Kaputt;
    // `s` is changed only on success.
    s = *gelesen;
    return Stand::Gut;
}

}  // namespace

QString ZeichendateiZu(const QString& statistikdatei) {
    QString name = statistikdatei;
    // 10 is the length of "Statistik_". Other names keep their start: "Foo.txt" gives "Foo.csv",
    // and "Foo" also gives "Foo.csv".
    if (name.startsWith(QLatin1String("Statistik_"))) name = QStringLiteral("Zeichen_") + name.mid(10);
    if (name.endsWith(QLatin1String(".txt"))) name.chop(4);
    return name + QStringLiteral(".csv");
}

ZeichenstatistikDatei ZeichenstatistikLesen(const QString& name) {
    ZeichenstatistikDatei d;
    // A missing file leaves the state Fehlt and `daten` empty.
    d.pfad = ImProgrammordner(name);
    d.stand = Lesen(d.pfad, d.daten, d.zeile, d.grund);
    return d;
}

QString ZeichenstatistikDatei::Fehlerort() const {
    // Meant for the Kaputt state, because 0 is also the default value of zeile.
    return zeile > 0    ? QStringLiteral(" (Zeile %1)").arg(zeile)
           : zeile == 0 ? QStringLiteral(" (keine UTF-8-Datei)")
                        : QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensZeichendatei));
}

bool ZeichenstatistikSchreiben(const QString& name, const Zeichenstatistik& gesamt, const Zeichenstatistik& lauf,
                               const LetzteLaeufe* letzte) {
    // The result depends only on this write. The record of the last runs is written after it, and
    // a failure there is ignored.
    if (!TextdateiSchreiben(ImProgrammordner(name), gesamt.CsvZeilen())) return false;
    // The record only sharpens the weights of the weak characters; one
    // that could not be written is found stale next time and restarts.
    if (letzte) {
        // Works on a copy, so the caller's record stays unchanged; LetzteErgaenzen adds this run
        // to it together with the new cumulative counts.
        LetzteLaeufe neu = *letzte;
        LetzteErgaenzen(neu, lauf, gesamt);
        TextdateiSchreiben(ImProgrammordner(LetzteDateiZu(name)), LetzteZeilen(neu));
    }
    return true;
}

LetzteLaeufeDatei LetzteLaeufeLesen(const QString& name) {
    LetzteLaeufeDatei d;
    d.pfad = ImProgrammordner(LetzteDateiZu(name));
    const Gelesen g = DateiLesen(d.pfad, kHoechstensZeichendatei);
    // Missing or empty content returns the value as built by default, with no error noted.
    if (g.stand == Lesestand::Fehlt) return d;
    // A file that is too big, or not UTF-8, becomes Kaputt with a `mangel` text in the form
    // Fehlerort uses. A read error becomes Unlesbar with a reason.
    if (g.stand == Lesestand::ZuGross) {
        d.stand = LetzteLaeufeDatei::Stand::Kaputt;
        d.mangel = QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensZeichendatei));
        return d;
    }
    if (!g.Gut()) {
        d.stand = LetzteLaeufeDatei::Stand::Unlesbar;
        d.grund = Lesefehler(g, kHoechstensZeichendatei);
        return d;
    }
    // Nothing written yet: nothing to keep.
    if (g.inhalt.isEmpty()) return d;
    if (!IstUtf8(g.inhalt)) {
        d.stand = LetzteLaeufeDatei::Stand::Kaputt;
        d.mangel = QStringLiteral(" (keine UTF-8-Datei)");
        return d;
    }
    QString text = TextDekodieren(g.inhalt);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int fehler = 0;
    // Empty lines are dropped before parsing. LetzteAusZeilen reports the first bad line through
    // `fehler`, and whatever it returned stays in `daten` even when the state becomes Kaputt.
    d.daten = LetzteAusZeilen(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), &fehler);
    if (fehler > 0) {
        d.stand = LetzteLaeufeDatei::Stand::Kaputt;
        d.mangel = QStringLiteral(" (Zeile %1)").arg(fehler);
        return d;
    }
    d.stand = LetzteLaeufeDatei::Stand::Gut;
    return d;
}

// Drops the state: a missing, damaged or unreadable record yields only the data that was filled
// in, which is the default data for every early return.
LetzteLaeufe LetzteLaeufeLaden(const QString& name) { return LetzteLaeufeLesen(name).daten; }

}  // namespace tastolin
