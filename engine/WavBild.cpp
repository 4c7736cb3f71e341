/*
 * Writes and reads WAV images and places Morse elements in them. A header writer and a
 * chunk-walking reader serve WAV files, and a down-mixer turns their samples into 16-bit mono. The
 * Layout walk reports each dit and dah as a byte offset. Morsegenerator::WavAusText fills an image
 * in memory from that walk, and WavStrom replays the same walk to hand the bytes to a sink in
 * pieces. In both, gaps are written as zero bytes and the header comes from the length the walk
 * computes. BandAnlegen may then replace or alter the clean image.
 */
#include "engine/WavBild.h"

#include <algorithm>
#include <cstdio>

namespace tastolin {

// Positions outside 1..4 yield 0 rather than a rate.
int AbtastrateFuerPosition(int position) {
    switch (position) {
        case 1: return 8000;
        case 2: return 11025;
        case 3: return 22050;
        case 4: return 44100;
        default: return 0;
    }
}

// Faster speeds get higher rates: 90 Zpm gives position 2 (11025 Hz), and 151 Zpm and above give
// position 4 (44100 Hz).
int RatenPositionFuerTempo(int zpm) {
    if (zpm >= 151) return 4;
    if (zpm >= 100) return 3;
    if (zpm >= 80) return 2;
    return 1;
}

namespace {
void Le32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Le16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

// Writes only 16-bit mono PCM fields: format 1, one channel, byte rate 2 × rate and block align 2.
// Both size fields are cast to 32 bits. A 1044-byte image gets RIFF size 1036 and data size 1000.
void WavKopfSchreiben(std::uint8_t* k, std::uint64_t bildLaenge, int abtastrate) {
    std::memcpy(k, "RIFF", 4);
    Le32(k + 4, static_cast<std::uint32_t>(bildLaenge - 8));
    std::memcpy(k + 8, "WAVEfmt ", 8);
    Le32(k + 16, 16);
    Le16(k + 20, 1);
    Le16(k + 22, 1);
    Le32(k + 24, static_cast<std::uint32_t>(abtastrate));
    Le32(k + 28, static_cast<std::uint32_t>(2 * abtastrate));
    Le16(k + 32, 2);
    Le16(k + 34, 16);
    std::memcpy(k + 36, "data", 4);
    Le32(k + 40, static_cast<std::uint32_t>(bildLaenge - 44));
}

namespace {
std::uint32_t Le32Lesen(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16Lesen(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<WavKopf> WavKopfLesen(const std::uint8_t* p, std::size_t n, std::uint64_t dateiLaenge) {
    // Taking the larger value lets a dateiLaenge of 0 mean that the buffer is the whole file.
    const std::uint64_t gesamt = std::max<std::uint64_t>(dateiLaenge, n);
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
    WavKopf k;
    bool fmt = false;
    std::uint64_t pos = 12;
    // Every chunk header must lie within the bytes at hand; a bounded number
    // of chunks keeps a crafted file from making this walk long.
    for (int stueck = 0; stueck < 64 && pos + 8 <= n; ++stueck) {
        const std::uint8_t* c = p + pos;
        const std::uint64_t laenge = Le32Lesen(c + 4);
        const std::uint64_t inhalt = pos + 8;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (laenge < 16 || inhalt + 16 > n) return std::nullopt;
            std::uint16_t art = Le16Lesen(p + inhalt);
            // For WAVE_FORMAT_EXTENSIBLE the real format is the first two bytes of the subformat
            // at offset 24. It is read only when the chunk and the buffer hold all 40 bytes.
            if (art == 0xFFFE && laenge >= 40 && inhalt + 40 <= n) art = Le16Lesen(p + inhalt + 24);
            if (art != 1) return std::nullopt;
            k.kanaele = Le16Lesen(p + inhalt + 2);
            const std::uint32_t rate = Le32Lesen(p + inhalt + 4);
            k.bits = Le16Lesen(p + inhalt + 14);
            // Besides rejecting what WavMono cannot convert, refusing 0 channels keeps
            // BytesProFrame from being 0 in the divisions of the data branch.
            if (k.kanaele < 1 || k.kanaele > 2 || (k.bits != 8 && k.bits != 16) || rate < kWavMinRate ||
                rate > kWavMaxRate)
                return std::nullopt;
            k.abtastrate = static_cast<int>(rate);
            fmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!fmt) return std::nullopt;
            // The stated length is capped by the bytes after the chunk header, then cut to whole
            // frames. Stereo 16-bit has 4 bytes per frame, so 1003 bytes present give 1000.
            const std::uint64_t da = gesamt - inhalt;
            const std::uint64_t frame = static_cast<std::uint64_t>(k.BytesProFrame());
            k.datenAnfang = inhalt;
            k.datenLaenge = std::min(laenge, da) / frame * frame;
            return k;
        }
        pos = inhalt + laenge + (laenge & 1);  // chunks are padded to even length
    }
    // Reached when no data chunk appears among the first 64 chunks or within the bytes at hand.
    return std::nullopt;
}

std::vector<std::int16_t> WavMono(const std::uint8_t* p, const WavKopf& k) {
    const std::uint64_t frames = k.Frames();
    std::vector<std::int16_t> mono(static_cast<std::size_t>(frames));
    const std::uint8_t* d = p + k.datenAnfang;
    // 16-bit mono already has the target layout and is copied byte for byte, taking the file's
    // little-endian samples as native int16 values.
    if (k.bits == 16 && k.kanaele == 1) {
        if (frames) std::memcpy(mono.data(), d, static_cast<std::size_t>(frames) * 2);
        return mono;
    }
    const std::size_t bpf = static_cast<std::size_t>(k.BytesProFrame());
    const std::size_t bps = static_cast<std::size_t>(k.bits / 8);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        int summe = 0;
        for (int c = 0; c < k.kanaele; ++c) {
            const std::uint8_t* s = d + i * bpf + static_cast<std::size_t>(c) * bps;
            // 8-bit samples are unsigned with 128 as silence, so they are centred and scaled by
            // 256: 200 becomes 18432.
            summe += k.bits == 8 ? (s[0] - 128) * 256 : static_cast<std::int16_t>(Le16Lesen(s));
        }
        // Summing in int keeps two full-scale stereo samples from overflowing before the division.
        mono[i] = static_cast<std::int16_t>(summe / k.kanaele);
    }
    return mono;
}

std::string GroesseFormatieren(std::uint64_t bytes, char dezimalzeichen) {
    double d = static_cast<double>(bytes);
    int n = 0;
    // Divides by 1024 at most three times, so the largest unit is G. 1536 bytes give 1.5, printed
    // as "1,50 kB".
    while (d >= 1024 && n < 3) {
        d = d / 1024;
        ++n;
    }
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.2f", d);
    std::string s(puffer);
    std::replace(s.begin(), s.end(), '.', dezimalzeichen);
    s += ' ';
    if (n > 0) s += "kMG"[n - 1];
    s += 'B';
    return s;
}

// All lengths are bytes of 16-bit samples, hence the factor 2. A dah spans 3 × dit + 1 samples,
// and f_ turns the 10..90 letter-spacing setting into 1.0..9.0.
Layout::Layout(const Parameter& p, std::int64_t punktSamples, int buchstabenAbstand)
    : p_(p),
      d_(2.0 * static_cast<double>(punktSamples)),
      f_(buchstabenAbstand / 10.0),
      strichBytes_(2.0 * static_cast<double>(3 * punktSamples + 1)) {}

// Subtracts a trailing gap whose size depends on the Lueckenart, then rounds to an even byte count
// so the image holds whole samples. The result is never below the header length.
std::uint64_t Layout::Lauf::Ende() const {
    if (!etwas_) return 0;
    double p = p_;
    switch (l_.p_.luecken) {
        case Lueckenart::Ganzzahlig: p = p - 3 * l_.d_; break;
        case Lueckenart::Gedehnt: p = p - 3.5 * l_.d_; break;
        case Lueckenart::Komprimiert: p = std::nearbyint(p - ((3.556 * l_.f_) * 10 / 14) * l_.d_); break;
    }
    // A position of 1001.4 halves to 500.7, rounds to 501 and gives 1002.
    const double laenge = 2 * std::nearbyint(p / 2);
    return laenge < static_cast<double>(kKopfLaenge) ? kKopfLaenge : static_cast<std::uint64_t>(laenge);
}

// zeichenBeginn is where the current character began; only the Komprimiert rule uses it.
double Layout::Luecke(double p, double zeichenBeginn) const {
    switch (p_.luecken) {
        case Lueckenart::Ganzzahlig:
            return p + 3 * d_;
        case Lueckenart::Gedehnt:
            return p + (3.5 * f_) * d_;
        case Lueckenart::Komprimiert: {
            // The shrink term counts from the start of the character, as if
            // it were rendered alone; counted over the whole image it would
            // eat the gaps of a long text.
            const double imZeichen = p - zeichenBeginn + static_cast<double>(kKopfLaenge);
            return std::nearbyint(p + (4.555 * f_) * d_) - std::nearbyint(imZeichen / 260);
        }
    }
    return p;
}

WavStrom::WavStrom(const Parameter& p, const Tonpuffer& puffer, int abtastrate, int buchstabenAbstand)
    : layout_(p, static_cast<std::int64_t>(puffer.Punkt.size()), buchstabenAbstand),
      puffer_(puffer),
      abtastrate_(abtastrate) {}

// Elements at or beyond laenge are dropped, and whatever the walk leaves is zero-filled up to
// laenge.
bool WavStrom::Schreiben(std::u32string_view grossText, std::uint64_t laenge, const Senke& senke) const {
    if (laenge < kKopfLaenge || laenge > kMaxBildLaenge) return false;
    std::uint8_t kopf[kKopfLaenge];
    WavKopfSchreiben(kopf, laenge, abtastrate_);
    if (!senke(kopf, sizeof kopf)) return false;

    // Pieces are gathered in one buffer so the sink sees large writes.
    static constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::uint8_t> block;
    block.reserve(kBlock);
    std::uint64_t pos = kKopfLaenge;
    bool gut = true;
    // After the first refusal gut stays false, and later pieces are discarded without calling the
    // sink again.
    auto abgeben = [&]() {
        if (gut && !block.empty()) gut = senke(block.data(), block.size());
        block.clear();
    };
    // Appends zeros up to offset bis and flushes each time the block reaches 1 MiB.
    auto nullen = [&](std::uint64_t bis) {
        while (gut && pos < bis) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bis - pos, kBlock - block.size()));
            block.resize(block.size() + n, 0);
            pos += n;
            if (block.size() == kBlock) abgeben();
        }
    };
    // Appends an element's sample bytes, clipped so the output never passes bis.
    auto kopieren = [&](const std::vector<std::int16_t>& quelle, std::uint64_t bis) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(quelle.data());
        const std::uint64_t gesamt = std::min<std::uint64_t>(quelle.size() * 2, bis - pos);
        std::uint64_t fertig = 0;
        while (gut && fertig < gesamt) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(gesamt - fertig, kBlock - block.size()));
            block.insert(block.end(), bytes + fertig, bytes + fertig + n);
            fertig += n;
            pos += n;
            if (block.size() == kBlock) abgeben();
        }
    };
    layout_.Gehen(grossText, [&](std::uint64_t offset, bool strich) {
        // An element starting before pos would need bytes already handed to the sink, so it is
        // skipped.
        if (!gut || offset >= laenge || offset < pos) return;
        nullen(offset);
        kopieren(strich ? puffer_.Strich : puffer_.Punkt, laenge);
    });
    // Fills the silence after the last element up to the length declared in the header.
    nullen(laenge);
    abgeben();
    return gut;
}

Renderergebnis Morsegenerator::WavAusText(std::u32string& text, bool extraLeerzeichen) {
    if (text.empty()) return Renderergebnis::Leer;
    // The normalised text is written back for the caller. With no dit samples nothing can be
    // rendered, and the image stays as it is.
    text = TextBereinigen(text, parameter_->variante, extraLeerzeichen);
    if (Puffer.Punkt.empty()) return Renderergebnis::Leer;
    const std::u32string gross = Gross(text);
    const Layout layout(*parameter_, static_cast<std::int64_t>(Puffer.Punkt.size()), BuchstabenAbstand);
    const std::uint64_t laenge = layout.Laenge(gross);
    if (laenge == 0) return Renderergebnis::Leer;
    // The length does not fit the RIFF size field or a vector. The image shrinks to one zero byte,
    // so Bereit reports false.
    if (laenge > kMaxBildLaenge || laenge > WavBild.max_size()) {
        WavBild.assign(1, 0);
        letzteLaenge_ = 0;
        return Renderergebnis::ZuGross;
    }
    // Silence is zeros, elements are block copies of the ready buffers.
    // Each byte is written once: gaps are zeroed as the walk passes them, so
    // nothing of an earlier, longer rendering survives.
    WavBild.resize(static_cast<std::size_t>(laenge));
    // Asks to release capacity left over from a longer earlier image.
    WavBild.shrink_to_fit();
    std::uint8_t* bild = WavBild.data();
    const auto* punkt = reinterpret_cast<const std::uint8_t*>(Puffer.Punkt.data());
    const auto* strich = reinterpret_cast<const std::uint8_t*>(Puffer.Strich.data());
    const std::uint64_t punktBytes = Puffer.Punkt.size() * 2, strichBytes = Puffer.Strich.size() * 2;
    std::uint64_t pos = kKopfLaenge;
    layout.Gehen(gross, [&](std::uint64_t offset, bool istStrich) {
        if (offset >= laenge) return;
        // Zeroes only the gap after the furthest byte written. pos takes the maximum, so an
        // overlapping element cannot move it back.
        if (offset > pos) std::memset(bild + pos, 0, static_cast<std::size_t>(offset - pos));
        const std::uint64_t n = std::min(istStrich ? strichBytes : punktBytes, laenge - offset);
        std::memcpy(bild + offset, istStrich ? strich : punkt, static_cast<std::size_t>(n));
        pos = std::max(pos, offset + n);
    });
    // Zeroes the tail. The header then fills the first 44 bytes, which no element reaches because
    // the walk starts at 44.
    std::memset(bild + pos, 0, static_cast<std::size_t>(laenge - pos));
    WavKopfSchreiben(bild, laenge, Abtastrate);
    letzteLaenge_ = laenge;
    BandAnlegen(gross);
    return Renderergebnis::Gerendert;
}

void Morsegenerator::BandAnlegen(std::u32string_view gross) {
    // Band effects apply only when some effect is set and BandbedingungenPruefen has no complaint;
    // otherwise the clean image stays.
    if (!Band.IrgendeinEffekt() || !BandbedingungenPruefen(Band).empty()) return;
    if (Band.Sender()) {
        // The sender rendering replaces the clean image only when it holds more than a header. The
        // receiving side is then applied to whichever image remains, unless EmpfangImBild is off.
        auto bild = SenderRendern(*parameter_, gross, Signal(), BuchstabenAbstand, Band);
        if (bild.size() <= kKopfLaenge) return;
        WavBild = std::move(bild);
        letzteLaenge_ = WavBild.size();
    }
    if (EmpfangImBild) BandAnwenden(WavBild, Signal(), Band);
}

Renderergebnis Morsegenerator::TonAktualisieren(Aenderungsmarken& marken, int zpm, int frequenz,
                                                std::u32string& text, bool extraLeerzeichen) {
    // Buffers are rebuilt only when speed or pitch changed. zpm_ and frequenz_ follow them, so
    // Signal describes the buffers in use. All three marks are then cleared, text included, and
    // the image is rendered every time.
    if (marken.tempo || marken.frequenz) {
        ElementeErzeugen(Puffer, Abtastrate, zpm, frequenz);
        zpm_ = zpm;
        frequenz_ = frequenz;
    }
    marken = {false, false, false};
    return WavAusText(text, extraLeerzeichen);
}

}  // namespace tastolin
