#pragma once

#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <array>
#include <memory>

// The audio file formats the program reads and writes, found by file extension, and the readers
// on libsndfile.
struct AudioFileFormat {
    QString strName;
    QStringList lstExtensions; // lower case, without the dot
    int iMajor; // libsndfile major format
};

namespace audioformats {
// AIFF, WAV (the default), FLAC and Ogg Vorbis.
const std::array<AudioFileFormat, 4>& registry();
// The text after the last "." of the path's file name (empty when there is none).
QString extensionOf(const QString& strPath);
// The registered format with that extension (compared without regard to case), or null.
const AudioFileFormat* findByExtension(const QString& strExtension);
// An extension the operations read: the registered ones and MP3, which libsndfile decodes but
// the program never writes.
bool isReadableExtension(const QString& strExtension);
} // namespace audioformats

// A file opened for reading; the format is recognised from its content.
class AudioReader {
public:
    static std::unique_ptr<AudioReader> open(const QString& strPath);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int channels() const { return m_info.channels; }
    int sampleRate() const { return m_info.samplerate; }
    long long frames() const { return m_info.frames; }
    // Bits per sample of the stored samples; 16 for compressed formats that decode to 16-bit audio,
    // 0 when unknown.
    int bitsPerSample() const;
    bool isFloat() const;
    // The libsndfile format (major | subformat) the content was recognised as.
    int sfFormat() const { return m_info.format; }
    // Reads up to `frames` interleaved frames as floats in [-1, 1); returns the count read.
    long long read(float* interleaved, long long frames);
    bool rewind();
    // Title, artist and the other text fields, by libsndfile string type.
    QList<QPair<int, QByteArray>> metadata() const;

private:
    AudioReader() = default;
    SNDFILE* m_pFile = nullptr;
    SF_INFO m_info {};
};
