// Voice samples in "sounds" below the program folder: the sample of each
// character, its length and the pause after it (reading aloud, the new
// character's introduction).
#pragma once

#include <QString>

namespace tastolin {

// Sample name of a character ("A", "Ae", "CH", "5e", "Punkt", ...). Digits
// take the English samples when `englisch` is set; trainer B's "Ø" always
// reads as "0". A character without an entry names its own sample.
QString ProbenName(QChar c, bool englisch);
// "<program folder>/sounds/<name>.wav".
QString ProbenPfad(const QString& name);

// Length of a voice sample in milliseconds, from its size and header; -1
// when the file cannot be read.
double ProbenDauerMs(const QString& pfad);

// Pause after a character: the sample's own length times the window's
// factor ("Abstand beim Vorlesen", 1,0 by default), so at 1,0 the next sample
// follows when this one (with its trailing silence) has ended. No pause
// for a missing sample.
int PauseNachProbeMs(double dauerMs, double faktor);
// Pause for a blank between groups.
inline constexpr int kGruppenpauseMs = 1500;

}  // namespace tastolin
