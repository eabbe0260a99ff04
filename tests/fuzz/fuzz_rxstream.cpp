// Arbitrary bytes from the pedal: assembled into messages in arbitrary fragments, then given to
// every response and notification decoder.

#include "link/zentrelresponses.h"
#include "link/zentrelrxmessagestream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<ZentrelRxMessageStream> copyOf(const ZentrelRxMessageStream& message)
{
    auto copy = std::make_unique<ZentrelRxMessageStream>();
    const QByteArray raw = message.rawBytes();
    copy->write(raw.constData(), int(raw.size()));
    return copy;
}

void decodeEveryWay(const ZentrelRxMessageStream& message)
{
    (void)message.IsAsynchronous();
    (void)zentrelparse::response(copyOf(message));
    (void)zentrelparse::notification(copyOf(message));
    // Each decoder on every message, whatever its identifier says.
    (void)WhoAmIResponse::deserialize(copyOf(message));
    (void)SuccessResponse::deserialize(copyOf(message));
    (void)FailureResponse::deserialize(copyOf(message));
    (void)FileSystemEntryInfoResponse::deserialize(copyOf(message));
    (void)FileOpenResponse::deserialize(copyOf(message));
    if (auto read = FileReadResponse::deserialize(copyOf(message))) {
        // The data must lie inside the received bytes: touch every byte.
        volatile char sum = 0;
        for (qint32 i = 0; i < read->count; ++i)
            sum = char(sum + read->data[i]);
    }
    (void)FolderContentsResponse::deserialize(copyOf(message));
    (void)GetPropertiesResponse::deserialize(copyOf(message));
    (void)ProcessLaunchResponse::deserialize(copyOf(message));
    (void)GetPropertyResponse::deserialize(copyOf(message));
    (void)ProcessTerminatedNotification::deserialize(copyOf(message));
    (void)ZentrelEvent::deserialize(copyOf(message));
    (void)ZentrelPropertyChangedNotification::deserialize(copyOf(message));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    if (iSize == 0)
        return 0;
    // The first byte chooses the fragment size, as the receive thread sees arbitrary reads.
    const int iChunk = 1 + pData[0] % 64;
    const auto* pBytes = reinterpret_cast<const char*>(pData + 1);
    const int iTotal = int(iSize - 1);
    auto current = std::make_unique<ZentrelRxMessageStream>();
    for (int iOffset = 0; iOffset < iTotal;) {
        const int iLen = iChunk < iTotal - iOffset ? iChunk : iTotal - iOffset;
        int iUsed = 0;
        while (iUsed < iLen) {
            const int iTaken = current->write(pBytes + iOffset + iUsed, iLen - iUsed);
            if (iTaken < 0 || iTaken > iLen - iUsed)
                __builtin_trap();
            iUsed += iTaken;
            if (current->IsValid()) {
                decodeEveryWay(*current);
                current = std::make_unique<ZentrelRxMessageStream>();
            } else if (iTaken == 0) {
                __builtin_trap(); // the stream must always make progress
            }
        }
        iOffset += iLen;
    }
    return 0;
}
