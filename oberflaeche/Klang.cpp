/*
 * Implements the sound service and the waiting behind synchronous playback. Tondienst decodes a
 * WAV image to mono, converts it and appends it to the mixer no earlier than the output's earliest
 * position. The returned mark holds the image's start and end and the mixer's cancel number, so
 * Gehoert and Begonnen compare the output position against it, and a changed cancel number counts
 * as done. Waiting runs a nested event loop that checks every 2 ms while a process-wide event
 * filter holds user input back and reposts it in order afterwards. A single service is created on
 * first use and ended in a Qt post routine.
 */
#include "oberflaeche/Klang.h"

#include <malloc.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "kern/Dateien.h"
#include "ton/Tonausgabe.h"
#include "engine/WavBild.h"

namespace tastolin {

namespace {

// How often, in milliseconds, a wait checks `fertig`: the interval of KlangWarten's timer, and its
// sleep step when no Qt application exists.
constexpr int kTaktMs = 2;
// Synchronous playback returns when the output's margin and this much of
// the image are still to be heard, so an image queued right after it
// follows without a gap: the window thread, not real-time on a busy
// desktop, has 80 ms to queue it.
constexpr std::int64_t kReserveFrames = kAusgabeRate * 80 / 1000;
// Voice samples kept decoded in memory.
constexpr int kMaxProben = 256;

}  // namespace

// Frames divided by the sample rate, both from the header alone; for example 22050 frames at 44100
// Hz give 500 ms. A header that WavKopfLesen rejects gives 0.
double BildDauerMs(const std::vector<std::uint8_t>& wav) {
    const auto f = WavKopfLesen(wav.data(), wav.size());
    if (!f) return 0;
    return static_cast<double>(f->Frames()) * 1000.0 / f->abtastrate;
}

// ------------------------------------------------------------ waiting

namespace {

// The event types held back during playback; all other events, repaints and timers included, pass
// the filter untouched.
bool IstEingabe(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: return false;
    }
}

// Dynamic property that Stopptaste sets on a button and IstStopptaste reads.
const char* const kStoppEigenschaft = "tastolinStopp";

// Walks from the target up through its parents and stops at its window, so a child inside a
// running button counts as that button. The button must also be enabled and visible.
bool IstStopptaste(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractButton*>(w) && w->property(kStoppEigenschaft).toBool() && w->isEnabled() &&
            w->isVisible())
            return true;
        if (w->isWindow()) break;
    }
    return false;
}

// Finds the widget an event is meant for, even when it is still addressed to a QWindow. Key events
// then go to the focus widget if it lives in that window. Mouse events go to the child under the
// pointer in the matching top-level widget, or to that widget itself. Anything else gives null,
// which IstStopptaste never treats as a stop button.
QWidget* Ziel(QObject* o, QEvent* e) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w;
    auto* fenster = qobject_cast<QWindow*>(o);
    if (!fenster) return nullptr;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride) {
        QWidget* f = QApplication::focusWidget();
        return f && f->window()->windowHandle() == fenster ? f : nullptr;
    }
    if (auto* m = dynamic_cast<QMouseEvent*>(e)) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != fenster) continue;
            QWidget* kind = top->childAt(m->position().toPoint());
            return kind ? kind : top;
        }
    }
    return nullptr;
}

// Holds user input back while a sound plays and delivers it afterwards in
// its order; mouse moves are dropped. Input for running buttons passes.
class Eingabeaufschub : public QObject {
public:
    // Synthetic input passes, except events this filter reposted itself: those are taken out of
    // the set and treated like real input, so they are held again if a wait is running when they
    // arrive. Input for a stop button passes and mouse moves are swallowed. Any other input is
    // cloned and held, and the original is consumed.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!IstEingabe(e->type())) return false;
        if (!e->spontaneous() && !nachgereicht_.remove(e)) return false;
        if (IstStopptaste(Ziel(o, e))) return false;
        if (e->type() == QEvent::MouseMove) return true;
        gehalten_.push_back({QPointer<QObject>(o), e->clone()});
        return true;
    }

    // Reposts the held events in arrival order, and only clones whose recipient still exists; a
    // clone whose recipient is gone (null QPointer) is deleted instead. Each reposted pointer is
    // remembered so the filter can tell it apart from other synthetic input.
    void Nachreichen() {
        auto gehalten = std::move(gehalten_);
        gehalten_.clear();
        for (auto& [empfaenger, ereignis] : gehalten) {
            if (!empfaenger) {
                delete ereignis;
                continue;
            }
            nachgereicht_.insert(ereignis);
            QCoreApplication::postEvent(empfaenger, ereignis);
        }
    }

    // Nesting depth of KlangWarten calls with a QApplication. The filter is installed by the
    // outermost call and removed only when that call ends.
    int tiefe = 0;

private:
    // Target and owned clone of each held event, in arrival order.
    std::vector<std::pair<QPointer<QObject>, QEvent*>> gehalten_;
    QSet<QEvent*> nachgereicht_;
};

Eingabeaufschub& Aufschub() {
    static Eingabeaufschub* a = new Eingabeaufschub;  // lives as long as the process
    return *a;
}

}  // namespace

// Returns at once when `fertig` already holds. Without any Qt application it sleeps in 2 ms steps.
// With a QCoreApplication that is not a QApplication it runs the loop without holding any input.
void KlangWarten(const std::function<bool()>& fertig) {
    if (fertig()) return;
    if (!QCoreApplication::instance()) {
        while (!fertig()) std::this_thread::sleep_for(std::chrono::milliseconds(kTaktMs));
        return;
    }
    auto& aufschub = Aufschub();
    const bool mitFenstern = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (mitFenstern && aufschub.tiefe++ == 0) qApp->installEventFilter(&aufschub);
    QEventLoop schleife;
    QTimer takt;
    takt.setTimerType(Qt::PreciseTimer);
    takt.setInterval(kTaktMs);
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        if (fertig()) schleife.quit();
    });
    takt.start();
    // Nested loop: repaints, timers and even further waits started from handlers run in here until
    // the precise timer finds `fertig` true.
    schleife.exec();
    if (mitFenstern && --aufschub.tiefe == 0) {
        qApp->removeEventFilter(&aufschub);
        // Reposted only after the filter is removed, so the events are not caught and held again
        // at once.
        aufschub.Nachreichen();
    }
}

// Marks or unmarks a button as a stop button; a null button is ignored.
void Stopptaste(QAbstractButton* knopf, bool laeuft) {
    if (knopf) knopf->setProperty(kStoppEigenschaft, laeuft);
}

// ------------------------------------------------------------ service

void Klangdienst::BildSpielen(const std::vector<std::uint8_t>& wav) { Warten(Einreihen(wav)); }

struct Tondienst::Innen {
    Tonmischer mischer;
    std::unique_ptr<Tonausgabe> ausgabe;
    struct Probe {
        // Size and modification time of the file when it was decoded; any mismatch decodes it
        // again. Null samples mean the file was not playable, and it stays silent until it
        // changes.
        qint64 groesse = -1;
        QDateTime geaendert;
        std::shared_ptr<const Tonmischer::Samples> samples;
    };
    QHash<QString, Probe> proben;
};

Tondienst::Tondienst(bool still) : d_(std::make_unique<Innen>()) {
    // Images of a long text are tens of megabytes: such blocks come
    // straight from the system and go back to it once heard, instead of
    // staying in the heap (a fixed threshold; the adaptive one would grow
    // with the first image freed).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The output gets the mixer it reads from. With `still` it gets a null sink.
    d_->ausgabe = std::make_unique<Tonausgabe>(d_->mischer, still ? nullptr : NeueSenke());
}

Tondienst::~Tondienst() {
    d_->mischer.Abbrechen();
    if (!d_->ausgabe->Beenden(std::chrono::seconds(2))) {
        // The output thread hangs in the sound server: leave it its data,
        // the process is about to end anyway.
        (void)d_.release();
    }
}

// Called at the start of most operations, so a failed output is reported as soon as anything is
// played; KlangAusfallMelden keeps the notice to once per run.
void Tondienst::Zustand() {
    if (d_->ausgabe->Ausgefallen()) KlangAusfallMelden();
}

std::int64_t Tondienst::Position() const { return d_->ausgabe->Position(); }
bool Tondienst::Ausgefallen() const { return d_->ausgabe->Ausgefallen(); }
bool Tondienst::Verbunden() const { return d_->ausgabe->Verbunden(); }
int Tondienst::Stroeme() const { return d_->ausgabe->Stroeme(); }
int Tondienst::LaengsteRundeMs() const { return d_->ausgabe->LaengsteRundeMs(); }
int Tondienst::Unterlaeufe() const { return d_->ausgabe->Unterlaeufe(); }
std::string Tondienst::Echtzeit() const { return d_->ausgabe->Echtzeit(); }
std::int64_t Tondienst::Fruehestens() const { return d_->ausgabe->Fruehestens(); }
std::int64_t Tondienst::MithoerFruehestens() const { return d_->ausgabe->MithoerFruehestens(); }

// An unreadable image, or one with no frames, queues nothing and gives a mark from 0 to 0 under
// the current cancel number.
Klangmarke Tondienst::Einreihen(const std::vector<std::uint8_t>& wav) {
    Zustand();
    const auto f = WavKopfLesen(wav.data(), wav.size());
    if (!f) return {0, 0, d_->mischer.AbbruchNr()};
    const auto frames = static_cast<std::int64_t>(f->Frames());
    if (frames == 0) return {0, 0, d_->mischer.AbbruchNr()};
    Tonmischer::Samples aus;
    try {
        // Mono 16 bit at the image's rate first.
        const std::vector<std::int16_t> mono = WavMono(wav.data(), *f);
        aus = Umrechnen(mono.data(), frames, f->abtastrate);
    } catch (const std::bad_alloc&) {
        aus.clear();  // too big to hold: silence of the same length keeps the timing
    }
    // The mixer first drops what has already been played. The image is then placed behind what is
    // queued, but no earlier than Fruehestens.
    d_->mischer.Aufraeumen(Position());
    const Klangmarke m = d_->mischer.BildAnhaengen(std::move(aus), f->abtastrate, frames, d_->ausgabe->Fruehestens());
    d_->ausgabe->Wecken();
    return m;
}

// A cancel since the mark was made counts as heard, and so does the output position reaching the
// mark's end. Begonnen below does the same against the mark's start.
bool Tondienst::Gehoert(const Klangmarke& m) const {
    return m.abbruch != d_->mischer.AbbruchNr() || Position() >= m.ende;
}

bool Tondienst::Begonnen(const Klangmarke& m) const {
    return m.abbruch != d_->mischer.AbbruchNr() || Position() >= m.anfang;
}

// Frames between the output position and the mixer's WarteEnde, converted at kAusgabeRate. At a
// rate of 48000, for example, 4800 frames left give 100 ms. Nothing left gives 0.
double Tondienst::VorausMs() const {
    const std::int64_t rest = d_->mischer.WarteEnde() - Position();
    return rest > 0 ? rest * 1000.0 / kAusgabeRate : 0;
}

// Ends early, by the output's margin plus kReserveFrames, so the next image can be queued without
// a gap. A cancel also ends the wait. Afterwards the part already heard is cleared from the mixer.
void Tondienst::Warten(const Klangmarke& m) {
    KlangWarten([this, m] {
        Zustand();
        if (m.abbruch != d_->mischer.AbbruchNr()) return true;
        return Position() + d_->ausgabe->Marge() + kReserveFrames >= m.ende;
    });
    d_->mischer.Aufraeumen(Position());
}

void Tondienst::BildSpielen(const std::vector<std::uint8_t>& wav) { Warten(Einreihen(wav)); }

void Tondienst::Abbrechen() {
    // What is heard now fades; the queue in the server is written again.
    d_->mischer.Abbrechen(d_->ausgabe->Fruehestens());
    d_->ausgabe->Wecken();
}

void Tondienst::Mithoerton(bool an, int hz) {
    Zustand();
    const std::int64_t ab = d_->ausgabe->MithoerFruehestens();
    if (an) d_->mischer.MithoertonAn(ab, hz);
    else d_->mischer.MithoertonAus(ab);
    d_->ausgabe->Wecken();
}

void Tondienst::MithoertonBereit(bool bereit) {
    d_->mischer.Bereithalten(bereit);
    if (bereit) d_->ausgabe->Wecken();
}

// Waits for KlangEnde as it stands now, but no longer than the remaining sound plus one second, so
// a stalled output cannot block exit. For example, 2 s still queued gives a 3 s limit. A cancel
// also ends the wait.
void Tondienst::Leeren() {
    const std::int64_t ende = d_->mischer.KlangEnde();
    const std::uint64_t abbruch = d_->mischer.AbbruchNr();
    const auto grenze = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000) +
                        std::chrono::milliseconds(std::max<std::int64_t>(0, ende - Position()) * 1000 / kAusgabeRate);
    KlangWarten([&] {
        return abbruch != d_->mischer.AbbruchNr() || Position() >= ende || std::chrono::steady_clock::now() >= grenze;
    });
}

// Reuses the decoded sample while the file's size and modification time are unchanged. Otherwise
// it reads at most 64 MiB, decodes the file only if it is shorter than 60 s, and caches even a
// failure as null samples. When 256 files are cached, the whole cache is cleared rather than a
// single entry.
void Tondienst::DateiStarten(const QString& pfad) {
    Zustand();
    const QFileInfo info(pfad);
    if (!info.isFile()) return;  // also keeps FIFOs and devices out
    const QString schluessel = info.absoluteFilePath();
    auto it = d_->proben.find(schluessel);
    if (it == d_->proben.end() || it->groesse != info.size() || it->geaendert != info.lastModified()) {
        if (d_->proben.size() >= kMaxProben) d_->proben.clear();
        Innen::Probe p;
        p.groesse = info.size();
        p.geaendert = info.lastModified();
        // The one WAV reader, as for images; a sample of a minute at most.
        constexpr qint64 kHoechstensProbe = 64 << 20;
        if (const auto roh = DateiInhalt(schluessel, kHoechstensProbe)) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(roh->constData());
            const auto k = WavKopfLesen(bytes, static_cast<std::size_t>(roh->size()));
            try {
                // Compared in frames at the file's own rate: at 44100 Hz the file must have fewer
                // than 2,646,000 frames.
                if (k && k->Frames() > 0 && k->Frames() < 60ULL * static_cast<std::uint64_t>(k->abtastrate)) {
                    const std::vector<std::int16_t> mono = WavMono(bytes, *k);
                    p.samples = std::make_shared<const Tonmischer::Samples>(
                        Umrechnen(mono.data(), static_cast<std::int64_t>(mono.size()), k->abtastrate));
                }
            } catch (const std::bad_alloc&) {
                p.samples.reset();
            }
        }
        it = d_->proben.insert(schluessel, p);
    }
    if (!it->samples || it->samples->empty()) return;
    d_->mischer.Aufraeumen(Position());
    // Starts the voice at the earliest position, over whatever plays. The shared samples stay in
    // the cache for the next start.
    d_->mischer.StimmeStarten(it->samples, d_->ausgabe->Fruehestens());
    d_->ausgabe->Wecken();
}

// ------------------------------------------------------------ the one service

namespace {

// Function-local statics are created on first use, so they exist whatever order the static objects
// are initialised in.
QString& hinweis() {
    static QString h;
    return h;
}

std::function<void(const QString&)>& anzeiger() {
    static std::function<void(const QString&)> a;
    return a;
}

std::unique_ptr<Klangdienst> DienstErzeugen() {
    // TASTOLIN_KLANG=still: no sound server is asked (headless machines,
    // CI); every image keeps its timing.
    const bool still = qEnvironmentVariable("TASTOLIN_KLANG") == QLatin1String("still");
    return std::make_unique<Tondienst>(still);
}

std::unique_ptr<Klangdienst>& dienst() {
    static std::unique_ptr<Klangdienst> d;
    return d;
}

// The output thread must end before the application's objects go.
void DienstBeenden() { dienst().reset(); }

}  // namespace

QString KlangHinweis() { return hinweis(); }

// Only the first failure sets the notice, prints it and schedules it to be shown. The displayer is
// looked up again when the timer fires, so one replaced or cleared in the meantime is respected.
// With no application the notice is only printed.
void KlangAusfallMelden() {
    if (!hinweis().isEmpty()) return;
    hinweis() = QStringLiteral("Keine Tonausgabe verfügbar: Die Morsezeichen werden ohne Ton, aber mit ihrer Dauer gespielt.");
    std::fprintf(stderr, "%s\n", hinweis().toUtf8().constData());
    if (anzeiger()) {
        // Not inside the caller's playback: the notice comes once the event
        // loop runs.
        const QString text = hinweis();
        if (QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [text] {
                if (anzeiger()) anzeiger()(text);
            });
    }
}

void KlangHinweisAnzeigerSetzen(std::function<void(const QString&)> anzeigen) { anzeiger() = std::move(anzeigen); }

// Creates the service on first use and registers DienstBeenden with the current application. The
// static records which application that was, so a later application instance registers again,
// while recreating the service under the same application does not register twice. Without an
// application nothing is registered.
Klangdienst& Klang() {
    auto& d = dienst();
    if (!d) {
        d = DienstErzeugen();
        static QCoreApplication* angemeldetBei = nullptr;
        if (QCoreApplication::instance() && angemeldetBei != QCoreApplication::instance()) {
            qAddPostRoutine(DienstBeenden);
            angemeldetBei = QCoreApplication::instance();
        }
    }
    return *d;
}

// Swaps in `neu` and returns the previous service, which is null if none had been created. If
// `neu` is null, the next Klang() call creates a real service.
std::unique_ptr<Klangdienst> KlangSetzen(std::unique_ptr<Klangdienst> neu) {
    auto alt = std::move(dienst());
    dienst() = std::move(neu);
    return alt;
}

}  // namespace tastolin
