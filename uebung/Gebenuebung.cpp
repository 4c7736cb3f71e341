#include "uebung/Gebenuebung.h"

#include <algorithm>
#include <cmath>

#include "uebung/Rufzeichen.h"
#include "kern/Zufall.h"
#include "engine/Morsecode.h"
#include "uebung/Lektionen.h"

namespace tastolin {

const Trainerstatistik& GebenStatistik() {
    static const Trainerstatistik s{QStringLiteral("Statistik_Geben.txt"), QStringLiteral("Statistik für Geben"),
                                    QStringLiteral("Geben"), 4};
    return s;
}

QString EchoVorgabe(Echoart art, const QString& vorrat) {
    switch (art) {
    case Echoart::Zeichen: return ZeichenZiehen(vorrat, 1);
    case Echoart::Gruppe: return ZeichenZiehen(vorrat, 5);
    case Echoart::Rufzeichen: return RufzeichenWort(Zufall());
    }
    return {};
}

std::u32string Sendbar(const QString& text) {
    std::u32string r;
    bool luecke = false;
    for (char32_t c : text.toStdU32String()) {
        c = Gross(c);
        const auto wort = CodewortSuchen(c, true);
        if (!wort || *wort == kPlatzhalter) {
            luecke = !r.empty();
            continue;
        }
        if (luecke) r += U' ';
        luecke = false;
        r += c;
    }
    return r;
}

QString Lesbar(const std::u32string& text) {
    QString r;
    for (char32_t c : text) {
        if (c == kUnlesbar) r += QLatin1Char('*');
        else r += QString::fromUcs4(&c, 1);
    }
    return r;
}

Zeichenguete ZeichenGuete(const Dekodiert& d, const GetastetesZeichen& z) {
    if (!z.Lesbar()) return Zeichenguete::Schlecht;
    double schlimmste = 0;
    for (int i = z.erstesElement; i < z.erstesElement + z.anzahl; ++i) {
        if (i < 0 || i >= static_cast<int>(d.elemente.size())) continue;
        const GetastetesElement& e = d.elemente[static_cast<std::size_t>(i)];
        if (e.punkt <= 0) continue;
        schlimmste = std::max(schlimmste, std::abs(e.dauer / e.punkt - (e.strich ? 3.0 : 1.0)));
    }
    if (schlimmste <= kToleranz + 1e-9) return Zeichenguete::Gut;
    if (schlimmste <= 0.25) return Zeichenguete::Mittel;
    return Zeichenguete::Schlecht;
}

Gebenuebung::Gebenuebung() : taste_(Tastenart::IambicB, 80), dekoder_(taste_.PunktMs()) {
    taste_.beiAenderung = [this](const Tastereignis& e) { Aenderung(e); };
}

void Gebenuebung::Beginnen(Gebenart art, const QString& vorgabe, double ms) {
    taste_.AllesLoslassen(ms);
    art_ = art;
    vorgabe_ = vorgabe;
    protokoll_.clear();
    dekoder_ = Tastdekoder(taste_.PunktMs());
    dekoder_.beiZeichen = [this](const GetastetesZeichen& z) {
        if (beiZeichen) beiZeichen(z);
    };
    dekoder_.beiWortende = [this] {
        if (art_ == Gebenart::Echo && !dekoder_.Ergebnis().zeichen.empty()) fertig_ = true;
        if (beiWortende) beiWortende();
    };
    beginn_ = ms;
    laeuft_ = true;
    fertig_ = false;
}

void Gebenuebung::Aenderung(const Tastereignis& e) {
    if (beiTon) beiTon(e.unten, e.ms);
    if (!laeuft_) return;
    // The log keeps what its text keeps: a thousandth of a millisecond.
    const double t = std::nearbyint((e.ms - beginn_) * 1000.0) / 1000.0;
    protokoll_.push_back({std::max(t, protokoll_.empty() ? 0.0 : protokoll_.back().ms), e.unten});
    if (e.unten) dekoder_.Druecken(e.ms);
    else dekoder_.Loslassen(e.ms);
}

void Gebenuebung::Paddeln(Paddel p, bool gedrueckt, double ms) {
    Zeit(ms);
    taste_.Paddeln(p, gedrueckt, ms);
}

void Gebenuebung::AllesLoslassen(double ms) {
    Zeit(ms);
    taste_.AllesLoslassen(ms);
}

void Gebenuebung::Zeit(double ms) {
    taste_.Zeit(ms);
    if (!laeuft_) return;
    dekoder_.Zeit(ms);
    if (art_ == Gebenart::Echo && ms - beginn_ >= antwortMs && !taste_.Unten()) fertig_ = true;
}

Gebenergebnis Gebenuebung::Beenden(double ms) {
    AllesLoslassen(ms);
    // An element still sounding ends as it would.
    const double ende = taste_.NaechsteAenderung();
    if (std::isfinite(ende)) Zeit(std::max(ms, ende));
    laeuft_ = false;
    dekoder_.Abschliessen();
    return Auswerten(art_, vorgabe_, protokoll_);
}

Gebenergebnis Auswerten(Gebenart art, const QString& vorgabe, const std::vector<Tastereignis>& protokoll) {
    Gebenergebnis r;
    r.art = art;
    r.vorgabe = vorgabe;
    // Judged from the log as its text reads back, so a saved log gives the
    // same report on the command line.
    // A log starts at 0 at the earliest (key logs have no negative times).
    std::vector<Tastereignis> ab0 = protokoll;
    if (!ab0.empty() && ab0.front().ms < 0) {
        const double versatz = ab0.front().ms;
        for (auto& e : ab0) e.ms -= versatz;
    }
    Tastprotokoll p = TastprotokollLesen(TastprotokollText(ab0));
    r.protokoll = std::move(p.ereignisse);
    if (!r.protokoll.empty()) {
        r.dekodiert = Dekodieren(r.protokoll);
        r.urteil = Beurteilen(r.dekodiert);
        r.minuten = (r.protokoll.back().ms - r.protokoll.front().ms) / 60000.0;
    }
    r.gegeben = Lesbar(r.dekodiert.text);
    if (art == Gebenart::Frei) {
        r.zeichen = static_cast<int>(r.dekodiert.zeichen.size());
        r.fehler = static_cast<int>(r.urteil.unlesbar.size());
        return r;
    }
    const std::u32string soll = Sendbar(vorgabe);
    r.abgleich = MitschriftAbgleichen(soll, r.dekodiert.text);
    r.zeichen = static_cast<int>(std::count_if(soll.begin(), soll.end(), [](char32_t c) { return c != U' '; }));
    r.fehler = r.abgleich.Fehler();
    r.richtig = r.zeichen > 0 && r.fehler == 0;
    return r;
}

}  // namespace tastolin
