/*
 * Writes mono 16-bit audio to a file whose format follows the extension. Tonschreiber writes a
 * regular file under a temporary name and renames it in Abschliessen; devices, pipes and "-" for
 * WAV go straight to the target. WAV receives the given image bytes unchanged, while other formats
 * go through libsndfile: the header is skipped, bytes are reassembled into samples, and
 * libsamplerate converts the rate when the format needs another. The calls go in this order:
 * construct, check Offen, feed Bild or Samples, then Abschliessen; a temporary file that never got
 * renamed is deleted when the writer is destroyed. BildAlsTonSchreiben does all of this for one
 * complete image.
 */
#include "common/Tonformate.h"

#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/WavBild.h"

namespace tastolin {

// A dot counts only after the last slash, so "a.b/datei" gives Wav; the comparison ignores case,
// and unknown extensions also give Wav.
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

// Opus takes the smallest of its rates that is at least the input rate (11025 gives 12000, 44100
// gives 48000); MP3 and Ogg are fixed at 22050; FLAC and WAV keep the input rate.
int Zielrate(Tonformat f, int abtastrate) {
    switch (f) {
        case Tonformat::Opus:
            for (int r : {8000, 12000, 16000, 24000})
                if (r >= abtastrate) return r;
            return 48000;
        case Tonformat::Mp3:
        case Tonformat::Ogg: return 22050;
        default: return abtastrate;
    }
}

struct Tonschreiber::Innen {
    std::string ziel, temp;
    Tonformat format = Tonformat::Wav;
    bool direkt = false;  // a device or pipe is written as it is
    bool standard = false;  // standard output, never closed here
    std::FILE* datei = nullptr;   // WAV
    SNDFILE* snd = nullptr;       // the others
    SRC_STATE* src = nullptr;
    // Output rate over input rate, e.g. 22050 / 44100 = 0.5; stays 1.0 without a converter.
    double verhaeltnis = 1.0;
    std::uint64_t bytes = 0;      // of the image seen so far
    // When a piece ends on an odd byte, halb keeps that low byte until the next piece supplies the
    // high one.
    bool ungerade = false;        // a sample split between two pieces
    std::uint8_t halb = 0;
    std::vector<std::int16_t> samples;
    std::vector<float> ein, aus;

    // temp is cleared after a successful rename, so only an unfinished or failed file is removed
    // here.
    ~Innen() {
        if (src) src_delete(src);
        if (snd) sf_close(snd);
        if (datei && !standard) std::fclose(datei);
        if (!temp.empty()) std::remove(temp.c_str());
    }
};

namespace {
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
}  // namespace

// Failures are kept in fehler_ and the object still exists; Offen reports whether writing can go
// on.
Tonschreiber::Tonschreiber(const std::string& ziel, Tonformat f, int abtastrate, const Tonangaben& angaben)
    : d_(std::make_unique<Innen>()) {
    d_->ziel = ziel;
    d_->format = f;
    std::string pfad = ziel;
    struct stat st {};
    if (ziel == "-" && f == Tonformat::Wav) {
        d_->direkt = d_->standard = true;
        d_->datei = stdout;
        return;
    }
    // An existing path that is neither a regular file nor a folder, such as a device or FIFO, is
    // written as it is; renaming does not apply.
    if (stat(ziel.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            fehler_ = "ist ein Ordner";
            return;
        }
        d_->direkt = true;
    } else {
        // mkstemp fills in the XXXXXX and creates the file with mode 0600, so fchmod widens it to
        // 0644; the descriptor is closed and the file is opened again by name.
        d_->temp = ziel + ".tmpXXXXXX";
        const int fd = mkstemp(d_->temp.data());
        if (fd < 0) {
            fehler_ = std::strerror(errno);
            d_->temp.clear();
            return;
        }
        fchmod(fd, 0644);
        ::close(fd);
        pfad = d_->temp;
    }
    if (f == Tonformat::Wav) {
        d_->datei = std::fopen(pfad.c_str(), "wb");
        if (!d_->datei) fehler_ = std::strerror(errno);
        return;
    }
    SF_INFO info{};
    info.samplerate = Zielrate(f, abtastrate);
    info.channels = 1;
    info.format = SfFormat(f);
    d_->snd = sf_open(pfad.c_str(), SFM_WRITE, &info);
    if (!d_->snd) {
        fehler_ = std::string(FormatName(f)) + ": " + sf_strerror(nullptr);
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
    // A converter is made only when the format's rate differs from the input rate.
    if (info.samplerate != abtastrate) {
        int fehler = 0;
        d_->src = src_new(SRC_SINC_FASTEST, 1, &fehler);
        if (!d_->src) {
            fehler_ = std::string("Abtastratenwandler: ") + src_strerror(fehler);
            return;
        }
        d_->verhaeltnis = static_cast<double>(info.samplerate) / abtastrate;
    }
}

Tonschreiber::~Tonschreiber() = default;

bool Tonschreiber::Offen() const { return fehler_.empty() && (d_->datei || d_->snd); }

// WAV copies the bytes as they are, header included. Other formats skip the first kKopfLaenge
// bytes across calls, then join little-endian byte pairs: after the header, pieces of 3 and 1
// bytes give one sample, then the kept byte plus the next one give a second.
bool Tonschreiber::Bild(const std::uint8_t* p, std::size_t n) {
    if (!Offen()) return false;
    if (d_->datei) {
        if (std::fwrite(p, 1, n, d_->datei) != n) {
            fehler_ = std::strerror(errno);
            return false;
        }
        return true;
    }
    // Skip the header, then little-endian 16-bit samples.
    if (d_->bytes < kKopfLaenge) {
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
    if (d_->ungerade && n > 0) {
        s.push_back(static_cast<std::int16_t>(d_->halb | (p[0] << 8)));
        d_->ungerade = false;
        i = 1;
    }
    for (; i + 1 < n; i += 2) s.push_back(static_cast<std::int16_t>(p[i] | (p[i + 1] << 8)));
    if (i < n) {
        d_->halb = p[i];
        d_->ungerade = true;
    }
    return Samples(s.data(), s.size(), false);
}

// Without a converter the samples go straight to the file. With one, input is converted in pieces
// of at most 8192 frames.
bool Tonschreiber::Samples(const std::int16_t* s, std::size_t n, bool ende) {
    if (!d_->src) {
        if (n == 0) return true;
        if (sf_writef_short(d_->snd, s, static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) {
            fehler_ = sf_strerror(d_->snd);
            return false;
        }
        return true;
    }
    if (n == 0 && !ende) return true;
    constexpr std::size_t kStueck = 8192;
    std::size_t gelesen = 0;
    do {
        const std::size_t k = std::min(kStueck, n - gelesen);
        // At least one element, so data() is valid even when the final call passes no input.
        d_->ein.resize(std::max<std::size_t>(k, 1));
        src_short_to_float_array(s + gelesen, d_->ein.data(), static_cast<int>(k));
        // Room for a whole piece scaled by the ratio, plus a margin for what the converter still
        // holds.
        d_->aus.resize(static_cast<std::size_t>(static_cast<double>(kStueck) * d_->verhaeltnis) + 512);
        SRC_DATA daten{};
        daten.data_in = d_->ein.data();
        daten.input_frames = static_cast<long>(k);
        daten.data_out = d_->aus.data();
        daten.output_frames = static_cast<long>(d_->aus.size());
        daten.src_ratio = d_->verhaeltnis;
        // The final call passes n = 0, so letztes is true at once and the loop runs on because of
        // ende until the converter gives nothing more.
        const bool letztes = ende && gelesen + k >= n;
        daten.end_of_input = letztes ? 1 : 0;
        const int fehler = src_process(d_->src, &daten);
        if (fehler != 0) {
            fehler_ = std::string("Abtastratenwandler: ") + src_strerror(fehler);
            return false;
        }
        gelesen += static_cast<std::size_t>(daten.input_frames_used);
        if (daten.output_frames_gen > 0 &&
            sf_writef_float(d_->snd, d_->aus.data(), daten.output_frames_gen) != daten.output_frames_gen) {
            fehler_ = sf_strerror(d_->snd);
            return false;
        }
        // At the end the converter is drained until it gives nothing more.
        if (letztes && daten.output_frames_gen == 0 && daten.input_frames_used == 0) break;
        // Before the end, a pass that takes nothing and gives nothing stops the loop instead of
        // spinning.
        if (!letztes && daten.input_frames_used == 0 && daten.output_frames_gen == 0) break;
    } while (gelesen < n || ende);
    return true;
}

// WAV flushes and closes its file, except standard output; other formats drain the converter, sync
// and close. A file written under a temporary name is then renamed onto the target.
bool Tonschreiber::Abschliessen() {
    if (!Offen()) return false;
    bool gut = true;
    if (d_->datei) {
        gut = std::fflush(d_->datei) == 0;
        if (!d_->standard && std::fclose(d_->datei) != 0) gut = false;
        d_->datei = nullptr;
        if (!gut) fehler_ = std::strerror(errno);
    } else {
        if (d_->src && !Samples(nullptr, 0, true)) gut = false;
        if (gut) sf_write_sync(d_->snd);
        if (sf_close(d_->snd) != 0 && gut) {
            fehler_ = "Fehler beim Abschließen der Datei";
            gut = false;
        }
        d_->snd = nullptr;
    }
    // Direct targets have no temporary file; on failure the temporary file stays for the
    // destructor to delete.
    if (!gut || d_->direkt) return gut;
    if (std::rename(d_->temp.c_str(), d_->ziel.c_str()) != 0) {
        fehler_ = std::strerror(errno);
        return false;
    }
    d_->temp.clear();
    return true;
}

bool BildAlsTonSchreiben(const std::string& pfad, const std::vector<std::uint8_t>& bild, const Tonangaben& angaben,
                         std::string& fehler) {
    if (bild.size() < kKopfLaenge) {
        fehler = "kein Tonbild";
        return false;
    }
    // The sample-rate field of a WAV header, little-endian in bytes 24 to 27.
    const int rate = bild[24] | (bild[25] << 8) | (bild[26] << 16) | (bild[27] << 24);
    Tonschreiber s(pfad, TonformatFuer(pfad), rate, angaben);
    if (!s.Bild(bild.data(), bild.size()) || !s.Abschliessen()) {
        fehler = s.Fehlertext();
        return false;
    }
    return true;
}

}  // namespace tastolin
