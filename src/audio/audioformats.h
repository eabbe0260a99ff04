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
    // Whether open() looks at every sample of a file of floating-point samples first.
    enum E_SAMPLES { E_SAMPLES_CHECKED, E_SAMPLES_UNCHECKED };
    // Null for a file that is not audio or, unless unchecked, one of floating-point samples that
    // holds a value no sample can have (NaN, infinity): every path that reads audio for the
    // pedal or for an edit comes through here, and none would know what to make of them.
    static std::unique_ptr<AudioReader> open(const QString& strPath, E_SAMPLES eSamples = E_SAMPLES_CHECKED);
    // Why open() gave nothing: "the file does not exist", "not an audio file", or the first
    // sample that is not a finite number ("frame 22050 (0.500 s), channel 2 of 2 is NaN").
    static QString whyNotOpened(const QString& strPath);
    // The first sample of an audio file that is not a finite number, described as whyNotOpened
    // does; empty when there is none or the file is not audio.
    static QString nonFiniteSample(const QString& strPath);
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
    // To frame `frame` from the start; false when the format cannot seek there.
    bool seek(long long frame);
    // Title, artist and the other text fields, by libsndfile string type.
    QList<QPair<int, QByteArray>> metadata() const;

private:
    AudioReader() = default;
    static std::unique_ptr<AudioReader> openFile(const QString& strPath, E_SAMPLES eSamples, QString* pWhy);
    // The first sample that is not a finite number, described; empty when there is none.
    QString firstNonFinite();
    SNDFILE* m_pFile = nullptr;
    SF_INFO m_info {};
};
