#include "ui/content/ops/waveformat.h"

#include "audio/audioformats.h"
#include "audio/normlib.h"
#include "audio/pedalwav.h"
#include "core/logging.h"
#include "core/paths.h"
#include "ui/content/ops/audioimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace waveformat {

bool isMonoModel(const QString& strDeviceName)
{
    return strDeviceName == QLatin1StringView("Tarvo Kiro");
}

int convertToWaveFormat(const QString& strSource, QString& strOutput, bool bMono)
{
    J_TRACE();
    const QFileInfo source(strSource);
    if (!source.exists() || !source.isFile())
        return NormLibResult::InputMissing;
    if (!audioimport::isAccepted(strSource))
        return NormLibResult::FormatProblem;
    // A source nobody can read is a failure: it never passes for a file sent unchanged.
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strSource);
    if (!reader)
        return NormLibResult::NoReader;
    const int channels = bMono ? 1 : 2;
    // Only the plain 44-byte layout goes to the pedal as it is; a WAV of the right format with
    // extra chunks is rewritten, since the pedal reads the data size at a fixed place.
    if (source.suffix().compare(QLatin1StringView("wav"), Qt::CaseInsensitive) == 0
        && pedalwav::isCanonicalPedalWav(strSource, channels)) {
        strOutput.clear();
        return NormLibResult::Success;
    }
    const QString base = strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath;
    const QString folder = base + QDir::separator() + QStringLiteral("Convert");
    QDir().mkpath(folder);
    strOutput = folder + QDir::separator() + source.completeBaseName() + QStringLiteral(".wav");
    if (QFileInfo::exists(strOutput))
        QFile::remove(strOutput);
    // As a loop: the pedal plays it round and round, and its end must still meet its start.
    NormLibConvertOptions options;
    options.bLoop = true;
    return ConvertAudioFile(QFile::encodeName(strSource).constData(),
        QFile::encodeName(strOutput).constData(), channels, false, pedalwav::kBitsPerSample,
        pedalwav::kSampleRate, {}, options);
}
} // namespace waveformat
