/*
 * Turns course lesson names into numbers, new characters and texts, and judges the statistics
 * log's newest run against its lesson. Functions taking a name parse it with LektionsNummer first,
 * and a name it rejects yields empty text or a default verdict. Lesson contents come from
 * Lernfolge and LektionsVorrat.
 */
#include "uebung/Kurs.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "uebung/Lektionen.h"

namespace tastolin {

namespace {

QString Lektionsfeld(int nummer) { return QStringLiteral("L%1").arg(nummer, 2, 10, QLatin1Char('0')); }

QString Einzeln(const QString& zeichen) {
    QStringList t;
    for (QChar c : zeichen) t << QString(c);
    return t.join(QLatin1Char(' '));
}

QString Reihe(int n) {
    return QStringLiteral("%1 von %2 Läufen mit mindestens %3 %").arg(n).arg(kReifeLaeufe).arg(kReifeProzent);
}

}  // namespace

int LektionsNummer(const QString& lektion) {
    // Exactly two digits, then a colon or the end: "L7" and "L123" do not match, and "L41" matches
    // but is out of range, so 0.
    static const QRegularExpression muster(QStringLiteral("^L(\\d\\d)(:|$)"));
    const auto t = muster.match(lektion);
    if (!t.hasMatch()) return 0;
    const int n = t.captured(1).toInt();
    return n >= 1 && n <= kKursLektionen ? n : 0;
}

QString NeueZeichen(int nummer) {
    const QString folge = Lernfolge();
    if (nummer < 1 || nummer > kKursLektionen || nummer >= folge.size()) return {};
    // Lesson n holds the first n+1 characters of the sequence, so its new one sits at index n;
    // lesson 1 introduces both of the first two.
    return nummer == 1 ? folge.left(2) : QString(folge.at(nummer));
}

QString KursZeile(const QString& lektion) {
    const int n = LektionsNummer(lektion);
    if (n == 0) return {};
    const QString neu = NeueZeichen(n);
    return QStringLiteral("Lektion %1 von %2: %3 – neu: %4")
        .arg(n)
        .arg(kKursLektionen)
        .arg(Einzeln(LektionsVorrat(lektion)), neu.size() > 1 ? Einzeln(neu).replace(QLatin1Char(' '), QStringLiteral(" und ")) : neu);
}

QString VorstellText(const QString& neu) {
    QStringList gruppen;
    for (QChar c : neu) gruppen << QString(5, c) << QString(5, c);
    return gruppen.join(QLatin1Char(' '));
}

int GruppenFuerMinuten(int minuten, int gruppen, double dauerMs) {
    // Without a measured duration, ten groups a minute are assumed, and never fewer than one
    // group.
    if (gruppen <= 0 || dauerMs <= 0) return std::max(1, minuten * 10);
    const double jeGruppe = dauerMs / gruppen;
    // Example: 2 minutes with 10 groups in 30000 ms gives 3000 ms each, and 120000 / 3000 = 40,
    // plus one, is 41 groups.
    return std::max(1, static_cast<int>(std::ceil(minuten * 60000.0 / jeGruppe)) + 1);
}

Laufurteil LaufBeurteilen(const std::vector<Statistikeintrag>& eintraege, const QString& lektion) {
    Laufurteil u;
    const int n = LektionsNummer(lektion);
    if (n == 0 || eintraege.empty()) return u;
    const QString feld = Lektionsfeld(n);
    const Statistikeintrag& e = eintraege.back();
    // Only the newest entry is judged; when it belongs to another lesson, the verdict stays
    // uncounted with empty text.
    if (e.lektion != feld) return u;
    if (!ZaehltFuerHinweis(e)) {
        u.text = QStringLiteral("Zählt nicht: kürzer als %1 Minuten").arg(kLaufMinutenVorgabe);
        return u;
    }
    if (!e.Erfuellt()) {
        u.text = QStringLiteral("Zählt nicht: ohne Fehlerzahl");
        return u;
    }
    u.gezaehlt = true;
    // Walks back from the newest entry, skipping entries of other lessons and runs that do not
    // count, and stops at the first counted run below 90 % or at three: 95, 92, 80 give reihe 2.
    for (auto it = eintraege.rbegin(); it != eintraege.rend() && u.reihe < kReifeLaeufe; ++it) {
        if (it->lektion != feld || !it->Erfuellt() || !ZaehltFuerHinweis(*it)) continue;
        // The tolerance lets a share stored as 89.9999999999 still reach 90.
        if (*it->Erfuellt() < kReifeProzent - 1e-9) break;
        ++u.reihe;
    }
    const QString ziel = n < kKursLektionen ? QStringLiteral(" für ") + Lektionsfeld(n + 1) : QString();
    // A newest run below 90 % breaks the row at once, so its text reports zero.
    if (*e.Erfuellt() < kReifeProzent - 1e-9)
        u.text = QStringLiteral("Zählt%1, aber unter %2 %: %3").arg(ziel).arg(kReifeProzent).arg(Reihe(0));
    else
        u.text = QStringLiteral("Zählt%1: %2").arg(ziel, Reihe(u.reihe));
    return u;
}

QString LaufendeLektion(const std::vector<Statistikeintrag>& eintraege) {
    for (auto it = eintraege.rbegin(); it != eintraege.rend(); ++it)
        if (LektionsNummer(it->lektion) > 0) return it->lektion;
    return {};
}

QString KursRegel(const QString& lektion) {
    const int n = LektionsNummer(lektion);
    if (n == 0) return {};
    const QString ziel = n < kKursLektionen ? Lektionsfeld(n + 1) : QStringLiteral("das Ende des Kurses");
    return QStringLiteral("Ein Lauf zählt ab %1 Minuten; %2 Läufe nacheinander mit mindestens %3 % führen zu %4.")
        .arg(kLaufMinutenVorgabe)
        .arg(kReifeLaeufe)
        .arg(kReifeProzent)
        .arg(ziel);
}

}  // namespace tastolin
