/*
 * Runs keying exercises. Gebenuebung feeds a simulated paddle key into a decoder and logs every
 * key change in milliseconds from the start. Beenden then judges that log through Auswerten.
 * Auswerten reads the log back from its text form and decodes it. In free keying it counts the
 * characters that stand; otherwise it aligns the decoded text with the text to send and counts per
 * character through GebenZaehlen. Echoserie runs a series of echo tasks through the states Ruhe,
 * Vorgabe, Antwort and Pause, repeats a wrongly answered task once and can change its speed. The
 * lesson lines and the hint for the next lesson are written and read at the end.
 */
#include "uebung/Gebenuebung.h"

#include <QRegularExpression>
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

// The switch covers each Echoart; the final return is reached only for a value outside the enum.
QString EchoVorgabe(Echoart art, const QString& vorrat) {
    switch (art) {
    case Echoart::Zeichen: return ZeichenZiehen(vorrat, 1);
    case Echoart::Gruppe: return ZeichenZiehen(vorrat, 5);
    case Echoart::Rufzeichen: return RufzeichenWort(Zufall());
    }
    return {};
}

// Characters without a code word, or with the placeholder, act as gaps. A run of them between
// sendable characters becomes one blank, and leading or trailing runs vanish. Example: A, two
// unsendable characters, B gives "A B".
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
    for (char32_t c : text) r += QString::fromStdU32String(ZeichenAnzeige(c));
    return r;
}

// Takes the worst relative deviation of any element from its ideal length of 1 dot (dot) or 3 dots
// (dash). Example: a dash of 3.6 dots deviates by 0.2, which is Mittel when that exceeds
// kToleranz. Elements outside the decoded range, or with no dot length, are skipped.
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

// Every key change of the key reaches Aenderung, which drives the tone, the log and the decoder.
Gebenuebung::Gebenuebung() : taste_(Tastenart::IambicB, 80), dekoder_(taste_.PunktMs()) {
    taste_.beiAenderung = [this](const Tastereignis& e) { Aenderung(e); };
}

void Gebenuebung::Beginnen(Gebenart art, const QString& vorgabe, double ms) {
    // The keys are released before the log and decoder are replaced, so whatever that release
    // produces does not enter the new exercise.
    taste_.AllesLoslassen(ms);
    art_ = art;
    vorgabe_ = vorgabe;
    protokoll_.clear();
    dekoder_ = Tastdekoder(taste_.PunktMs());
    // The callbacks are attached after the new decoder is assigned, so each new decoder has them.
    dekoder_.beiZeichen = [this](const GetastetesZeichen& z) {
        if (beiZeichen) beiZeichen(z);
    };
    dekoder_.beiWortende = [this] {
        // After the error sign the learner answers anew: that word closing
        // ends nothing.
        const auto& z = dekoder_.Ergebnis().zeichen;
        // The error sign is taken to be a character of eight or more elements with no dash.
        const bool irrung = !z.empty() && z.back().muster.size() >= 8 &&
                            z.back().muster.find('-') == std::string::npos;
        // An echo answer ends at the first word end after at least one character, unless that
        // character was the error sign.
        if (art_ == Gebenart::Echo && !z.empty() && !irrung) fertig_ = true;
        if (beiWortende) beiWortende();
    };
    beginn_ = ms;
    laeuft_ = true;
    fertig_ = false;
}

void Gebenuebung::Aenderung(const Tastereignis& e) {
    // The tone follows the key even when no exercise runs.
    if (beiTon) beiTon(e.unten, e.ms);
    if (!laeuft_) return;
    // The log keeps what its text keeps: a thousandth of a millisecond.
    const double t = std::nearbyint((e.ms - beginn_) * 1000.0) / 1000.0;
    // The max keeps the logged times non-decreasing after rounding.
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
    // An echo also ends once antwortMs has passed since the start while the key is up.
    if (art_ == Gebenart::Echo && ms - beginn_ >= antwortMs && !taste_.Unten()) fertig_ = true;
}

Gebenergebnis Gebenuebung::Beenden(double ms) {
    AllesLoslassen(ms);
    // An element still sounding ends as it would.
    const double ende = taste_.NaechsteAenderung();
    // A pending element end (finite) is played out, so the decoder sees its release before it
    // closes.
    if (std::isfinite(ende)) Zeit(std::max(ms, ende));
    laeuft_ = false;
    dekoder_.Abschliessen();
    Gebenergebnis r = Auswerten(art_, vorgabe_, protokoll_);
    // The log counts from the start of the exercise: its first key-down is
    // the answer time.
    if (!protokoll_.empty()) {
        r.antwortMs = protokoll_.front().ms;
        if (art_ == Gebenart::Echo) {
            const std::u32string soll = Sendbar(vorgabe_);
            // The answer time is credited to the first sendable character of the task.
            if (!soll.empty()) r.proZeichen.Antwortzeit(soll.front(), std::llround(r.antwortMs));
        }
    }
    return r;
}

// Alignment separators are dropped first. Each extra keyed character is charged to the nearest
// sent character before it, or after it when there is none before; a right character becomes
// wrong, confused with the extra one. Example: "AB" keyed as "AXB" counts A as wrong, confused
// with X.
Zeichenstatistik GebenZaehlen(const Abgleich& a) {
    std::vector<Abgleichschritt> s;
    for (const Abgleichschritt& x : a.schritte)
        if (x.art != Abgleichart::Trennung) s.push_back(x);
    // Each character too many falls on the character to send before it.
    const auto gesendet = [&](std::size_t j) { return s[j].art != Abgleichart::Zuviel; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (gesendet(i)) continue;
        std::size_t j = i;
        while (j > 0 && !gesendet(j)) --j;
        if (!gesendet(j)) {
            j = i;
            while (j + 1 < s.size() && !gesendet(j)) ++j;
        }
        if (gesendet(j) && s[j].art == Abgleichart::Richtig) s[j] = {Abgleichart::Falsch, s[j].gesendet, s[i].getippt};
    }
    Zeichenstatistik z;
    for (const Abgleichschritt& x : s) {
        if (x.art == Abgleichart::Zuviel) continue;
        // This case is counted directly as sent and confused with itself, instead of going through
        // Antwort.
        if (x.art == Abgleichart::Falsch && x.getippt == x.gesendet) {
            // Keyed twice ("MM" for "M"): wrong all the same.
            Zeichenwerte& w = z.zeichen[x.gesendet];
            ++w.gesendet;
            ++w.verwechselt[x.getippt];
            continue;
        }
        // A missing character is passed as typed character 0.
        z.Antwort(x.gesendet, x.art == Abgleichart::Fehlt ? 0 : x.getippt);
    }
    return z;
}

QString GebetempoFeld(const Tasturteil& u) {
    // "n.a." appears when the result was not judged, when the speed is zero, negative or NaN (the
    // negated test catches NaN), or when it exceeds kHoechstesGebetempo by more than half a unit.
    if (!u.bewertet || !(u.zpm > 0) || u.zpm > kHoechstesGebetempo + 0.5) return QStringLiteral("n.a.");
    return QString::number(std::lround(u.zpm));
}

Gebenergebnis Auswerten(Gebenart art, const QString& vorgabe, const std::vector<Tastereignis>& protokoll) {
    Gebenergebnis r;
    r.art = art;
    r.vorgabe = vorgabe;
    // Judged from the log as its text reads back, so a saved log gives the
    // same report on the command line.
    // A log starts at 0 at the earliest (key logs have no negative times).
    std::vector<Tastereignis> ab0 = protokoll;
    // Shifts the whole log so the first event is at 0. For example, events at -12 and 5 become 0
    // and 17.
    if (!ab0.empty() && ab0.front().ms < 0) {
        const double versatz = ab0.front().ms;
        for (auto& e : ab0) e.ms -= versatz;
    }
    // The log makes a round trip through its text, so times and gaps are as the text stores them.
    Tastprotokoll p = TastprotokollLesen(TastprotokollText(ab0));
    r.protokoll = std::move(p.ereignisse);
    if (!r.protokoll.empty()) {
        // Gaps are classed as the text has them, and the error sign takes
        // back the word before it.
        r.dekodiert = Dekodieren(r.protokoll, art == Gebenart::Frei ? std::u32string() : Sendbar(vorgabe));
        r.urteil = Beurteilen(r.dekodiert);
        // The minutes run from the first logged event to the last.
        r.minuten = (r.protokoll.back().ms - r.protokoll.front().ms) / 60000.0;
    }
    r.gegeben = Lesbar(r.dekodiert.text);
    if (art == Gebenart::Frei) {
        // What stands: neither the error sign nor what it took back.
        for (const GetastetesZeichen& z : r.dekodiert.zeichen) {
            if (z.irrung || z.getilgt) continue;
            ++r.zeichen;
            if (!z.Lesbar()) ++r.fehler;
        }
        return r;
    }
    const std::u32string soll = Sendbar(vorgabe);
    r.abgleich = MitschriftAbgleichen(soll, r.dekodiert.text);
    r.proZeichen = GebenZaehlen(r.abgleich);
    for (const auto& [c, w] : r.proZeichen.zeichen) {
        r.zeichen += static_cast<int>(w.gesendet);
        r.fehler += static_cast<int>(w.gesendet - w.richtig);
    }
    // A right answer needs at least one character, no error per character and no alignment error.
    r.richtig = r.zeichen > 0 && r.fehler == 0 && r.abgleich.Fehler() == 0;
    return r;
}

// False when no first task could be drawn: `ziehen` is not set, it returns an empty text, or
// `laenge` is 0.
bool Echoserie::Starten(double wpm, double ms) {
    antworten_.clear();
    neue_ = 0;
    wpm_ = std::clamp(wpm, kleinsteWpm, groessteWpm);
    beginn_ = ende_ = ms;
    stand_ = Stand::Ruhe;
    Naechste(ms, false);
    return stand_ == Stand::Vorgabe;
}

void Echoserie::Naechste(double ms, bool wiederholen) {
    ende_ = ms;
    if (!wiederholen) {
        // A new task is drawn only while fewer than `laenge` have been given. An empty draw ends
        // the series in Ruhe.
        const QString neu = neue_ < laenge && ziehen ? ziehen() : QString();
        if (neu.isEmpty()) {
            stand_ = Stand::Ruhe;
            return;
        }
        aufgabe_ = neu;
        ++neue_;
    }
    wiederholung_ = wiederholen;
    // `nummer_` counts repetitions as well as new tasks.
    ++nummer_;
    stand_ = Stand::Vorgabe;
}

void Echoserie::Gehoert(double ms) {
    if (stand_ != Stand::Vorgabe) return;
    u_.Beginnen(Gebenart::Echo, aufgabe_, ms);
    stand_ = Stand::Antwort;
}

bool Echoserie::Zeit(double ms) {
    if (stand_ == Stand::Pause && ms >= weiter_) {
        // After the pause, a wrong answer is repeated once; a wrong answer to a repetition moves
        // on to a new task.
        const bool wiederholen = !antworten_.empty() && !antworten_.back().ergebnis.richtig &&
                                 !antworten_.back().wiederholung;
        Naechste(ms, wiederholen);
        return false;
    }
    if (stand_ != Stand::Antwort) return false;
    u_.Zeit(ms);
    if (!u_.Fertig()) return false;
    Antwort a{aufgabe_, wiederholung_, wpm_, u_.Beenden(ms)};
    // With `tempoFolgt`, the speed goes up or down by one WPM per answer, within
    // kleinsteWpm..groessteWpm.
    if (tempoFolgt) wpm_ = std::clamp(wpm_ + (a.ergebnis.richtig ? 1.0 : -1.0), kleinsteWpm, groessteWpm);
    antworten_.push_back(std::move(a));
    ende_ = ms;
    weiter_ = ms + pauseMs;
    stand_ = Stand::Pause;
    // The last task answered: nothing follows but its repetition.
    if (neue_ >= laenge && (antworten_.back().ergebnis.richtig || antworten_.back().wiederholung))
        stand_ = Stand::Ruhe;
    return true;
}

void Echoserie::Beenden(double ms) {
    if (stand_ == Stand::Antwort) {
        Gebenergebnis r = u_.Beenden(ms);
        // When the series is stopped in mid-answer, an answer with nothing keyed is dropped.
        if (!r.Leer()) antworten_.push_back({aufgabe_, wiederholung_, wpm_, std::move(r)});
        ende_ = ms;
    }
    stand_ = Stand::Ruhe;
}

int Echoserie::Zeichen() const {
    int n = 0;
    for (const Antwort& a : antworten_) n += a.ergebnis.zeichen;
    return n;
}

int Echoserie::Fehler() const {
    int n = 0;
    for (const Antwort& a : antworten_) n += a.ergebnis.fehler;
    return n;
}

Zeichenstatistik Echoserie::ProZeichen() const {
    Zeichenstatistik z;
    for (const Antwort& a : antworten_) z.Hinzufuegen(a.ergebnis.proZeichen);
    return z;
}

// Averages only the judged answers. With none, the result stays unjudged with speed 0.
Tasturteil Echoserie::Mittel() const {
    Tasturteil m;
    int n = 0;
    for (const Antwort& a : antworten_) {
        if (!a.ergebnis.urteil.bewertet) continue;
        m.zpm += a.ergebnis.urteil.zpm;
        ++n;
    }
    if (n > 0) {
        m.zpm /= n;
        m.bewertet = true;
    }
    return m;
}

// Every non-empty answer counts, and an unjudged one adds 0. Example: one judged at 80 and one
// unjudged give 40.
double Echoserie::Wertung() const {
    double summe = 0;
    int n = 0;
    for (const Antwort& a : antworten_) {
        if (a.ergebnis.Leer()) continue;
        summe += a.ergebnis.urteil.bewertet ? a.ergebnis.urteil.wertung : 0.0;
        ++n;
    }
    return n > 0 ? summe / n : 0.0;
}

QString GebenlektionsZeile(const Gebenlektionslauf& l) {
    // Example: "L05;93.0;95.5;120". The two values have one decimal each, with "." as the decimal
    // sign.
    return QStringLiteral("%1;%2;%3;%4")
        .arg(l.lektion, QString::number(l.wertung, 'f', 1), QString::number(l.erfuellt, 'f', 1))
        .arg(l.zeichen);
}

std::optional<Gebenlektionslauf> GebenlektionsZeileLesen(const QString& zeile) {
    const QStringList f = zeile.trimmed().split(QLatin1Char(';'));
    static const QRegularExpression lektion(QStringLiteral("^L\\d\\d$"));
    // Exactly four fields, the first being "L" and two digits.
    if (f.size() != 4 || !lektion.match(f[0]).hasMatch()) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    Gebenlektionslauf l{f[0], f[1].toDouble(&ok1), f[2].toDouble(&ok2), f[3].toInt(&ok3)};
    if (!ok1 || !ok2 || !ok3 || l.zeichen < 0 || !std::isfinite(l.wertung) || !std::isfinite(l.erfuellt))
        return std::nullopt;
    return l;
}

// Looks at the three most recent runs of this lesson that have at least kGebenHinweisZeichen
// characters. Any of them below 90 in either value gives no hint, and fewer than three qualifying
// runs give none either. Only L01..L39 qualify, so "L39" gives "Bereit für L40". Only the first
// three characters are compared, so "L05 Zahlen" matches runs of "L05".
QString GebenLektionHinweis(const std::vector<Gebenlektionslauf>& laeufe, const QString& lektion) {
    static const QRegularExpression muster(QStringLiteral("^L(\\d\\d)"));
    const auto treffer = muster.match(lektion);
    if (!treffer.hasMatch()) return {};
    const int nummer = treffer.captured(1).toInt();
    if (nummer < 1 || nummer >= 40) return {};
    const QString feld = lektion.left(3);
    int gezaehlt = 0;
    for (auto it = laeufe.rbegin(); it != laeufe.rend() && gezaehlt < 3; ++it) {
        if (it->lektion != feld || it->zeichen < kGebenHinweisZeichen) continue;
        // Both as the window shows them, to a tenth.
        if (it->wertung < 90.0 - 1e-9 || it->erfuellt < 90.0 - 1e-9) return {};
        ++gezaehlt;
    }
    if (gezaehlt < 3) return {};
    return QStringLiteral("Bereit für L%1").arg(nummer + 1, 2, 10, QLatin1Char('0'));
}

}  // namespace tastolin
