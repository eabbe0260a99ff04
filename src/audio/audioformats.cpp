#include "audio/audioformats.h"

#include <QFileInfo>

namespace audioformats {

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
    const QString name = QFileInfo(strPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

const AudioFileFormat* findByExtension(const QString& strExtension)
{
    if (strExtension.isEmpty())
        return nullptr;
    for (const AudioFileFormat& format : registry()) {
        if (format.lstExtensions.contains(strExtension.toLower()))
            return &format;
    }
    return nullptr;
}

bool isReadableExtension(const QString& strExtension)
{
    return findByExtension(strExtension) != nullptr
        || strExtension.compare(QLatin1StringView("mp3"), Qt::CaseInsensitive) == 0;
}

} // namespace audioformats

std::unique_ptr<AudioReader> AudioReader::open(const QString& strPath)
{
    std::unique_ptr<AudioReader> reader(new AudioReader);
    reader->m_pFile = sf_open(QFile::encodeName(strPath).constData(), SFM_READ, &reader->m_info);
    if (!reader->m_pFile || reader->m_info.channels <= 0 || reader->m_info.samplerate <= 0)
        return nullptr;
    return reader;
}

AudioReader::~AudioReader()
{
    if (m_pFile)
        sf_close(m_pFile);
}

int AudioReader::bitsPerSample() const
{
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

QList<QPair<int, QByteArray>> AudioReader::metadata() const
{
    QList<QPair<int, QByteArray>> values;
    for (int type = SF_STR_FIRST; type <= SF_STR_LAST; ++type) {
        if (const char* text = sf_get_string(m_pFile, type))
            values.append({type, QByteArray(text)});
    }
    return values;
}
