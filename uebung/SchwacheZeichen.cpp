/*
 * Weights every character of a lesson for drawing, from the cumulative per-character statistic and
 * a record of each character's last runs. LetzteErgaenzen keeps that record up to date,
 * LetzteZeilen writes it out and LetzteAusZeilen reads it back. The constructor computes the
 * weights, the partner lists, the draw distribution and the expected shares once. Naechstes then
 * draws from them, with folgt_ carrying a pending partner from one call to the next. Gewaehlt,
 * Anzeige and Einzelheiten only read what the constructor computed.
 */
#include "uebung/SchwacheZeichen.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

namespace tastolin {

namespace {

// A recent answer counts three times; everything before counts together
// at most as much as kLetzteAntworten answers, so a long history cannot
// drown what happened lately.
constexpr double kZuletztFach = 3.0;
// Prior of the error rate: one error in four answers. A character with
// few answers gets a moderate weight, neither top nor bottom.
constexpr double kVorFalsch = 1.0, kVorGesamt = 4.0;
// Every character keeps some chance: a lesson stays a lesson.
constexpr double kSockel = 0.05;
// Drawn characters with a partner are followed by it every other time.
constexpr double kPartnerFolgt = 0.5;
// Clearly more often than the average character.
constexpr double kAuffaellig = 1.2;
// Slow answers: at most this much more weight, noted from this factor on.
constexpr double kLangsamHoechstens = 0.5, kLangsamAb = 1.3;
// A character's mean answer time is used only from five timed answers on.
constexpr qint64 kZeitenMindestens = 5;

const QString kLetzteKopf =
    QStringLiteral("Letzte Läufe je Zeichen: Zeichen, Sendungen gesamt, falsch/gesendet je Lauf (ältester zuerst)");

QString Text(char32_t c) { return QString::fromUcs4(&c, 1); }

// Accepts only non-negative decimal text that starts with a digit, so "+5", " 5", "-0" and the
// empty string give nothing.
std::optional<qint64> Zahl(const QString& t) {
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 0 || t.isEmpty() || !t.at(0).isDigit()) return std::nullopt;
    return n;
}

// With ab = 1 the oldest run is left out, which is what the trimming in LetzteErgaenzen tests.
qint64 Summe(const std::vector<Laufergebnis>& l, std::size_t ab = 0) {
    qint64 n = 0;
    for (std::size_t i = ab; i < l.size(); ++i) n += l[i].gesendet;
    return n;
}

}  // namespace

// Only characters sent in this run are touched. A character missing from gesamt is taken as having
// only this run's sendings.
void LetzteErgaenzen(LetzteLaeufe& l, const Zeichenstatistik& lauf, const Zeichenstatistik& gesamt) {
    for (const auto& [z, w] : lauf.zeichen) {
        if (w.gesendet <= 0) continue;
        const auto g = gesamt.zeichen.find(z);
        const qint64 stand = g == gesamt.zeichen.end() ? w.gesendet : g->second.gesendet;
        Zeichenverlauf& v = l[z];
        // The cumulative file was reset or changed by hand: what the record
        // holds no longer belongs to it.
        if (v.stand + w.gesendet != stand) v.laeufe.clear();
        v.laeufe.push_back({w.gesendet - w.richtig, w.gesendet});
        v.stand = stand;
        // Drops the oldest run while there are more than ten, or while the newer ones alone
        // already reach kLetzteAntworten. Runs of 8, 7 and 15 sendings lose the 8 (7 + 15 = 22),
        // then stop, since 15 < 20.
        while (v.laeufe.size() > static_cast<std::size_t>(kLetzteLaeufeHoechstens) ||
               (v.laeufe.size() > 1 && Summe(v.laeufe, 1) >= kLetzteAntworten))
            v.laeufe.erase(v.laeufe.begin());
    }
}

// Header first, then one line per character with runs, in code point order, e.g. "K 50 3/10 1/8":
// character, stand, then falsch/gesendet per run.
QStringList LetzteZeilen(const LetzteLaeufe& l) {
    QStringList zeilen{kLetzteKopf};
    for (const auto& [z, v] : l) {
        if (v.laeufe.empty()) continue;
        QStringList teile{Text(z), QString::number(v.stand)};
        for (const Laufergebnis& e : v.laeufe) teile << QStringLiteral("%1/%2").arg(e.falsch).arg(e.gesendet);
        zeilen << teile.join(QLatin1Char(' '));
    }
    return zeilen;
}

// Only the first line must be the header; header lines elsewhere are skipped. fehlerZeile keeps
// only the first bad line.
LetzteLaeufe LetzteAusZeilen(const QStringList& zeilen, int* fehlerZeile) {
    LetzteLaeufe l;
    if (fehlerZeile) *fehlerZeile = 0;
    auto falsch = [&](qsizetype i) {
        if (fehlerZeile && *fehlerZeile == 0) *fehlerZeile = static_cast<int>(i) + 1;
    };
    if (!zeilen.isEmpty() && zeilen[0] != kLetzteKopf) falsch(0);
    for (qsizetype nr = 0; nr < zeilen.size(); ++nr) {
        const QString& zeile = zeilen[nr];
        if (zeile == kLetzteKopf) continue;
        // The character first (a blank or comma is a character too), then
        // blank-separated numbers.
        const QList<uint> u = zeile.left(3).toUcs4();
        if (u.size() < 2 || u[1] != U' ') {
            falsch(nr);
            continue;
        }
        const char32_t z = u[0];
        // Skips the character and its separating blank: three code units for a surrogate pair,
        // otherwise two.
        const QStringList teile = zeile.mid(QChar::requiresSurrogates(z) ? 3 : 2).split(QLatin1Char(' '));
        Zeichenverlauf v;
        const auto stand = Zahl(teile.value(0));
        // A line needs its stand and one to kLetzteLaeufeHoechstens run pairs.
        bool gut = stand.has_value() && teile.size() >= 2 && teile.size() <= kLetzteLaeufeHoechstens + 1;
        for (qsizetype i = 1; gut && i < teile.size(); ++i) {
            const QStringList paar = teile[i].split(QLatin1Char('/'));
            const auto falsch = Zahl(paar.value(0)), gesendet = Zahl(paar.value(1));
            // Each pair must be f/g with g above zero and f not above g.
            gut = paar.size() == 2 && falsch && gesendet && *gesendet > 0 && *falsch <= *gesendet;
            if (gut) v.laeufe.push_back({*falsch, *gesendet});
        }
        // A second line for the same character is refused and the first kept; runs adding up to
        // more than the stand are refused too.
        if (!gut || l.count(z) || Summe(v.laeufe) > *stand) {
            falsch(nr);
            continue;
        }
        v.stand = *stand;
        l[z] = v;
    }
    return l;
}

QString LetzteDateiZu(const QString& zeichendatei) {
    QString name = zeichendatei;
    // Only an exact lowercase ".csv" is removed: "Zeichen_Koch.csv" gives
    // "Zeichen_Koch_zuletzt.txt", "a.CSV" gives "a.CSV_zuletzt.txt".
    if (name.endsWith(QLatin1String(".csv"))) name.chop(4);
    return name + QStringLiteral("_zuletzt.txt");
}

SchwacheZeichen::SchwacheZeichen(const QString& vorrat, const Zeichenstatistik& statistik,
                                 const LetzteLaeufe& letzte) {
    // Blanks and repeats are skipped; characters keep the order of their first appearance in
    // vorrat, one entry per UTF-16 code unit.
    for (QChar c : vorrat) {
        if (c == QLatin1Char(' ')) continue;
        if (std::any_of(zeichen_.begin(), zeichen_.end(), [c](const Zeichengewicht& z) { return z.zeichen == c; }))
            continue;
        Zeichengewicht z;
        z.zeichen = c;
        zeichen_.push_back(z);
    }
    const auto werte = [&statistik](QChar c) -> const Zeichenwerte* {
        const auto it = statistik.zeichen.find(c.unicode());
        return it == statistik.zeichen.end() ? nullptr : &it->second;
    };

    // Mean answer time of the characters timed often enough.
    double zeitSumme = 0;
    int zeitZeichen = 0;
    for (const Zeichengewicht& z : zeichen_)
        if (const Zeichenwerte* w = werte(z.zeichen); w && w->antworten >= kZeitenMindestens) {
            zeitSumme += static_cast<double>(w->antwortMs) / static_cast<double>(w->antworten);
            ++zeitZeichen;
        }
    // The mean is taken over per-character means, not over all answers. With fewer than two timed
    // characters it stays 0 and slowness is ignored.
    const double zeitMittel = zeitZeichen >= 2 ? zeitSumme / zeitZeichen : 0;

    for (Zeichengewicht& z : zeichen_) {
        const Zeichenwerte* w = werte(z.zeichen);
        QStringList teile;
        double langsam = 1;
        if (w && w->gesendet > 0) {
            hatDaten_ = true;
            z.gesendet = w->gesendet;
            z.falsch = w->gesendet - w->richtig;
            // The recent runs count only while the record's stand equals the cumulative sendings;
            // otherwise every answer counts as old.
            if (const auto v = letzte.find(z.zeichen.unicode()); v != letzte.end() && v->second.stand == z.gesendet) {
                for (const Laufergebnis& e : v->second.laeufe) {
                    z.zuletztGesendet += e.gesendet;
                    z.zuletztFalsch += e.falsch;
                }
                z.zuletztFalsch = std::min(z.zuletztFalsch, z.falsch);
            }
            teile << QStringLiteral("%1 von %2 falsch").arg(z.falsch).arg(z.gesendet);
            if (z.zuletztGesendet > 0 && z.zuletztGesendet < z.gesendet)
                teile << QStringLiteral("zuletzt %1 von %2").arg(z.zuletztFalsch).arg(z.zuletztGesendet);
            // The character typed most often in its place.
            const auto oft = std::max_element(w->verwechselt.begin(), w->verwechselt.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
            if (oft != w->verwechselt.end() && oft->second >= 2)
                teile << QStringLiteral("oft als %1 getippt").arg(Text(oft->first));
            // Noted when at least two misses make up at least half of the errors.
            if (w->ausgelassen >= 2 && 2 * w->ausgelassen >= z.falsch) teile << QStringLiteral("oft ausgelassen");
            if (zeitMittel > 0 && w->antworten >= kZeitenMindestens) {
                const double mittel = static_cast<double>(w->antwortMs) / static_cast<double>(w->antworten);
                // The time ratio is clamped to 1..2, so the weight grows by at most half; it is
                // named in the reason from 1.3 on.
                langsam = std::clamp(mittel / zeitMittel, 1.0, 2.0);
                if (langsam >= kLangsamAb)
                    teile << QStringLiteral("langsam erkannt (Ø %1 s)")
                                 .arg(QLocale().toString(mittel / 1000.0, 'f', 1));
            }
        } else {
            teile << QStringLiteral("noch nicht geübt");
        }
        // Example: 100 sent, 30 wrong, 20 and 8 of them recent. The 80 old answers are scaled to
        // 20 (mass 0.25), which gives (24 + 5.5 + 1) / (60 + 20 + 4) ≈ 0.36 and a weight of ≈
        // 0.41. An unpractised character gets 1/4 and a weight of 0.30.
        const double altGesendet = static_cast<double>(z.gesendet - z.zuletztGesendet);
        const double altFalsch = static_cast<double>(std::max<qint64>(0, z.falsch - z.zuletztFalsch));
        const double mass = altGesendet > kLetzteAntworten ? kLetzteAntworten / altGesendet : 1.0;
        const double falsch = kZuletztFach * static_cast<double>(z.zuletztFalsch) + altFalsch * mass;
        const double gesamt = kZuletztFach * static_cast<double>(z.zuletztGesendet) + altGesendet * mass;
        z.fehlerrate = (falsch + kVorFalsch) / (gesamt + kVorGesamt);
        z.gewicht = (kSockel + z.fehlerrate) * (1 + kLangsamHoechstens * (langsam - 1));
        // The reason starts with the character, a colon and a blank, which Begruendung cuts off
        // again.
        z.grund = QString(z.zeichen) + QStringLiteral(": ") + teile.join(QStringLiteral(", "));
    }

    partnerIndex_.assign(zeichen_.size(), {});
    // Without any data every weight is 1, there are no partners and wahl_ is never set up;
    // Naechstes then draws uniformly.
    if (!hatDaten_) {
        // Nothing known: the normal, even draw.
        for (Zeichengewicht& z : zeichen_) {
            z.gewicht = 1;
            z.anteil = 1.0 / static_cast<double>(zeichen_.size());
        }
        return;
    }
    // Two characters are partners when kVerwechslungspaare lists them in either order, or when
    // each typed in place of the other adds up to at least two.
    for (std::size_t a = 0; a < zeichen_.size(); ++a) {
        for (std::size_t b = a + 1; b < zeichen_.size(); ++b) {
            const QChar x = zeichen_[a].zeichen, y = zeichen_[b].zeichen;
            bool paar = false;
            for (const char* p : kVerwechslungspaare) {
                const QString t = QString::fromLatin1(p);
                paar = paar || (t == QString(x) + y || t == QString(y) + x);
            }
            qint64 verwechselt = 0;
            if (const Zeichenwerte* w = werte(x); w && w->verwechselt.count(y.unicode()))
                verwechselt += w->verwechselt.at(y.unicode());
            if (const Zeichenwerte* w = werte(y); w && w->verwechselt.count(x.unicode()))
                verwechselt += w->verwechselt.at(x.unicode());
            if (!paar && verwechselt < 2) continue;
            partnerIndex_[a].push_back(b);
            partnerIndex_[b].push_back(a);
            zeichen_[a].partner += y;
            zeichen_[b].partner += x;
        }
    }

    std::vector<double> gewichte;
    for (const Zeichengewicht& z : zeichen_) gewichte.push_back(z.gewicht);
    // kSockel keeps every weight above zero, so the distribution and the sum below are valid.
    wahl_ = std::discrete_distribution<std::size_t>(gewichte.begin(), gewichte.end());
    // Expected shares: a free draw gives its character, and with a partner
    // every other time one of the partners (evenly) after it.
    const double summe = std::accumulate(gewichte.begin(), gewichte.end(), 0.0);
    std::vector<double> menge(zeichen_.size(), 0.0);
    double zeichenJeZug = 0;
    for (std::size_t i = 0; i < zeichen_.size(); ++i) {
        const double p = gewichte[i] / summe;
        menge[i] += p;
        zeichenJeZug += p;
        if (partnerIndex_[i].empty()) continue;
        zeichenJeZug += p * kPartnerFolgt;
        for (std::size_t j : partnerIndex_[i])
            menge[j] += p * kPartnerFolgt / static_cast<double>(partnerIndex_[i].size());
    }
    for (std::size_t i = 0; i < zeichen_.size(); ++i) zeichen_[i].anteil = menge[i] / zeichenJeZug;
}

// Weights are compared with their mean over practised characters only, and at least two are
// needed. Weights of 0.6, 0.3 and 0.3 give a mean of 0.4 and a threshold of 0.48, so only the
// first qualifies. Ties keep the lesson order.
QString SchwacheZeichen::Gewaehlt() const {
    if (!hatDaten_ || zeichen_.empty()) return {};
    // Weak by the learner's own answers: a character never answered is
    // not weak, and one drawn often only as a partner is not either.
    std::vector<const Zeichengewicht*> reihe;
    double summe = 0;
    int geuebt = 0;
    for (const Zeichengewicht& z : zeichen_)
        if (z.gesendet > 0) {
            summe += z.gewicht;
            ++geuebt;
        }
    if (geuebt < 2) return {};
    const double mittel = summe / geuebt;
    for (const Zeichengewicht& z : zeichen_)
        if (z.gesendet > 0 && z.gewicht >= kAuffaellig * mittel) reihe.push_back(&z);
    std::stable_sort(reihe.begin(), reihe.end(),
                     [](const Zeichengewicht* a, const Zeichengewicht* b) { return a->gewicht > b->gewicht; });
    QString r;
    for (const Zeichengewicht* z : reihe) r += z->zeichen;
    return r;
}

// A pending partner is given first and cleared, so a partner never calls its own partner. folgt_
// outlives Ziehen calls, so a pending partner opens the next text.
QChar SchwacheZeichen::Naechstes(std::mt19937_64& g) {
    if (zeichen_.empty()) return {};
    if (folgt_) {
        const std::size_t i = *folgt_;
        folgt_.reset();
        return zeichen_[i].zeichen;
    }
    if (!hatDaten_) {
        std::uniform_int_distribution<std::size_t> stelle(0, zeichen_.size() - 1);
        return zeichen_[stelle(g)].zeichen;
    }
    const std::size_t i = wahl_(g);
    const auto& partner = partnerIndex_[i];
    if (!partner.empty() && std::bernoulli_distribution(kPartnerFolgt)(g)) {
        std::uniform_int_distribution<std::size_t> wer(0, partner.size() - 1);
        folgt_ = partner[wer(g)];
    }
    return zeichen_[i].zeichen;
}

// A count of zero or less gives an empty text.
QString SchwacheZeichen::Ziehen(int anzahl, std::mt19937_64& g) {
    QString r;
    if (zeichen_.empty()) return r;
    for (int i = 0; i < anzahl; ++i) r += Naechstes(g);
    return r;
}

namespace {
// Drops the character, colon and blank put in front of the reason by the constructor.
QString Begruendung(const Zeichengewicht& z) { return z.grund.mid(3); }
// "M", "M und R", "M, R und S": characters as a sentence names them.
QString Aufzaehlung(const QString& zeichen) {
    QStringList teile;
    for (QChar c : zeichen) teile << QString(c);
    if (teile.size() < 2) return teile.join(QString());
    const QString letztes = teile.takeLast();
    return teile.join(QStringLiteral(", ")) + QStringLiteral(" und ") + letztes;
}
}  // namespace

// Each partner pair is listed once (j > i). At most three weak characters are named with their
// reasons, the rest only counted. Partners that are not weak themselves are named once, with the
// verb agreeing in number.
QString SchwacheZeichen::Anzeige() const {
    if (zeichen_.empty()) return {};
    if (!hatDaten_)
        return QStringLiteral("Noch keine Zeichenstatistik für diese Zeichen: gezogen wird wie sonst, jedes Zeichen "
                              "gleich oft.");
    QStringList paare;
    for (std::size_t i = 0; i < zeichen_.size(); ++i)
        for (std::size_t j : partnerIndex_[i])
            if (j > i) paare << QString(zeichen_[i].zeichen) + QLatin1Char('/') + zeichen_[j].zeichen;
    const QString zusammen =
        paare.isEmpty() ? QString() : QStringLiteral("; nebeneinander: ") + paare.join(QStringLiteral(", "));
    const QString gewaehlt = Gewaehlt();
    if (gewaehlt.isEmpty())
        return QStringLiteral("Kein Zeichen fällt auf, alle gehen etwa gleich gut") + zusammen + QLatin1Char('.');
    QStringList teile;
    for (QChar c : gewaehlt.left(3)) {
        // Every character of Gewaehlt comes from zeichen_, so the search finds it.
        const auto z =
            std::find_if(zeichen_.begin(), zeichen_.end(), [c](const Zeichengewicht& w) { return w.zeichen == c; });
        teile << QStringLiteral("%1 (%2)").arg(c).arg(Begruendung(*z));
    }
    QString r = QStringLiteral("Öfter geübt: ") + teile.join(QStringLiteral(", "));
    if (gewaehlt.size() > 3) r += QStringLiteral(" und %1 weitere").arg(gewaehlt.size() - 3);
    // Partners come along because a weak character draws them, not because
    // they are weak: said so.
    QString mit;
    for (QChar c : gewaehlt) {
        const auto z =
            std::find_if(zeichen_.begin(), zeichen_.end(), [c](const Zeichengewicht& w) { return w.zeichen == c; });
        for (QChar p : z->partner)
            if (!gewaehlt.contains(p) && !mit.contains(p)) mit += p;
    }
    if (!mit.isEmpty())
        r += QStringLiteral("; %1 %2 als Partner mit")
                 .arg(Aufzaehlung(mit), mit.size() == 1 ? QStringLiteral("kommt") : QStringLiteral("kommen"));
    return r + zusammen + QLatin1Char('.');
}

// Without data all weights are equal and nothing is practised, so the lesson order stays. Shares
// are rounded to whole percent, and the closing explanation appears only with data.
QString SchwacheZeichen::Einzelheiten() const {
    std::vector<const Zeichengewicht*> reihe;
    for (const Zeichengewicht& z : zeichen_) reihe.push_back(&z);
    // The learner's own weakest first; those not yet answered at the end.
    std::stable_sort(reihe.begin(), reihe.end(), [](const Zeichengewicht* a, const Zeichengewicht* b) {
        if ((a->gesendet > 0) != (b->gesendet > 0)) return a->gesendet > 0;
        return a->gewicht > b->gewicht;
    });
    QStringList zeilen;
    for (const Zeichengewicht* z : reihe) {
        QString zeile = QStringLiteral("%1 – etwa %2 % der Zeichen").arg(z->grund).arg(qRound(z->anteil * 100));
        if (!z->partner.isEmpty()) zeile += QStringLiteral(", oft neben %1").arg(Aufzaehlung(z->partner));
        zeilen << zeile;
    }
    if (hatDaten_)
        zeilen << QString()
               << QStringLiteral("Je mehr Fehler, desto öfter kommt ein Zeichen; die letzten %1 Antworten eines "
                                 "Zeichens zählen dreifach.")
                      .arg(kLetzteAntworten);
    return zeilen.join(QLatin1Char('\n'));
}

}  // namespace tastolin
