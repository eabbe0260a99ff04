/*
 * Turns received message buffers into typed response and notification objects.
 * zentrelparse::response and zentrelparse::notification switch on the stream's identifier and call
 * the matching static deserialize. Each of these goes through the decode template, which rewinds
 * the stream and reads the identifier, the length and, for responses only, the serial number. It
 * then constructs the object, moving ownership of the stream into it, and runs a per-type lambda
 * that reads the body fields in wire order. If any read ran past the end, the whole object is
 * discarded and nullptr is returned.
 */
#include "link/zentrelresponses.h"

#include "link/zentrelwire.h"

namespace {

// Reads the common prefix; the decoders continue after the serial number.
struct Prefix {
    quint16 sId;
    quint32 iSerial;
};

Prefix readPrefix(ZentrelRxMessageStream& s, bool bWithSerial)
{
    // Rewinding makes the prefix read from the start, wherever earlier reads left the stream.
    s.setPosition(0);
    // iSerial starts at 0 and stays 0 for notifications, which carry no serial number.
    Prefix p {s.readShort(), 0};
    s.readInt(); // the length, already checked while assembling
    // With the serial number read, a response's body starts after its ten header bytes; without
    // it, the serial number's four bytes are simply not consumed.
    if (bWithSerial)
        p.iSerial = s.readInt();
    return p;
}

template <typename T, typename Fill>
std::unique_ptr<T> decode(std::unique_ptr<ZentrelRxMessageStream> pStream, bool bWithSerial, Fill fill)
{
    // A null or invalid stream yields nullptr before anything is read.
    if (!pStream || !pStream->IsValid())
        return nullptr;
    // The reference is taken before the move. It stays valid afterwards because the new message
    // owns the same stream object, even though pStream is then empty.
    ZentrelRxMessageStream& s = *pStream;
    const Prefix p = readPrefix(s, bWithSerial);
    std::unique_ptr<T> pMsg;
    // if constexpr picks the constructor at compile time, so a notification type never needs a
    // constructor that takes a serial number.
    if constexpr (std::is_base_of_v<ZentrelClientResponse, T>)
        pMsg.reset(new T(std::move(pStream), p.sId, p.iSerial));
    else
        pMsg.reset(new T(std::move(pStream), p.sId));
    fill(*pMsg, s);
    // Returning nullptr here destroys the partly filled message together with the stream it owns.
    if (s.overrun())
        return nullptr;
    return pMsg;
}

} // namespace

ZentrelClientResponse::ZentrelClientResponse(
    std::unique_ptr<ZentrelRxMessageStream> pStream, quint16 sId, quint32 iSerial)
    : _stream(std::move(pStream))
    , _messageId(sId)
    , _serialNumber(iSerial)
{
}

ZentrelNotification::ZentrelNotification(std::unique_ptr<ZentrelRxMessageStream> pStream, quint16 sId)
    : _stream(std::move(pStream))
    , _messageId(sId)
{
}

std::unique_ptr<WhoAmIResponse> WhoAmIResponse::deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    // Fields are read in wire order: four 16-bit numbers, then two texts.
    return decode<WhoAmIResponse>(std::move(pStream), true, [](WhoAmIResponse& r, ZentrelRxMessageStream& s) {
        r.familyId = s.readShort();
        r.deviceId = s.readShort();
        r.protocolVersion = s.readShort();
        r.firmwareVersion = s.readShort();
        r.guid = s.readText();
        r.name = s.readText();
    });
}

std::unique_ptr<SuccessResponse> SuccessResponse::deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    // Only the prefix is read; any bytes after it are not inspected.
    return decode<SuccessResponse>(
        std::move(pStream), true, [](SuccessResponse&, ZentrelRxMessageStream&) {});
}

std::unique_ptr<FailureResponse> FailureResponse::deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<FailureResponse>(std::move(pStream), true,
        [](FailureResponse& r, ZentrelRxMessageStream& s) { r.errorText = s.readText(); });
}

std::unique_ptr<FileSystemEntryInfoResponse> FileSystemEntryInfoResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<FileSystemEntryInfoResponse>(
        std::move(pStream), true, [](FileSystemEntryInfoResponse& r, ZentrelRxMessageStream& s) {
            // This first boolean is read and thrown away so that the fields after it line up.
            s.readBool(); // not used
            r.info.name = s.readText();
            r.info.exists = s.readBool();
            r.info.size = qint64(s.readInt64());
            // The wire flag is stored inverted, so a true on the wire gives readOnly false.
            r.info.readOnly = !s.readBool();
            r.info.flag = s.readBool();
            // The three timestamps fill the array in order.
            for (QDateTime& t : r.info.times)
                t = zentrelwire::readTime(s);
        });
}

std::unique_ptr<FileOpenResponse> FileOpenResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<FileOpenResponse>(
        std::move(pStream), true, [](FileOpenResponse& r, ZentrelRxMessageStream& s) {
            r.handle = qint64(s.readInt64());
            r.size = qint64(s.readInt64());
        });
}

std::unique_ptr<FileReadResponse> FileReadResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<FileReadResponse>(
        std::move(pStream), true, [](FileReadResponse& r, ZentrelRxMessageStream& s) {
            r.handle = qint64(s.readInt64());
            r.count = qint32(s.readInt());
            // No copy is made: data points into the stream that this response now owns.
            r.data = s.GetRawData(r.count);
        });
}

std::unique_ptr<FolderContentsResponse> FolderContentsResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<FolderContentsResponse>(
        std::move(pStream), true, [](FolderContentsResponse& r, ZentrelRxMessageStream& s) {
            // Files come first, then folders, and each list has its own count.
            for (QStringList* pList : {&r.files, &r.folders}) {
                const auto iCount = qint32(s.readInt());
                // Each name takes at least its four count bytes: a count beyond that is malformed.
                if (iCount < 0 || qint64(iCount) * 4 > s.bytesRemaining()) {
                    s.markOverrun();
                    // Returning leaves the folder list unread; decode then sees the overrun flag
                    // and returns nullptr.
                    return;
                }
                // The loop stops at the first overrun rather than going on to append texts read
                // past the end.
                for (qint32 i = 0; i < iCount && !s.overrun(); ++i)
                    pList->append(s.readText());
            }
        });
}

std::unique_ptr<GetPropertiesResponse> GetPropertiesResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<GetPropertiesResponse>(
        std::move(pStream), true, [](GetPropertiesResponse& r, ZentrelRxMessageStream& s) {
            // The counts are 16-bit, so each map holds at most 65535 entries. Because QMap::insert
            // replaces, a key sent twice keeps its last value.
            const quint16 iInts = s.readShort();
            for (quint16 i = 0; i < iInts && !s.overrun(); ++i) {
                const quint16 sKey = s.readShort();
                r.intProperties.insert(sKey, qint32(s.readInt()));
            }
            const quint16 iTexts = s.readShort();
            for (quint16 i = 0; i < iTexts && !s.overrun(); ++i) {
                const quint16 sKey = s.readShort();
                r.textProperties.insert(sKey, s.readText());
            }
        });
}

std::unique_ptr<ProcessLaunchResponse> ProcessLaunchResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<ProcessLaunchResponse>(std::move(pStream), true,
        [](ProcessLaunchResponse& r, ZentrelRxMessageStream& s) { r.processId = qint64(s.readInt64()); });
}

std::unique_ptr<GetPropertyResponse> GetPropertyResponse::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<GetPropertyResponse>(
        std::move(pStream), true, [](GetPropertyResponse& r, ZentrelRxMessageStream& s) {
            r.key = s.readShort();
            // The body carries no type marker, so the key alone decides whether a text or an
            // integer follows.
            r.isText = zentrelwire::isTextKey(r.key);
            if (r.isText)
                r.textValue = s.readText();
            else
                r.intValue = qint32(s.readInt());
        });
}

std::unique_ptr<ProcessTerminatedNotification> ProcessTerminatedNotification::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    // Passing false means no serial number is read; the body follows the length directly.
    return decode<ProcessTerminatedNotification>(
        std::move(pStream), false, [](ProcessTerminatedNotification& n, ZentrelRxMessageStream& s) {
            n.processId = qint64(s.readInt64());
            n.exitCode = qint32(s.readInt());
        });
}

std::unique_ptr<ZentrelEvent> ZentrelEvent::deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<ZentrelEvent>(std::move(pStream), false, [](ZentrelEvent& n, ZentrelRxMessageStream& s) {
        n.eventId = qint32(s.readInt());
        n.value = qint64(s.readInt64());
    });
}

std::unique_ptr<ZentrelPropertyChangedNotification> ZentrelPropertyChangedNotification::deserialize(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    return decode<ZentrelPropertyChangedNotification>(
        std::move(pStream), false, [](ZentrelPropertyChangedNotification& n, ZentrelRxMessageStream& s) {
            // A one-byte count limits the path to 255 elements.
            const quint8 iCount = s.readByte();
            for (quint8 i = 0; i < iCount && !s.overrun(); ++i)
                n._path.append(s.readShort());
            n.key = s.readShort();
            // _isStrType is never set here and stays false, so the assertion in intValue() holds.
            n.setIntValue(qint32(s.readInt()));
        });
}

std::unique_ptr<ZentrelClientResponse> zentrelparse::response(std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    // The stream is checked before messageId() is called on it; decode checks it again.
    if (!pStream || !pStream->IsValid())
        return nullptr;
    switch (pStream->messageId()) {
    case eWhoAmIResponse:
        return WhoAmIResponse::deserialize(std::move(pStream));
    case eSuccessResponse:
        return SuccessResponse::deserialize(std::move(pStream));
    case eFailureResponse:
        return FailureResponse::deserialize(std::move(pStream));
    case eFileSystemEntryInfoResponse:
        return FileSystemEntryInfoResponse::deserialize(std::move(pStream));
    case eFileOpenResponse:
        return FileOpenResponse::deserialize(std::move(pStream));
    case eFileReadResponse:
        return FileReadResponse::deserialize(std::move(pStream));
    case eFolderContentsResponse:
        return FolderContentsResponse::deserialize(std::move(pStream));
    case eGetPropertiesResponse:
        return GetPropertiesResponse::deserialize(std::move(pStream));
    case eProcessLaunchResponse:
        return ProcessLaunchResponse::deserialize(std::move(pStream));
    case eGetPropertyResponse:
        return GetPropertyResponse::deserialize(std::move(pStream));
    // For an identifier not listed here, the stream is destroyed when the unique_ptr goes out of
    // scope at return.
    default:
        return nullptr;
    }
}

std::unique_ptr<ZentrelNotification> zentrelparse::notification(
    std::unique_ptr<ZentrelRxMessageStream> pStream)
{
    if (!pStream || !pStream->IsValid())
        return nullptr;
    switch (pStream->messageId()) {
    case eProcessTerminatedNotification:
        return ProcessTerminatedNotification::deserialize(std::move(pStream));
    case eZentrelEvent:
        return ZentrelEvent::deserialize(std::move(pStream));
    case eZentrelPropertyChangedNotification:
        return ZentrelPropertyChangedNotification::deserialize(std::move(pStream));
    // As with responses, an identifier not listed here drops the stream and yields nullptr.
    default:
        return nullptr;
    }
}
