#include "common/Dateien.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace tastolin {

std::optional<QString> TextLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray roh = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(roh);
    if (utf8.hasError()) {
        // Files brought over from Windows.
        QStringDecoder ansi("windows-1252");
        if (ansi.isValid()) text = ansi.decode(roh);
        else text = QString::fromLatin1(roh);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

std::optional<QStringList> TextdateiLesen(const QString& pfad) {
    auto text = TextLesen(pfad);
    if (!text) return std::nullopt;
    QString t = *text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(inhalt) != inhalt.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool TextdateiSchreiben(const QString& pfad, const QStringList& zeilen) {
    QString text;
    for (const QString& z : zeilen) {
        text += z;
        text += QStringLiteral("\r\n");
    }
    return DateiSchreiben(pfad, text.toUtf8());
}

bool ZeilenAnhaengen(const QString& pfad, const QStringList& zeilen) {
    QByteArray inhalt;
    if (QFileInfo::exists(pfad)) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly)) return false;
        inhalt = f.readAll();
    }
    for (const QString& z : zeilen) inhalt += z.toUtf8() + "\r\n";
    return DateiSchreiben(pfad, inhalt);
}

qint64 DateiLaenge(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.size();
}

PositionsLeser::PositionsLeser(const QString& pfad) {
    if (auto z = TextdateiLesen(pfad)) {
        zeilen_ = *z;
        offen_ = true;
    } else {
        fehler_ = 1;
    }
}

bool PositionsLeser::Text(QString& wert) {
    if (fehler_ != 0) return false;
    if (naechste_ >= zeilen_.size()) {
        fehler_ = naechste_ + 1;
        return false;
    }
    wert = zeilen_[naechste_++];
    return true;
}

bool PositionsLeser::Zahl(int& wert) {
    if (fehler_ != 0) return false;
    if (naechste_ >= zeilen_.size()) {
        fehler_ = naechste_ + 1;
        return false;
    }
    bool ok = false;
    const int w = zeilen_[naechste_].trimmed().toInt(&ok);
    if (!ok) {
        fehler_ = naechste_ + 1;
        return false;
    }
    ++naechste_;
    wert = w;
    return true;
}

void PositionsSchreiber::Zahl(int wert) {
    zeilen_ << (wert >= 0 ? QStringLiteral(" %1").arg(wert) : QString::number(wert));
}

void PositionsSchreiber::Text(const QString& wert) {
    QString w = wert;
    // One value per line: a line break inside a text would shift every
    // later line.
    w.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    zeilen_ << w;
}

bool PositionsSchreiber::Speichern(const QString& pfad) const { return TextdateiSchreiben(pfad, zeilen_); }

}  // namespace tastolin
