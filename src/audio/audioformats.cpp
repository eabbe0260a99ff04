/*
 * Maps file extensions to the four registered formats and opens audio files for reading through
 * libsndfile. A file is refused when it is not a regular file, not audio, a WAV-family file cut
 * short, or, when checked, a floating-point file holding NaN or infinity. openFile makes every
 * check and reports why through an optional string; open, whyNotOpened and nonFiniteSample all go
 * through it. The non-finite scan reads the whole file and then rewinds, so a reader that is
 * handed out starts at frame 0.
 */
#include "audio/audioformats.h"

#include "audio/wavheader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>

#include <cmath>
#include <vector>

namespace audioformats {

// Built on the first call and kept for the process, so the pointers findByExtension returns stay
// valid.
const std::array<AudioFileFormat, 4>& registry()
{
    static const std::array<AudioFileFormat, 4> formats {{
        {QStringLiteral("AIFF"), {QStringLiteral("aiff"), QStringLiteral("aif")}, SF_FORMAT_AIFF},
        {QStringLiteral("WAV"), {QStringLiteral("wav"), QStringLiteral("bwf")}, SF_FORMAT_WAV},
        {QStringLiteral("FLAC"), {QStringLiteral("flac")}, SF_FORMAT_FLAC},
        {QStringLiteral("Ogg Vorbis"), {QStringLiteral("ogg")}, SF_FORMAT_OGG},
    }};
    return formats;
}

QString extensionOf(const QString& strPath)
{
    // Only the file name is searched, so a dot in a directory never counts: "a.b/track" gives
    // empty, and "take.WAV" gives "WAV" with its case kept.
    const QString name = QFileInfo(strPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

const AudioFileFormat* findByExtension(const QString& strExtension)
{
    if (strExtension.isEmpty())
        return nullptr;
    for (const AudioFileFormat& format : registry()) {
        // The registry holds lower-case extensions, so the query is lowered: "WAV" finds the WAV
        // entry.
        if (format.lstExtensions.contains(strExtension.toLower()))
            return &format;
    }
    return nullptr;
}

bool isReadableExtension(const QString& strExtension)
{
    // MP3 has no registry entry, so it is readable but never matched to a writer format.
    return findByExtension(strExtension) != nullptr
        || strExtension.compare(QLatin1StringView("mp3"), Qt::CaseInsensitive) == 0;
}

} // namespace audioformats

std::unique_ptr<AudioReader> AudioReader::openFile(const QString& strPath, E_SAMPLES eSamples, QString* pWhy)
{
    // Returning nullptr lets each early exit become the empty unique_ptr result.
    const auto fail = [pWhy](const QString& strWhy) {
        if (pWhy != nullptr)
            *pWhy = strWhy;
        return nullptr;
    };
    if (!QFileInfo::exists(strPath))
        return fail(QCoreApplication::translate("AudioReader", "the file does not exist"));
    // A FIFO would block the open for ever and a device never ends: only files are audio.
    struct stat status { };
    // stat follows a symbolic link, so a link to a regular file is accepted.
    if (::stat(QFile::encodeName(strPath).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return fail(QCoreApplication::translate("AudioReader", "not a regular file"));
    // Built here because the constructor is private; on every failure below, the unique_ptr's
    // destructor closes the file.
    std::unique_ptr<AudioReader> reader(new AudioReader);
    reader->m_pFile = sf_open(QFile::encodeName(strPath).constData(), SFM_READ, &reader->m_info);
    // Zero channels or a zero rate would size the scan buffer to nothing and divide by zero in
    // firstNonFinite.
    if (!reader->m_pFile || reader->m_info.channels <= 0 || reader->m_info.samplerate <= 0)
        return fail(QCoreApplication::translate("AudioReader", "not an audio file"));
    // libsndfile reads a WAV cut short as the shorter file it is, in every container of the
    // family; the audio its header announces is not there, and nothing reads it as if it were.
    switch (reader->m_info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        // When frames() gives false, nothing is refused here and libsndfile's reading stands.
        if (wavheader::stFrames held; wavheader::frames(strPath, held) && held.truncated())
            return fail(wavheader::truncatedText(held.iAnnounced, held.iFound));
        break;
    default:
        break;
    }
    if (eSamples == E_SAMPLES_CHECKED) {
        if (const QString bad = reader->firstNonFinite(); !bad.isEmpty())
            return fail(bad);
    }
    return reader;
}

std::unique_ptr<AudioReader> AudioReader::open(const QString& strPath, E_SAMPLES eSamples)
{
    return openFile(strPath, eSamples, nullptr);
}

QString AudioReader::whyNotOpened(const QString& strPath)
{
    QString why;
    // An opened reader only means success and is closed at once; the text matters only on failure.
    return openFile(strPath, E_SAMPLES_CHECKED, &why) ? QString() : why;
}

QString AudioReader::nonFiniteSample(const QString& strPath)
{
    // Opened unchecked so the file is not scanned twice; a file that fails for another reason
    // gives empty.
    const std::unique_ptr<AudioReader> reader = openFile(strPath, E_SAMPLES_UNCHECKED, nullptr);
    return reader ? reader->firstNonFinite() : QString();
}

// Only floating-point samples can hold NaN or infinity (a double beyond the float range reads as
// infinity too); integer and compressed formats decode to finite values, so they are not read
// twice. libsndfile hands such values on as they are: converted they become full scale, and one
// of them makes a peak or a loudness meaningless.
QString AudioReader::firstNonFinite()
{
    const int sub = m_info.format & SF_FORMAT_SUBMASK;
    if (sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE)
        return {};
    const int channels = m_info.channels;
    constexpr long long kFrames = 16384;
    // 16384 frames per pass: for stereo that is 32768 floats.
    std::vector<float> block(static_cast<std::size_t>(kFrames * channels));
    QString found;
    long long position = 0;
    // Stops at the first bad value or when read gives 0 at the end; position counts the frames
    // before the current block.
    for (long long n; found.isEmpty() && (n = read(block.data(), kFrames)) > 0; position += n) {
        const auto count = static_cast<std::size_t>(n * channels);
        for (std::size_t i = 0; i < count; ++i) {
            const float value = block[i];
            if (std::isfinite(value))
                continue;
            // i counts interleaved samples: with 2 channels, i = 5 in the block at position 16384
            // is frame 16386, channel 2.
            const long long frame = position + static_cast<long long>(i) / channels;
            found = QCoreApplication::translate("AudioReader", "frame %1 (%2 s), channel %3 of %4 is %5")
                        .arg(frame)
                        .arg(QString::number(static_cast<double>(frame) / m_info.samplerate, 'f', 3))
                        .arg(static_cast<int>(i % static_cast<std::size_t>(channels)) + 1)
                        .arg(channels)
                        .arg(std::isnan(value)
                                ? QStringLiteral("NaN")
                                : (value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity")));
            break;
        }
    }
    // Rewound only when clean, because the reader is then handed on and must start at frame 0.
    if (found.isEmpty() && !rewind())
        return QCoreApplication::translate("AudioReader", "the file cannot be read from its start again");
    return found;
}

AudioReader::~AudioReader()
{
    if (m_pFile)
        sf_close(m_pFile);
}

int AudioReader::bitsPerSample() const
{
    // Any subformat not listed reports 0.
    switch (m_info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

bool AudioReader::isFloat() const
{
    const int sub = m_info.format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

long long AudioReader::read(float* interleaved, long long frames)
{
    return sf_readf_float(m_pFile, interleaved, frames);
}

bool AudioReader::rewind()
{
    return sf_seek(m_pFile, 0, SEEK_SET) == 0;
}

bool AudioReader::seek(long long frame)
{
    // sf_seek returns the new offset, so success means the offset is the frame asked for.
    return sf_seek(m_pFile, static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame);
}

QList<QPair<int, QByteArray>> AudioReader::metadata() const
{
    QList<QPair<int, QByteArray>> values;
    // Walks every string type libsndfile defines and keeps only those the file holds, as raw
    // bytes.
    for (int type = SF_STR_FIRST; type <= SF_STR_LAST; ++type) {
        if (const char* text = sf_get_string(m_pFile, type))
            values.append({type, QByteArray(text)});
    }
    return values;
}
