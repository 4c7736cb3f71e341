// Reads a whole key log by learning the sender first (see Dekodieren in
// Tastdekoder.h): what a fixed rule against the dit alone misreads, a
// listener gets right by hearing how this sender keys.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"

namespace tastolin {

namespace {

struct Intervall {
    double beginn = 0, dauer = 0;
    bool marke = false;
};

// Marks and gaps, strictly alternating, first and last a mark.
std::vector<Intervall> Intervalle(const std::vector<Tastereignis>& ereignisse) {
    std::vector<Intervall> r;
    bool unten = false, begonnen = false;
    double seit = 0;
    for (const auto& e : ereignisse) {
        if (e.unten == unten) continue;
        if (begonnen) r.push_back({seit, e.ms - seit, unten});
        begonnen = true;
        unten = e.unten;
        seit = e.ms;
    }
    while (!r.empty() && !r.back().marke) r.pop_back();  // a key held at the end has no length
    return r;
}

// Contact bounce and spikes: a mark or gap shorter than `schwelle` is no
// element or gap of the sender; it joins the one before it, and the one
// after it then joins too.
std::vector<Intervall> Entprellen(const std::vector<Intervall>& ein, double schwelle) {
    std::vector<Intervall> aus;
    for (const auto& x : ein) {
        if (!aus.empty() && aus.back().marke == x.marke) {
            aus.back().dauer = x.beginn + x.dauer - aus.back().beginn;
            continue;
        }
        if (x.dauer < schwelle) {
            if (!aus.empty()) aus.back().dauer = x.beginn + x.dauer - aus.back().beginn;
            continue;
        }
        aus.push_back(x);
    }
    while (!aus.empty() && !aus.back().marke) aus.pop_back();
    if (!aus.empty() && !aus.front().marke) aus.erase(aus.begin());
    return aus;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mitte = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mitte, v.end());
    return *mitte;
}

// The length below which `anteil` of all the marked time lies: bounce
// fragments, however many, carry almost no time.
double GewichtetesQuantil(std::vector<double> v, double anteil) {
    std::sort(v.begin(), v.end());
    double summe = 0;
    for (double x : v) summe += std::max(0.0, x);
    double bisher = 0;
    for (double x : v) {
        bisher += std::max(0.0, x);
        if (bisher >= anteil * summe) return x;
    }
    return v.empty() ? 0 : v.back();
}

// Two clusters of lengths on a log scale (the split with the largest
// between-class variance); `zwei` when their medians lie at least
// `mindestens` apart as a ratio. The threshold is where the two would be
// mistaken equally often: the rarer class (word gaps against character
// gaps) gets the overlap's benefit of the doubt less.
struct Teilung {
    double unten = 0, oben = 0;
    bool zwei = false;
    double schwelle = 0;
    double Schwelle() const { return zwei ? schwelle : std::sqrt(unten * oben); }
};

Teilung Teilen(std::vector<double> w, double mindestens) {
    std::erase_if(w, [](double x) { return !(x > 0) || !std::isfinite(x); });
    Teilung t;
    if (w.empty()) return t;
    std::sort(w.begin(), w.end());
    const std::size_t n = w.size();
    t.unten = t.oben = w[n / 2];
    if (n < 2) return t;
    std::vector<double> s(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) s[i + 1] = s[i] + std::log(w[i]);
    std::size_t besteK = 0;
    double bester = -1;
    for (std::size_t k = 1; k < n; ++k) {
        const double a = s[k] / static_cast<double>(k), b = (s[n] - s[k]) / static_cast<double>(n - k);
        const double wert = static_cast<double>(k) * static_cast<double>(n - k) * (b - a) * (b - a);
        if (wert > bester) {
            bester = wert;
            besteK = k;
        }
    }
    const double unten = w[(besteK - 1) / 2], oben = w[besteK + (n - besteK - 1) / 2];
    // Two tight clusters are two even when close (a dah of 1.5 dits, word
    // gaps of 4): the split explains nearly all the variance, which one
    // cluster cut in half never does (about 64 %).
    double gesamt = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = std::log(w[i]) - s[n] / static_cast<double>(n);
        gesamt += d * d;
    }
    const double erklaert = gesamt > 0 ? bester / (static_cast<double>(n) * gesamt) : 0;
    if (oben >= mindestens * unten || (oben >= 1.25 * unten && erklaert >= 0.85)) {
        t.unten = unten;
        t.oben = oben;
        t.zwei = true;
        const double k = static_cast<double>(besteK), r = static_cast<double>(n - besteK);
        const double a = s[besteK] / k, b = (s[n] - s[besteK]) / r;
        double streuung = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double d = std::log(w[i]) - (i < besteK ? a : b);
            streuung += d * d;
        }
        streuung /= static_cast<double>(n);
        const double mitte = 0.5 * (std::log(unten) + std::log(oben));
        const double verschoben = mitte + streuung * std::log(k / r) / std::max(1e-9, std::log(oben / unten));
        t.schwelle = std::exp(std::clamp(verschoben, std::log(unten) + 0.25 * std::log(oben / unten),
                                         std::log(oben) - 0.25 * std::log(oben / unten)));
    }
    return t;
}

// Marks or gaps on either side that make the sender's local unit: a few
// seconds of sending, short against any drift, long enough to average a hand.
constexpr int kUmgebung = 12;

// Median of the values of one class within the window around i; 0 when the
// window has none.
double LokalerMedian(const std::vector<double>& werte, const std::vector<char>& dabei, std::size_t i) {
    const std::size_t n = werte.size();
    std::size_t von = i > kUmgebung ? i - kUmgebung : 0, bis = std::min(n, i + kUmgebung + 1);
    std::vector<double> v;
    for (int runde = 0; runde < 4; ++runde) {
        v.clear();
        for (std::size_t k = von; k < bis; ++k)
            if (dabei[k]) v.push_back(werte[k]);
        if (v.size() >= 3 || (von == 0 && bis == n)) break;
        // Too few nearby (a run of dahs): widen the window.
        von = von > 2 * kUmgebung ? von - 2 * kUmgebung : 0;
        bis = std::min(n, bis + 2 * kUmgebung);
    }
    return Median(v);
}

// A text as keyed elements: marks (true = dah), the class of the gap after
// every mark but the last, and the character each mark belongs to.
struct Sollfolge {
    std::vector<char> strich;
    std::vector<Lueckenklasse> luecke;
    std::vector<int> zeichen;   // index into the text
    std::vector<char> erstes;   // the mark opens its character
};

Sollfolge SollfolgeBauen(std::u32string_view soll) {
    Sollfolge f;
    bool wort = false;
    for (std::size_t i = 0; i < soll.size(); ++i) {
        const char32_t c = Gross(soll[i]);
        const auto code = c == U' ' ? std::nullopt : CodewortSuchen(c, true);
        if (!code || *code == kPlatzhalter) {
            wort = !f.strich.empty();
            continue;
        }
        const Elemente e = ElementeAus(*code);
        for (int k = 0; k < e.anzahl; ++k) {
            if (!f.strich.empty())
                f.luecke.push_back(k > 0 ? Lueckenklasse::Element : wort ? Lueckenklasse::Wort : Lueckenklasse::Zeichen);
            f.strich.push_back(e.strich[static_cast<std::size_t>(k)]);
            f.zeichen.push_back(static_cast<int>(i));
            f.erstes.push_back(k == 0);
        }
        wort = false;
    }
    return f;
}

// Pairs every keyed mark with a mark of the text (−1: none) by the fewest
// edits between the two dit/dah sequences.
std::vector<int> Ausrichten(const std::vector<char>& ist, const std::vector<char>& soll) {
    const std::size_t n = ist.size(), m = soll.size();
    std::vector<int> paar(n, -1);
    // A byte per cell for the way back, two rows of costs: a page of text
    // against its keying stays within a few tens of megabytes.
    if (n == 0 || m == 0 || static_cast<double>(n + 1) * static_cast<double>(m + 1) > 3e7) return paar;
    enum : unsigned char { Diagonal, Oben, Links };
    std::vector<unsigned char> weg((n + 1) * (m + 1), Diagonal);
    std::vector<int> vorher(m + 1), jetzt(m + 1);
    for (std::size_t j = 0; j <= m; ++j) {
        vorher[j] = static_cast<int>(j);
        weg[j] = Links;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        jetzt[0] = static_cast<int>(i);
        weg[i * (m + 1)] = Oben;
        for (std::size_t j = 1; j <= m; ++j) {
            const int diagonal = vorher[j - 1] + (ist[i - 1] == soll[j - 1] ? 0 : 1);
            const int oben = vorher[j] + 1, links = jetzt[j - 1] + 1;
            unsigned char w = Diagonal;
            int bester = diagonal;
            if (oben < bester) bester = oben, w = Oben;
            if (links < bester) bester = links, w = Links;
            jetzt[j] = bester;
            weg[i * (m + 1) + j] = w;
        }
        std::swap(vorher, jetzt);
    }
    std::size_t i = n, j = m;
    while (i > 0 && j > 0) {
        const unsigned char w = weg[i * (m + 1) + j];
        if (w == Diagonal) {
            paar[i - 1] = static_cast<int>(j - 1);
            --i;
            --j;
        } else if (w == Oben) --i;
        else --j;
    }
    return paar;
}

Dekodiert Lesen(const std::vector<Tastereignis>& ereignisse, std::u32string_view soll, bool irrungErkennen) {
    std::vector<Intervall> iv = Intervalle(ereignisse);
    auto marken = [&] {
        std::vector<double> m;
        for (const auto& x : iv)
            if (x.marke) m.push_back(x.dauer);
        return m;
    };
    // A rough dit first (bounce must not set it), then bounce merged away
    // against it, then once more against the dit of the clean marks.
    if (!iv.empty()) {
        const double grob = GewichtetesQuantil(marken(), 0.2);
        iv = Entprellen(iv, 0.2 * grob);
        const Teilung t = Teilen(marken(), 1.7);
        iv = Entprellen(iv, 0.3 * (t.zwei ? t.unten : std::min(t.unten, grob)));
    }
    const std::vector<double> m = marken();
    const std::size_t n = m.size();
    std::vector<double> g;  // gap j lies between marks j and j + 1
    for (const auto& x : iv)
        if (!x.marke) g.push_back(x.dauer);

    // Dits and dahs: two clusters when there are two, then the split
    // follows the sender's local lengths of both.
    std::vector<char> strich(n, 0);
    const Teilung t = Teilen(m, 1.7);
    double verhaeltnis = 3;
    if (t.zwei) {
        for (std::size_t i = 0; i < n; ++i) strich[i] = m[i] > t.Schwelle();
        verhaeltnis = t.oben / t.unten;
        for (int runde = 0; runde < 2; ++runde) {
            std::vector<char> neu(n), istPunkt(n);
            for (std::size_t i = 0; i < n; ++i) istPunkt[i] = !strich[i];
            for (std::size_t i = 0; i < n; ++i) {
                const double p = LokalerMedian(m, istPunkt, i), s = LokalerMedian(m, strich, i);
                const double schwelle = p > 0 && s > 0 ? std::sqrt(p * s)
                                        : p > 0        ? p * std::sqrt(verhaeltnis)
                                                       : s / std::sqrt(verhaeltnis);
                neu[i] = m[i] > schwelle;
            }
            strich = neu;
        }
    } else if (n > 0) {
        // One class: the shortest gaps (inside characters) are about a dit.
        std::vector<double> kurz = g;
        std::sort(kurz.begin(), kurz.end());
        const bool striche = !kurz.empty() && t.unten >= 2 * kurz[kurz.size() / 4];
        std::fill(strich.begin(), strich.end(), striche ? 1 : 0);
    }

    // With the text known and only one class heard, its elements say which
    // marks were meant as dahs (a dah of 1.5 dits is a fault to name, not a dit).
    const Sollfolge sf = SollfolgeBauen(soll);
    std::vector<int> paar = Ausrichten(strich, sf.strich);
    if (!t.zwei && sf.strich.size() == n && n > 0) {
        std::vector<double> a, b;
        for (std::size_t i = 0; i < n; ++i) (sf.strich[i] ? b : a).push_back(m[i]);
        if (!a.empty() && !b.empty() && Median(b) > 1.2 * Median(a)) {
            for (std::size_t i = 0; i < n; ++i) strich[i] = sf.strich[i];
            paar = Ausrichten(strich, sf.strich);
        }
    }

    // The dit around every mark (dahs count by the sender's own ratio).
    std::vector<char> istPunkt(n), istStrich(n);
    for (std::size_t i = 0; i < n; ++i) {
        istPunkt[i] = !strich[i];
        istStrich[i] = strich[i];
    }
    {
        std::vector<double> p, s;
        for (std::size_t i = 0; i < n; ++i) (strich[i] ? s : p).push_back(m[i]);
        if (!p.empty() && !s.empty()) verhaeltnis = std::max(1.0, Median(s) / Median(p));
    }
    std::vector<double> punkt(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = LokalerMedian(m, istPunkt, i);
        punkt[i] = p > 0 ? p : LokalerMedian(m, istStrich, i) / verhaeltnis;
        punkt[i] = std::max(punkt[i], 1e-9);
    }

    // Gaps, first against the dit alone to find the element gaps, then
    // against the unit of dit and element gap together: a sender who keys
    // heavy or light moves both the other way, their sum stays two units.
    const std::size_t nl = g.size();
    std::vector<Lueckenklasse> art(nl, Lueckenklasse::Element);
    std::vector<double> einheit(n), h(nl);
    auto klassen = [&](const std::vector<double>& werte) {
        std::vector<double> nah;
        for (double x : werte)
            if (x < 6) nah.push_back(x);
        const Teilung a = Teilen(nah, 1.6);
        double t1;
        if (a.zwei) t1 = std::clamp(a.Schwelle(), 1.4 * a.unten, 2.6 * a.unten);
        else {
            const double mitte = Median(nah);
            t1 = mitte > 0 && mitte < 2.5 ? std::sqrt(3.0) * mitte : mitte > 0 ? mitte / std::sqrt(3.0) : 1.7;
        }
        std::vector<double> weit;
        for (double x : werte)
            if (x >= t1) weit.push_back(x);
        const Teilung b = Teilen(weit, 1.5);
        double t2;
        if (b.zwei) t2 = std::max(b.Schwelle(), 1.3 * t1);
        // One class above the element gaps: character gaps, however long
        // (Farnsworth), since every text has more of them than word gaps;
        // a gap or two teach nothing, and the fixed rule decides.
        else if (weit.size() < 3) t2 = Tastdekoder::kWortSchwelle;
        else t2 = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < werte.size(); ++j)
            art[j] = werte[j] >= t2 ? Lueckenklasse::Wort : werte[j] >= t1 ? Lueckenklasse::Zeichen : Lueckenklasse::Element;
    };
    for (std::size_t j = 0; j < nl; ++j) h[j] = g[j] / (0.5 * (punkt[j] + punkt[j + 1]));
    klassen(h);
    std::vector<double> elementLuecke(n, 0.0);
    {
        // Element gap after mark j, placed on mark j for the local medians.
        std::vector<double> werte(n, 0.0);
        std::vector<char> dabei(n, 0);
        for (std::size_t j = 0; j < nl; ++j)
            if (art[j] == Lueckenklasse::Element) {
                werte[j] = g[j];
                dabei[j] = 1;
            }
        const bool welche = std::find(dabei.begin(), dabei.end(), 1) != dabei.end();
        for (std::size_t i = 0; i < n; ++i) {
            const double l = welche ? LokalerMedian(werte, dabei, i) : 0;
            elementLuecke[i] = l > 0 ? l : punkt[i];
            einheit[i] = 0.5 * (punkt[i] + elementLuecke[i]);
        }
    }
    for (std::size_t j = 0; j < nl; ++j) {
        const double u = 0.5 * (einheit[j] + einheit[j + 1]);
        const double gewicht = 0.25 * (punkt[j] + punkt[j + 1] - elementLuecke[j] - elementLuecke[j + 1]);
        h[j] = (g[j] + gewicht) / u;
    }
    klassen(h);

    // The known text classes every gap whose marks line up with its own,
    // unless the length rules that class out.
    bool mitSoll = false;
    if (!sf.strich.empty()) {
        for (std::size_t j = 0; j < nl; ++j) {
            if (paar[j] < 0 || paar[j + 1] != paar[j] + 1) continue;
            const Lueckenklasse k = sf.luecke[static_cast<std::size_t>(paar[j])];
            const bool moeglich = k == Lueckenklasse::Element ? h[j] < 2.6
                                  : k == Lueckenklasse::Zeichen ? h[j] >= 1.4
                                                                 : h[j] >= 2.4;
            if (moeglich) art[j] = k;
            mitSoll = true;
        }
    }

    // A run of marks that makes no character is most likely two whose
    // character gap came out short: split it where the longest element gap
    // leaves two characters a listener knows.
    if (!mitSoll) {
        auto lesbar = [&](std::size_t von, std::size_t bis) {
            std::vector<bool> muster;
            for (std::size_t k = von; k < bis; ++k) muster.push_back(strich[k]);
            return ZeichenAusMuster(muster) != kUnlesbar;
        };
        for (std::size_t i = 0; i < n;) {
            std::size_t ende = i + 1;
            while (ende < n && art[ende - 1] == Lueckenklasse::Element) ++ende;
            const bool allePunkte = std::none_of(strich.begin() + static_cast<long>(i),
                                                 strich.begin() + static_cast<long>(ende), [](char s) { return s; });
            // (Two characters have fourteen elements at most.)
            if (ende - i <= 14 && !lesbar(i, ende) && !(irrungErkennen && allePunkte && ende - i >= 8)) {
                std::size_t beste = n;
                for (std::size_t k = i; k + 1 < ende; ++k)
                    if (h[k] >= 1.3 && lesbar(i, k + 1) && lesbar(k + 1, ende) && (beste == n || h[k] > h[beste]))
                        beste = k;
                if (beste < n) art[beste] = Lueckenklasse::Zeichen;
            }
            i = ende;
        }
    }

    Dekodiert d;
    d.mitSoll = mitSoll;
    std::size_t j = 0;
    for (const auto& x : iv) {
        if (x.marke) {
            GetastetesElement e;
            e.beginn = x.beginn;
            e.dauer = x.dauer;
            e.strich = strich[d.elemente.size()];
            e.punkt = einheit[d.elemente.size()];
            d.elemente.push_back(e);
        } else {
            GetasteteLuecke l;
            l.beginn = x.beginn;
            l.dauer = x.dauer;
            l.art = art[j];
            l.punkt = 0.5 * (einheit[j] + einheit[j + 1]);
            l.vorElement = static_cast<int>(j);
            d.luecken.push_back(l);
            ++j;
        }
    }
    // Characters: runs of marks between character or word gaps.
    for (std::size_t i = 0; i < n;) {
        std::size_t ende = i + 1;
        while (ende < n && art[ende - 1] == Lueckenklasse::Element) ++ende;
        GetastetesZeichen z;
        z.erstesElement = static_cast<int>(i);
        z.anzahl = static_cast<int>(ende - i);
        std::vector<bool> muster;
        bool allePunkte = true;
        for (std::size_t k = i; k < ende; ++k) {
            d.elemente[k].zeichen = static_cast<int>(d.zeichen.size());
            muster.push_back(strich[k]);
            z.muster += strich[k] ? '-' : '.';
            allePunkte = allePunkte && !strich[k];
        }
        z.zeichen = ZeichenAusMuster(muster);
        z.irrung = irrungErkennen && allePunkte && z.anzahl >= 8;
        // The character the text has here, when it has this code ("(" or KN).
        if (paar[i] >= 0 && sf.erstes[static_cast<std::size_t>(paar[i])]) {
            const char32_t c = Gross(soll[static_cast<std::size_t>(sf.zeichen[static_cast<std::size_t>(paar[i])])]);
            if (const auto code = CodewortSuchen(c, true); code && Muster(*code) == z.muster) z.zeichen = c;
        }
        z.wortende = ende < n && art[ende - 1] == Lueckenklasse::Wort;
        d.zeichen.push_back(z);
        i = ende;
    }
    // The error sign takes back the word before it (or the one in progress).
    std::vector<std::vector<int>> worte;
    bool neu = true;
    for (std::size_t k = 0; k < d.zeichen.size(); ++k) {
        if (d.zeichen[k].irrung) {
            if (!worte.empty()) {
                for (int z : worte.back()) d.zeichen[static_cast<std::size_t>(z)].getilgt = true;
                worte.pop_back();
            }
            neu = true;
            continue;
        }
        if (neu) worte.emplace_back();
        worte.back().push_back(static_cast<int>(k));
        neu = d.zeichen[k].wortende;
    }
    for (const auto& w : worte) {
        if (!d.text.empty()) {
            d.text += U' ';
            d.anzeige += U' ';
        }
        for (int z : w) {
            d.text += d.zeichen[static_cast<std::size_t>(z)].zeichen;
            d.anzeige += ZeichenAnzeige(d.zeichen[static_cast<std::size_t>(z)].zeichen);
        }
    }
    return d;
}

}  // namespace

// Without the text: as before the error sign was known, eight dits stay an
// unreadable character (callers count them so).
Dekodiert Dekodieren(const std::vector<Tastereignis>& ereignisse) { return Lesen(ereignisse, {}, false); }

Dekodiert Dekodieren(const std::vector<Tastereignis>& ereignisse, std::u32string_view soll) {
    return Lesen(ereignisse, soll, true);
}

}  // namespace tastolin
