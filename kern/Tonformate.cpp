/*
 * Turns a WAV image, streamed in pieces, into a sound file in the format that the path's extension
 * names, always through one Zieldatei. For WAV the bytes go straight to the file. Other formats
 * drop the header, rebuild little-endian 16-bit samples across piece boundaries, resample with
 * libsamplerate when the target rate differs, and feed libsndfile. libsndfile's file access runs
 * through the virtual I/O callbacks below, which write onto the same Zieldatei, or into memory
 * when it cannot seek. Calls go: construct, Bild as often as needed, then Fertigstellen and
 * Einsetzen, or Abschliessen for both; the first failure is kept in fehler_ and the temporary file
 * is discarded.
 */
#include "kern/Tonformate.h"

#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kern/Schreiber.h"
#include "engine/WavBild.h"

namespace tastolin {

// A dot counts only after the last slash, so "a.d/aufnahme" has no extension and gives WAV;
// "x.FLAC" is lowered to "flac".
Tonformat TonformatFuer(const std::string& pfad) {
    const auto punkt = pfad.rfind('.');
    const auto schraeg = pfad.rfind('/');
    if (punkt == std::string::npos || (schraeg != std::string::npos && punkt < schraeg)) return Tonformat::Wav;
    std::string e = pfad.substr(punkt + 1);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (e == "flac") return Tonformat::Flac;
    if (e == "ogg" || e == "oga") return Tonformat::Ogg;
    if (e == "opus") return Tonformat::Opus;
    if (e == "mp3") return Tonformat::Mp3;
    return Tonformat::Wav;
}

const char* FormatName(Tonformat f) {
    switch (f) {
        case Tonformat::Wav: return "WAV";
        case Tonformat::Flac: return "FLAC";
        case Tonformat::Ogg: return "Ogg Vorbis";
        case Tonformat::Opus: return "Opus";
        case Tonformat::Mp3: return "MP3";
    }
    return "";
}

int Zielrate(Tonformat f, int abtastrate) {
    switch (f) {
        case Tonformat::Opus:
            // The lowest listed rate at or above the image's rate: 11025 gives 12000, 22050 gives
            // 24000, and anything above 24000 gives 48000.
            for (int r : {8000, 12000, 16000, 24000})
                if (r >= abtastrate) return r;
            return 48000;
        case Tonformat::Mp3:
        case Tonformat::Ogg: return 22050;
        default: return abtastrate;
    }
}

// State shared by Tonschreiber and the callbacks, which receive it as libsndfile's user-data
// pointer; the unique_ptr keeps its address fixed for the encoder's lifetime.
struct Tonschreiber::Innen {
    std::unique_ptr<Zieldatei> datei;
    Tonformat format = Tonformat::Wav;
    SNDFILE* snd = nullptr;
    SRC_STATE* src = nullptr;
    double verhaeltnis = 1.0;
    std::uint64_t bytes = 0;      // of the image seen so far
    bool ungerade = false;        // a sample split between two pieces
    std::uint8_t halb = 0;
    std::vector<std::int16_t> samples;
    std::vector<float> ein, aus;
    // A pipe cannot seek back (FLAC rewrites its header at the end): the
    // encoder then writes into memory, and the whole file goes out at the
    // end.
    bool imSpeicher = false;
    std::vector<char> speicher;
    sf_count_t stelle = 0;
    int schreibfehler = -1;  // errno of the first failed write, -1: none

    // Only an unfinished writer still has snd here, because Fertigstellen nulls it after closing.
    // Closing then still writes through the callbacks into datei, which stays alive because
    // members are destroyed only after this body runs.
    ~Innen() {
        if (src) src_delete(src);
        if (snd) sf_close(snd);
    }
};

namespace {
// WAV never reaches libsndfile: the constructor returns before opening an encoder for it.
int SfFormat(Tonformat f) {
    switch (f) {
        case Tonformat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case Tonformat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case Tonformat::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case Tonformat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        case Tonformat::Wav: break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// The encoder's file access, through the one writer: every byte and its
// failure are seen here, whatever the encoder makes of a short write.
using Innen = Tonschreiber::Innen;
Innen& Von(void* p) { return *static_cast<Innen*>(p); }

// After a failed write the file is given up, but the encoder is told every
// write went well: libsndfile's Vorbis encoder frees its state on close
// only after a clean run. Its further bytes go nowhere.
bool Verworfen(const Innen& d) { return d.schreibfehler >= 0; }

// In memory the buffer's size is the length; once writing has failed, the virtual position stands
// in for it; otherwise the real file size, or -1 if fstat fails.
sf_count_t VLaenge(void* p) {
    Innen& d = Von(p);
    if (d.imSpeicher) return static_cast<sf_count_t>(d.speicher.size());
    if (Verworfen(d)) return d.stelle;
    struct stat st {};
    return ::fstat(d.datei->Fd(), &st) == 0 ? st.st_size : -1;
}

// Only the real file seeks with lseek; in memory or after a failure the position is virtual.
// SEEK_END counts from the buffer size or from stelle, so with 100 buffered bytes, SEEK_END with
// -10 gives 90. A negative target returns -1 and leaves stelle unchanged.
sf_count_t VSuchen(sf_count_t ab, int woher, void* p) {
    Innen& d = Von(p);
    if (!d.imSpeicher && !Verworfen(d)) return ::lseek(d.datei->Fd(), ab, woher);
    const sf_count_t ende = d.imSpeicher ? static_cast<sf_count_t>(d.speicher.size()) : d.stelle;
    const sf_count_t neu = woher == SEEK_SET ? ab : woher == SEEK_CUR ? d.stelle + ab : ende + ab;
    if (neu < 0) return -1;
    d.stelle = neu;
    return neu;
}

// After a failure nothing can be read back; in memory it copies what lies between stelle and the
// buffer's end, and a position past the end yields 0.
sf_count_t VLesen(void* ziel, sf_count_t n, void* p) {
    Innen& d = Von(p);
    if (Verworfen(d)) return 0;
    if (!d.imSpeicher) return ::read(d.datei->Fd(), ziel, static_cast<std::size_t>(n));
    const sf_count_t da = std::max<sf_count_t>(0, static_cast<sf_count_t>(d.speicher.size()) - d.stelle);
    const sf_count_t k = std::min(n, da);
    if (k > 0) std::memcpy(ziel, d.speicher.data() + d.stelle, static_cast<std::size_t>(k));
    d.stelle += k;
    return k;
}

// Always reports all n bytes written; failures are only recorded, and callers check schreibfehler.
// In memory the buffer grows to stelle+n, and resize zero-fills any gap left by a seek past the
// end. If that growth throws bad_alloc, imSpeicher is cleared so every later call takes the
// discarded path.
sf_count_t VSchreiben(const void* quelle, sf_count_t n, void* p) {
    Innen& d = Von(p);
    if (Verworfen(d)) {
        d.stelle += n;
        return n;
    }
    if (d.imSpeicher) {
        const auto ende = static_cast<std::size_t>(d.stelle + n);
        try {
            if (d.speicher.size() < ende) d.speicher.resize(ende);
        } catch (const std::bad_alloc&) {
            d.schreibfehler = ENOMEM;
            d.imSpeicher = false;
            d.stelle += n;
            return n;
        }
        std::memcpy(d.speicher.data() + d.stelle, quelle, static_cast<std::size_t>(n));
        d.stelle += n;
        return n;
    }
    if (!d.datei->Schreiben(quelle, static_cast<std::size_t>(n))) {
        // ENOSPC stands in when the writer gives no system number. The virtual position continues
        // from the file's current offset plus n (0 if lseek fails), so later seeks and tells stay
        // consistent for the encoder.
        d.schreibfehler = d.datei->Fehlernummer() ? d.datei->Fehlernummer() : ENOSPC;
        d.stelle = std::max<sf_count_t>(0, ::lseek(d.datei->Fd(), 0, SEEK_CUR)) + n;
        return n;
    }
    return n;
}

sf_count_t VWo(void* p) {
    Innen& d = Von(p);
    return d.imSpeicher || Verworfen(d) ? d.stelle : ::lseek(d.datei->Fd(), 0, SEEK_CUR);
}

// Callbacks in the order SF_VIRTUAL_IO declares: length, seek, read, write, tell.
SF_VIRTUAL_IO kVirtuell{VLaenge, VSuchen, VLesen, VSchreiben, VWo};
}  // namespace

// Every failure ends in fehler_ (directly or through Versagt), which makes Offen() false. WAV
// stops after opening the file: with no encoder, Bild writes the raw bytes.
Tonschreiber::Tonschreiber(const std::string& ziel, Tonformat f, int abtastrate, const Tonangaben& angaben,
                           bool stromErlaubt)
    : d_(std::make_unique<Innen>()) {
    d_->format = f;
    d_->datei = std::make_unique<Zieldatei>(ziel, stromErlaubt);
    if (!d_->datei->Offen()) {
        fehler_ = d_->datei->Meldung();
        return;
    }
    if (f == Tonformat::Wav) return;
    // A file that cannot seek (pipe, device, standard output) makes the encoder write into memory.
    d_->imSpeicher = !d_->datei->Suchbar();
    SF_INFO info{};
    info.samplerate = Zielrate(f, abtastrate);
    info.channels = 1;
    info.format = SfFormat(f);
    d_->snd = sf_open_virtual(&kVirtuell, SFM_WRITE, &info, d_.get());
    if (!d_->snd) {
        Versagt(std::string("Der ") + FormatName(f) + "-Kodierer lässt sich nicht starten.");
        return;
    }
    // Resampling overshoot must clip, not wrap.
    sf_command(d_->snd, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (f != Tonformat::Flac) {
        // Keyed tones need few bits (about 32 kbit/s for Opus, less for
        // MP3); high settings only make encoding slower and files larger.
        double stufe = 0.9;
        sf_command(d_->snd, SFC_SET_COMPRESSION_LEVEL, &stufe, sizeof stufe);
    }
    if (!angaben.titel.empty()) sf_set_string(d_->snd, SF_STR_TITLE, angaben.titel.c_str());
    if (!angaben.kuenstler.empty()) sf_set_string(d_->snd, SF_STR_ARTIST, angaben.kuenstler.c_str());
    // A converter is made only when the rates differ: a 44100 image written as MP3 gets ratio
    // 22050/44100 = 0.5.
    if (info.samplerate != abtastrate) {
        int fehler = 0;
        d_->src = src_new(SRC_SINC_FASTEST, 1, &fehler);
        if (!d_->src) {
            Versagt("Der Abtastratenwandler lässt sich nicht starten.");
            return;
        }
        d_->verhaeltnis = static_cast<double>(info.samplerate) / abtastrate;
    }
}

Tonschreiber::~Tonschreiber() = default;

bool Tonschreiber::Offen() const { return fehler_.empty() && d_->datei && d_->datei->Offen(); }

Zieldatei& Tonschreiber::Datei() { return *d_->datei; }

// Returns false so callers can return it directly. Only the first message is kept, and the
// temporary file is discarded at once.
bool Tonschreiber::Versagt(const std::string& grund) {
    // A failed write names the system's reason; otherwise the encoder's.
    if (d_->schreibfehler >= 0)
        d_->datei->FehlerMelden(d_->schreibfehler);
    else
        d_->datei->FehlerMelden(0, grund);
    if (fehler_.empty()) fehler_ = d_->datei->Meldung();
    d_->datei->Verwerfen();
    return false;
}

bool Tonschreiber::Bild(const std::uint8_t* p, std::size_t n) {
    if (!Offen()) return false;
    if (!d_->snd) {
        if (!d_->datei->Schreiben(p, n)) return Versagt({});
        return true;
    }
    // Skip the header, then little-endian 16-bit samples.
    if (d_->bytes < kKopfLaenge) {
        // bytes counts every image byte seen so far, so a header split across several pieces is
        // still skipped in full.
        const std::size_t weg = static_cast<std::size_t>(std::min<std::uint64_t>(kKopfLaenge - d_->bytes, n));
        d_->bytes += weg;
        p += weg;
        n -= weg;
    }
    d_->bytes += n;
    auto& s = d_->samples;
    s.clear();
    s.reserve(n / 2 + 1);
    std::size_t i = 0;
    // A byte left over from the previous piece is the low byte; this piece's first byte is its
    // high byte, so 0x34 then 0x12 gives 0x1234.
    if (d_->ungerade && n > 0) {
        s.push_back(static_cast<std::int16_t>(d_->halb | (p[0] << 8)));
        d_->ungerade = false;
        i = 1;
    }
    // Converting to int16_t reads the pair as signed: 0xFF, 0xFF gives -1.
    for (; i + 1 < n; i += 2) s.push_back(static_cast<std::int16_t>(p[i] | (p[i + 1] << 8)));
    if (i < n) {
        d_->halb = p[i];
        d_->ungerade = true;
    }
    // The samples vector is reused between calls, so its capacity is kept.
    return Samples(s.data(), s.size(), false);
}

// The callbacks always report success, so a write failure shows only through schreibfehler; it is
// checked alongside the encoder's count.
bool Tonschreiber::Samples(const std::int16_t* s, std::size_t n, bool ende) {
    if (!d_->src) {
        if (n == 0) return true;
        if (sf_writef_short(d_->snd, s, static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n) ||
            d_->schreibfehler >= 0)
            return Versagt("Der Kodierer meldet einen Fehler.");
        return true;
    }
    if (n == 0 && !ende) return true;
    // Input goes in chunks of 8192 frames. The output buffer holds 8192 times the ratio plus 512
    // frames of slack, for example 4608 at ratio 0.5. ein keeps at least one element because the
    // final drain passes no input.
    constexpr std::size_t kStueck = 8192;
    std::size_t gelesen = 0;
    do {
        const std::size_t k = std::min(kStueck, n - gelesen);
        d_->ein.resize(std::max<std::size_t>(k, 1));
        src_short_to_float_array(s + gelesen, d_->ein.data(), static_cast<int>(k));
        d_->aus.resize(static_cast<std::size_t>(static_cast<double>(kStueck) * d_->verhaeltnis) + 512);
        SRC_DATA daten{};
        daten.data_in = d_->ein.data();
        daten.input_frames = static_cast<long>(k);
        daten.data_out = d_->aus.data();
        daten.output_frames = static_cast<long>(d_->aus.size());
        daten.src_ratio = d_->verhaeltnis;
        // end_of_input is set only on the chunk that finishes the final call. With ende set, the
        // loop keeps going past the input until the converter gives nothing more.
        const bool letztes = ende && gelesen + k >= n;
        daten.end_of_input = letztes ? 1 : 0;
        const int fehler = src_process(d_->src, &daten);
        if (fehler != 0) return Versagt("Der Abtastratenwandler meldet einen Fehler.");
        gelesen += static_cast<std::size_t>(daten.input_frames_used);
        if (daten.output_frames_gen > 0 &&
            (sf_writef_float(d_->snd, d_->aus.data(), daten.output_frames_gen) != daten.output_frames_gen ||
             d_->schreibfehler >= 0))
            return Versagt("Der Kodierer meldet einen Fehler.");
        // At the end the converter is drained until it gives nothing more.
        if (letztes && daten.output_frames_gen == 0 && daten.input_frames_used == 0) break;
        // Without end of input, a round with no progress stops the loop instead of spinning.
        if (!letztes && daten.input_frames_used == 0 && daten.output_frames_gen == 0) break;
    } while (gelesen < n || ende);
    return true;
}

// The order matters. The converter is drained first, then the encoder is closed, which writes its
// last frames and header through the callbacks. After that, the buffered image of a stream goes
// out in one write, and only then does the Zieldatei sync and close.
bool Tonschreiber::Fertigstellen() {
    if (!Offen()) return false;
    if (d_->snd) {
        if (d_->src && !Samples(nullptr, 0, true)) return false;
        // The encoder's last frames and header go out on close: a full disk
        // often shows only here.
        const int zu = sf_close(d_->snd);
        d_->snd = nullptr;
        if (zu != 0 || d_->schreibfehler >= 0) return Versagt("Der Kodierer konnte die Datei nicht abschließen.");
        if (d_->imSpeicher && !d_->datei->Schreiben(d_->speicher.data(), d_->speicher.size())) return Versagt({});
    }
    if (!d_->datei->Fertigstellen()) {
        fehler_ = d_->datei->Meldung();
        return false;
    }
    return true;
}

bool Tonschreiber::Abschliessen() {
    if (!Fertigstellen()) return false;
    if (!d_->datei->Einsetzen()) {
        fehler_ = d_->datei->Meldung();
        return false;
    }
    return true;
}

// The image must be mono, 16-bit, with data starting right after the fixed header, because Bild's
// sample decoding assumes exactly that layout; the whole image then goes in one Bild call.
bool BildAlsTonSchreiben(const std::string& pfad, const std::vector<std::uint8_t>& bild, const Tonangaben& angaben,
                         std::string& fehler) {
    if (bild.size() < kKopfLaenge) {
        fehler = "Kann „" + pfad + "“ nicht schreiben: Es gibt noch kein Tonbild.";
        return false;
    }
    const auto kopf = WavKopfLesen(bild.data(), bild.size());
    if (!kopf || kopf->datenAnfang != kKopfLaenge || kopf->kanaele != 1 || kopf->bits != 16) {
        fehler = "Kann „" + pfad + "“ nicht schreiben: Das Tonbild ist beschädigt.";
        return false;
    }
    const int rate = kopf->abtastrate;
    // Without stromErlaubt only a regular file is accepted as the target.
    Tonschreiber s(pfad, TonformatFuer(pfad), rate, angaben);
    if (!s.Bild(bild.data(), bild.size()) || !s.Abschliessen()) {
        fehler = s.Fehlertext();
        return false;
    }
    return true;
}

}  // namespace tastolin
