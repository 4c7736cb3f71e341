// Text files as the workbench and tastolin-cw read them: one decoder, so a
// file gives the same text in both.
#pragma once

#include <string>
#include <string_view>

namespace tastolin {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool IstUtf8(std::string_view roh);

// Decodes a file's bytes: UTF-8 when IstUtf8, else Windows-1252 (files
// brought over from Windows; its five unused bytes stay as the C1 controls
// of the same value). A leading byte-order mark is dropped.
std::u32string TextDekodieren(std::string_view roh);

// The text of a file to be sent: decoded, line breaks (CR LF, LF, CR, line
// and paragraph separators) joined by one blank each, a break at the very
// end dropped, and no-break spaces as blanks.
std::u32string TextZumSenden(std::string_view roh);

}  // namespace tastolin
