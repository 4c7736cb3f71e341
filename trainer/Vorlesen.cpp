/*
 * Reads a text aloud by playing one WAV voice sample per character from the "sounds" folder and
 * waiting after each for a pause derived from that sample's length. ProbenName maps a character to
 * a file name, ProbenPfad puts it under the program folder, ProbenDauerMs measures the sample from
 * its WAV header or, failing that, from its size, and PauseNachProbeMs scales the length by a
 * factor. Vorlesen walks the source's text, checking the stop request and reading the text anew
 * before each character. It waits through Warten, which a hook set by VorlesewartenSetzen can
 * replace.
 */
#include "trainer/Vorlesen.h"

#include "engine/WavBild.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>

#include "kern/Dateien.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"

namespace tastolin {

// Maps a character to its sample's file name. A character that is neither in the table nor a digit
// names its own file, so 'K' gives "K".
QString ProbenName(QChar c, bool englisch) {
    static const QHash<QChar, QString> namen = {
        {QChar(0x00C4), QStringLiteral("Ae")}, {QChar(0x00D6), QStringLiteral("Oe")},
        {QChar(0x00DC), QStringLiteral("Ue")}, {QChar(0x00DF), QStringLiteral("SZ")},
        {QChar(0x00B0), QStringLiteral("CH")}, {u'.', QStringLiteral("Punkt")},
        {u',', QStringLiteral("Komma")},       {u':', QStringLiteral("Doppelpunkt")},
        {u';', QStringLiteral("Semikolon")},   {u'-', QStringLiteral("Bindestrich")},
        {u'/', QStringLiteral("Slash")},       {u'(', QStringLiteral("Klammerauf")},
        {u')', QStringLiteral("Klammerzu")},   {u'=', QStringLiteral("Trennung")},
        {u'?', QStringLiteral("Fragezeichen")}, {u'+', QStringLiteral("AR")},
        {u'@', QStringLiteral("Aet")},         {u'_', QStringLiteral("Unterstreichung")},
        {u'"', QStringLiteral("Anfuehrungszeichen")}, {u'$', QStringLiteral("BK")},
        {u'%', QStringLiteral("SK")},          {u'&', QStringLiteral("AS")},
        {u'*', QStringLiteral("KA")},          {u'<', QStringLiteral("KN")},
        {u'>', QStringLiteral("VE")},          {QChar(0x00A7), QStringLiteral("HH")},
        {QChar(0x00D8), QStringLiteral("0")},
    };
    // Digits: '7' gives "7", or "7e" when English digits are asked for.
    if (c >= u'0' && c <= u'9') return englisch ? QString(c) + QLatin1Char('e') : QString(c);
    const auto it = namen.constFind(c);
    return it != namen.constEnd() ? *it : QString(c);
}

QString ProbenPfad(const QString& name) { return ImProgrammordner(QStringLiteral("sounds/") + name + QStringLiteral(".wav")); }

double ProbenDauerMs(const QString& pfad) {
    const qint64 laenge = DateiLaenge(pfad);
    // A negative length means the file could not be sized; the -1 makes PauseNachProbeMs return no
    // pause.
    if (laenge < 0) return -1;
    // The length from the one WAV reader (rate, channels, sample size and
    // the data chunk, not the header's byte-rate field: a damaged one gave
    // pauses of hours); espeak's 22050 Hz mono 16 bit when the header is not
    // readable.
    double ms = std::max<qint64>(0, laenge - 44) * 1000.0 / 44100;
    // The estimate above stays unless the first 4096 bytes parse as a WAV header; for example, a
    // 44144-byte file without one counts as (44144 - 44) * 1000 / 44100 = 1000 ms.
    const Gelesen anfang = DateiAnfangLesen(pfad, 4096);
    if (anfang.Gut()) {
        const QByteArray& kopf = anfang.inhalt;
        // With a header, the frame count over the rate decides, so 22050 frames at 22050 Hz give
        // 1000 ms.
        if (const auto k = WavKopfLesen(reinterpret_cast<const std::uint8_t*>(kopf.constData()),
                                        static_cast<std::size_t>(kopf.size()), static_cast<std::uint64_t>(laenge)))
            ms = static_cast<double>(k->Frames()) * 1000.0 / k->abtastrate;
    }
    // A spoken character lasts a second or two; a huge file is no sample.
    constexpr double kHoechstensMs = 5000;
    // A 20-second file therefore waits as if it lasted 5000 ms.
    return std::min(kHoechstensMs, ms);
}

int PauseNachProbeMs(double dauerMs, double faktor) {
    // A missing sample (-1) or a factor of zero or less gives no pause. Otherwise the product is
    // rounded half away from zero, so 1234.5 ms with factor 1 gives 1235.
    if (dauerMs < 0 || faktor <= 0) return 0;
    return static_cast<int>(std::lround(dauerMs * faktor));
}

namespace {
Vorlesewarten& warten() {
    // A function-local static holds the replaceable wait; it starts empty, so Warten runs the real
    // one.
    static Vorlesewarten w;
    return w;
}

void Warten(int ms, const std::function<bool()>& abbrechen) {
    // A set hook takes over completely, and the event-running wait below is skipped.
    if (warten()) {
        warten()(ms, abbrechen);
        return;
    }
    // Short slices, so a stop press does not sit out a long pause.
    QElapsedTimer uhr;
    uhr.start();
    // Each slice lasts at most 50 ms or the time still left, and abbrechen is asked between
    // slices, so a 120 ms pause runs as 50, 50 and about 20. A null abbrechen never ends the wait
    // early.
    while (uhr.elapsed() < ms && !(abbrechen && abbrechen()))
        WartenMitEreignissen(static_cast<int>(std::min<qint64>(50, ms - uhr.elapsed())));
}
}  // namespace

// Passing an empty function brings back the real wait.
void VorlesewartenSetzen(Vorlesewarten w) { warten() = std::move(w); }

Vorleseende Vorlesen(const Vorlesequelle& q) {
    int pause = 0;
    // The index is checked against a text fetched anew each round, so an edit applies from the
    // next character, and shortening the text below i ends the loop.
    for (int i = 0;; ++i) {
        if (q.beenden()) return Vorleseende::Beendet;
        const QString text = q.text();
        if (i >= text.size()) break;
        const QChar c = text.at(i);
        // A space plays nothing and waits the group pause. It leaves `pause` as it was, so the
        // final wait still uses the last sample's pause.
        if (c == QLatin1Char(' ')) {
            Warten(kGruppenpauseMs, q.beenden);
            continue;
        }
        const QString pfad = ProbenPfad(ProbenName(c, q.englisch()));
        // The pause is measured from the sample's start: a factor of 1 waits just the sample's
        // length, and a factor of 2 adds as much silence again.
        pause = PauseNachProbeMs(ProbenDauerMs(pfad), q.faktor());
        Klang().DateiStarten(pfad);
        Warten(pause, q.beenden);
    }
    // An empty or all-space text leaves pause at 0, so no extra wait follows.
    if (q.nachLetztemWarten && pause > 0) Warten(pause, q.beenden);
    return Vorleseende::Fertig;
}

}  // namespace tastolin
