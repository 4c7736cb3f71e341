// Plays a WAV image through the output stream (mixer and output thread of
// ton/), without the windows' sound service: the command-line tool links
// no GUI library. The sound server's libraries sit in a module that is
// loaded only here (tastolin-cw-klang.so), so writing files and --help
// start fast.
#pragma once

#include <cstdint>
#include <vector>

namespace tastolin {

// Returns once the image has been heard. TASTOLIN_KLANG=still or no sound
// server: silent, with the same timing (the notice goes to stderr once).
// False (with a message) when the module cannot be loaded.
bool CliAbspielen(const std::vector<std::uint8_t>& wav);

}  // namespace tastolin
