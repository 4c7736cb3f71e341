/*
 * Turns numbers, durations, dates and byte counts into label and file text, and reads numbers
 * back. Number output and parsing share the one locale built by Ortsschema, so a label and its
 * parsing agree on the decimal separator. Dates use fixed patterns instead.
 */
#include "kern/Format.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/WavBild.h"

namespace tastolin {

namespace {
QLocale Ortsschema() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}
}  // namespace

QString ZahlFormat(double wert, const char* muster) {
    const QLocale l = Ortsschema();
    // Patterns are compared exactly. "#0.00" and "0.00" give two fixed decimals, so 3.14159
    // becomes "3,14" in a comma locale. Any pattern not listed falls through to the whole-number
    // branch.
    if (std::strcmp(muster, "#0.00") == 0 || std::strcmp(muster, "0.00") == 0) return l.toString(wert, 'f', 2);
    if (std::strcmp(muster, "0.0") == 0) return l.toString(wert, 'f', 1);
    // Whole numbers round half away from zero, as the format patterns do.
    const double ganz = std::round(wert);
    // "#" hides zero: 0.4 rounds to 0 and gives an empty text, while "#0" gives "0". 0.5 rounds to
    // 1 and shows "1".
    if (std::strcmp(muster, "#") == 0 && ganz == 0) return QString();
    return l.toString(static_cast<qlonglong>(ganz));
}

std::optional<double> ZahlLesen(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    double w = Ortsschema().toDouble(t, &ok);
    // Text the locale rejects gets a second try with the C locale, so a point separator is
    // accepted as well.
    if (!ok) w = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(w)) return std::nullopt;
    return w;
}

QString Leerstellen(int breite, int laenge) {
    const int n = breite - laenge;
    // Example: breite 10 and laenge 4 give six blanks. Breite 30 and laenge 2 would need 28 and
    // give none, as does a negative difference.
    return (n >= 1 && n <= 23) ? QString(n, QLatin1Char(' ')) : QString();
}

QString ZeitAddieren(const QString& gesamt, double minuten) {
    static const QString null = QStringLiteral("00:00:00");
    const int erster = gesamt.indexOf(QLatin1Char(':'));
    // The colon must follow at least one hour character and be trailed by at least five more,
    // ":mm:ss" being the shortest tail. Anything shorter restarts at zero.
    if (erster < 1 || gesamt.size() < erster + 3 + 3 || !std::isfinite(minuten)) return null;
    bool ok1 = false, ok2 = false, ok3 = false;
    const qlonglong h = gesamt.left(erster).trimmed().toLongLong(&ok1);
    const int m = gesamt.mid(erster + 1, 2).toInt(&ok2);
    const int s = gesamt.right(2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || h < 0 || m < 0 || s < 0) return null;
    // A damaged total of absurd size stops at the largest one shown rather
    // than overflowing into negative fields.
    constexpr double kHoechstens = 999999999.0 * 3600 + 59 * 60 + 59;
    // Example: "1:59:30" plus 1.5 minutes gives 3600 + 3540 + 30 + 90 = 7260 seconds, which the
    // following lines split into "02:01:00".
    const double sekunden = static_cast<double>(h) * 3600 + m * 60 + s + minuten * 60;
    // Clamping also catches negative minutes: "0:01:00" minus 5 minutes gives -240 seconds, which
    // becomes "00:00:00".
    const auto summe = static_cast<qlonglong>(std::llround(std::clamp(sekunden, 0.0, kHoechstens)));
    const qlonglong std_ = summe / 3600, min = summe % 3600 / 60, sek = summe % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(std_, 2, 10, QLatin1Char('0'))
        .arg(min, 2, 10, QLatin1Char('0'))
        .arg(sek, 2, 10, QLatin1Char('0'));
}

QString DatumText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy")); }
QString ZeitText(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }
QString DatumKurzText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yy")); }
QString Zeitstempel(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy_hh-mm-ss")); }

QString GroesseText(quint64 bytes) {
    const QString dez = Ortsschema().decimalPoint();
    return QString::fromStdString(GroesseFormatieren(bytes, dez.isEmpty() ? ',' : dez.at(0).toLatin1()));
}

}  // namespace tastolin
