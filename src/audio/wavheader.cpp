/*
 * Finds where a WAV file's samples start and how many bytes its data chunk announces by walking
 * the chunks read from the start of the file, then compares that with the bytes the file really
 * holds. parse picks the Wave64 walk when its two GUIDs match at offsets 0 and 24, and otherwise
 * the RIFF walk for a RIFF, RF64 or BW64 header followed by WAVE. Both walks fill an stLayout
 * through readFormat and stop at the first data chunk, succeeding only when a fmt chunk came
 * before it. frames runs parse on the head of a regular file and turns byte counts into frames by
 * the block alignment.
 */
#include "audio/wavheader.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace wavheader {

namespace {
// Only this many bytes from the file's start are parsed, so a fmt or data chunk starting beyond
// them makes the file unreadable here.
constexpr qint64 kHeaderWindow = 1024 * 1024;
// Bounds each chunk walk, so a run of tiny chunks cannot keep the loop going past 256 headers.
constexpr int kMaxChunks = 256;
// RF64's 32-bit sizes that say "see the ds64 chunk".
constexpr quint32 kSizeInDs64 = 0xFFFFFFFFU;

// Shifts the bytes in from the last down to the first, so p[0] ends in the lowest byte; each byte
// goes through quint8 first so a char above 0x7F adds no sign bits.
quint64 le64(const char* p)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(p[i]);
    return value;
}

quint32 le32(const char* p)
{
    const auto b = [p](int i) { return static_cast<quint32>(static_cast<quint8>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

quint16 le16(const char* p)
{
    return static_cast<quint16>(static_cast<quint8>(p[0]) | static_cast<quint8>(p[1]) << 8);
}

// A size announced by a file, held to what a qint64 counts: a hostile 2^64 - 1 is still "more
// than the file holds".
qint64 clamped(quint64 size)
{
    // A cap of 2^62 leaves headroom, so sums such as pos + 8 + length or length + 7 cannot
    // overflow a qint64.
    return static_cast<qint64>(std::min<quint64>(size, quint64 {1} << 62));
}

bool readFormat(const char* pBody, qint64 length, stLayout& layout)
{
    // Sixteen bytes cover every field read below: tag, channels, rate at 4, block alignment at 12
    // and bits at 14.
    if (length < 16)
        return false;
    layout.iFormatTag = le16(pBody);
    layout.iChannels = le16(pBody + 2);
    // Capped at the int maximum so a rate with its top bit set does not turn negative.
    layout.iSampleRate = static_cast<int>(std::min<quint32>(le32(pBody + 4), 0x7fffffff));
    layout.iBlockAlign = le16(pBody + 12);
    layout.iBitsPerSample = le16(pBody + 14);
    // A zero block alignment is refused here because frames divides by it.
    return layout.iChannels > 0 && layout.iBlockAlign > 0;
}

// RIFF, and RF64 and BW64, whose ds64 chunk (first after the header) holds the 64-bit data size.
bool parseRiff(const char* pData, qint64 size, stLayout& layout)
{
    const bool wide = std::memcmp(pData, "RF64", 4) == 0 || std::memcmp(pData, "BW64", 4) == 0;
    bool haveFormat = false;
    // Stays -1 until a ds64 chunk is seen, so a data chunk deferring its size before then fails
    // the parse.
    qint64 wideDataBytes = -1;
    // Chunks start after the 12-byte header: form name, 32-bit size and WAVE.
    qint64 pos = 12;
    for (int chunk = 0; chunk < kMaxChunks && pos + 8 <= size; ++chunk) {
        const char* header = pData + pos;
        // The size excludes the 8-byte chunk header: a chunk at 12 of length 17 puts the next one
        // at 12 + 8 + 17 + 1 = 38.
        const qint64 length = le32(header + 4);
        const qint64 body = pos + 8;
        if (wide && std::memcmp(header, "ds64", 4) == 0) {
            // The data size is read from offset 8 of the ds64 body, so 24 bytes must lie inside
            // both the chunk and the bytes read.
            if (length < 24 || body + 24 > size)
                return false;
            wideDataBytes = clamped(le64(pData + body + 8));
        } else if (std::memcmp(header, "fmt ", 4) == 0) {
            // body + 16 guards the read itself, since readFormat only checks the length the chunk
            // announces.
            if (body + 16 > size || !readFormat(pData + body, length, layout))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            layout.iDataOffset = body;
            layout.iDataBytes = length;
            // Only RF64 and BW64 defer a size of 0xFFFFFFFF to ds64; a plain RIFF keeps the 32-bit
            // size as announced.
            if (wide && static_cast<quint32>(length) == kSizeInDs64) {
                if (wideDataBytes < 0)
                    return false;
                layout.iDataBytes = wideDataBytes;
            }
            // A data chunk reached before any fmt chunk ends the walk with false.
            return haveFormat;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1);
    }
    return false;
}

// Wave64: chunks named by 16-byte GUIDs whose first four bytes spell the RIFF name, sizes of 64
// bits that count the 24-byte chunk header, chunks aligned to 8 bytes.
constexpr unsigned char kW64Riff[16]
    = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
constexpr unsigned char kW64Wave[16]
    = {'w', 'a', 'v', 'e', 0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr unsigned char kW64Fmt[16]
    = {'f', 'm', 't', ' ', 0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr unsigned char kW64Data[16]
    = {'d', 'a', 't', 'a', 0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

bool parseW64(const char* pData, qint64 size, stLayout& layout)
{
    bool haveFormat = false;
    // Skips the riff GUID, its 64-bit size and the wave GUID: 16 + 8 + 16 bytes.
    qint64 pos = 40;
    for (int chunk = 0; chunk < kMaxChunks && pos + 24 <= size; ++chunk) {
        const char* header = pData + pos;
        const qint64 length = clamped(le64(header + 16));
        // The size counts its own 24-byte header, so anything smaller cannot be a chunk.
        if (length < 24)
            return false;
        const qint64 body = pos + 24;
        if (std::memcmp(header, kW64Fmt, 16) == 0) {
            if (body + 16 > size || !readFormat(pData + body, length - 24, layout))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, kW64Data, 16) == 0) {
            layout.iDataOffset = body;
            layout.iDataBytes = length - 24;
            return haveFormat;
        }
        // Rounds the whole chunk up to a multiple of 8: a 30-byte fmt chunk at 40 puts the next
        // one at 40 + 32 = 72.
        pos += (length + 7) / 8 * 8;
    }
    return false;
}
} // namespace

bool parse(const char* pData, qint64 size, stLayout& layout)
{
    // Reset first, so nothing of a previous call's layout remains.
    layout = stLayout();
    if (pData == nullptr || size < 12)
        return false;
    // Wave64 is tried only when 40 bytes are there to hold both of its GUIDs.
    if (size >= 40 && std::memcmp(pData, kW64Riff, 16) == 0 && std::memcmp(pData + 24, kW64Wave, 16) == 0)
        return parseW64(pData, size, layout);
    const bool riff = std::memcmp(pData, "RIFF", 4) == 0 || std::memcmp(pData, "RF64", 4) == 0
        || std::memcmp(pData, "BW64", 4) == 0;
    if (!riff || std::memcmp(pData + 8, "WAVE", 4) != 0)
        return false;
    return parseRiff(pData, size, layout);
}

QString truncatedText(qint64 iAnnounced, qint64 iFound)
{
    return QCoreApplication::translate(
        "wavheader", "truncated, its header announces %1 frames, the file holds %2")
        .arg(iAnnounced)
        .arg(iFound);
}

bool frames(const QString& strPath, stFrames& result)
{
    result = stFrames();
    // Only a regular file has a size to hold the header against (and a FIFO would block the open).
    struct stat status { };
    if (::stat(QFile::encodeName(strPath).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than the window gives a shorter head, and parse keeps within its size.
    const QByteArray head = file.read(kHeaderWindow);
    stLayout layout;
    if (!parse(head.constData(), head.size(), layout))
        return false;
    // Bytes from the data's start to the end of the file, 0 when the file ends before that; e.g.
    // block align 4, offset 44, 4000 bytes announced, a 2046-byte file: held 2002, announced 1000
    // frames, found 500, in file 500, the half frame dropped.
    const qint64 held = std::max<qint64>(0, file.size() - layout.iDataOffset);
    result.iAnnounced = layout.iDataBytes / layout.iBlockAlign;
    result.iFound = std::min(held, layout.iDataBytes) / layout.iBlockAlign;
    result.iInFile = held / layout.iBlockAlign;
    return true;
}

} // namespace wavheader
