// The text-file reader the workbench and tastolin-cw share.
#include <cstdlib>
#include <string_view>

#include "engine/Textdatei.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    const std::string_view roh(reinterpret_cast<const char*>(daten), n);
    const std::u32string text = tastolin::TextDekodieren(roh);
    const std::u32string senden = tastolin::TextZumSenden(roh);
    // One character per byte at most, and no breaks left in what is sent.
    if (text.size() > n || senden.size() > text.size()) std::abort();
    for (char32_t c : senden)
        if (c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029 || c == 0xA0 || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            std::abort();
    return 0;
}
