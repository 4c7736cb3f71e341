/*
 * Reads the fixed 44-byte PCM WAV header, derives an image's playing time from it, and lets the
 * silent service wait that long. Klang() creates one service per process on first use, either Qt
 * Multimedia or silent. It registers a Qt post routine that destroys the service before the
 * application goes away. KlangSetzen swaps the service, and KlangAusfallMelden sets the notice and
 * prints it once.
 */
#include "common/Klang.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/KlangQt.h"

namespace tastolin {

namespace {

// Little-endian reads. Callers keep i + 3 inside the buffer; WavFormatLesen checks for at least 44
// bytes first.
std::uint32_t Lesen32(const std::vector<std::uint8_t>& b, std::size_t i) {
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<std::uint32_t>(b[i + 3]) << 24);
}
std::uint16_t Lesen16(const std::vector<std::uint8_t>& b, std::size_t i) {
    return static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
}

}  // namespace

// Fields are read at fixed offsets: format tag at 20, channels at 22, rate at 24, bits at 34. The
// data is taken to start at byte 44.
std::optional<WavFormat> WavFormatLesen(const std::vector<std::uint8_t>& wav) {
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    if (Lesen16(wav, 20) != 1) return std::nullopt;  // PCM only
    WavFormat f;
    f.kanaele = Lesen16(wav, 22);
    f.bits = Lesen16(wav, 34);
    const std::uint32_t rate = Lesen32(wav, 24);
    if (f.kanaele < 1 || f.kanaele > 2 || (f.bits != 8 && f.bits != 16) || rate < 1000 || rate > 384000)
        return std::nullopt;
    f.abtastrate = static_cast<int>(rate);
    return f;
}

double BildDauerMs(const std::vector<std::uint8_t>& wav) {
    const auto f = WavFormatLesen(wav);
    if (!f) return 0;
    // 16-bit mono at 8000 Hz with 16044 bytes gives 16000 / 2 = 8000 frames, so 1000 ms. A partial
    // trailing frame is dropped.
    const auto frames = (wav.size() - 44) / static_cast<std::size_t>(f->BytesProFrame());
    return static_cast<double>(frames) * 1000.0 / f->abtastrate;
}

void StillerKlangdienst::BildSpielen(const std::vector<std::uint8_t>& wav) {
    const double ms = BildDauerMs(wav);
    if (ms <= 0) return;
    // Without an application object there is no event loop, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000)));
        return;
    }
    // Same waiting as real playback: timers and repaints run, user input
    // is held until the image is over.
    QEventLoop schleife;
    // The duration is rounded to the nearest millisecond, so 12.6 ms waits 13.
    QTimer::singleShot(static_cast<int>(ms + 0.5), Qt::PreciseTimer, &schleife, &QEventLoop::quit);
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
}

namespace {

QString& hinweis() {
    static QString h;
    return h;
}

// TASTOLIN_KLANG=still forces the silent service (headless machines, CI,
// or when the sound output misbehaves); it keeps the timing of every image.
std::unique_ptr<Klangdienst> DienstErzeugen() {
    // The variable is checked before any device query, so "still" never touches the audio backend.
    if (qEnvironmentVariable("TASTOLIN_KLANG") == QLatin1String("still")) return std::make_unique<StillerKlangdienst>();
    if (!QCoreApplication::instance() || QMediaDevices::defaultAudioOutput().isNull()) {
        KlangAusfallMelden();
        return std::make_unique<StillerKlangdienst>();
    }
    return std::make_unique<QtKlangdienst>();
}

std::unique_ptr<Klangdienst>& dienst() {
    static std::unique_ptr<Klangdienst> d;
    return d;
}

// The audio backend's own singletons die with the application; the service
// must let its last sound finish and close before that.
void DienstBeenden() { dienst().reset(); }

}  // namespace

QString KlangHinweis() { return hinweis(); }

// Only the first call sets and prints the notice; later calls change nothing.
void KlangAusfallMelden() {
    if (!hinweis().isEmpty()) return;
    hinweis() = QStringLiteral("Keine Tonausgabe verfügbar: Die Morsezeichen werden ohne Ton, aber mit ihrer Dauer gespielt.");
    std::fprintf(stderr, "%s\n", hinweis().toUtf8().constData());
}

Klangdienst& Klang() {
    auto& d = dienst();
    if (!d) {
        d = DienstErzeugen();
        // Remembers which application the post routine was registered with, so each new
        // application object gets exactly one registration. Without an application, nothing is
        // registered.
        static QCoreApplication* angemeldetBei = nullptr;
        if (QCoreApplication::instance() && angemeldetBei != QCoreApplication::instance()) {
            qAddPostRoutine(DienstBeenden);
            angemeldetBei = QCoreApplication::instance();
        }
    }
    return *d;
}

std::unique_ptr<Klangdienst> KlangSetzen(std::unique_ptr<Klangdienst> neu) {
    // The caller owns the returned service. If neu is null, the next Klang() call creates a fresh
    // one.
    auto alt = std::move(dienst());
    dienst() = std::move(neu);
    return alt;
}

}  // namespace tastolin
