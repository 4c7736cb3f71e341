// Lesson files of trainers A and B.
#include <cstdlib>

#include "Gemeinsam.h"
#include "uebung/Lektionsdateien.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    const QString pfad = fuzz::Ablegen(QStringLiteral("L01_Fuzz.txt"), daten, n);
    (void)ErstesFeld(pfad);
    (void)LektionstextFuer(fuzz::Ordner().path(), QStringLiteral("L01_Fuzz"));
    (void)LektionsNamen(fuzz::Ordner().path());
    // Every file the folder holds is either offered or named.
    const Lektionsangebot a = LektionsordnerLesen(fuzz::Ordner().path());
    if (a.namen.contains(QStringLiteral("L01_Fuzz")) == a.maengel.join(QString()).contains(QStringLiteral("L01_Fuzz.txt")))
        std::abort();
    return 0;
}
