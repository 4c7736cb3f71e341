// Lesson files of trainers A and B.
#include "Gemeinsam.h"
#include "uebung/Lektionsdateien.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    const QString pfad = fuzz::Ablegen(QStringLiteral("L01_Fuzz.txt"), daten, n);
    (void)ErstesFeld(pfad);
    (void)LektionstextFuer(fuzz::Ordner().path(), QStringLiteral("L01_Fuzz"));
    (void)LektionsNamen(fuzz::Ordner().path());
    return 0;
}
