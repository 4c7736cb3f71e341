// Files a reader must refuse or survive, made at a given path: a FIFO, a
// link to a device, a folder, a huge sparse file, a file without read
// permission; and running a check as a normal user (root reads anything).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tastolin::test {

enum class Sonderart { Fifo, Geraet, Ordner, Riesig, OhneRecht };

inline const char* SonderName(Sonderart a) {
    switch (a) {
        case Sonderart::Fifo: return "FIFO";
        case Sonderart::Geraet: return "Verknüpfung auf /dev/zero";
        case Sonderart::Ordner: return "Ordner";
        case Sonderart::Riesig: return "100 MB";
        case Sonderart::OhneRecht: return "ohne Leserecht";
    }
    return "?";
}

// Makes `pfad` into the special file. A huge file is sparse: no time, no
// disk. False when it could not be made.
inline bool SonderdateiAnlegen(const QString& pfad, Sonderart a, qint64 riesig = qint64{100} << 20) {
    const QByteArray n = QFile::encodeName(pfad);
    switch (a) {
        case Sonderart::Fifo: return ::mkfifo(n.constData(), 0600) == 0;
        case Sonderart::Geraet: return ::symlink("/dev/zero", n.constData()) == 0;
        case Sonderart::Ordner: return ::mkdir(n.constData(), 0700) == 0;
        case Sonderart::Riesig: {
            const int fd = ::open(n.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) return false;
            const bool gut = ::ftruncate(fd, riesig) == 0;
            ::close(fd);
            return gut;
        }
        case Sonderart::OhneRecht: {
            const int fd = ::open(n.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) return false;
            const bool gut = ::write(fd, "1\r\n", 3) == 3;
            ::close(fd);
            return gut && ::chmod(n.constData(), 0) == 0;
        }
    }
    return false;
}

// Runs `pruefen` in a child process as user "nobody" (65534) when this one
// runs as root, else as this user. The child's answer (0..255); -1 when no
// normal user could be had.
inline int AlsNormalerNutzer(const std::function<int()>& pruefen) {
    if (::geteuid() != 0) return pruefen();
    const pid_t kind = ::fork();
    if (kind < 0) return -1;
    if (kind == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(254);
        ::_exit(pruefen() & 0xff);
    }
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 254) return -1;
    return WEXITSTATUS(status);
}

}  // namespace tastolin::test
