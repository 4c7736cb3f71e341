#include "engine/Tasturteil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Morsecode.h"

namespace tastolin {

double PunktMsAusZpm(double zpm) { return zpm > 0 ? 60000.0 / (zpm * 12.0) : 0.0; }
double ZpmAusPunktMs(double punktMs) { return punktMs > 0 ? 60000.0 / (punktMs * 12.0) : 0.0; }

namespace {

// Elements on either side whose dits make an element's local dit: a couple
// of seconds of sending, short against any drift, long enough to average a
// hand's jitter.
constexpr int kFenster = 12;

double Anrechnung(double ist, double soll) {
    const double rel = std::abs(ist - soll) / soll;
    if (rel <= kToleranz + 1e-9) return 1.0;
    return std::max(0.0, 1.0 - (rel - kToleranz) / (kNullpunkt - kToleranz));
}

// The sender's own dit at every element: the mean of the dits around it.
std::vector<double> LokalePunkte(const Dekodiert& d) {
    const std::size_t n = d.elemente.size();
    std::vector<double> summe(n + 1, 0.0), anzahl(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool punkt = !d.elemente[i].strich;
        summe[i + 1] = summe[i] + (punkt ? d.elemente[i].dauer : 0.0);
        anzahl[i + 1] = anzahl[i] + (punkt ? 1.0 : 0.0);
    }
    std::vector<double> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t von = i > kFenster ? i - kFenster : 0;
        std::size_t bis = std::min(n, i + kFenster + 1);
        // Too few dits nearby (a run of dahs): widen the window.
        while (anzahl[bis] - anzahl[von] < 3 && (von > 0 || bis < n)) {
            von = von > kFenster ? von - kFenster : 0;
            bis = std::min(n, bis + kFenster);
        }
        const double k = anzahl[bis] - anzahl[von];
        r[i] = k > 0 ? (summe[bis] - summe[von]) / k : d.elemente[i].punkt;
    }
    return r;
}

double Mittel(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

std::string Zahl(double v, int stellen, bool komma) {
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.*f", stellen, std::isfinite(v) ? v : 0.0);
    std::string s = puffer;
    if (komma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

std::string JsonText(std::u32string_view t) {
    std::string r = "\"";
    for (char32_t c : t) {
        if (c == U'"') r += "\\\"";
        else if (c == U'\\') r += "\\\\";
        else if (c < 0x20) {
            char puffer[8];
            std::snprintf(puffer, sizeof puffer, "\\u%04x", static_cast<unsigned>(c));
            r += puffer;
        } else r += NachUtf8(std::u32string_view(&c, 1));
    }
    return r + "\"";
}

// Pads to a width in characters, not bytes ("ü" takes two).
std::string Auffuellen(const std::string& s, std::size_t breite) {
    const std::size_t n = AusUtf8(s).size();
    return s + std::string(n < breite ? breite - n : 0, ' ');
}

const char* LueckenName(Lueckenklasse k) {
    switch (k) {
    case Lueckenklasse::Element: return "element";
    case Lueckenklasse::Zeichen: return "character";
    case Lueckenklasse::Wort: return "word";
    }
    return "";
}

}  // namespace

Tasturteil Beurteilen(const Dekodiert& d) {
    Tasturteil u;
    const std::vector<double> lokal = LokalePunkte(d);
    double gesamt = 0;
    int gezaehlt = 0;
    double strichSumme = 0, punktSumme = 0;  // a ratio of sums: no bias from dividing by a noisy dit
    for (std::size_t i = 0; i < d.elemente.size(); ++i) {
        const auto& e = d.elemente[i];
        Messung m;
        m.index = static_cast<int>(i);
        m.punkt = lokal[i];
        m.soll = e.strich ? 3.0 : 1.0;
        m.ist = e.dauer / m.punkt;
        m.abweichung = (m.ist - m.soll) * 100.0;
        m.anrechnung = Anrechnung(m.ist, m.soll);
        if (e.zeichen >= 0 && !d.zeichen[static_cast<std::size_t>(e.zeichen)].Lesbar()) m.anrechnung = 0;
        if (e.strich) {
            strichSumme += e.dauer;
            punktSumme += m.punkt;
        }
        gesamt += m.anrechnung;
        ++gezaehlt;
        u.elemente.push_back(m);
    }
    std::vector<double> klassen[3];
    for (std::size_t i = 0; i < d.luecken.size(); ++i) {
        const auto& l = d.luecken[i];
        Messung m;
        m.index = static_cast<int>(i);
        m.punkt = lokal[static_cast<std::size_t>(std::max(0, l.vorElement))];
        m.soll = l.art == Lueckenklasse::Element ? 1.0 : l.art == Lueckenklasse::Zeichen ? 3.0 : 7.0;
        m.ist = l.dauer / m.punkt;
        if (l.art == Lueckenklasse::Wort && m.ist > kPauseAb) continue;
        m.abweichung = (m.ist - m.soll) * 100.0;
        m.anrechnung = Anrechnung(m.ist, m.soll);
        // Gaps inside an unreadable character earn nothing, as its elements.
        const int z = l.vorElement >= 0 ? d.elemente[static_cast<std::size_t>(l.vorElement)].zeichen : -1;
        if (l.art == Lueckenklasse::Element && z >= 0 && !d.zeichen[static_cast<std::size_t>(z)].Lesbar())
            m.anrechnung = 0;
        klassen[static_cast<int>(l.art)].push_back(m.ist);
        gesamt += m.anrechnung;
        ++gezaehlt;
        u.luecken.push_back(m);
    }
    for (std::size_t z = 0; z < d.zeichen.size(); ++z) {
        const auto& zeichen = d.zeichen[z];
        if (!zeichen.Lesbar()) u.unlesbar.push_back(static_cast<int>(z));
        ZeichenMessung zm;
        zm.index = static_cast<int>(z);
        double s = 0, q = 0;
        for (int k = 0; k < zeichen.anzahl; ++k) {
            const double a = u.elemente[static_cast<std::size_t>(zeichen.erstesElement + k)].abweichung;
            s += a;
            q += a * a;
            zm.groessteAbweichung = std::max(zm.groessteAbweichung, std::abs(a));
        }
        if (zeichen.anzahl > 0) {
            const double mittel = s / zeichen.anzahl;
            zm.streuung = std::sqrt(std::max(0.0, q / zeichen.anzahl - mittel * mittel));
        }
        u.zeichen.push_back(zm);
    }
    if (!lokal.empty()) {
        std::vector<double> sortiert = lokal;
        std::nth_element(sortiert.begin(), sortiert.begin() + static_cast<long>(sortiert.size() / 2), sortiert.end());
        u.punktMs = sortiert[sortiert.size() / 2];
        u.zpm = ZpmAusPunktMs(u.punktMs);
        u.wpm = WpmAusZpm(u.zpm);
    }
    const bool punkteDa = std::any_of(d.elemente.begin(), d.elemente.end(), [](const auto& e) { return !e.strich; });
    u.strichPunkt = punkteDa && punktSumme > 0 ? strichSumme / punktSumme : 0;
    u.elementLuecke = Mittel(klassen[0]);
    u.zeichenLuecke = Mittel(klassen[1]);
    u.wortLuecke = Mittel(klassen[2]);
    u.wertung = gezaehlt ? std::round(1000.0 * gesamt / gezaehlt) / 10.0 : 0;
    return u;
}

std::string UrteilText(const Dekodiert& d, const Tasturteil& u) {
    auto z = [](double v, int stellen) { return Zahl(v, stellen, true); };
    auto oder = [&](double v) { return v > 0 ? z(v, 2) : std::string("–"); };
    std::string r;
    if (d.elemente.empty()) return "Das Tastprotokoll enthält keine Tastung.\n";
    r += "Tempo: " + z(u.wpm, 1) + " WpM (" + z(u.zpm, 0) + " Zpm), Punkt " + z(u.punktMs, 1) + " ms\n";
    r += "Strich zu Punkt: " + oder(u.strichPunkt) + " (ideal 3)\n";
    r += "Lücken Element : Zeichen : Wort = " + oder(u.elementLuecke) + " : " + oder(u.zeichenLuecke) + " : " +
         oder(u.wortLuecke) + " Punkte (ideal 1 : 3 : 7)\n";
    r += "Wertung: " + z(u.wertung, 1) + " von 100\n";
    for (int i : u.unlesbar)
        r += "Nicht lesbar: " + std::to_string(i + 1) + ". Zeichen „" + d.zeichen[static_cast<std::size_t>(i)].muster +
             "“\n";
    r += "\nZeichen  Muster     Streuung  größte Abweichung (in % des Punkts)\n";
    for (const auto& zm : u.zeichen) {
        const auto& zeichen = d.zeichen[static_cast<std::size_t>(zm.index)];
        const std::string name = zeichen.Lesbar() ? NachUtf8(std::u32string(1, zeichen.zeichen)) : "?";
        char puffer[160];
        std::snprintf(puffer, sizeof puffer, "%s%*s%-10s %6s %%  %6s %%\n", name.c_str(), 8, "", zeichen.muster.c_str(),
                      z(zm.streuung, 0).c_str(), z(zm.groessteAbweichung, 0).c_str());
        r += puffer;
    }
    r += "\n    Nr  Zeichen  Art                Länge ms  Soll ms  Abweichung (in % des Punkts)\n";
    std::vector<int> lueckeNach(d.elemente.size(), -1);
    for (std::size_t i = 0; i < u.luecken.size(); ++i) {
        const int v = d.luecken[static_cast<std::size_t>(u.luecken[i].index)].vorElement;
        if (v >= 0) lueckeNach[static_cast<std::size_t>(v)] = static_cast<int>(i);
    }
    auto zeile = [&](const std::string& nr, const std::string& zeichen, const char* art, double ms, const Messung& m) {
        char puffer[200];
        std::snprintf(puffer, sizeof puffer, "%6s  %s  %s %9s %8s  %s%s %%\n", nr.c_str(),
                      Auffuellen(zeichen, 7).c_str(), Auffuellen(art, 16).c_str(),
                      z(ms, 1).c_str(), z(m.soll * m.punkt, 1).c_str(), m.abweichung >= 0 ? "+" : "",
                      z(m.abweichung, 0).c_str());
        r += puffer;
    };
    for (const auto& m : u.elemente) {
        const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
        std::string zeichen = "?";
        if (e.zeichen >= 0 && d.zeichen[static_cast<std::size_t>(e.zeichen)].Lesbar())
            zeichen = NachUtf8(std::u32string(1, d.zeichen[static_cast<std::size_t>(e.zeichen)].zeichen));
        zeile(std::to_string(m.index + 1), zeichen, e.strich ? "Strich" : "Punkt", e.dauer, m);
        if (const int l = lueckeNach[static_cast<std::size_t>(m.index)]; l >= 0) {
            const auto& ml = u.luecken[static_cast<std::size_t>(l)];
            const auto& luecke = d.luecken[static_cast<std::size_t>(ml.index)];
            const char* art = luecke.art == Lueckenklasse::Element   ? "Elementlücke"
                              : luecke.art == Lueckenklasse::Zeichen ? "Zeichenlücke"
                                                                     : "Wortlücke";
            zeile("", "", art, luecke.dauer, ml);
        }
    }
    return r;
}

std::string UrteilJson(const Dekodiert& d, const Tasturteil& u) {
    auto z = [](double v, int stellen) { return Zahl(v, stellen, false); };
    std::string r = "{";
    r += "\"text\":" + JsonText(d.text);
    r += ",\"wpm\":" + z(u.wpm, 2);
    r += ",\"zpm\":" + z(u.zpm, 1);
    r += ",\"dit_ms\":" + z(u.punktMs, 2);
    r += ",\"dah_dit\":" + z(u.strichPunkt, 3);
    r += ",\"gaps\":{\"element\":" + z(u.elementLuecke, 3) + ",\"character\":" + z(u.zeichenLuecke, 3) +
         ",\"word\":" + z(u.wortLuecke, 3) + "}";
    r += ",\"score\":" + z(u.wertung, 1);
    r += ",\"unreadable\":[";
    for (std::size_t i = 0; i < u.unlesbar.size(); ++i) {
        const auto& zeichen = d.zeichen[static_cast<std::size_t>(u.unlesbar[i])];
        r += (i ? "," : "") + std::string("{\"index\":") + std::to_string(u.unlesbar[i]) + ",\"pattern\":\"" +
             zeichen.muster + "\"}";
    }
    r += "],\"characters\":[";
    for (std::size_t i = 0; i < u.zeichen.size(); ++i) {
        const auto& zeichen = d.zeichen[i];
        r += (i ? "," : "") + std::string("{\"char\":") +
             (zeichen.Lesbar() ? JsonText(std::u32string(1, zeichen.zeichen)) : std::string("null")) +
             ",\"pattern\":\"" + zeichen.muster + "\",\"spread\":" + z(u.zeichen[i].streuung, 1) + "}";
    }
    r += "],\"elements\":[";
    for (std::size_t i = 0; i < u.elemente.size(); ++i) {
        const auto& m = u.elemente[i];
        const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
        r += (i ? "," : "") + std::string("{\"start_ms\":") + z(e.beginn, 3) + ",\"length_ms\":" + z(e.dauer, 3) +
             ",\"kind\":\"" + (e.strich ? "dah" : "dit") + "\",\"character\":" + std::to_string(e.zeichen) +
             ",\"deviation\":" + z(m.abweichung, 1) + "}";
    }
    r += "],\"gap_list\":[";
    for (std::size_t i = 0; i < u.luecken.size(); ++i) {
        const auto& m = u.luecken[i];
        const auto& l = d.luecken[static_cast<std::size_t>(m.index)];
        r += (i ? "," : "") + std::string("{\"start_ms\":") + z(l.beginn, 3) + ",\"length_ms\":" + z(l.dauer, 3) +
             ",\"kind\":\"" + LueckenName(l.art) + "\",\"deviation\":" + z(m.abweichung, 1) + "}";
    }
    r += "]}";
    return r;
}

}  // namespace tastolin
