// Error texts of tastolin-cw on standard error.
#pragma once

#include <string>
#include <string_view>

namespace tastolin {

// A message with every control character (C0, DEL, C1) and every byte that
// is no UTF-8 shown as "\xNN": a file name or a line from a file never
// moves the cursor, rings or switches the terminal. Line breaks stay.
std::string Sichtbar(std::string_view text);

// "tastolin-cw: <text>" on standard error (Sichtbar); returns `code`.
int CliFehler(int code, const std::string& text);

}  // namespace tastolin
