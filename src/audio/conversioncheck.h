#pragma once

#include <QString>

// A converted file looked at before it goes anywhere: a converter fault (a filter gone unstable, a
// stage fed the wrong samples) must never reach a pedal as a loop that plays noise. What the
// conversion cannot have made from the source is refused: a stretch of audio far louder than
// anything in the source, samples that are not numbers, or full-scale runs the source does not
// reach.
namespace conversioncheck {

// Empty when `converted` is what a conversion of `source` can be; otherwise why not, in words for
// the user ("its converted audio is 13.2 dB louder than the file at 0.4 s").
QString problem(const QString& strSource, const QString& strConverted);

} // namespace conversioncheck
