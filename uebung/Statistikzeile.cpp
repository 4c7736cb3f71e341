/*
 * Builds and reads back the text of the Koch trainers' statistics log. It holds the descriptor of
 * each trainer's log as a function-local static, the fixed three-line header, and one data line of
 * right-aligned fields, each closed by "|". StatistikZeile pads every value through Feld to its
 * header column's width. It appends the set-speed and band-noise fields only when present, each
 * carrying its unit so that SolltempoLesen and RauschabstandLesen can recognise it without its
 * position. ErfuelltText derives the shown success figure from the same one-decimal rounding the
 * log's "%" column uses.
 */
#include "uebung/Statistikzeile.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "kern/Format.h"
#include "uebung/Laufzeitfehler.h"
#include "uebung/Lektionen.h"

namespace tastolin {

// Built once on first call; the returned reference stays valid for the rest of the run. A lesson
// length of 3 keeps "L05" of a name such as "L05: …".
const Trainerstatistik& KochStatistik() {
    static const Trainerstatistik s{QStringLiteral("Statistik_Koch.txt"), QStringLiteral("Statistik für Koch-Trainer"),
                                    QStringLiteral("Koch-Trainer"), 3};
    return s;
}

// Trainers A and B share title and lesson length; only the file name tells their logs apart.
const Trainerstatistik& StatistikA() {
    static const Trainerstatistik s{QStringLiteral("Statistik_KochA.txt"),
                                    QStringLiteral("Statistik für alternativen Koch-Trainer"),
                                    QStringLiteral("Alternativer Koch-Trainer"), 6};
    return s;
}

const Trainerstatistik& StatistikB() {
    static const Trainerstatistik s{QStringLiteral("Statistik_KochB.txt"),
                                    QStringLiteral("Statistik für alternativen Koch-Trainer"),
                                    QStringLiteral("Alternativer Koch-Trainer"), 6};
    return s;
}

QStringList StatistikKopf() {
    return {QStringLiteral("   Datum   |   Zeit  |Übungsdauer|Zeichen|Übungsdauer|Zeichen|eff.Tempo|Fehler|  %  |Lektion|"),
            QStringLiteral("           |         |    ges.   |  ges. |  in  min  |       |  Z/min  |      |     |       |"),
            QStringLiteral("___________|_________|___________|_______|___________|_______|_________|______|_____|_______|")};
}

// Both the lesson and kBenutzerdefiniert are cut to the same length before comparing. Any lesson
// sharing that prefix is therefore written as "ben.".
QString LektionsFeld(const Trainerstatistik& art, const QString& lektion) {
    const QString anfang = lektion.left(art.lektionsLaenge);
    if (anfang == kBenutzerdefiniert.left(art.lektionsLaenge)) return QStringLiteral("ben.");
    return anfang;
}

namespace {
// The widths passed here match the header columns: for example 11 for "Übungsdauer", 7 for
// "Zeichen" and 5 for "  %  ".
QString Feld(int breite, const QString& wert) { return Leerstellen(breite, static_cast<int>(wert.size())) + wert + QLatin1Char('|'); }

// Zero characters is checked before dividing. Example: 3 errors in 120 characters give 2.5.
double Prozent(double fehler, int zeichen) {
    if (zeichen == 0) FehlerAusloesen(11);
    return fehler / zeichen * 100;
}
}  // namespace

double FehlerLesen(const QString& fehler) {
    const auto f = ZahlLesen(fehler);
    if (!f) FehlerAusloesen(13);
    return *f;
}

// An error text of "n.a." skips FehlerLesen and Prozent and puts " n.a." in the % column. Any
// other text is parsed before the line is assembled, so a bad count or zero characters stops here.
// Date and time both come from w.zeit.
QString StatistikZeile(const Statistikwerte& w) {
    QString prozent;
    if (w.fehler == QLatin1String("n.a.")) prozent = QStringLiteral(" n.a.");
    else prozent = ZahlFormat(Prozent(FehlerLesen(w.fehler), w.zeichen), "0.0");
    return QLatin1Char(' ') + DatumText(w.zeit) + QLatin1Char('|') + QLatin1Char(' ') + ZeitText(w.zeit) +
           QLatin1Char('|') + Feld(11, w.dauerGesamt) + Feld(7, w.zeichenGesamt) +
           Feld(11, ZahlFormat(w.minuten, "0.00")) + Feld(7, QString::number(w.zeichen)) + Feld(9, w.tempo) +
           Feld(6, w.fehler) + Feld(5, prozent) + Feld(7, w.lektion) +
           // Fields beyond the ten carry their unit, so that each is known
           // by itself: older lines have none or only the band noise.
           (w.soll ? Feld(12, SolltempoFeld(*w.soll)) : QString()) +
           (w.snrDb ? Feld(7, RauschabstandFeld(*w.snrDb)) : QString());
}

QString SolltempoFeld(const Solltempo& s) {
    return QString::number(s.zpm) + QStringLiteral(" Zpm x") + ZahlFormat(s.abstand, "0.0");
}

std::optional<Solltempo> SolltempoLesen(const QString& feld) {
    // The whole trimmed field must match: 1 to 4 digits of speed, then optionally " x" and a
    // spacing of up to three digits with up to three decimals after "." or ",". Without the
    // spacing part, abstand keeps its default of 1.0.
    static const QRegularExpression muster(QStringLiteral("^(\\d{1,4}) Zpm(?: x(\\d{1,3}(?:[.,]\\d{1,3})?))?$"));
    const auto m = muster.match(feld.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    Solltempo s;
    s.zpm = m.captured(1).toInt();
    if (m.hasCaptured(2)) s.abstand = m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // A speed or spacing of zero is no set speed.
    if (s.zpm <= 0 || s.abstand <= 0) return std::nullopt;
    return s;
}

QString RauschabstandFeld(double snrDb) { return ZahlFormat(snrDb, "#0") + QStringLiteral(" dB"); }

// The " dB" suffix must be there, blank included. Example: " 6 dB " gives 6; "6dB" gives nothing.
std::optional<double> RauschabstandLesen(const QString& feld) {
    QString t = feld.trimmed();
    if (!t.endsWith(QLatin1String(" dB"))) return std::nullopt;
    t.chop(3);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    // Text such as "inf" parses but is rejected as not finite.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Formatting to "0.0" and parsing back makes the figure equal the logged percentage. Example: 4
// errors in 60 characters give 6.666…, logged as 6.7, shown as 93.3; 6 in 100 gives 94.0, shown as
// "94".
QString ErfuelltText(double fehler, int zeichen) {
    // The percentage as the "0.0" pattern shows it, taken from 100.
    const double gerundet = ZahlLesen(ZahlFormat(Prozent(fehler, zeichen), "0.0")).value_or(0);
    QString t = ZahlFormat(100 - gerundet, "0.0");
    // Built with the locale's decimal separator, the same separator ZahlFormat is expected to
    // write.
    const QString null = QLocale().decimalPoint() + QLatin1Char('0');
    if (t.endsWith(null)) t.chop(null.size());
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

}  // namespace tastolin
