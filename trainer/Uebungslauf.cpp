#include "trainer/Uebungslauf.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <QPalette>
#include <cmath>
#include <optional>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Format.h"
#include "kern/Uhr.h"
#include "kern/Tonformate.h"

namespace tastolin {

namespace {
}  // namespace

QString FehlerText(const Laufzeitfehler& f) {
    return QStringLiteral("Fehler # %1 wurde ausgelöst von %2\n%3").arg(f.nummer).arg(Programmtitel(), f.beschreibung);
}

void FehlerMelden(QWidget* fenster, const Laufzeitfehler& f) {
    Dialoge().Meldung(fenster, FehlerText(f), QStringLiteral("Fehler"), Knoepfe::Ok, Symbol::Kritisch);
}

void Stoppuhr::Start() { start_ = UhrMs(); }
std::int64_t Stoppuhr::Millisekunden() const { return UhrMs() - start_; }

QString EffektivesTempo(int zeichen, std::int64_t ms) {
    if (ms < 1000) return {};
    return ZahlFormat(zeichen / (static_cast<double>(ms) / 60000.0), "#");
}

bool UebungSpeichern(QWidget* fenster, const QString& pfad, const std::vector<std::uint8_t>& bild,
                     const QString& lektion) {
    std::string fehler;
    const bool gut = TonformatFuer(pfad.toStdString()) == Tonformat::Wav
                         ? DateiSchreiben(pfad, QByteArray(reinterpret_cast<const char*>(bild.data()),
                                                           static_cast<qsizetype>(bild.size())))
                         : BildAlsTonSchreiben(pfad.toStdString(), bild, {lektion.toStdString()}, fehler);
    if (!gut) SchreibfehlerMelden(fenster, pfad);
    return gut;
}

std::vector<std::uint8_t> StilleBild(int abtastrate, std::uint64_t bytes) {
    std::vector<std::uint8_t> bild(static_cast<std::size_t>(kKopfLaenge + bytes), 0);
    WavKopfSchreiben(bild.data(), bild.size(), abtastrate);
    return bild;
}

std::uint64_t NachlaufBytes(const Layout& layout, char32_t grossZeichen, std::uint64_t bildDaten, double& soll,
                            std::uint64_t& gespielt) {
    Layout::Lauf lauf(layout);
    lauf.Zeichen(grossZeichen, [](std::uint64_t, bool) {});
    soll += lauf.Position() - static_cast<double>(kKopfLaenge);
    gespielt += bildDaten;
    // Whole samples, rounded as the renderer rounds its positions.
    const double ziel = 2 * std::nearbyint(soll / 2);
    if (ziel <= static_cast<double>(gespielt)) return 0;
    const auto fehlt = static_cast<std::uint64_t>(ziel) - gespielt;
    gespielt += fehlt;
    return fehlt;
}

Ausgabeende AmStueckAusgeben(Ausgabeziel& z, const QString& text) {
    z.zeigen(text);
    std::u32string t = text.toStdU32String();
    const auto erg = z.generator.TonAktualisieren(z.marken, z.tempo(), z.frequenz(), t);
    if (erg == Renderergebnis::Gerendert && z.generator.Bereit()) {
        if (!z.laeuft()) return Ausgabeende::Abgebrochen;
        Klang().BildSpielen(z.generator.WavBild);
        if (!z.laeuft()) return Ausgabeende::Abgebrochen;  // stopped while it sounded
    }
    return Ausgabeende::Fertig;
}

namespace {

// Runs the event loop (all events: this is where stop presses, moves of the
// speed bar and closes arrive) until `fertig` holds, calling `takt` every
// few milliseconds.
void LaufWarten(const std::function<bool()>& fertig, const std::function<void()>& takt) {
    takt();
    if (fertig()) return;
    QEventLoop schleife;
    QTimer uhr;
    uhr.setTimerType(Qt::PreciseTimer);
    uhr.setInterval(2);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&] {
        takt();
        if (fertig()) schleife.quit();
    });
    uhr.start();
    schleife.exec();
}

}  // namespace

Ausgabeende ZeichenweiseAusgeben(Ausgabeziel& z, const QString& text) {
    const std::u32string zeichen = text.toStdU32String();
    double soll = 0;
    std::uint64_t gespielt = 0;
    int rate = 0;
    std::size_t punkt = 0;
    // Characters are rendered and queued ahead of the ear, so that a window
    // thread held up for a moment moves no onset; the box shows the one
    // that sounds.
    struct Klingend {
        Klangmarke marke;
        QString zeichen;
    };
    std::deque<Klingend> klingend;
    Klangmarke letzte;
    const auto anzeigen = [&] {
        while (!klingend.empty() && Klang().Begonnen(klingend.front().marke)) {
            z.zeigen(klingend.front().zeichen);
            klingend.pop_front();
        }
    };
    const auto abbrechen = [&] {
        Klang().Abbrechen();
        return Ausgabeende::Abgebrochen;
    };
    // With band conditions the character images carry the sender side only;
    // noise, fading and the other stations run on through one receiver, so
    // the gaps sound as in the whole-text image, and the pieces add up to it.
    struct EmpfangAbschalten {
        Morsegenerator& g;
        explicit EmpfangAbschalten(Morsegenerator& gen) : g(gen) { g.EmpfangImBild = false; }
        ~EmpfangAbschalten() { g.EmpfangImBild = true; }
    } empfangAbschalten(z.generator);
    const bool mitBand = z.generator.Band.IrgendeinEffekt() && BandbedingungenPruefen(z.generator.Band).empty();
    std::optional<Empfaenger> empfang;
    // A hand-keyed, chirping or clicking sender keys the text once, as the
    // saved exercise has it: the rest of the text is rendered whole and
    // played cut at its characters, anew only when speed, tone or rate move.
    struct Senderbild {
        std::vector<std::uint8_t> bild;
        std::vector<std::uint64_t> anfaenge;              // per character of `gross`
        std::vector<std::pair<std::size_t, std::size_t>> stellen;  // per character of the text
        BandSignal signal{};
        bool gueltig = false;
    } sender;
    const auto senderStueck = [&](std::size_t i) -> std::optional<std::vector<std::uint8_t>> {
        const BandSignal signal = z.generator.Signal();
        if (!sender.gueltig || signal.abtastrate != sender.signal.abtastrate || signal.zpm != sender.signal.zpm ||
            signal.frequenz != sender.signal.frequenz) {
            std::u32string gross;
            sender.stellen.assign(zeichen.size(), {0, 0});
            for (std::size_t j = i; j < zeichen.size(); ++j) {
                const std::u32string c = Gross(TextBereinigen(zeichen.substr(j, 1), z.generator.parameter().variante, false));
                sender.stellen[j] = {gross.size(), gross.size() + c.size()};
                gross += c;
            }
            sender.bild = SenderRendern(z.generator.parameter(), gross, signal, z.generator.BuchstabenAbstand,
                                        z.generator.Band, &sender.anfaenge);
            sender.signal = signal;
            sender.gueltig = true;
        }
        const auto [von, bis] = sender.stellen[i];
        if (sender.bild.size() <= kKopfLaenge || von >= bis || bis > sender.anfaenge.size()) return std::nullopt;
        const std::uint64_t samples = (sender.bild.size() - kKopfLaenge) / 2;
        const std::uint64_t a = sender.anfaenge[von], e = bis < sender.anfaenge.size() ? sender.anfaenge[bis] : samples;
        if (e <= a) return std::nullopt;
        std::vector<std::uint8_t> stueck = StilleBild(signal.abtastrate, 0);
        stueck.insert(stueck.end(), sender.bild.begin() + static_cast<std::ptrdiff_t>(kKopfLaenge + 2 * a),
                      sender.bild.begin() + static_cast<std::ptrdiff_t>(kKopfLaenge + 2 * e));
        WavKopfSchreiben(stueck.data(), stueck.size(), signal.abtastrate);
        return stueck;
    };
    const auto einreihen = [&](std::vector<std::uint8_t> bild) {
        if (empfang && bild.size() > kKopfLaenge) empfang->Verarbeiten(bild.data() + kKopfLaenge, bild.size() - kKopfLaenge);
        return Klang().Einreihen(bild);
    };
    for (std::size_t i = 0; i < zeichen.size(); ++i) {
        EreignisseVerarbeiten();  // stop presses and window closes arrive here
        anzeigen();
        if (!z.laeuft()) return abbrechen();
        const QString einzeln = QString::fromStdU32String(zeichen.substr(i, 1));
        z.marken.text = true;
        std::u32string t = zeichen.substr(i, 1);
        const auto erg = z.generator.TonAktualisieren(z.marken, z.tempo(), z.frequenz(), t);
        if (erg != Renderergebnis::Gerendert || !z.generator.Bereit()) {
            klingend.push_back({letzte, einzeln});
            continue;
        }
        // A new speed or rate starts a fresh count (and a fresh band).
        if (z.generator.Abtastrate != rate || z.generator.Puffer.Punkt.size() != punkt) {
            rate = z.generator.Abtastrate;
            punkt = z.generator.Puffer.Punkt.size();
            soll = 0;
            gespielt = 0;
            if (mitBand) empfang.emplace(z.generator.Signal(), z.generator.Band);
        }
        if (mitBand && z.generator.Band.Sender()) {
            auto stueck = senderStueck(i);
            if (stueck) letzte = einreihen(std::move(*stueck));
            klingend.push_back({letzte, einzeln});
            LaufWarten([&] { return Klang().VorausMs() < kVorlaufMs || !z.laeuft(); }, anzeigen);
            continue;
        }
        letzte = einreihen(z.generator.WavBild);
        klingend.push_back({letzte, einzeln});
        if (i + 1 < zeichen.size()) {  // the whole image ends after the last character
            const Layout layout(z.generator.parameter(), static_cast<std::int64_t>(punkt),
                                z.generator.BuchstabenAbstand);
            const std::uint64_t stille =
                NachlaufBytes(layout, Gross(t.empty() ? zeichen[i] : t[0]), z.generator.WavBild.size() - kKopfLaenge,
                              soll, gespielt);
            if (stille > 0) letzte = einreihen(StilleBild(rate, stille));
        }
        LaufWarten([&] { return Klang().VorausMs() < kVorlaufMs || !z.laeuft(); }, anzeigen);
    }
    LaufWarten([&] { return Klang().Gehoert(letzte) || !z.laeuft(); }, anzeigen);
    if (!z.laeuft()) return abbrechen();
    anzeigen();
    return Ausgabeende::Fertig;
}

}  // namespace tastolin
