#include "audio/pedalplan.h"

#include "audio/audioformats.h"
#include "audio/pedalwav.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace pedalplan {

namespace {
QString rateText(int iRate)
{
    return QStringLiteral("%1 kHz").arg(QString::number(iRate / 1000.0, 'g', 6));
}

QString channelText(int iChannels)
{
    switch (iChannels) {
    case 1:
        return QStringLiteral("mono");
    case 2:
        return QStringLiteral("stereo");
    default:
        return QStringLiteral("%1 channels").arg(iChannels);
    }
}

QString majorName(int iFormat)
{
    switch (iFormat & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
        return QStringLiteral("WAV");
    case SF_FORMAT_AIFF:
        return QStringLiteral("AIFF");
    case SF_FORMAT_FLAC:
        return QStringLiteral("FLAC");
    case SF_FORMAT_OGG:
        return QStringLiteral("Ogg Vorbis");
    default:
        return QStringLiteral("MP3");
    }
}
} // namespace

stAudioPlan plan(const QString& strPath, int iChannels)
{
    stAudioPlan result;
    const QFileInfo info(strPath);
    if (strPath.isEmpty() || !info.isFile()) {
        result.strWhat = QStringLiteral("file missing");
        return result;
    }
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    if (!reader) {
        const QString why = AudioReader::whyNotOpened(strPath);
        result.strWhat = why.isEmpty() ? QStringLiteral("unreadable") : QStringLiteral("unreadable: ") + why;
        return result;
    }
    const double seconds = static_cast<double>(reader->frames()) / reader->sampleRate();
    if (std::floor(seconds) >= kRefusedSeconds) {
        result.strWhat = QStringLiteral("longer than ten minutes");
        return result;
    }
    // As the conversion decides: only the plain pedal WAV goes unchanged.
    const bool wav = info.suffix().compare(QLatin1StringView("wav"), Qt::CaseInsensitive) == 0;
    if (wav && pedalwav::isCanonicalPedalWav(strPath, iChannels)) {
        result.eKind = E_KIND::AsIs;
        result.iBytes = info.size();
        return result;
    }
    QStringList changes;
    if ((reader->sfFormat() & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        changes << majorName(reader->sfFormat()) + QStringLiteral(" → WAV");
    if (reader->sampleRate() != pedalwav::kSampleRate)
        changes << rateText(reader->sampleRate()) + QStringLiteral(" → ") + rateText(pedalwav::kSampleRate);
    if (reader->channels() != iChannels)
        changes << channelText(reader->channels()) + QStringLiteral(" → ") + channelText(iChannels);
    if (reader->isFloat())
        changes << QStringLiteral("float → 16-bit");
    else if (reader->bitsPerSample() != 0 && reader->bitsPerSample() != pedalwav::kBitsPerSample)
        changes << QStringLiteral("%1-bit → 16-bit").arg(reader->bitsPerSample());
    if (changes.isEmpty())
        changes << QStringLiteral("rewritten as a plain WAV");
    result.eKind = E_KIND::Converted;
    result.strWhat = changes.join(QStringLiteral(", "));
    const long long frames = static_cast<long long>(
        std::ceil(static_cast<double>(reader->frames()) * pedalwav::kSampleRate / reader->sampleRate()));
    result.iBytes = pedalwav::kHeaderSize + frames * iChannels * (pedalwav::kBitsPerSample / 8);
    return result;
}

} // namespace pedalplan
