/*
 * Finds the lessons of a folder, vets each file before it is offered, and reads a lesson's text
 * from the first field of its file, with a built-in table of texts for some names. Names are file
 * names with their last four characters cut, in case-insensitive name order, with duplicates
 * dropped. LektionsordnerLesen splits a folder into readable names and shown faults, each fault
 * found by LektionsdateiMangel. LektionstextFuer then resolves a name to a path with
 * LektionsDatei, reads its first field with ErstesFeld, and lets a built-in text take that field's
 * place.
 */
#include "uebung/Lektionsdateien.h"

#include <QDir>
#include <QFileInfo>

#include "kern/Dateien.h"
#include "uebung/Lektionen.h"

namespace tastolin {

namespace {

// A built-in lesson: both strings are null-terminated UTF-16 literals, turned into QString on each
// lookup.
struct Eingebaut {
    const char16_t* name;
    const char16_t* text;
};

// Rows of five-character groups. The first lesson opens with three groups
// of each new sign; the others are mixtures weighted towards the signs.
const Eingebaut kEingebaut[] = {
    {u"L16_01_Zeichen1",
     u"\?\?\?\?\? \?\?\?\?\? \?\?\?\?\? ,,,,, ,,,,, ,,,,, ..... ..... ..... ----- "
     u"----- ----- ((((( ((((( ((((( .,-(\? .,--\? (-.\?( ,-,(, \?\?-.("
    },
    {u"L16_02_Zeichen1",
     u"(,.-, \?.... ,((., .,(,, (...- .(-., ((,.( ,((., ,,-(- .(--- "
     u"-(,-, -.-(\? (\?.\?\? ..(,\? ,\?-.. ,-(.. ,\?(,\? \?(\?-- .-,-( -\?.(. "
     u"---\?. -((-\? ,.\?,- ,-\?.. (-\?(( -.-(. \?.\?,, -(,(\? \?\?,(- ((,,\? "
     u"((\?-\? (.(-, .,\?\?, ,\?\?\?. (\?.\?- (-,.- -.\?-( ,(\?(. (.(,( .,-,-"
    },
    {u"L16_03_Zeichen1",
     u",\?.-\? \?\?.\?- ,-\?., ,\?,(. --\?-- -.\?(. ,((-- .-(,. .-,,- .\?.,. "
     u"\?,((. ,(\?\?, ,\?\?\?\? ,\?.\?\? -.\?(- ((-\?. \?--\?- ,\?(,. ,,\?(- .,(\?. "
     u".-.\?- \?,(.. .(-(- (.-,- \?--,, .(((, -\?\?\?, -\?\?\?( \?\?.(- (\?-(, "
     u"\?--(, .,..- \?---\? --,.( .(\?,. \?\?(.( -,(\?( -(((\? -,,-. .-.,\?"
    },
    {u"L16_04_Zeichen1",
     u"YGIT. E-M\?, L(PIR (NPJÜ N-L.( X,PJN K,G(J (RB.\? J.S(. \?.RÄH "
     u"-WXTÄ ELÖE( N-F,\? \?ÄTT\? LI(FZ UR\?N- N-T,Ü (.MMÖ R.\?ÖY ,-.ÜV "
     u"MS(J( M\?,\?( A.,Ü. NJBC( .,,Z. Ü\?SF- QMRTÜ P(M.Y ÄMÜKB L.DAI "
     u"ÜW(.. .,,ZÄ AGZPD OU\?-G OEÄX. ISA.Ö ((,,S JLJ(Ä .,JH\? MM.(, "
     u".O-Y, HJS-Z (\?DC\? UT-FO OMN-W (..,F K(IY, -Ü.\?T AÜQA, \?FT-\? "
     u",.-.F \?Ä\?ZK ,..T. OU,J( M,-T, (Y.T( C.-WQ -\?ÖMW JLT(, SP(HÖ"
    },
    {u"L16_05_Zeichen1",
     u"ÜU(8K WÄPV. A6(YQ 59,L4 -BBE8 .UX\?6 0,5\?. 54.HO C,A6N G(,Ä6 "
     u"10\?(( AOMXO ,ÄJ8- L\?,4O .-1U, .\?XM\? YWJ,. 7A(6- Ö-HOF -\?Ü1T "
     u"6,,QR Ä9D5. ((QFT O,5(3 -.Z0\? 4G,M, ÜY.1R UO.3( (\?6(. 0,-E, "
     u"-F.R\? 5-4AK J,LÄ8 ,3T1O ,ZF(4 60-A- K8-2( D\?8-X ZXNEL 0(Ä\?( "
     u"FGVU1 7-\?\?Z EÜ90- A3S,J 4,H5\? 9DK,J B0G4- ÜS.,C CZPDB ÄW.4L "
     u"P(Y,\? FRNDÜ -3S\?9 4DF7- IM1OG .0ZC4 ,E-,H (,88Z 6,B0O 23\?7H"
    },
    {u"L17_03_Zeichen2",
     u"(+//- ,+-/+ ++\?), ,+/)) (.-(\? /.(.\? ,)/\?, ((,+( -)//) /./,. "
     u",+(+) -(+,, \?..// (,+\?- .-\?\?- -(\?.. ,//\?. /,-)/ /+/-, -(+,. "
     u"+().+ ).(++ \?/\?+/ ).,). .().- ,+,-/ (/,/+ \?(//, \?)+-\? -,.,. "
     u"-(\?(- \?),,/ )-)/+ \?.))+ ),\?+( /.\?-. -/).. \?.+-+ \?+)/, /\?-+\?"
    },
    {u"L17_04_Zeichen2",
     u"++++K ).+J- O-V(\? \?)/E+ IE)\?/ )EJZT V/ÜG+ OPO,, N,CS. HÄY)- "
     u"F)-(+ IJ/(\? .YUW. QHS.F I/UUK BO--B +HR(( XGYD/ Z)QLF -R,.X "
     u"E.-ÄP /\?K+W /\?L.B IZLMR +W(I. S/+/Ö -/ÜK. \?VG+( EÜ),G )UQÄQ "
     u"XFVYU MLDPM WLP)- H-RKO .ID.N JEKS+ -CXV( C/+SX +N(MI ZOPPÜ"
    },
    {u"L17_05_Zeichen2",
     u"Y+ÖA8 Q)./X (1//M .O7/7 (T0+L -ZÖL+ -\?Ö\?L .Y14Ä 4ZLAX XPR3- "
     u"SNP6/ 0UPVZ )7B5( ÄW/1T ,JY.Z UZUYI /45.) 2M9-, (V3I0 3P1ÜK "
     u"F/Ö,H )\?)6H ÄJ-6/ .-ÖOU ZQXZ2 +(1// /VRA) +ZRÄ9 )\?HÖF ICQA9 "
     u"57QE/ /22O) +./19 YV(TE +T/-P /T)(V -0Ü\?( 5\?5IV P)4H- 0S+WQ"
    },
    {u"L22_09_Mischtext",
     u",6KRX YW\?.C 9R.3T SAC)/ AMT-J GGP(J V-N2, JV(1B BF78( 8BFMQ "
     u"XVW.N KL6C, //CTY (WDVR CNZ,) S(AEA LKNX6 ),SO\? TD)20 W,1F5 "
     u"\?40TZ CNW8F Q/AC- 9.3.U .RPA) C)X5Z CR19H 2CK)G Y4S95 OK-,X "
     u",2(F0 ,DFR6 (AW\?, J,2)F K.WY, OWNRQ 0)ZVQ \?NWDN RL(B( QAPJ. "
     u")I05Y )(/L) ,OST2 G58/8 4FG6D ZGPQV IH9T8 OAHC, JRZYW WH8WH"
    },
    {u"L22_10_Mischtext",
     u"\?Y1J6 2LG/- SUMFS HR(6Q 8T2M. /44R. JQX)D E\?BT3 8JFE- ZYBDZ "
     u"1)UUS SM35H QUTP0 QL()X ,F1HO C)251 \?1,)K 2XWG7 4C,XX NSO5R "
     u")(/(4 RA0(T P7QE\? CYW7) 5KH10 ZQ)9J ,YN8A ()-NS -N0IV C98H9 "
     u"QQ9/Q XIPY) C1382 OB(\?0 -Q8FZ 02WZ2 T.OY, B6U8O WFTI5 X.P,X "
     u"SYH-I 4,0,4 BU\?9/ ,/V-F BYR2A )/IO- 14.(\? J5XMR 0F08\? MBU9Y"
    },
    {u"L22_11_Mischtext",
     u"9KDF6 ,L/\?O H8B(, 4P.,I )9UKJ O2\?,F OUL\?) B\?-W- L4ICQ PBW., "
     u"78I() EW2KJ 2VZ9. D(WYE IL.V\? OXYW9 U4IUZ SL)02 0/VC/ IMOUV "
     u"1M3AH J(B(T .SJBT A-K7L B.KI4 RR/BL Y(-3S 9,I\?C 3AM-M AEU21 "
     u"YQ)5/ J3HNH EJ/AR D45VS )ST0X /DS7S .3(TI QQT4) MXNA\? D8AWJ "
     u"V.,-T IFMIV 7.DZ7 \?.\?-C AYZ(8 )QG07 OTT-1 ,AU(L .N,DU -P\?MI"
    },
    {u"L22_12_Mischtext",
     u"4FO-A \?7H)R 2R7T1 55H-T 1KUP2 TW\?0K 51V.) \?WE,M ./2EE UB\?R/ "
     u")V\?2O Q460J //6T6 70F). Z\?J-Y C)-07 ,YCCX UQH)G 47XH/ UZPZ8 "
     u"V/N,M KIJ9- J.0-. AR1I) UXFSW 5YN.X 6YZ7S \?W(F1 Z.5.L Z,Z2Z "
     u"F3/9Z O1-G( B\?ULE P-(B\? .P-EK Q9\?.\? 3U,VX D0DGF 22.OX V.S/S "
     u"V/(QV Y44S/ Q1/F2 .EW,J ,17)F QT/GJ ICCMT YE6M, \?S779 G5./4"
    },
    {u"L22_13_Mischtext",
     u"/DBFV ,)\?6W V-8-. 3LCB3 ZWUT, 023(S LQS2Y W\?(O) D)LCP \?Y.TP "
     u"GU,)) DNE0H IZ3T9 NRRCY -A08T E-Q2\? GVE/8 )RDVL VP\?QJ IPD-C "
     u"55(.7 PA6W9 F.H8P -6WE- QO,PL 4CMF9 0N(\?O OTAO) I\?12( )87W/ "
     u"/8(T, 8R8U4 R-,ME W7AL0 T7C6L TDH.I -F/7E Y5G/9 M.5.Q 2TURG "
     u",,V\?U YT\?PQ EWJ() -I3-( R\?JHZ Y(I-0 BXCZX (,8E4 EQ.-V 6-M7\?"
    },
    {u"L22_14_Mischtext",
     u",/HVU ,\?DU0 Q/I,2 6C./E ,E6\?C D4J,, 0O1L3 B-(-- 21FLA (VAJP "
     u"DESBN /.YA/ ,Q\?RZ WTZDC IIE)P 4)TDE KDN)J UD)V/ ,UV,9 C78(0 "
     u"IGT(M RMGQN DZSI9 DT2Q\? (ED\?G \?Y-\?Q Y-)4- )-,FY JHLT2 LU/U4 "
     u".Q(K- F(,57 KQSN, H)6T2 EY3O9 ZY4/K (J3B9 ,,VXD G\?SBV X8Y(G "
     u"VH8.0 ,AP)6 4/WC6 V(C8A )\?F8( 4-(C5 )F3R( 4KAE) -00CK FLPG-"
    },
    {u"L22_15_Mischtext",
     u"6MMDQ 5/M7O A\?K,W 6CYLB 03GG- O(TH) H-6,4 ISHK) N,)HA \?R98/ "
     u"W/SJX /Z4.1 NP4PO 5-WHN 2..(O C3ZH6 )O(0- A(),U JCBLG -S,NY "
     u"(X/RG X6).D X-KFR KA70E ((GKI LBSE- T(S5) YSXXN QIF45 B)7RC "
     u"6O.T\? 3-)\?5 -IKP9 U627E \?V5J4 C2O.9 (N6PQ I5H/5 ,GBGI OE6D\? "
     u"W3T-R B(.Q) (\?-25 A-\?J0 4((,A S,C5\? \?W50M V\?B/. M-2VT )2H1C"
    },
    {u"L22_16_Mischtext",
     u"37T/F HB8/W C/TB6 CXF2J -26VJ 4IT4( L(7DG H5174 V4SK/ 05T99 "
     u"/O(6R 0FV.J KX)X( /4W)- -8GCY .OB-0 G-NG7 H5X.T C(G.H 0X,C7 "
     u"8,3GI GNFEQ WZOL7 /)H,9 Q\?/-( (1/PY 83/)Z \?VP1Q \?64XF /9)\?T "
     u"K,\?M9 LO(/( FP4DV -ZR-I B2IAL 1(7V- \?(TO. 859V9 Y/,,/ Q36MF "
     u"/QYT9 ,.HG6 HC7\?/ S.6/W IFHT3 AVO6T 1IP)6 \?18AF Q6\?0W 8I93("
    },
};

}  // namespace

// Checked in this order and case-sensitively: a name that both contains "QSO" and ends in "Worte"
// is QSO, and "qso" counts as groups.
Lektionsart LektionsartVon(const QString& name) {
    if (name == kBenutzerdefiniert) return Lektionsart::Benutzerdefiniert;
    if (name.contains(QLatin1String("QSO"), Qt::CaseSensitive)) return Lektionsart::QSO;
    if (name.endsWith(QLatin1String("Worte"), Qt::CaseSensitive)) return Lektionsart::Worte;
    return Lektionsart::Gruppen;
}

QStringList LektionsNamen(const QString& ordner) {
    QDir d(ordner);
    // An empty path would make QDir the current directory, so it is refused before the existence
    // check.
    if (ordner.isEmpty() || !d.exists()) return {};
    // Sorted by name, as the file manager of the lesson author shows them.
    const QFileInfoList eintraege =
        d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList namen;
    for (const QFileInfo& e : eintraege) {
        // Regular files only: reading a FIFO or a device would hang.
        if (!e.isFile()) continue;
        const QString datei = e.fileName();
        if (datei.size() <= 4) continue;  // nothing would be left of the name
        // The last four characters go as the extension, whatever they are: "L16_01.txt" gives
        // "L16_01".
        namen << datei.left(datei.size() - 4);
    }
    // Different extensions or cases can give one name: "L1.txt" and "L1.TXT" both give "L1", and
    // only the first stays.
    namen.removeDuplicates();
    return namen;
}

QString LektionsdateiMangel(const QString& pfad) {
    // Opened without waiting (a FIFO) and measured, never read whole.
    const Gelesen g = DateiAnfangLesen(pfad, 0);
    // A good read of a file larger than kHoechstensLektion is reported as too big, through a fresh
    // result whose status is ZuGross in place of the read's own.
    if (g.Gut() && g.groesse > kHoechstensLektion) {
        Gelesen zuGross;
        zuGross.stand = Lesestand::ZuGross;
        return Lesefehler(zuGross, kHoechstensLektion);
    }
    // Any other outcome is described by Lesefehler; an empty text is what LektionsordnerLesen
    // takes as no fault.
    return Lesefehler(g, kHoechstensLektion);
}

Lektionsangebot LektionsordnerLesen(const QString& ordner) {
    Lektionsangebot l;
    QDir d(ordner);
    if (ordner.isEmpty() || !d.exists()) return l;
    const QFileInfoList eintraege =
        d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // There is no isFile check here: every entry goes through LektionsdateiMangel, and one that
    // fails goes into maengel as „name“ plus its fault, not into the names.
    for (const QFileInfo& e : eintraege) {
        const QString datei = e.fileName();
        // Names of four characters or fewer are skipped before any file is opened.
        if (datei.size() <= 4) continue;  // nothing would be left of the name
        const QString mangel = LektionsdateiMangel(e.filePath());
        if (!mangel.isEmpty()) {
            l.maengel << QStringLiteral("„%1“ %2").arg(datei, mangel);
            continue;
        }
        l.namen << datei.left(datei.size() - 4);
    }
    // Duplicates are dropped from the names only; each faulty file keeps its own line.
    l.namen.removeDuplicates();
    return l;
}

QString LektionsDatei(const QString& ordner, const QString& name) {
    const QDir d(ordner);
    const QString gesucht = name + QStringLiteral(".txt");
    const QString pfad = d.filePath(gesucht);
    if (QFileInfo::exists(pfad)) return pfad;
    // If there is no exact hit, the folder's files are searched ignoring case, so "L16_01.TXT"
    // answers for "L16_01".
    const QStringList alle = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& datei : alle)
        if (datei.compare(gesucht, Qt::CaseInsensitive) == 0) return d.filePath(datei);
    // With no match, the exact path comes back anyway, so reading it later reports the failure.
    return pfad;
}

std::optional<QString> ErstesFeld(const QString& pfad) {
    const auto text = TextLesen(pfad, kHoechstensLektion);
    // A failed read gives no field at all, unlike an empty first line, which gives an empty field.
    if (!text) return std::nullopt;
    qsizetype ende = text->indexOf(QLatin1Char('\n'));
    const qsizetype cr = text->indexOf(QLatin1Char('\r'));
    // The first line ends at the earlier of LF and CR, so CRLF and lone CR endings both work.
    if (cr >= 0 && (ende < 0 || cr < ende)) ende = cr;
    const QString zeile = ende < 0 ? *text : text->left(ende);

    qsizetype i = 0;
    while (i < zeile.size() && (zeile.at(i) == QLatin1Char(' ') || zeile.at(i) == QLatin1Char('\t'))) ++i;
    // A quoted field runs to the next quote, keeping the commas and blanks inside, and with no
    // closing quote it takes the rest of the line: `  "A, B" , C` gives "A, B".
    if (i < zeile.size() && zeile.at(i) == QLatin1Char('"')) {
        const qsizetype zu = zeile.indexOf(QLatin1Char('"'), i + 1);
        return zu < 0 ? zeile.mid(i + 1) : zeile.mid(i + 1, zu - i - 1);
    }
    // An unquoted field ends at the first comma and loses its trailing blanks and tabs: "KMURE S ,
    // x" gives "KMURE S".
    const qsizetype komma = zeile.indexOf(QLatin1Char(','), i);
    QString feld = komma < 0 ? zeile.mid(i) : zeile.mid(i, komma - i);
    while (feld.endsWith(QLatin1Char(' ')) || feld.endsWith(QLatin1Char('\t'))) feld.chop(1);
    return feld;
}

std::optional<QString> EingebauteLektion(const QString& name) {
    // Exact, case-sensitive match against the table; the first hit wins.
    for (const Eingebaut& e : kEingebaut)
        if (name == QString::fromUtf16(e.name)) return QString::fromUtf16(e.text);
    return std::nullopt;
}

QStringList EingebauteLektionsnamen() {
    QStringList namen;
    for (const Eingebaut& e : kEingebaut) namen << QString::fromUtf16(e.name);
    return namen;
}

std::optional<QString> LektionstextFuer(const QString& ordner, const QString& name) {
    // The file must exist and be readable first; only then may a built-in text of the same name
    // replace its field, so a built-in lesson is offered only through a readable file of that
    // name.
    const auto feld = ErstesFeld(LektionsDatei(ordner, name));
    if (!feld) return std::nullopt;
    if (auto eingebaut = EingebauteLektion(name)) return eingebaut;
    return feld;
}

}  // namespace tastolin
