/*
 * Builds the character-choice widget of the trainer windows: three rows of labelled check boxes
 * for letters, digits and signs, each row with an "all" box, plus small factories for the lesson
 * box, option boxes and value labels. KastenZeichen maps a group and index to its character, and
 * the constructor combines it with Tipp, KastenName and Anzeige to give each box its caption,
 * tooltip and accessible name. Every toggle is passed on as kastenGeaendert or alleGeaendert with
 * its group, and HandlerVerbinden routes these to a window's handlers. Vorrat reads the ticked
 * boxes back as a string.
 */
#include "trainer/Zeichenkaesten.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>

#include "uebung/Lektionen.h"

namespace tastolin {

namespace {

// Index 0 is "1" and index 9 is "0"; Vorrat swaps that "0" for the zero character its caller
// passes.
const QString kZiffern = QStringLiteral("1234567890");
// Index order of cbS.
const QString kSatzzeichen = QStringLiteral(".,:;-/()=?+@'_$%&*<>\"§");

// Tooltip for a box, or empty if it has none. Among the letters only indices 29 and 30 have one.
// Sign indices address a table of kAnzahlS entries, so they must lie below 22, and an empty entry
// means no tooltip.
QString Tipp(Kastengruppe g, int i) {
    if (g == Kastengruppe::Buchstaben) {
        if (i == 29) return QStringLiteral("Zeichen ß");
        if (i == 30) return QStringLiteral("Zeichen CH");
        return {};
    }
    if (g != Kastengruppe::Satzzeichen) return {};
    static const char* const tipps[kAnzahlS] = {
        "Punkt", "Komma", "Doppelpunkt", "Semikolon", "Minus", "Bruchstrich und Slash", "Klammer auf",
        "Klammer zu", "Trennung und Gleichheitszeichen", "Fragezeichen", "Spruchende und Plus", "", "", "",
        "Unterbrechungszeichen", "Verkehrsende", "Wartezeichen", "Beginn des Spruchinhaltes",
        "Aufforderung zum Senden nur für eine bestimmte Station", "Verstanden", "", "Irrung (mit 7 Dit)"};
    // The entries include non-ASCII text such as "für", hence the UTF-8 decoding.
    return QString::fromUtf8(tipps[i]);
}

// What a screen reader says for a box: the kind of character and the
// character itself; signs also by their spoken name, since readers often
// skip punctuation.
QString KastenName(Kastengruppe g, int i, QChar c) {
    if (g == Kastengruppe::Buchstaben) {
        // Letter boxes read as "Buchstabe A" and so on; the character that stands for CH is named
        // just "CH".
        if (c == QChar(0x00B0)) return QStringLiteral("CH");
        return QStringLiteral("Buchstabe %1").arg(c);
    }
    if (g == Kastengruppe::Ziffern) return QStringLiteral("Ziffer %1").arg(c);
    // The four signs whose tooltip entry is empty (@, ', _ and ") get a fixed word below instead.
    // Index 0, for example, reads "Zeichen ., Punkt".
    if (c == QChar(0x00A7)) return QStringLiteral("Zeichen Irrung");
    QString wort = Tipp(g, i);
    if (c == QLatin1Char('@')) wort = QStringLiteral("At-Zeichen");
    if (c == QLatin1Char('\'')) wort = QStringLiteral("Apostroph");
    if (c == QLatin1Char('_')) wort = QStringLiteral("Unterstrich");
    if (c == QLatin1Char('"')) wort = QStringLiteral("Anführungszeichen");
    return QStringLiteral("Zeichen ") + c + QStringLiteral(", ") + wort;
}

// What the label above a box shows: the internal "°" reads as CH; "&" is
// doubled, since a label with a buddy takes it as a mnemonic mark.
QString Anzeige(QChar c) {
    if (c == QChar(0x00B0)) return QStringLiteral("CH");
    if (c == QLatin1Char('&')) return QStringLiteral("&&");
    return QString(c);
}

}  // namespace

// The index must lie below Anzahl(g). Letters 0..25 are A..Z, and 26..30 come in order from the
// five-character string.
QChar KastenZeichen(Kastengruppe g, int index) {
    switch (g) {
        case Kastengruppe::Buchstaben:
            if (index < 26) return QChar(u'A' + index);
            return QStringLiteral("ÄÖÜß°").at(index - 26);
        case Kastengruppe::Ziffern: return kZiffern.at(index);
        case Kastengruppe::Satzzeichen: return kSatzzeichen.at(index);
    }
    // Reached only for a value outside the three enumerators; it gives a null QChar.
    return {};
}

int Zeichenkaesten::Anzahl(Kastengruppe g) {
    switch (g) {
        case Kastengruppe::Buchstaben: return kAnzahlB;
        case Kastengruppe::Ziffern: return kAnzahlZ;
        case Kastengruppe::Satzzeichen: return kAnzahlS;
    }
    return 0;
}

// std::array::at throws std::out_of_range for an index outside the group.
QCheckBox* Zeichenkaesten::Kasten(Kastengruppe g, int i) const {
    switch (g) {
        case Kastengruppe::Buchstaben: return cbB.at(i);
        case Kastengruppe::Ziffern: return cbZ.at(i);
        case Kastengruppe::Satzzeichen: return cbS.at(i);
    }
    return nullptr;
}

QCheckBox* Zeichenkaesten::Alle(Kastengruppe g) const {
    switch (g) {
        case Kastengruppe::Buchstaben: return cbAB;
        case Kastengruppe::Ziffern: return cbAZ;
        case Kastengruppe::Satzzeichen: return cbAS;
    }
    return nullptr;
}

// Each group takes two grid rows: the character labels above, the group title and the boxes below,
// in columns 1..n. The "all" box sits at column kAnzahlB + 2, past the widest group.
Zeichenkaesten::Zeichenkaesten(QWidget* eltern) : QWidget(eltern) {
    auto* raster = new QGridLayout(this);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setHorizontalSpacing(2);
    raster->setVerticalSpacing(0);
    const struct {
        Kastengruppe g;
        const char* titel;
        const char* name;
        const char* alleName;
    } gruppen[] = {{Kastengruppe::Buchstaben, "Buchstaben:", "cbB", "cbAB"},
                   {Kastengruppe::Ziffern, "Ziffern:", "cbZ", "cbAZ"},
                   {Kastengruppe::Satzzeichen, "Satzzeichen:", "cbS", "cbAS"}};
    int zeile = 0;
    for (const auto& gr : gruppen) {
        auto* titel = new QLabel(QString::fromUtf8(gr.titel), this);
        raster->addWidget(titel, zeile + 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
        const int n = Anzahl(gr.g);
        for (int i = 0; i < n; ++i) {
            const QChar c = KastenZeichen(gr.g, i);
            auto* zeichen = new QLabel(Anzeige(c), this);
            zeichen->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            auto* box = new QCheckBox(this);
            // Object names such as "cbB_0" or "cbS_21" keep each box findable by group and index.
            box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(gr.name)).arg(i));
            box->setAccessibleName(KastenName(gr.g, i, c));
            const QString tipp = Tipp(gr.g, i);
            if (!tipp.isEmpty()) {
                box->setToolTip(tipp);
                zeichen->setToolTip(tipp);
            }
            zeichen->setBuddy(box);
            raster->addWidget(zeichen, zeile, i + 1, Qt::AlignHCenter | Qt::AlignBottom);
            raster->addWidget(box, zeile + 1, i + 1, Qt::AlignHCenter);
            switch (gr.g) {
                case Kastengruppe::Buchstaben: cbB[i] = box; break;
                case Kastengruppe::Ziffern: cbZ[i] = box; break;
                case Kastengruppe::Satzzeichen: cbS[i] = box; break;
            }
            const Kastengruppe g = gr.g;
            // The checked state is dropped here; handlers read it from the box through Kasten.
            connect(box, &QCheckBox::toggled, this, [this, g, i] { emit kastenGeaendert(g, i); });
        }
        auto* alle = new QCheckBox(QStringLiteral("A  l  l e"), this);
        alle->setObjectName(QLatin1String(gr.alleName));
        // Screen readers spell the spaced caption letter by letter.
        alle->setAccessibleName(QStringLiteral("Alle"));
        // chopped(1) drops the title's colon, so the description reads "Alle Ziffern".
        alle->setAccessibleDescription(QStringLiteral("Alle %1").arg(QString::fromUtf8(gr.titel).chopped(1)));
        raster->addWidget(alle, zeile + 1, kAnzahlB + 2, Qt::AlignLeft);
        switch (gr.g) {
            case Kastengruppe::Buchstaben: cbAB = alle; break;
            case Kastengruppe::Ziffern: cbAZ = alle; break;
            case Kastengruppe::Satzzeichen: cbAS = alle; break;
        }
        const Kastengruppe g = gr.g;
        connect(alle, &QCheckBox::toggled, this, [this, g](bool an) { emit alleGeaendert(g, an); });
        // Two rows per group, so the three groups fill rows 0 to 5.
        zeile += 2;
    }
    // An 8-pixel gap column separates the last letter column from the "all" boxes; the stretching
    // column after them takes the spare width, so the grid stays packed to the left.
    raster->setColumnMinimumWidth(kAnzahlB + 1, 8);
    raster->setColumnStretch(kAnzahlB + 3, 1);
}

// With A, C and the digits 1 and 0 ticked, and 'Ø' passed as null, the result is "AC1Ø".
QString Zeichenkaesten::Vorrat(QChar null) const {
    QString v;
    for (Kastengruppe g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen}) {
        for (int i = 0; i < Anzahl(g); ++i) {
            if (!Kasten(g, i)->isChecked()) continue;
            const QChar c = KastenZeichen(g, i);
            v += (g == Kastengruppe::Ziffern && c == QLatin1Char('0')) ? null : c;
        }
    }
    return v;
}

void Zeichenkaesten::GruppeSetzen(Kastengruppe g, bool an) {
    // setChecked emits toggled only on a real change, so only boxes whose state changes fire
    // kastenGeaendert; the group's "all" box is left as it is.
    for (int i = 0; i < Anzahl(g); ++i) Kasten(g, i)->setChecked(an);
}

void Zeichenkaesten::AlleAbwaehlen() {
    for (Kastengruppe g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen}) {
        GruppeSetzen(g, false);
        // The boxes are cleared first and the "all" box after, and every change among them reaches
        // the window's handlers.
        Alle(g)->setChecked(false);
    }
}

QComboBox* KochLektionsauswahl(QWidget* eltern) {
    auto* cb = new QComboBox(eltern);
    cb->setObjectName(QStringLiteral("cbKoch"));
    // Typed text stays in the edit field but is never added as an entry.
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    // This entry comes first, so the Koch lessons start at index 1.
    cb->addItem(kBenutzerdefiniert);
    cb->addItems(KochLektionen());
    cb->setToolTip(QStringLiteral("Koch-Lektion auswählen"));
    cb->setMinimumContentsLength(48);
    // A fixed-pitch font keeps the lessons' character lists aligned in columns.
    cb->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return cb;
}

QCheckBox* Optionskasten(const QString& text, const char* name, QWidget* eltern) {
    auto* c = new QCheckBox(text, eltern);
    c->setObjectName(QLatin1String(name));
    c->setLayoutDirection(Qt::RightToLeft);  // the text reads as a label in front of the box
    return c;
}

QLabel* Wertanzeige(const char* name, QWidget* eltern) {
    auto* l = new QLabel(eltern);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(70);
    // Read and copied with the keyboard too: Tab reaches it, and a screen
    // reader says its caption (the label that has it as buddy) and value.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFocusPolicy(Qt::StrongFocus);
    return l;
}

}  // namespace tastolin
