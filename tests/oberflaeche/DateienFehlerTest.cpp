// Files when the machine misbehaves: a full disk, two programs at once,
// links, FIFOs, oversized and malformed files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "kern/Tonformate.h"
#include "engine/WavBild.h"
#include "oberflaeche/Plattform.h"
#include "Sonderdateien.h"

using namespace tastolin;

namespace {

QByteArray Roh(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writers that act out a disk filling up after `platz` bytes.
long platz = 0;
long Voll(int fd, const void* p, unsigned long n) {
    if (platz <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const long w = ::write(fd, p, std::min<unsigned long>(n, static_cast<unsigned long>(platz)));
    if (w > 0) platz -= w;
    return w;
}
long Nichts(int, const void*, unsigned long) { return 0; }

class Schreibfehler : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Pfad(const QString& name) const { return dir.filePath(name); }
    QStringList Dateien() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    void TearDown() override { SchreibfunktionSetzen(nullptr); }
};

}  // namespace

TEST_F(Schreibfehler, VollerDatentraegerLaesstAlteDateiGanz) {
    struct Fall {
        const char* name;
        Schreibfunktion f;
        long platz;
    } faelle[] = {
        {"gleich voll", Voll, 0},
        {"nach einem Teil voll", Voll, 5},
        {"schreibt nichts", Nichts, 0},
    };
    const QByteArray alt = "alter Inhalt\r\n";
    for (const auto& f : faelle) {
        SchreibfunktionSetzen(nullptr);
        ASSERT_TRUE(DateiSchreiben(Pfad("Koch.ini"), alt));
        SchreibfunktionSetzen(f.f);
        platz = f.platz;
        EXPECT_FALSE(TextdateiSchreiben(Pfad("Koch.ini"), {QStringLiteral("neu"), QStringLiteral("und länger")}))
            << f.name;
        EXPECT_EQ(Roh(Pfad("Koch.ini")), alt) << f.name;
        EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Koch.ini")}) << f.name << ": no temporary file is left";
        EXPECT_EQ(LetzterSchreibfehler(), QStringLiteral("Der Datenträger ist voll.")) << f.name;
    }
}

TEST_F(Schreibfehler, AngehaengteZeileGanzOderGarNicht) {
    ASSERT_TRUE(ZeilenAnhaengen(Pfad("Statistik_Koch.txt"), {QStringLiteral("Kopf")}));
    for (long teil : {0L, 7L}) {
        SchreibfunktionSetzen(Voll);
        platz = teil;
        EXPECT_FALSE(ZeilenAnhaengen(Pfad("Statistik_Koch.txt"), {QStringLiteral("eine ganze Zeile der Statistik")}));
        EXPECT_EQ(Roh(Pfad("Statistik_Koch.txt")), QByteArray("Kopf\r\n")) << teil << " bytes fitted";
    }
    SchreibfunktionSetzen(nullptr);
    EXPECT_TRUE(ZeilenAnhaengen(Pfad("Statistik_Koch.txt"), {QStringLiteral("Zeile")}));
    EXPECT_EQ(Roh(Pfad("Statistik_Koch.txt")), QByteArray("Kopf\r\nZeile\r\n"));
}

TEST_F(Schreibfehler, MeldungNenntDateiUndGrund) {
    auto skript = std::make_unique<SkriptDialoge>();
    SkriptDialoge* d = skript.get();
    auto alt = DialogeSetzen(std::move(skript));
    SchreibfunktionSetzen(Voll);
    platz = 0;
    ASSERT_FALSE(DateiSchreiben(Pfad("Buchstaben.txt"), "x"));
    SchreibfehlerMelden(nullptr, Pfad("Buchstaben.txt"), QStringLiteral("Folge."));
    ASSERT_EQ(d->gefragt.size(), 1u);
    const QString text = d->gefragt[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("„%1“").arg(Pfad("Buchstaben.txt")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Der Datenträger ist voll."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("bleibt erhalten"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Folge."))) << text.toStdString();
    DialogeSetzen(std::move(alt));
}

// A real full file system where one can be mounted (root, no container
// limits); the injected writer above covers the rest.
TEST_F(Schreibfehler, KleinesTmpfs) {
    const QByteArray ort = QFile::encodeName(Pfad("klein"));
    QDir().mkpath(Pfad("klein"));
    if (::mount("tmpfs", ort.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Aushaengen {
        QByteArray ort;
        ~Aushaengen() { ::umount2(ort.constData(), MNT_DETACH); }
    } aushaengen{ort};
    const QString pfad = Pfad("klein/Statistik_Koch.txt");
    const QByteArray alt = "Kopf\r\n";
    ASSERT_TRUE(DateiSchreiben(pfad, alt));
    const QByteArray gross(256 * 1024, 'x');
    EXPECT_FALSE(DateiSchreiben(pfad, gross));
    EXPECT_EQ(Roh(pfad), alt);
    EXPECT_FALSE(ZeilenAnhaengen(pfad, {QString::fromLatin1(gross)}));
    EXPECT_EQ(Roh(pfad), alt);
    EXPECT_EQ(QDir(Pfad("klein")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Statistik_Koch.txt")});
    EXPECT_EQ(LetzterSchreibfehler(), QStringLiteral("Der Datenträger ist voll."));
}

TEST_F(Schreibfehler, ZweiProgrammeHaengenZugleichAn) {
    const QString pfad = Pfad("Statistik_Koch.txt");
    constexpr int kZeilen = 300;
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
        kinder[k] = fork();
        ASSERT_GE(kinder[k], 0);
        if (kinder[k] == 0) {
            const QString zeile = QString(90, QLatin1Char(k ? 'B' : 'A'));
            for (int i = 0; i < kZeilen; ++i)
                if (!ZeilenAnhaengen(pfad, {zeile})) _exit(1);
            _exit(0);
        }
    }
    for (pid_t kind : kinder) {
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<QByteArray> zeilen = Roh(pfad).split('\n');
    ASSERT_EQ(zeilen.size(), 2 * kZeilen + 1);
    int a = 0;
    for (int i = 0; i < 2 * kZeilen; ++i) {
        const QByteArray& z = zeilen[i];
        ASSERT_TRUE(z == QByteArray(90, 'A') + '\r' || z == QByteArray(90, 'B') + '\r') << "line " << i << " torn";
        if (z.startsWith('A')) ++a;
    }
    EXPECT_EQ(a, kZeilen);
}

TEST_F(Schreibfehler, VerknuepfungUndRechteBleiben) {
    const QString ziel = Pfad("liste.txt");
    ASSERT_TRUE(DateiSchreiben(ziel, "alt"));
    ASSERT_EQ(::chmod(QFile::encodeName(ziel).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(ziel, Pfad("verweis.txt")));
    ASSERT_TRUE(DateiSchreiben(Pfad("verweis.txt"), "neu"));
    EXPECT_TRUE(QFileInfo(Pfad("verweis.txt")).isSymLink());
    EXPECT_EQ(Roh(ziel), QByteArray("neu"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ziel).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Schreibfehler, ZweiteSperreDesOrdnersScheitertBisDerHalterEndet) {
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    const pid_t halter = fork();
    ASSERT_GE(halter, 0);
    if (halter == 0) {
        const char ok = ProgrammordnerSperren(dir.path()).art == Ordnersperre::Gesperrt ? '1' : '0';
        if (write(rohr[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(rohr[0], &ok, 1), 1);
    close(rohr[0]);
    close(rohr[1]);
    EXPECT_EQ(ok, '1');
    const Ordnersperre zweite = ProgrammordnerSperren(dir.path());
    EXPECT_EQ(zweite.art, Ordnersperre::Belegt);
    EXPECT_FALSE(zweite.Starten());
    // A holder that dies without cleaning up leaves its lock behind; it is
    // taken over.
    kill(halter, SIGKILL);
    waitpid(halter, nullptr, 0);
    EXPECT_EQ(ProgrammordnerSperren(dir.path()).art, Ordnersperre::Gesperrt);
    EXPECT_TRUE(MeldungOrdnerBelegt(dir.path()).contains(QDir::toNativeSeparators(dir.path())));
}

TEST_F(Schreibfehler, UebergrosseUndBesondereDateienWerdenNichtGelesen) {
    QByteArray gross(kHoechstensEinstellungsdatei + 1, ' ');
    ASSERT_TRUE(DateiSchreiben(Pfad("Koch.ini"), gross));
    PositionsLeser leser(Pfad("Koch.ini"));
    EXPECT_FALSE(leser.Offen());
    EXPECT_TRUE(leser.ZuGross());
    gross.chop(1);
    ASSERT_TRUE(DateiSchreiben(Pfad("Koch.ini"), gross));
    EXPECT_TRUE(PositionsLeser(Pfad("Koch.ini")).Offen());
    EXPECT_FALSE(PositionsLeser(Pfad("fehlt.ini")).ZuGross());

    // Reading a FIFO without a writer would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pfad("fifo.txt")).constData(), 0600), 0);
    EXPECT_FALSE(TextLesen(Pfad("fifo.txt")).has_value());
    EXPECT_FALSE(DateiInhalt(dir.path()).has_value());
}

// The one reader: only regular files, within a limit, never waiting. Each
// special file gives its own state and German reason, at once.
TEST_F(Schreibfehler, LeserNimmtNurGewoehnlicheDateienInDerGrenze) {
    using test::Sonderart;
    struct Fall {
        Sonderart art;
        Lesestand stand;
        const char* grund;
    } faelle[] = {
        {Sonderart::Fifo, Lesestand::KeineDatei, "ist keine gewöhnliche Datei"},
        {Sonderart::Geraet, Lesestand::KeineDatei, "ist keine gewöhnliche Datei"},
        {Sonderart::Ordner, Lesestand::KeineDatei, "ist keine gewöhnliche Datei"},
        {Sonderart::Riesig, Lesestand::ZuGross, "ist zu groß (mehr als 1 MB)"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(test::SonderName(f.art));
        const QString pfad = Pfad(QString::fromUtf8(test::SonderName(f.art)).replace('/', '_'));
        ASSERT_TRUE(test::SonderdateiAnlegen(pfad, f.art));
        for (const Gelesen& g : {DateiLesen(pfad, kHoechstensEinstellungsdatei), DateiEndeLesen(pfad, 4096)}) {
            if (f.art == Sonderart::Riesig && g.Gut()) {
                // The tail of a huge file is what a tail reader is for.
                EXPECT_EQ(g.inhalt, QByteArray(4096, '\0'));
                EXPECT_EQ(g.groesse, qint64{100} << 20);
                continue;
            }
            EXPECT_EQ(g.stand, f.stand);
            EXPECT_TRUE(g.inhalt.isEmpty());
            EXPECT_TRUE(Lesefehler(g, kHoechstensEinstellungsdatei).startsWith(QString::fromUtf8(f.grund)))
                << Lesefehler(g, kHoechstensEinstellungsdatei).toStdString();
        }
        EXPECT_FALSE(DateiInhalt(pfad, kHoechstensEinstellungsdatei).has_value());
        EXPECT_FALSE(PositionsLeser(pfad).Offen());
    }
    // A missing file is just missing; a file of exactly the limit is read.
    EXPECT_EQ(DateiLesen(Pfad("fehlt")).stand, Lesestand::Fehlt);
    ASSERT_TRUE(DateiSchreiben(Pfad("genau"), QByteArray(1000, 'x')));
    EXPECT_EQ(DateiLesen(Pfad("genau"), 1000).inhalt.size(), 1000);
    EXPECT_EQ(DateiLesen(Pfad("genau"), 999).stand, Lesestand::ZuGross);
    const Gelesen ende = DateiEndeLesen(Pfad("genau"), 10);
    EXPECT_EQ(ende.inhalt, QByteArray(10, 'x'));
    EXPECT_EQ(ende.groesse, 1000);
}

// Without read permission (as a normal user: root reads anything) the
// reader says so and reads nothing.
TEST_F(Schreibfehler, OhneLeserechtWirdNichtsGelesen) {
    const QString pfad = Pfad("Koch.ini");
    ASSERT_TRUE(test::SonderdateiAnlegen(pfad, test::Sonderart::OhneRecht));
    const int antwort = test::AlsNormalerNutzer([&] {
        const Gelesen g = DateiLesen(pfad);
        if (g.stand != Lesestand::Unlesbar || !g.inhalt.isEmpty()) return 1;
        if (!Lesefehler(g).contains(QStringLiteral("keine Leseberechtigung"))) return 2;
        return PositionsLeser(pfad).Stand() == Lesestand::Unlesbar ? 0 : 3;
    });
    if (antwort < 0) GTEST_SKIP() << "Kein normaler Benutzer verfügbar; als root wäre die Datei lesbar.";
    EXPECT_EQ(antwort, 0);
}

// A damaged file is kept beside itself under a name that says so: moved
// away, or (when its good parts are in use) as a second name; the learner
// is told what, where and what is used instead.
TEST_F(Schreibfehler, BeschaedigteDateiWirdBeiseitegelegt) {
    auto d = std::make_unique<SkriptDialoge>();
    SkriptDialoge* dialoge = d.get();
    auto alt = DialogeSetzen(std::move(d));
    for (const bool behalten : {false, true}) {
        SCOPED_TRACE(behalten ? "behalten" : "verschoben");
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(Pfad(n));
        dialoge->gefragt.clear();
        ASSERT_TRUE(DateiSchreiben(Pfad("Koch.ini"), "kaputt\r\n"));
        const auto neu = BeschaedigtBeiseitelegen(nullptr, Pfad("Koch.ini"), QStringLiteral("Die Einstellungsdatei"),
                                                  QStringLiteral(" (Zeile 2)"), QStringLiteral("es gilt X"), behalten);
        ASSERT_TRUE(neu.has_value());
        const QString name = QFileInfo(*neu).fileName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("Koch_beschädigt_")) && name.endsWith(QStringLiteral(".ini")))
            << name.toStdString();
        EXPECT_EQ(Roh(*neu), "kaputt\r\n");
        EXPECT_EQ(QFileInfo::exists(Pfad("Koch.ini")), behalten);
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_EQ(dialoge->gefragt[0].text,
                  QStringLiteral("Die Einstellungsdatei „Koch.ini“ ist beschädigt (Zeile 2). Sie wurde als „%1“ "
                                 "beiseitegelegt (Ordner „%2“); es gilt X.")
                      .arg(name, QDir::toNativeSeparators(dir.path())));
        // A second damaged file in the same second is kept too.
        if (behalten) {
            const auto zweite = BeschaedigtBeiseitelegen(nullptr, Pfad("Koch.ini"), "Die Einstellungsdatei", "", "x", true);
            ASSERT_TRUE(zweite.has_value());
            EXPECT_NE(*zweite, *neu);
        }
    }
    // Nothing to move (the folder is gone): said, and nothing kept.
    dialoge->gefragt.clear();
    EXPECT_FALSE(BeschaedigtBeiseitelegen(nullptr, Pfad("fehlt/Koch.ini"), "Die Einstellungsdatei", "", "x").has_value());
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("konnte nicht beiseitegelegt werden"));
    DialogeSetzen(std::move(alt));
}

TEST(Textdekodierung, NurStrengesUtf8GiltAlsUtf8) {
    struct Fall {
        QByteArray roh;
        QString text;
    } faelle[] = {
        {"\xC3\x84", QStringLiteral("Ä")},
        {"\xF0\x9F\x93\xBB", QString::fromUtf8("\xF0\x9F\x93\xBB")},  // four bytes, valid
        {"\xED\xA0\x80", QStringLiteral("í\u00A0€")},                  // a surrogate
        {"\xC0\xAF", QStringLiteral("À¯")},                             // overlong "/"
        {"\xE0\x80\xAF", QStringLiteral("à€¯")},                        // overlong "/"
        {"\xF4\x90\x80\x80", QStringLiteral("ô\u0090€€")},              // above U+10FFFF
        {"\xC3", QStringLiteral("Ã")},                                  // cut short
        {"\xEF\xBB\xBF" "A", QStringLiteral("A")},
    };
    for (const auto& f : faelle) EXPECT_EQ(TextDekodieren(f.roh), f.text) << f.roh.toHex().constData();
}

// The program writes only regular files of its own: a device, a FIFO or a
// folder in a settings file's place (or behind its link) is never replaced
// or written into, and a link another user put into the folder is not
// followed. Each case is told in German, naming the file.
TEST_F(Schreibfehler, NurGewoehnlicheEigeneDateien) {
    auto skript = std::make_unique<SkriptDialoge>();
    SkriptDialoge* d = skript.get();
    auto alt = DialogeSetzen(std::move(skript));
    const QByteArray fifo = QFile::encodeName(Pfad("rohr"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const bool root = ::geteuid() == 0;
    // Root: a device node of its own (the null device's numbers).
    if (root) {
        ASSERT_EQ(::mknod(QFile::encodeName(Pfad("geraet")).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }
    QDir().mkpath(Pfad("ordner"));
    struct Fall {
        const char* name;
        QString ziel;  // what Koch.ini links to; empty: Koch.ini itself is it
        const char* grund;
        bool nurRoot;
    } faelle[] = {
        {"Verknüpfung auf eine FIFO", Pfad("rohr"), "benannte Pipe (FIFO)", false},
        {"Verknüpfung auf ein Gerät", Pfad("geraet"), "ein Gerät", true},
        {"Verknüpfung auf einen Ordner", Pfad("ordner"), "ein Ordner", false},
    };
    for (const auto& f : faelle) {
        if (f.nurRoot && !root) continue;
        QFile::remove(Pfad("Koch.ini"));
        ASSERT_TRUE(QFile::link(f.ziel, Pfad("Koch.ini"))) << f.name;
        d->gefragt.clear();
        EXPECT_FALSE(EinstellungsdateiSchreiben(Pfad("Koch.ini"), {QStringLiteral(" 20")})) << f.name;
        ASSERT_EQ(d->gefragt.size(), 1u) << f.name;
        const QString text = d->gefragt[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("„%1“").arg(Pfad("Koch.ini")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.grund))) << text.toStdString();
        EXPECT_TRUE(QFileInfo(Pfad("Koch.ini")).isSymLink()) << f.name;
        EXPECT_FALSE(ZeilenAnhaengen(Pfad("Koch.ini"), {QStringLiteral("x")})) << f.name;  // and no hang
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (root) {
        ASSERT_EQ(::stat(QFile::encodeName(Pfad("geraet")).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    // A FIFO in the file's own place.
    QFile::remove(Pfad("Koch.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pfad("Koch.ini")).constData(), 0600), 0);
    EXPECT_FALSE(DateiSchreiben(Pfad("Koch.ini"), "x"));
    ASSERT_EQ(::lstat(QFile::encodeName(Pfad("Koch.ini")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    DialogeSetzen(std::move(alt));
}

// A link owned by another user in a folder that is not theirs is not
// followed (the kernel's protected_symlinks rule). Needs root to give the
// link away.
TEST_F(Schreibfehler, FremdeVerknuepfungWirdNichtGefolgt) {
    if (::geteuid() != 0) GTEST_SKIP() << "eine fremde Verknüpfung anzulegen braucht root";
    ASSERT_TRUE(DateiSchreiben(Pfad("ziel.txt"), "alt"));
    ASSERT_TRUE(QFile::link(Pfad("ziel.txt"), Pfad("Koch.ini")));
    ASSERT_EQ(::lchown(QFile::encodeName(Pfad("Koch.ini")).constData(), 65534, 65534), 0);
    EXPECT_FALSE(DateiSchreiben(Pfad("Koch.ini"), "neu"));
    EXPECT_TRUE(LetzterSchreibfehler().contains(QStringLiteral("anderen Benutzers"))) << LetzterSchreibfehler().toStdString();
    EXPECT_EQ(Roh(Pfad("ziel.txt")), QByteArray("alt"));
    // The folder's owner may link wherever: that link is followed.
    ASSERT_EQ(::lchown(QFile::encodeName(Pfad("Koch.ini")).constData(), 0, 0), 0);
    EXPECT_TRUE(DateiSchreiben(Pfad("Koch.ini"), "neu"));
    EXPECT_EQ(Roh(Pfad("ziel.txt")), QByteArray("neu"));
}

// The writer's names: short and its own; the start-up clean-up takes only
// those, only regular files of this user.
TEST_F(Schreibfehler, TemporaereNamen) {
    EXPECT_TRUE(IstTemporaererName(".tastolin-Ab12Cd"));
    for (const char* fremd : {".tastolin-Ab12C", ".tastolin-Ab12Cde", ".tastolin.lock", "Koch.ini.tmpAbCdEf", "tastolin-Ab12Cd",
                              ".tastolin-Ab_2Cd"}) {
        EXPECT_FALSE(IstTemporaererName(fremd)) << fremd;
    }
    ASSERT_TRUE(DateiSchreiben(Pfad(".tastolin-Ab12Cd"), "alt"));
    ASSERT_TRUE(DateiSchreiben(Pfad("Koch.ini.tmpAbCdEf"), "fremd"));
    QDir().mkpath(Pfad(".tastolin-Ordner"));
    QDir().mkpath(Pfad("unter"));
    ASSERT_TRUE(DateiSchreiben(Pfad("unter/.tastolin-zz99ZZ"), "alt"));
    TemporaereDateienAufraeumen(dir.path());
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Koch.ini.tmpAbCdEf")});
    EXPECT_FALSE(QFileInfo::exists(Pfad("unter/.tastolin-zz99ZZ")));
}

// Every sound format, with the disk filling up at the start, in the middle
// or only at the encoder's last flush: false, the German reason, the old
// file whole, no temporary file.
TEST_F(Schreibfehler, TonformateVollerDatentraeger) {
    std::vector<std::uint8_t> bild(kKopfLaenge + 2 * 22050, 0);
    for (std::size_t i = kKopfLaenge; i < bild.size(); i += 2) bild[i + 1] = static_cast<std::uint8_t>((i / 40) % 2 ? 0x40 : 0xC0);
    WavKopfSchreiben(bild.data(), bild.size(), 22050);
    for (const char* endung : {"wav", "mp3", "flac", "ogg", "opus"}) {
        const QString pfad = Pfad(QStringLiteral("x.") + QLatin1String(endung));
        std::string fehler;
        ASSERT_TRUE(BildAlsTonSchreiben(pfad.toStdString(), bild, {"Titel"}, fehler)) << fehler;
        const QByteArray ganz = Roh(pfad);
        // How many bytes the whole file takes: then fail at 0, half, and one
        // byte short of it (the last flush).
        for (long budget : {0L, static_cast<long>(ganz.size() / 2), static_cast<long>(ganz.size() - 1)}) {
            ASSERT_TRUE(DateiSchreiben(pfad, "alt"));
            SchreibfunktionSetzen(Voll);
            platz = budget;
            EXPECT_FALSE(BildAlsTonSchreiben(pfad.toStdString(), bild, {"Titel"}, fehler)) << endung << " " << budget;
            SchreibfunktionSetzen(nullptr);
            EXPECT_NE(fehler.find("Der Datenträger ist voll."), std::string::npos) << endung << " " << budget << ": " << fehler;
            EXPECT_EQ(Roh(pfad), QByteArray("alt")) << endung << " " << budget;
            EXPECT_EQ(Dateien(), QStringList{QStringLiteral("x.") + QLatin1String(endung)}) << endung << " " << budget;
            EXPECT_EQ(LetzterSchreibfehler(), QStringLiteral("Der Datenträger ist voll.")) << endung;
        }
        QFile::remove(pfad);
    }
}
