// A private X server's display for tests that drive the program on a real
// X server (Xvfb): a number no running server uses, and the wait for the
// started server's socket.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tastolin::test {

inline std::string XSocket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }

// The first display from `ab` on with neither a socket nor a lock file.
inline int FreieAnzeige(int ab) {
    namespace fs = std::filesystem;
    int n = ab;
    while (fs::exists(XSocket(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) ++n;
    return n;
}

// True once the server of display `n` listens; false after `frist`.
inline bool AnzeigeBereit(int n, std::chrono::milliseconds frist = std::chrono::seconds(5)) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!std::filesystem::exists(XSocket(n))) {
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

}  // namespace tastolin::test
