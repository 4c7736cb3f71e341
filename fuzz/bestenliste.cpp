// High-score lists and the password file: the first line of the input is
// the password file, the rest the list.
#include "Gemeinsam.h"
#include "uebung/Bestenliste.h"
#include "uebung/Zeichencode.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    ProgrammordnerSetzen(fuzz::Ordner().path());
    std::size_t trenner = 0;
    while (trenner < n && daten[trenner] != '\n') ++trenner;
    fuzz::Ablegen(QStringLiteral("Bestenliste.ini"), daten, trenner);
    const std::size_t rest = trenner < n ? trenner + 1 : n;
    const QString liste = fuzz::Ablegen(QStringLiteral("Buchstaben.txt"), daten + rest, n - rest);
    const QString kennwort = Kennwort();
    QStringList klar;
    const Bestenliste gelesen = ListeLesen(liste, kennwort, &klar);
    for (const QString& z : klar) (void)PlaetzeAusZeile(z);
    if (KennwortGueltig(kennwort)) (void)ListeVerschluesseln(gelesen, kennwort);
    return 0;
}
