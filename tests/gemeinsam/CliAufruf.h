// Runs the built tastolin-cw in a shell and collects exit code and stderr.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli_test {

namespace fs = std::filesystem;

// One finished run: rc is the shell's exit code, or -1 when it did not exit normally; aus holds
// stdout and fehler stderr.
struct Lauf {
    int rc;
    std::string aus, fehler;
};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
inline std::string Lesen(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// `umgebung` goes before the command ("TASTOLIN_ORDNER=...").
inline Lauf Starten(const std::string& argumente, const std::string& umgebung = {}) {
    const fs::path tmp = fs::temp_directory_path();
    const std::string kennung = std::to_string(::getpid());
    // The process id in the file names keeps test programs running at the same time apart.
    const fs::path aus = tmp / ("tastolin_cw_out_" + kennung), fehler = tmp / ("tastolin_cw_err_" + kennung);
    // The sound is forced silent, and the assignments in umgebung apply to this one command;
    // arguments reach the shell unquoted.
    const std::string befehl = "TASTOLIN_KLANG=still " + umgebung + " " + TASTOLIN_CW + " " + argumente + " >" +
                               aus.string() + " 2>" + fehler.string();
    const int status = std::system(befehl.c_str());
    Lauf l{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Lesen(aus), Lesen(fehler)};
    fs::remove(aus);
    fs::remove(fehler);
    return l;
}

class Ordner {
public:
    explicit Ordner(const std::string& name)
        : pfad_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        // Clears anything left behind under the same name before creating it empty.
        fs::remove_all(pfad_);
        fs::create_directories(pfad_);
    }
    ~Ordner() { fs::remove_all(pfad_); }
    const fs::path& operator()() const { return pfad_; }
    std::vector<std::string> Dateien() const {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(pfad_)) namen.push_back(e.path().filename().string());
        // Sorted, because the directory iterator's order is unspecified and tests compare whole
        // lists.
        std::sort(namen.begin(), namen.end());
        return namen;
    }

private:
    fs::path pfad_;
};

}  // namespace cli_test
