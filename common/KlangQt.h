// Sound output through Qt Multimedia: one audio sink kept open in push mode
// for the images, QSoundEffect for files started in the background.
#pragma once

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "common/Klang.h"

class QAudioSink;
class QIODevice;
class QSoundEffect;

namespace tastolin {

class QtKlangdienst : public Klangdienst {
public:
    QtKlangdienst();
    ~QtKlangdienst() override;

    // Queues the samples behind what is still playing and returns about
    // 40 ms before their end, so the next image follows without a gap.
    void BildSpielen(const std::vector<std::uint8_t>& wav) override;
    void DateiStarten(const QString& pfad) override;
    void Leeren() override;

    // True once the output failed; from then on images play silently with
    // their duration.
    bool Ausgefallen() const { return ausgefallen_; }

private:
    bool Oeffnen(const QAudioFormat& format);
    void Schliessen();
    // Writes as much of the queue as the sink takes; false when it failed.
    bool Schreiben();
    void Takt();
    void Ausfallen();
    qint64 GespieltUSecs() const;
    qint64 Us(qint64 bytes) const;
    qint64 Bytes(qint64 us) const;
    // Runs the event loop (user input held back) until `fertig` holds.
    void Warten(const std::function<bool()>& fertig);

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
    QAudioFormat format_;
    int generation_ = 0;          // counts opened sinks
    qint64 geschrieben_ = 0;      // bytes handed to the open sink
    qint64 eingereiht_ = 0;       // bytes queued for the open sink, written or not
    std::vector<char> warteschlange_;
    std::size_t lesePos_ = 0;

    // Stall watch: the sink stopped consuming while audio is pending.
    qint64 letzteUSecs_ = -1;
    QElapsedTimer seitFortschritt_;

    bool ausgefallen_ = false;
    QElapsedTimer seitAusfall_;
    qint64 ausfallBytes_ = 0;     // stream position heard when the output failed
    int ausfallGeneration_ = 0;

    std::map<QString, std::unique_ptr<QSoundEffect>> effekte_;
};

}  // namespace tastolin
