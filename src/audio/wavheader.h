#pragma once

#include <QString>

// The chunk layout of a WAV file (RIFF, RF64, BW64 or Wave64), read without libsndfile, so that a file whose
// header announces more audio than it holds can be told apart from a whole one (libsndfile quietly reads what
// is there).
namespace wavheader {

struct stLayout {
    int iFormatTag = 0;
    int iChannels = 0;
    int iSampleRate = 0;
    int iBitsPerSample = 0;
    int iBlockAlign = 0;
    qint64 iDataOffset = 0; // where the samples start
    qint64 iDataBytes = 0; // the data chunk's size as announced
};

// Parses the RIFF header and chunks found in `size` bytes from the start of a file; false when
// they are not a WAVE with a usable "fmt " chunk followed somewhere by a "data" chunk.
bool parse(const char* pData, qint64 size, stLayout& layout);

struct stFrames {
    qint64 iAnnounced = 0;
    qint64 iFound = 0;
    qint64 iInFile = 0; // whole frames in the bytes after the header, whatever the header says
    bool truncated() const { return iFound < iAnnounced; }
};
// "truncated, its header announces N frames, the file holds M", for the user.
QString truncatedText(qint64 iAnnounced, qint64 iFound);

// Frames announced by a WAV file's data chunk and frames the file really holds; false when the
// file is not a WAV this can read (other formats are not checked).
bool frames(const QString& strPath, stFrames& frames);

} // namespace wavheader
