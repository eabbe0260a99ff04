#include "audio/wavheader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace wavheader {

namespace {
constexpr qint64 kHeaderWindow = 1024 * 1024;
constexpr int kMaxChunks = 256;

quint32 le32(const char* p)
{
    const auto b = [p](int i) { return static_cast<quint32>(static_cast<quint8>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

quint16 le16(const char* p)
{
    return static_cast<quint16>(static_cast<quint8>(p[0]) | static_cast<quint8>(p[1]) << 8);
}
} // namespace

bool parse(const char* pData, qint64 size, stLayout& layout)
{
    layout = stLayout();
    if (pData == nullptr || size < 12 || std::memcmp(pData, "RIFF", 4) != 0
        || std::memcmp(pData + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    qint64 pos = 12;
    for (int chunk = 0; chunk < kMaxChunks && pos + 8 <= size; ++chunk) {
        const char* header = pData + pos;
        const qint64 length = le32(header + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size)
                return false;
            layout.iFormatTag = le16(pData + body);
            layout.iChannels = le16(pData + body + 2);
            layout.iSampleRate = static_cast<int>(std::min<quint32>(le32(pData + body + 4), 0x7fffffff));
            layout.iBlockAlign = le16(pData + body + 12);
            layout.iBitsPerSample = le16(pData + body + 14);
            haveFormat = layout.iChannels > 0 && layout.iBlockAlign > 0;
        } else if (std::memcmp(header, "data", 4) == 0) {
            layout.iDataOffset = body;
            layout.iDataBytes = length;
            return haveFormat;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1);
    }
    return false;
}

bool frames(const QString& strPath, stFrames& result)
{
    result = stFrames();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeaderWindow);
    stLayout layout;
    if (!parse(head.constData(), head.size(), layout))
        return false;
    const qint64 held = std::max<qint64>(0, file.size() - layout.iDataOffset);
    result.iAnnounced = layout.iDataBytes / layout.iBlockAlign;
    result.iFound = std::min(held, layout.iDataBytes) / layout.iBlockAlign;
    return true;
}

} // namespace wavheader
