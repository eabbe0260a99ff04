/*
 * Judges the first 44 bytes of a WAV file, giving a reason when they cannot describe audio and an
 * empty string when they can or cannot tell.
 */
#include "device/slotaudio.h"

namespace slotaudio {

QString headerProblem(const QByteArray& header)
{
    if (header.size() < kHeaderSize)
        return QStringLiteral("its header is cut short (%1 bytes)").arg(header.size());
    if (!header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return QStringLiteral("it is not a WAV file");
    // Another chunk before the format: nothing more to tell from 44 bytes.
    if (header.mid(12, 4) != "fmt ")
        return {};
    // Reads iBytes bytes at iAt as a little-endian unsigned number: bytes 01 00 at offset 22 give
    // 1 channel.
    const auto value = [&header](int iAt, int iBytes) {
        quint32 v = 0;
        for (int i = iBytes - 1; i >= 0; --i)
            v = v << 8 | static_cast<quint8>(header.at(iAt + i));
        return v;
    };
    if (value(22, 2) == 0)
        return QStringLiteral("its header says 0 channels");
    if (value(24, 4) == 0)
        return QStringLiteral("its header says a rate of 0 Hz");
    if (value(34, 2) == 0)
        return QStringLiteral("its header says 0 bits per sample");
    return {};
}

} // namespace slotaudio
