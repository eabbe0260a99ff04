/*
 * Decides whether a file can go to the pedal byte for byte by reading its first 44 bytes. It
 * checks each header field against the pedal format and against the file's real length.
 */
#include "audio/pedalwav.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace pedalwav {
namespace {
// Builds the value from the highest byte down, reading it as little-endian. For example, the bytes
// 0x44, 0xAC give 0xAC44, which is 44100.
std::uint32_t le(const char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
} // namespace

bool isCanonicalPedalWav(const QString& strPath, int iChannels)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kHeaderSize);
    const qint64 size = file.size();
    // A file shorter than the header is refused. So is a file too long for the 32-bit RIFF size
    // field to describe.
    if (header.size() != kHeaderSize || size > 0xFFFFFFFFll)
        return false;
    const char* h = header.constData();
    const std::uint32_t channels = le(h + 22, 2);
    const std::uint32_t dataBytes = le(h + 40, 4);
    // The RIFF size must equal the file length minus 8. The fmt chunk must be 16 bytes of PCM
    // (format 1). Byte rate and block align must follow from 16-bit samples; stereo needs 176400
    // and 4. The data chunk must fill the rest of the file exactly, in whole frames.
    return std::memcmp(h, "RIFF", 4) == 0 && le(h + 4, 4) == static_cast<std::uint32_t>(size - 8)
        && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 && le(h + 16, 4) == 16 && le(h + 20, 2) == 1
        && (iChannels == 0 ? (channels == 1 || channels == 2)
                           : channels == static_cast<std::uint32_t>(iChannels))
        && le(h + 24, 4) == kSampleRate && le(h + 28, 4) == kSampleRate * channels * 2
        && le(h + 32, 2) == channels * 2 && le(h + 34, 2) == kBitsPerSample
        && std::memcmp(h + 36, "data", 4) == 0 && dataBytes == static_cast<std::uint32_t>(size - kHeaderSize)
        && dataBytes % (channels * 2) == 0;
}
} // namespace pedalwav
