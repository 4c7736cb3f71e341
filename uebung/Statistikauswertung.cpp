#include "uebung/Statistikauswertung.h"

#include <QRegularExpression>
#include <algorithm>

#include "kern/Dateien.h"
#include "uebung/Statistikzeile.h"

namespace tastolin {

namespace {

// Numbers as the log writes them: decimal comma (or point, from elsewhere).
std::optional<double> Zahl(QString t) {
    t = t.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

}  // namespace

std::optional<double> Statistikeintrag::Erfuellt() const {
    if (!fehlerProzent) return std::nullopt;
    // More errors than characters (a count typed by hand) is nothing right.
    return std::clamp(100.0 - *fehlerProzent, 0.0, 100.0);
}

std::optional<Statistikeintrag> StatistikzeileLesen(const QString& zeile) {
    const QStringList f = zeile.split(QLatin1Char('|'));
    // Ten fields, each closed by "|"; after them the set speed (runs since it
    // is logged) and the SNR (runs with band noise), each known by its unit.
    if (f.size() < 11 || f.size() > 13 || !f.back().trimmed().isEmpty()) return std::nullopt;
    Statistikeintrag e;
    e.datum = QDate::fromString(f[0].trimmed(), QStringLiteral("dd.MM.yyyy"));
    e.zeit = QTime::fromString(f[1].trimmed(), QStringLiteral("hh:mm:ss"));
    if (!e.datum.isValid() || !e.zeit.isValid()) return std::nullopt;
    const auto minuten = Zahl(f[4]);
    bool ok = false;
    e.zeichen = f[5].trimmed().toInt(&ok);
    if (!minuten || !ok || *minuten < 0 || e.zeichen <= 0) return std::nullopt;
    e.minuten = *minuten;
    if (!f[6].trimmed().isEmpty()) {
        e.tempo = Zahl(f[6]);
        if (!e.tempo) return std::nullopt;
    }
    if (f[8].trimmed() != QLatin1String("n.a.")) {
        e.fehlerProzent = Zahl(f[8]);
        if (!e.fehlerProzent) return std::nullopt;
    }
    e.lektion = f[9].trimmed();
    for (qsizetype i = 10; i + 1 < f.size(); ++i) {
        if (auto snr = RauschabstandLesen(f[i]); snr && !e.snrDb) e.snrDb = snr;
        else if (auto soll = SolltempoLesen(f[i]); soll && !e.soll) e.soll = soll;
        else return std::nullopt;
    }
    return e;
}

std::vector<Statistikeintrag> StatistikLesen(const QStringList& zeilen) {
    std::vector<Statistikeintrag> r;
    for (const QString& z : zeilen)
        if (auto e = StatistikzeileLesen(z)) r.push_back(*e);
    return r;
}

std::vector<Statistikeintrag> StatistikEndeLesen(const QString& pfad) {
    constexpr qint64 kEnde = 64 << 10;
    const Gelesen g = DateiEndeLesen(pfad, kEnde);
    if (!g.Gut()) return {};
    // Cut in the middle of a line (and maybe of a character): from the
    // next line on.
    const qsizetype ab = g.groesse > kEnde ? g.inhalt.indexOf('\n') + 1 : 0;
    QStringList zeilen = TextDekodieren(g.inhalt.mid(ab)).split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r'))) z.chop(1);
    return StatistikLesen(zeilen);
}

bool ZaehltFuerHinweis(const Statistikeintrag& e) {
    return e.minuten >= kHinweisMinuten - 1e-9 || e.zeichen >= kHinweisZeichen;
}

QString NaechsteLektionHinweis(const std::vector<Statistikeintrag>& eintraege, const QString& lektion) {
    static const QRegularExpression muster(QStringLiteral("^L(\\d\\d)"));
    const auto treffer = muster.match(lektion);
    if (!treffer.hasMatch()) return {};
    const int nummer = treffer.captured(1).toInt();
    if (nummer < 1 || nummer >= 40) return {};
    const QString feld = lektion.left(3);
    int gezaehlt = 0;
    for (auto it = eintraege.rbegin(); it != eintraege.rend() && gezaehlt < 3; ++it) {
        if (it->lektion != feld || !it->Erfuellt() || !ZaehltFuerHinweis(*it)) continue;
        // The log holds the percentage to a tenth, as the window shows it.
        if (*it->Erfuellt() < 90.0 - 1e-9) return {};
        ++gezaehlt;
    }
    if (gezaehlt < 3) return {};
    return QStringLiteral("Bereit für L%1").arg(nummer + 1, 2, 10, QLatin1Char('0'));
}

}  // namespace tastolin
