#include "audio/conversioncheck.h"

#include "audio/audioformats.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace conversioncheck {
namespace {
// The texts of this file, in the "conversioncheck" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(conversioncheck)
};

// A conversion keeps the level of each stretch of audio (filters pass the band and remove what
// lies above it). A mono conversion of a stereo file keeps its first channel, which may hold all
// of the source's energy (3 dB above the mean of both), and a burst the source's blocks split may
// fall into one block of the output (3 dB more). Well past that is a fault.
constexpr double kLouderDb = 10.0;
constexpr double kBlockSeconds = 0.1;
// Consecutive samples at full scale that count as a run, where the source stays below kHeadroom.
constexpr long long kFullScaleRun = 32;
constexpr float kFullScale = 32767.0F / 32768.0F;
constexpr float kHeadroom = 0.97F;

struct stLevels {
    double dLoudestBlock = 0.0; // mean square of the loudest block, over all channels
    long long iLoudestAt = 0; // its first frame
    float fPeak = 0.0F;
    long long iRunAt = -1; // the first frame of a full-scale run
    long long iNonFiniteAt = -1;
    bool bRead = false;
};

stLevels levels(const QString& strPath)
{
    stLevels result;
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath, AudioReader::E_SAMPLES_UNCHECKED);
    if (!reader || reader->channels() <= 0 || reader->sampleRate() <= 0)
        return result;
    const int channels = reader->channels();
    const long long block = std::max(1LL, std::llround(kBlockSeconds * reader->sampleRate()));
    std::vector<float> samples(static_cast<std::size_t>(block * channels));
    std::vector<long long> run(static_cast<std::size_t>(channels), 0);
    long long position = 0;
    for (long long n; (n = reader->read(samples.data(), block)) > 0; position += n) {
        double sum = 0.0;
        for (long long i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                const float v = samples[static_cast<std::size_t>(i * channels + c)];
                if (!std::isfinite(v)) {
                    if (result.iNonFiniteAt < 0)
                        result.iNonFiniteAt = position + i;
                    continue;
                }
                sum += static_cast<double>(v) * v;
                const float a = std::abs(v);
                result.fPeak = std::max(result.fPeak, a);
                long long& length = run[static_cast<std::size_t>(c)];
                length = a >= kFullScale ? length + 1 : 0;
                if (length == kFullScaleRun && result.iRunAt < 0)
                    result.iRunAt = position + i - kFullScaleRun + 1;
            }
        }
        // A short last block is weighed as a whole one: it cannot make a quiet file look loud.
        const double meanSquare = sum / static_cast<double>(block * channels);
        if (meanSquare > result.dLoudestBlock) {
            result.dLoudestBlock = meanSquare;
            result.iLoudestAt = position;
        }
    }
    result.bRead = true;
    return result;
}

QString secondsText(long long frame, int rate)
{
    return QString::number(static_cast<double>(frame) / std::max(rate, 1), 'f', 1);
}
} // namespace

QString problem(const QString& strSource, const QString& strConverted)
{
    const stLevels source = levels(strSource);
    const stLevels converted = levels(strConverted);
    if (!source.bRead || !converted.bRead)
        return Texts::tr("its converted audio cannot be read back");
    const std::unique_ptr<AudioReader> reader
        = AudioReader::open(strConverted, AudioReader::E_SAMPLES_UNCHECKED);
    const int rate = reader ? reader->sampleRate() : 1;
    if (converted.iNonFiniteAt >= 0)
        return Texts::tr("its converted audio holds samples that are not numbers from %1 s on")
            .arg(secondsText(converted.iNonFiniteAt, rate));
    // Silence converted stays near silence: a source below -100 dBFS counts as that level.
    const double louder
        = 10.0 * std::log10(std::max(converted.dLoudestBlock, 1e-20) / std::max(source.dLoudestBlock, 1e-10));
    if (louder > kLouderDb)
        return Texts::tr("its converted audio is %1 dB louder than the file at %2 s")
            .arg(QString::number(louder, 'f', 1), secondsText(converted.iLoudestAt, rate));
    if (converted.iRunAt >= 0 && source.fPeak < kHeadroom)
        return Texts::tr("its converted audio is clipped at full scale at %1 s, which the file never reaches")
            .arg(secondsText(converted.iRunAt, rate));
    return {};
}

} // namespace conversioncheck
