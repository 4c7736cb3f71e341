/*
 * Plays a WAV image in memory through a function looked up in a shared module loaded at run time,
 * so the command-line program itself needs no sound library. Laden finds the module beside the
 * executable or in its installed library folder; CliAbspielen checks the header, loads once and
 * hands the samples over.
 */
#include "cli/Abspielen.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "engine/WavBild.h"

namespace tastolin {

namespace {

using Abspieler = void (*)(const std::int16_t*, std::int64_t, int);

// The module beside the program (build tree) or in its library folder
// (installed).
Abspieler Laden() {
    char selbst[PATH_MAX];
    // One byte is held back because readlink writes no terminating zero.
    const ssize_t n = ::readlink("/proc/self/exe", selbst, sizeof selbst - 1);
    std::string ordner = ".";
    if (n > 0) {
        selbst[n] = 0;
        ordner = selbst;
        ordner.resize(ordner.rfind('/'));
    }
    // The build tree's folder is tried before the installed one; the first module that loads and
    // has the symbol wins.
    for (const std::string& pfad : {ordner + "/tastolin-cw-klang.so", ordner + "/../lib/tastolin/tastolin-cw-klang.so"}) {
        if (void* modul = ::dlopen(pfad.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* f = ::dlsym(modul, "TastolinCwAbspielen")) return reinterpret_cast<Abspieler>(f);
    }
    return nullptr;
}

}  // namespace

bool CliAbspielen(const std::vector<std::uint8_t>& wav) {
    const auto kopf = WavKopfLesen(wav.data(), wav.size());
    // Images that aren't mono 16-bit or hold no frames play nothing yet still report success.
    if (!kopf || kopf->kanaele != 1 || kopf->bits != 16 || kopf->Frames() == 0) return true;
    // Loaded once per process; a failed load is kept too, so later calls fail without retrying.
    static const Abspieler abspielen = Laden();
    if (!abspielen) {
        std::fprintf(stderr,
                     "tastolin-cw: Die Tonausgabe (tastolin-cw-klang.so) fehlt oder lässt sich nicht laden. "
                     "Mit -o in eine Datei schreiben.\n");
        return false;
    }
    // The image's samples start on an even offset: 16-bit aligned.
    abspielen(reinterpret_cast<const std::int16_t*>(wav.data() + kopf->datenAnfang),
              static_cast<std::int64_t>(kopf->Frames()), kopf->abtastrate);
    return true;
}

}  // namespace tastolin
