/*
 * Works out, before anything is written, what happens to an audio file bound for a pedal slot:
 * sent unchanged, converted with a list of the changes, or refused with a reason, plus the bytes
 * it will take. plan tries its refusals in a fixed order: missing file, a WAV whose header
 * promises more frames than it holds, a file the reader cannot open, then a length limit. Only a
 * file that passes all four is checked against the pedal's own WAV form. The helpers in the
 * anonymous namespace write the pieces of the change text.
 */
#include "audio/pedalplan.h"

#include "audio/audioformats.h"
#include "audio/pedalwav.h"
#include "audio/wavheader.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace pedalplan {

namespace {
// 48000 gives "48 kHz" and 44100 gives "44.1 kHz", because the 'g' format drops trailing zeros.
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

// The container the file really is, as libsndfile recognised it from its content: the RIFF
// family (WAVE_FORMAT_EXTENSIBLE, RF64, Wave64) is all WAV to the user.
QString majorName(int iFormat)
{
    // The mask drops the subtype and endianness bits, so only the container is compared.
    const int major = iFormat & SF_FORMAT_TYPEMASK;
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return QStringLiteral("WAV");
    case SF_FORMAT_AIFF:
        return QStringLiteral("AIFF");
    case SF_FORMAT_FLAC:
        return QStringLiteral("FLAC");
    case SF_FORMAT_OGG:
        return QStringLiteral("Ogg Vorbis");
    case SF_FORMAT_MPEG:
        return QStringLiteral("MP3");
    default:
        break;
    }
    // Any other container takes the first word of the name libsndfile reports for it, or "audio"
    // when libsndfile gives no name.
    SF_FORMAT_INFO info {};
    info.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) == 0 && info.name != nullptr)
        return QString::fromUtf8(info.name).section(QLatin1Char(' '), 0, 0);
    return QStringLiteral("audio");
}

bool isWavFamily(int iFormat)
{
    // Compares by name, so every container that majorName reports as WAV counts.
    return majorName(iFormat) == QLatin1StringView("WAV");
}
} // namespace

QString truncatedText(qint64 iAnnounced, qint64 iFound)
{
    return wavheader::truncatedText(iAnnounced, iFound);
}

stAudioPlan plan(const QString& strPath, int iChannels)
{
    // The result starts as Cannot with zero bytes, so each refusal below only has to set strWhat.
    stAudioPlan result;
    const QFileInfo info(strPath);
    if (strPath.isEmpty() || !info.isFile()) {
        result.strWhat = QStringLiteral("file missing");
        return result;
    }
    // libsndfile reads a WAV cut short as the shorter file it is; the loop it was meant to be
    // is not there, and nothing of it goes to a pedal.
    wavheader::stFrames held;
    // When the header cannot be read as a WAV at all, this check is skipped and the reader decides
    // below.
    if (wavheader::frames(strPath, held) && held.truncated()) {
        result.strWhat = truncatedText(held.iAnnounced, held.iFound);
        return result;
    }
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    if (!reader) {
        const QString why = AudioReader::whyNotOpened(strPath);
        result.strWhat = why.isEmpty() ? QStringLiteral("unreadable") : QStringLiteral("unreadable: ") + why;
        return result;
    }
    const double seconds = static_cast<double>(reader->frames()) / reader->sampleRate();
    // The floor lets 600.9 s through, while exactly 601.0 s is refused.
    if (std::floor(seconds) >= kRefusedSeconds) {
        result.strWhat = QStringLiteral("longer than ten minutes");
        return result;
    }
    // As the conversion decides: only the plain pedal WAV goes unchanged.
    const bool wav = info.suffix().compare(QLatin1StringView("wav"), Qt::CaseInsensitive) == 0;
    // The suffix must also be wav; a canonical WAV under another name is rewritten.
    if (wav && pedalwav::isCanonicalPedalWav(strPath, iChannels)) {
        result.eKind = E_KIND::AsIs;
        result.iBytes = info.size();
        return result;
    }
    // One entry is added for each property that differs from the pedal format. A WAV already at
    // 44.1 kHz and 16 bits can still fail the canonical check, for example because of extra
    // chunks, and then gets the generic entry.
    QStringList changes;
    if (!isWavFamily(reader->sfFormat()))
        changes << majorName(reader->sfFormat()) + QStringLiteral(" → WAV");
    if (reader->sampleRate() != pedalwav::kSampleRate)
        changes << rateText(reader->sampleRate()) + QStringLiteral(" → ") + rateText(pedalwav::kSampleRate);
    if (reader->channels() != iChannels)
        changes << channelText(reader->channels()) + QStringLiteral(" → ") + channelText(iChannels);
    // A float file always reports the float entry. A bit depth of 0 adds no entry.
    if (reader->isFloat())
        changes << QStringLiteral("float → 16-bit");
    else if (reader->bitsPerSample() != 0 && reader->bitsPerSample() != pedalwav::kBitsPerSample)
        changes << QStringLiteral("%1-bit → 16-bit").arg(reader->bitsPerSample());
    if (changes.isEmpty())
        changes << QStringLiteral("rewritten as a plain WAV");
    result.eKind = E_KIND::Converted;
    result.strWhat = changes.join(QStringLiteral(", "));
    // The frame count after resampling is rounded up. For example, 100 frames at 48 kHz give
    // 91.875, which becomes 92. One second of stereo gives 44 + 44100 × 2 × 2 = 176444 bytes.
    const long long frames = static_cast<long long>(
        std::ceil(static_cast<double>(reader->frames()) * pedalwav::kSampleRate / reader->sampleRate()));
    result.iBytes = pedalwav::kHeaderSize + frames * iChannels * (pedalwav::kBitsPerSample / 8);
    return result;
}

} // namespace pedalplan
