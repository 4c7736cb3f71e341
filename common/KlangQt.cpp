#include "common/KlangQt.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace tastolin {

namespace {

// The next image is handed over this long before the current one ends, so
// the sink never runs dry between images.
constexpr qint64 kVorlaufUs = 40000;
// A sink that consumes nothing this long while audio is pending is dead.
constexpr qint64 kStillstandMs = 3000;
constexpr int kTaktMs = 2;
// PulseAudio drops the first few milliseconds written to a new stream (up
// to 3.6 ms measured with a null sink); a short lead-in of silence takes
// that loss instead of the first tone.
constexpr qint64 kAnlaufUs = 30000;
constexpr qint64 kTrockenUs = 5000;
constexpr std::size_t kMaxEffekte = 64;

QAudioFormat FormatFuer(const WavFormat& f) {
    QAudioFormat q;
    q.setSampleRate(f.abtastrate);
    q.setChannelCount(f.kanaele);
    q.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

}  // namespace

// Stream positions grow for as long as the sink stays open; QAudioFormat's
// own conversions take 32-bit byte counts, which overflow after hours.
qint64 QtKlangdienst::Us(qint64 bytes) const {
    const qint64 bpf = format_.bytesPerFrame();
    return bpf > 0 && format_.sampleRate() > 0 ? bytes / bpf * 1000000 / format_.sampleRate() : 0;
}

qint64 QtKlangdienst::Bytes(qint64 us) const {
    return us * format_.sampleRate() / 1000000 * format_.bytesPerFrame();
}

QtKlangdienst::QtKlangdienst() = default;

QtKlangdienst::~QtKlangdienst() {
    effekte_.clear();
    if (!sink_) return;
    // Also runs while the application is shutting down, when no event loop
    // may be started: poll the sink instead (its timing needs no events).
    if (!ausgefallen_) {
        const qint64 ende = eingereiht_;
        const int gen = generation_;
        QElapsedTimer uhr;
        uhr.start();
        const qint64 grenzeMs = Us(ende - geschrieben_) / 1000 +
                                std::max<qint64>(0, (Us(ende) - GespieltUSecs()) / 1000) + 1000;
        while (uhr.elapsed() < grenzeMs) {
            Takt();
            if (ausgefallen_ || gen != generation_) break;
            if (geschrieben_ >= ende && GespieltUSecs() >= Us(ende)) break;
            QThread::msleep(kTaktMs);
        }
    }
    if (sink_) sink_->stop();
}

qint64 QtKlangdienst::GespieltUSecs() const { return sink_ ? sink_->processedUSecs() : 0; }

bool QtKlangdienst::Oeffnen(const QAudioFormat& format) {
    Schliessen();
    ++generation_;
    const QAudioDevice geraet = QMediaDevices::defaultAudioOutput();
    if (geraet.isNull()) return false;
    sink_ = std::make_unique<QAudioSink>(geraet, format);
    io_ = sink_->start();
    if (!io_ || sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
        sink_.reset();
        io_ = nullptr;
        return false;
    }
    format_ = format;
    geschrieben_ = eingereiht_ = 0;
    letzteUSecs_ = 0;
    seitFortschritt_.start();
    return true;
}

void QtKlangdienst::Schliessen() {
    if (!sink_) return;
    Leeren();  // stop() would drop what is still queued
    if (sink_) sink_->stop();
    sink_.reset();
    io_ = nullptr;
    warteschlange_.clear();
    lesePos_ = 0;
}

bool QtKlangdienst::Schreiben() {
    if (!sink_ || !io_) return false;
    const auto fehler = sink_->error();
    if (sink_->state() == QAudio::StoppedState || fehler == QAudio::FatalError || fehler == QAudio::OpenError ||
        fehler == QAudio::IOError)
        return false;
    while (lesePos_ < warteschlange_.size()) {
        const qint64 frei = sink_->bytesFree();
        if (frei <= 0) break;
        const qint64 rest = static_cast<qint64>(warteschlange_.size() - lesePos_);
        const qint64 w = io_->write(warteschlange_.data() + lesePos_, std::min(frei, rest));
        if (w < 0 || sink_->error() == QAudio::IOError) return false;
        if (w == 0) break;
        lesePos_ += static_cast<std::size_t>(w);
        geschrieben_ += w;
    }
    if (lesePos_ == warteschlange_.size()) {
        warteschlange_.clear();
        lesePos_ = 0;
    } else if (lesePos_ > (1u << 20) && lesePos_ > warteschlange_.size() / 2) {
        warteschlange_.erase(warteschlange_.begin(), warteschlange_.begin() + static_cast<std::ptrdiff_t>(lesePos_));
        lesePos_ = 0;
    }
    const qint64 us = sink_->processedUSecs();
    if (us != letzteUSecs_ || us >= Us(geschrieben_)) {
        letzteUSecs_ = us;
        seitFortschritt_.restart();
    } else if (seitFortschritt_.elapsed() > kStillstandMs) {
        return false;
    }
    return true;
}

void QtKlangdienst::Takt() {
    if (ausgefallen_ || !sink_) return;
    if (!Schreiben()) Ausfallen();
}

void QtKlangdienst::Ausfallen() {
    if (ausgefallen_) return;
    ausgefallen_ = true;
    ausfallGeneration_ = generation_;
    ausfallBytes_ = sink_ ? std::min(Bytes(std::max<qint64>(letzteUSecs_, 0)), geschrieben_) : 0;
    seitAusfall_.start();
    if (sink_) {
        sink_->disconnect();
        sink_->stop();
    }
    sink_.reset();
    io_ = nullptr;
    warteschlange_.clear();
    lesePos_ = 0;
    effekte_.clear();
    KlangAusfallMelden();
}

void QtKlangdienst::Warten(const std::function<bool()>& fertig) {
    Takt();
    if (fertig()) return;
    QEventLoop schleife;
    QTimer takt;
    takt.setTimerType(Qt::PreciseTimer);
    takt.setInterval(kTaktMs);
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        Takt();
        if (fertig()) schleife.quit();
    });
    takt.start();
    // Repaints and timers run; clicks and keys wait until the sound is over.
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtKlangdienst::BildSpielen(const std::vector<std::uint8_t>& wav) {
    const auto f = WavFormatLesen(wav);
    if (!f) return;
    if (ausgefallen_ || !QCoreApplication::instance()) {
        StillerKlangdienst().BildSpielen(wav);
        return;
    }
    const QAudioFormat format = FormatFuer(*f);
    const std::size_t bpf = static_cast<std::size_t>(f->BytesProFrame());
    const std::size_t n = (wav.size() - 44) / bpf * bpf;
    if (n == 0) return;
    // After the stream ran dry PulseAudio's read position runs ahead of what
    // is written, so the sink's clock would report the next image as heard
    // at once. A fresh stream (17-30 ms) keeps the clock honest.
    const bool trocken = sink_ && geschrieben_ == eingereiht_ && GespieltUSecs() + kTrockenUs >= Us(geschrieben_);
    if (!sink_ || format != format_ || (trocken && geschrieben_ > 0)) {
        if (!Oeffnen(format)) {
            Ausfallen();
            StillerKlangdienst().BildSpielen(wav);
            return;
        }
    }
    const auto* daten = reinterpret_cast<const char*>(wav.data()) + 44;
    // The samples are copied: a timer running during playback may render
    // the caller's image anew.
    try {
        warteschlange_.reserve(warteschlange_.size() + n + static_cast<std::size_t>(Bytes(kAnlaufUs)));
    } catch (const std::exception&) {  // too big to copy: keep the timing at least
        StillerKlangdienst().BildSpielen(wav);
        return;
    }
    if (eingereiht_ == 0) {
        const qint64 anlauf = Bytes(kAnlaufUs) / static_cast<qint64>(bpf) * static_cast<qint64>(bpf);
        warteschlange_.insert(warteschlange_.end(), static_cast<std::size_t>(anlauf), '\0');
        eingereiht_ += anlauf;
    }
    warteschlange_.insert(warteschlange_.end(), daten, daten + n);
    eingereiht_ += static_cast<qint64>(n);

    // Nested calls (a timer firing while an image plays) queue behind the
    // running image; every call returns once its own samples are heard.
    const qint64 ende = eingereiht_;
    const int gen = generation_;
    Warten([this, ende, gen] {
        if (ausgefallen_) {
            if (gen != ausfallGeneration_) return true;
            // Keep the timing: wait what was still to be heard.
            return seitAusfall_.nsecsElapsed() / 1000 >= Us(ende - ausfallBytes_);
        }
        if (gen != generation_) return true;  // drained before a reopen
        return geschrieben_ >= ende && GespieltUSecs() >= Us(ende) - kVorlaufUs;
    });
}

void QtKlangdienst::Leeren() {
    if (!sink_ || ausgefallen_ || !QCoreApplication::instance()) return;
    const qint64 ende = eingereiht_;
    const int gen = generation_;
    // The sink's clock can stay a little short of the written total; do not
    // wait on it longer than the audio still queued plus a margin.
    const qint64 grenzeMs = Us(ende - geschrieben_) / 1000 +
                            std::max<qint64>(0, (Us(ende) - GespieltUSecs()) / 1000) + 1000;
    QElapsedTimer uhr;
    uhr.start();
    Warten([&] {
        if (ausgefallen_ || gen != generation_) return true;
        if (uhr.elapsed() >= grenzeMs) return true;
        return geschrieben_ >= ende && GespieltUSecs() >= Us(ende);
    });
}

void QtKlangdienst::DateiStarten(const QString& pfad) {
    if (ausgefallen_ || !QCoreApplication::instance()) return;
    const QFileInfo info(pfad);
    if (!info.isFile()) return;
    const QString schluessel = info.absoluteFilePath();
    if (effekte_.size() >= kMaxEffekte && !effekte_.count(schluessel)) {
        for (auto it = effekte_.begin(); it != effekte_.end();) {
            if (it->second->isPlaying())
                ++it;
            else
                it = effekte_.erase(it);
        }
    }
    auto& effekt = effekte_[schluessel];
    if (!effekt) {
        effekt = std::make_unique<QSoundEffect>();
        effekt->setSource(QUrl::fromLocalFile(schluessel));
    }
    // Plays once loaded; nothing waits for its end (it drops the last
    // ~100 ms and, without a device, never reports one).
    effekt->play();
}

}  // namespace tastolin
