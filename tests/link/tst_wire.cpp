/*
 * Checks the Zentrel wire format in both directions. Request classes are serialized and compared
 * byte for byte with hex strings. Received bytes are cut into messages by ZentrelRxMessageStream
 * and decoded by zentrelparse. frame and body build incoming messages with ZentrelWireWriter,
 * which writes integers little-endian behind a 6-byte header of 16-bit identifier and 32-bit body
 * length. assemble feeds bytes to a stream in chunks, one wraps it for single messages, and tests
 * that check serial numbers first set the counter shared by all requests.
 */
#include "link/zentrelrequests.h"
#include "link/zentrelresponses.h"
#include "link/zentrelrxmessagestream.h"
#include "link/zentrelwire.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A received message: identifier, body length, body.
QByteArray frame(quint16 sId, const QByteArray& body)
{
    // The length field counts only the body, not the 6-byte header. A 4-byte body makes a 10-byte
    // message with length 04000000.
    QByteArray out;
    ZentrelWireWriter w(out);
    w.u16(sId);
    w.u32(quint32(body.size()));
    out.append(body);
    return out;
}

QByteArray body(const std::function<void(ZentrelWireWriter&)>& fill)
{
    QByteArray out;
    ZentrelWireWriter w(out);
    fill(w);
    return out;
}

// Feeds bytes in chunks of `iChunk` and returns the completed messages.
std::vector<std::unique_ptr<ZentrelRxMessageStream>> assemble(const QByteArray& bytes, int iChunk)
{
    std::vector<std::unique_ptr<ZentrelRxMessageStream>> done;
    auto current = std::make_unique<ZentrelRxMessageStream>();
    // Each chunk is offered until it is used up, because one write takes only the bytes the
    // current message still needs. The rest of the chunk belongs to the next message. A finished
    // message is moved out and a fresh stream started. If nothing was taken and nothing finished,
    // the rest of the chunk is discarded. An unfinished message left at the end is dropped along
    // with current.
    for (qsizetype i = 0; i < bytes.size(); i += iChunk) {
        QByteArray chunk = bytes.mid(i, iChunk);
        while (!chunk.isEmpty()) {
            const int iTaken = current->write(chunk.constData(), int(chunk.size()));
            chunk.remove(0, iTaken);
            if (current->IsValid()) {
                done.push_back(std::move(current));
                current = std::make_unique<ZentrelRxMessageStream>();
            } else if (iTaken == 0) {
                break;
            }
        }
    }
    return done;
}

std::unique_ptr<ZentrelRxMessageStream> one(const QByteArray& bytes)
{
    // Feeds everything in one chunk. It returns null unless exactly one message finished, so both
    // leftover partial bytes and an extra message give null.
    auto done = assemble(bytes, int(bytes.size()));
    return done.size() == 1 ? std::move(done.front()) : nullptr;
}

} // namespace

class TestWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestBytes_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");
        // Each row serializes its request as it is built. fromHex skips the spaces, which only
        // group the fields.
        auto row = [](const char* name, const ZentrelClientRequest& r, const char* hex) {
            QTest::newRow(name) << r.serialize() << QByteArray::fromHex(hex);
        };
        // Who-am-I has identifier 0 and a body that is only the 4-byte serial number, hence length
        // 04000000.
        ZentrelClientRequest::setNextSerialNumber(0);
        row("who-am-I, serial 0", WhoAmIRequest(), "0000 04000000 00000000");
        // Rows are built in order, so each request takes the next number from the shared counter.
        // 0x01020304 appears as 04030201, then 05030201, and so on.
        ZentrelClientRequest::setNextSerialNumber(0x01020304);
        // The count is limited to 8169 (e91f0000) whatever is asked. Both 100000 and -1, which is
        // 0xFFFFFFFF as unsigned, are capped. The body is serial 4 + handle 8 + count 4 = 16
        // bytes, so the length is 10000000.
        row("read capped at 8169", FileReadRequest(5, 100000),
            "0c00 10000000 04030201 0500000000000000 e91f0000");
        row("read of -1 capped (unsigned)", FileReadRequest(1, -1),
            "0c00 10000000 05030201 0100000000000000 e91f0000");
        // "é" is two bytes in UTF-8: the count is of bytes, not characters.
        row("utf-8 path", FileOpenRequest(QStringLiteral("/\u00e9"), FileOpenRequest::eRead),
            "0a00 0d000000 06030201 03000000 2fc3a9 01 01");
        // Text is a 32-bit byte count followed by the bytes, with no terminator. Opening "/a" for
        // writing ends in 02 00, where reading ends in 01 01.
        row("open for writing", FileOpenRequest(QStringLiteral("/a"), FileOpenRequest::eWrite),
            "0a00 0c000000 07030201 02000000 2f61 02 00");
        // Property requests carry an 8-bit path length and the path elements, then the 16-bit key,
        // so 0x800B becomes 0b80. With path {1, 0xFFFF} the length byte is 02, followed by 0100
        // ffff.
        row("property key as unsigned", GetPropertyRequest({}, 0x800B), "1a00 07000000 08030201 00 0b80");
        row("set property with path", SetPropertyRequest({1, 0xFFFF}, 0x8009, QStringLiteral("N")),
            "1500 10000000 09030201 02 0100 ffff 0980 01000000 4e");
        // The command is written as a 16-bit field, 0210 here, and the second argument as 8 bytes.
        row("command", IssueCommandRequest(CommandIDs::eBeginLoopUpdate, 0),
            "1600 0e000000 0a030201 0210 0000000000000000");
        row("delete", FileSystemEntryDeleteRequest(QStringLiteral("x"), true),
            "0900 0c000000 0b030201 01 01000000 78 01 00");
        row("move keeps source",
            FileSystemEntryMoveRequest(QStringLiteral("a"), QStringLiteral("b"), false, true),
            "0800 11000000 0c030201 00 01000000 61 01000000 62 01 01");
        // A string list is a 32-bit element count followed by each element as counted text. The
        // body totals 4 + 6 + 4 + 6 + 5 + 1 = 26 bytes, 0x1a.
        row("launch",
            ProcessLaunchRequest(QStringLiteral("/p"), {QStringLiteral("-l"), QStringLiteral("x")}, false),
            "1700 1a000000 0d030201 02000000 2f70 02000000 02000000 2d6c 01000000 78 00");
        // The handle and the offset are both 8-byte fields, so 40 becomes 2800000000000000.
        row("seek", FileSeekRequest(2, 40), "0f00 15000000 0e030201 0200000000000000 2800000000000000 00");
        // 5 March 2009, 14:07: month is counted from 0.
        const QDateTime t(QDate(2009, 3, 5), QTime(14, 7, 33), Qt::LocalTime);
        // Each time takes 6 bytes: the year as u16 (2009 is d907), then month, day, hour and
        // minute in one byte each. The 33 seconds are not sent.
        row("set info times", FileSystemEntrySetInfoRequest(QStringLiteral("f"), false, true, false, t, t, t),
            "0600 1e000000 0f030201 00 01000000 66 01 00 d90702050e07 d90702050e07 d90702050e07");
        // The counter advanced once for each of the 13 requests since 0x01020304, so this one
        // carries 0x01020310.
        row("disconnect", EndPointDisconnectRequest(), "1900 04000000 10030201");
    }
    void requestBytes()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        // Comparing hex text rather than raw bytes makes a failure print both sides as readable,
        // spaced bytes.
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
    }

    void writeRequestTakesBlocksFromItsStream()
    {
        // 8170 bytes exceed one block of 8169, so the request must split. The first serialize
        // takes indexes 0 to 8168, ending with the L, and leaves one byte.
        QByteArray data(8170, 'x');
        data[8168] = 'L';
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        FileWriteRequest request(9, &source);
        const QByteArray first = request.serialize();
        // 10 bytes of header and serial, 12 of handle and count, then the data.
        QCOMPARE(first.size(), 10 + 12 + 8169);
        QCOMPARE(first.at(first.size() - 1), 'L');
        // The largest data message fits the receive limit exactly.
        QCOMPARE(first.size() - 6, 8185);
        // The leftover byte goes out as a new message with its own serial number. Its count field
        // sits at offset 18 (6 header + 4 serial + 8 handle) and reads 1.
        request.takeFreshSerialNumber();
        const QByteArray second = request.serialize();
        QCOMPARE(second.size(), 10 + 12 + 1);
        QCOMPARE(second.mid(18, 4), QByteArray::fromHex("01000000"));
    }

    void serialNumbersAreUniqueAcrossThreads()
    {
        // Starting 16 below the top makes the counter pass 0xFFFFFFFF during the run. The 20000
        // numbers drawn by four threads at once must still all differ once sorted.
        ZentrelClientRequest::setNextSerialNumber(0xFFFFFFF0u);
        std::vector<quint32> seen(4 * 5000);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&seen, t] {
                for (int i = 0; i < 5000; ++i)
                    seen[size_t(t * 5000 + i)] = WhoAmIRequest().serialNumber();
            });
        for (auto& th : threads)
            th.join();
        std::sort(seen.begin(), seen.end());
        QVERIFY(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    }

    void assemblyAcrossFragmentsAndBoundaries()
    {
        // a is 10 bytes. b is 17: header 6, serial 4, text length 4 and "bad" 3. The chunk sizes
        // split inside the header (1, 2, 5), end right at it (6), cross into the body (7), or hold
        // both messages (1000), where write must stop at the end of a.
        const QByteArray a = frame(eSuccessResponse, body([](auto& w) { w.u32(7); }));
        const QByteArray b = frame(eFailureResponse, body([](auto& w) {
            w.u32(8);
            w.text("bad");
        }));
        for (int iChunk : {1, 2, 5, 6, 7, 1000}) {
            const auto done = assemble(a + b, iChunk);
            QCOMPARE(int(done.size()), 2);
            QCOMPARE(done[0]->rawBytes(), a);
            QCOMPARE(done[1]->rawBytes(), b);
        }
    }

    void invalidHeadersAreDroppedAndTheNextMessageAssembles()
    {
        const QByteArray good = frame(eSuccessResponse, body([](auto& w) { w.u32(1); }));
        // 0x8007 is not accepted. Its header is taken and dropped, and the next message still
        // assembles even with its header split by 3-byte chunks.
        const auto afterBadId = assemble(frame(0x8007, {}) + good, 3);
        QCOMPARE(int(afterBadId.size()), 1);
        QCOMPARE(afterBadId[0]->rawBytes(), good);

        ZentrelRxMessageStream tooLong;
        // A body length one past 8185 is refused as soon as the header arrives. All 6 bytes are
        // taken, the stream stays invalid, and its buffer is empty again.
        const QByteArray header = QByteArray::fromHex("0200 fa1f0000"); // 8186
        QCOMPARE(tooLong.write(header.constData(), 6), 6);
        QVERIFY(!tooLong.IsValid());
        QCOMPARE(tooLong.getSpaceRemaining(), ZentrelRxMessageStream::kBufferSize);

        // A body of exactly 8185 bytes is accepted, and together with its header it fills the
        // buffer to the last byte.
        const QByteArray longest = frame(eFileReadResponse, QByteArray(8185, '\0'));
        const auto done = assemble(longest, 4096);
        QCOMPARE(int(done.size()), 1);
        QCOMPARE(done[0]->getSpaceRemaining(), 0);
    }

    void asynchronousIdentifiers()
    {
        // Every identifier here assembles with an empty body. Only 0x8000 to 0x8002, 0x8005 and
        // 0x8006 count as asynchronous; 0x8003, 0x8004, 0 and 27 do not.
        for (quint16 sId : {0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0, 27}) {
            const auto msg = one(frame(sId, {}));
            QVERIFY(msg);
            const bool bAsync
                = sId == 0x8000 || sId == 0x8001 || sId == 0x8002 || sId == 0x8005 || sId == 0x8006;
            QCOMPARE(msg->IsAsynchronous(), bAsync);
        }
    }

    void propertyKeyDecidesValueType()
    {
        // The body is serial, key, value, and the key alone decides how the value is read: 0x8018
        // as text, 0x8019 as a 32-bit integer.
        auto textAnswer = zentrelparse::response(one(frame(eGetPropertyResponse, body([](auto& w) {
            w.u32(1);
            w.u16(0x8018);
            w.text("Tarvo");
        }))));
        auto* pText = dynamic_cast<GetPropertyResponse*>(textAnswer.get());
        QVERIFY(pText && pText->isText);
        QCOMPARE(pText->textValue, QStringLiteral("Tarvo"));

        auto intAnswer = zentrelparse::response(one(frame(eGetPropertyResponse, body([](auto& w) {
            w.u32(1);
            w.u16(0x8019);
            // -5 is written as its unsigned 32-bit pattern and must come back signed.
            w.u32(quint32(-5));
        }))));
        auto* pInt = dynamic_cast<GetPropertyResponse*>(intAnswer.get());
        QVERIFY(pInt && !pInt->isText);
        QCOMPARE(pInt->key, quint16(0x8019));
        QCOMPARE(pInt->intValue, -5);
    }

    void decodesEveryResponse()
    {
        // Who-am-I carries the serial and four u16 fields, the fourth being the firmware version,
        // then two texts. The name is decoded as UTF-8, so c3 84 becomes one character.
        auto who = zentrelparse::response(one(frame(eWhoAmIResponse, body([](auto& w) {
            w.u32(42);
            w.u16(1), w.u16(2), w.u16(3), w.u16(0x105);
            w.text("guid");
            w.text("Tarvo \xc3\x84"); // UTF-8 "Ä"
        }))));
        auto* pWho = dynamic_cast<WhoAmIResponse*>(who.get());
        QVERIFY(pWho);
        QCOMPARE(pWho->serialNumber(), 42u);
        QCOMPARE(pWho->firmwareVersion, quint16(0x105));
        QCOMPARE(pWho->name, QStringLiteral("Tarvo \u00c4"));

        // Entry names are decoded as Latin-1, so the single byte e9 becomes é. A false writable
        // flag is reported as readOnly true. The three times use the same 6-byte form as requests,
        // so they decode to 14:07 with zero seconds.
        auto info = zentrelparse::response(one(frame(eFileSystemEntryInfoResponse, body([](auto& w) {
            w.u32(1);
            w.flag(false);
            w.text("n\xe9"); // Latin-1, not UTF-8
            w.flag(true);
            w.u64(1234);
            w.flag(false); // not writable
            w.flag(true);
            for (int i = 0; i < 3; ++i)
                w.bytes("\xd9\x07\x02\x05\x0e\x07", 6);
        }))));
        auto* pInfo = dynamic_cast<FileSystemEntryInfoResponse*>(info.get());
        QVERIFY(pInfo);
        QCOMPARE(pInfo->info.name, QStringLiteral("n\u00e9"));
        QVERIFY(pInfo->info.exists && pInfo->info.readOnly && pInfo->info.flag);
        QCOMPARE(pInfo->info.size, 1234);
        QCOMPARE(pInfo->info.times[2], QDateTime(QDate(2009, 3, 5), QTime(14, 7), Qt::LocalTime));

        // Integer and text properties come as two separate counted lists of key/value pairs,
        // integers first.
        auto props = zentrelparse::response(one(frame(eGetPropertiesResponse, body([](auto& w) {
            w.u32(1);
            w.u16(2);
            w.u16(7), w.u32(2);
            w.u16(7), w.u32(1); // repeated key keeps the last
            w.u16(1);
            w.u16(0x800B), w.text("/mnt/a/");
        }))));
        auto* pProps = dynamic_cast<GetPropertiesResponse*>(props.get());
        QVERIFY(pProps);
        QCOMPARE(pProps->intProperties.value(7), 1);
        QCOMPARE(pProps->textProperties.value(0x800B), QStringLiteral("/mnt/a/"));

        // Folder contents are two counted lists, files then folders. A zero-length name decodes to
        // an empty string.
        auto list = zentrelparse::response(one(frame(eFolderContentsResponse, body([](auto& w) {
            w.u32(1);
            w.u32(2), w.text("b"), w.text("a");
            w.u32(1), w.u32(0); // an empty name
        }))));
        auto* pList = dynamic_cast<FolderContentsResponse*>(list.get());
        QVERIFY(pList);
        QCOMPARE(pList->files, QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(pList->folders, QStringList({QString()}));

        // The read body is serial, an 8-byte field, a 32-bit count and that many data bytes. data
        // and count give back exactly the 2 bytes.
        auto read = zentrelparse::response(one(
            frame(eFileReadResponse, body([](auto& w) { w.u32(1), w.u64(3), w.u32(2), w.bytes("hi", 2); }))));
        auto* pRead = dynamic_cast<FileReadResponse*>(read.get());
        QVERIFY(pRead);
        QCOMPARE(QByteArray(pRead->data, pRead->count), QByteArray("hi"));

        // This notification body has no serial number and starts with an 8-bit path length. The
        // path here is the single element 0x9000, and the value reads as 1.
        auto changed = zentrelparse::notification(one(frame(eZentrelPropertyChangedNotification,
            body([](auto& w) { w.u8(1), w.u16(0x9000), w.u16(5), w.u32(1); }))));
        auto* pChanged = dynamic_cast<ZentrelPropertyChangedNotification*>(changed.get());
        QVERIFY(pChanged);
        QCOMPARE(pChanged->_path, QList<quint16>({0x9000}));
        QCOMPARE(pChanged->intValue(), 1);
    }

    // A field that runs past the body is malformed; nothing beyond the received bytes is read.
    void malformedBodiesAreRefused_data()
    {
        // Each row breaks one length rule: a serial cut to 2 bytes, text length 255 with 1 byte
        // behind it, a count of -1, a count of 5 with 2 bytes, 0x7FFFFFFF names, 5 properties with
        // one present, or who-am-I stopping after two u16 fields. 0x8003 assembles, as
        // asynchronousIdentifiers shows, but response() refuses it.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no serial") << frame(eSuccessResponse, QByteArray::fromHex("0100"));
        QTest::newRow("text longer than body")
            << frame(eFailureResponse, QByteArray::fromHex("01000000 ff000000 41"));
        QTest::newRow("negative data count")
            << frame(eFileReadResponse, QByteArray::fromHex("01000000 0100000000000000 ffffffff"));
        QTest::newRow("data count past body")
            << frame(eFileReadResponse, QByteArray::fromHex("01000000 0100000000000000 05000000 4142"));
        QTest::newRow("huge name count")
            << frame(eFolderContentsResponse, QByteArray::fromHex("01000000 ffffff7f"));
        QTest::newRow("property count past body")
            << frame(eGetPropertiesResponse, QByteArray::fromHex("01000000 0500 0700 01000000"));
        QTest::newRow("who-am-I cut short")
            << frame(eWhoAmIResponse, QByteArray::fromHex("01000000 0100 0200"));
        QTest::newRow("unknown response id") << frame(0x8003, QByteArray::fromHex("01000000"));
    }
    void malformedBodiesAreRefused()
    {
        QFETCH(QByteArray, message);
        // Every row must make response() return null.
        QVERIFY(!zentrelparse::response(one(message)));
    }

    void readerStopsAtTheEnd()
    {
        // Position 6 skips the header, leaving the 2-byte body. Reading up to 8 bytes returns only
        // those 2 and does not set overrun. The next readInt finds no bytes, returns 0 and sets
        // overrun, and after that GetRawData refuses even 1 byte.
        auto msg = one(frame(eSuccessResponse, QByteArray::fromHex("0102")));
        msg->setPosition(6);
        char dest[8] = {};
        QCOMPARE(msg->read(dest, 8), 2);
        QVERIFY(!msg->overrun());
        QCOMPARE(msg->readInt(), 0u);
        QVERIFY(msg->overrun());
        QVERIFY(!msg->GetRawData(1));
    }
};

LOOPDESK_TEST_MAIN(TestWire)
#include "tst_wire.moc"
