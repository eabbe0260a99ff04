/*
 * Simulates the pedal's side of the protocol over a Storage of host folders. handle decodes each
 * request by identifier with a Reader, dispatches it, and returns a Reply: response bytes plus any
 * messages to send after them. A handler returns an empty array when the payload is short, and
 * handle turns that into one "Malformed request" failure. Open files are Storage handles; the
 * Pedal records each handle's pedal path, and for write handles also the host path, which Close
 * uses to inject corruption and then drops. Public counters and switches inject faults into
 * particular requests.
 */
#include "simpedal.h"

#include "simcodec.h"

#include <QDir>
#include <QFileInfo>

namespace sim {

namespace {
// findModel and modelNames both walk this list in order.
const QList<Model> kModels = {
    {QStringLiteral("Tarvo Kiro"), 1, 1, 99},
    {QStringLiteral("Tarvo Dabo"), 2, 2, 99},
    {QStringLiteral("Tarvo Temi"), 3, 2, 99},
    {QStringLiteral("Tarvo Kiro ZR"), 4, 2, 200},
};

bool isTextKey(quint16 k)
{
    return k >= 0x8000 && k <= 0x8018;
}
} // namespace

const Model* findModel(const QString& strName)
{
    // Names match case-insensitively; the returned pointer is into this static list, so it stays
    // valid.
    for (const Model& m : kModels)
        if (m.name.compare(strName, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QStringList modelNames()
{
    QStringList out;
    for (const Model& m : kModels)
        out.append(m.name);
    return out;
}

Pedal::Pedal(Storage& storage, const Model& model)
    : deviceName(model.name)
    , guid(QStringLiteral("5a1e0000-0101-4000-8000-00000000000%1").arg(model.deviceId))
    , m_storage(storage)
    , m_model(model)
{
}

void Pedal::trace(const QString& strLine) const
{
    // Tracing is off while strTracePath is empty; otherwise the file is reopened in append mode
    // for each line, so nothing is buffered between calls.
    if (strTracePath.isEmpty())
        return;
    QFile file(strTracePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(strLine.toUtf8() + '\n');
}

void Pedal::trace(const char* szWhat, const QString& strPath) const
{
    // Lines read as depth, event, then pedal path: "1 create NAME" inside one begin command.
    trace(QStringLiteral("%1 %2 %3").arg(loopUpdateDepth).arg(QLatin1StringView(szWhat), strPath));
}

// A bit of the middle byte flipped: the file keeps its size, only a read-back finds it.
void Pedal::corrupt(const QString& strHost) const
{
    QFile file(strHost);
    // Empty files are left alone, since they have no middle byte to flip.
    if (!file.open(QIODevice::ReadWrite) || file.size() == 0)
        return;
    const qint64 at = file.size() / 2;
    file.seek(at);
    char c = 0;
    file.getChar(&c);
    // getChar moved the position past the byte, so the second seek is needed to overwrite that
    // same byte: in a 10-byte file byte 5 is XORed with 0x10.
    file.seek(at);
    file.putChar(static_cast<char>(c ^ 0x10));
}

QByteArray Pedal::fail(quint32 iSerial, const QString& strText) const
{
    return Writer(Failure).u32(iSerial).text(strText).finish();
}

QByteArray Pedal::ok(quint32 iSerial) const
{
    return Writer(Success).u32(iSerial).finish();
}

QMap<quint16, qint32> Pedal::intProperties(int iOnly) const
{
    // The memory figures walk the folders: only when they are asked for.
    const bool bFigures = iOnly < 0 || (iOnly >= 10 && iOnly <= 13);
    // Used bytes are divided by 1024 to match the KiB capacities; free space below is clamped at
    // zero when a folder holds more than its capacity.
    const qint64 usedInt = bFigures ? Storage::bytesUsed(m_storage.internalFolder()) / 1024 : 0;
    const qint64 usedCard
        = bFigures && m_storage.cardPresent() ? Storage::bytesUsed(m_storage.cardFolder()) / 1024 : 0;
    // With no card, the card total and card free space both read zero.
    const qint64 cardTotal = m_storage.cardPresent() ? cardCapacityKiB : 0;
    return {
        {5, m_storage.cardPresent() ? 1 : 0},
        {7, m_model.channels},
        {10, qint32(qMax<qint64>(0, internalCapacityKiB - usedInt))},
        {11, qint32(internalCapacityKiB)},
        {12, qint32(qMax<qint64>(0, cardTotal - usedCard))},
        {13, qint32(cardTotal)},
        {15, 1},
    };
}

QMap<quint16, QString> Pedal::textProperties() const
{
    return {
        {0x8009, deviceName},
        {0x800B, strInternalBase},
        {0x800C, strCardBase},
    };
}

Pedal::Reply Pedal::handle(quint16 sId, quint32 iSerial, const QByteArray& payload)
{
    Reader r(payload);
    Reply reply;
    // Checked before decoding so that any identifier, WhoAmI included, can be made to fail with
    // the payload left unread.
    if (int(sId) == iFailRequestId)
        return Reply {fail(iSerial, QStringLiteral("Injected failure")), {}};
    switch (sId) {
    case WhoAmI:
        reply.response = Writer(WhoAmIAnswer)
                             .u32(iSerial)
                             .u16(familyId)
                             .u16(m_model.deviceId)
                             .u16(protocolVersion)
                             .u16(firmwareVersion)
                             .text(guid)
                             .text(m_model.name)
                             .finish();
        break;
    case EntryInfo:
        reply.response = entryInfo(iSerial, r);
        break;
    case EntrySetInfo:
        reply.response = setInfo(iSerial, r);
        break;
    case EntryCreate:
        reply.response = create(iSerial, r);
        break;
    case EntryMove:
        reply.response = move(iSerial, r);
        break;
    case EntryDelete:
        reply.response = remove(iSerial, r);
        break;
    case Open:
        reply.response = open(iSerial, r);
        break;
    case Read:
        reply.response = read(iSerial, r);
        break;
    case Write:
        reply.response = write(iSerial, r);
        break;
    case Seek:
        reply.response = seek(iSerial, r);
        break;
    case Close: {
        // The handle is closed first; the write bookkeeping and path mapping are dropped only if
        // the handle field decoded, whether or not the close succeeded.
        const auto h = qint64(r.u64());
        reply.response = r.bad() ? QByteArray()
            : m_storage.close(h) ? ok(iSerial)
                                 : fail(iSerial, QStringLiteral("Invalid file handle"));
        const auto written = m_writeHandles.constFind(h);
        if (!r.bad() && written != m_writeHandles.cend()) {
            // Each close of a .wav write handle uses up one iCorruptWrites, flipping a bit after
            // the data is on disk so only a read-back sees it.
            if (iCorruptWrites > 0 && written->strPedalPath.endsWith(QLatin1String(".wav"))) {
                --iCorruptWrites;
                corrupt(written->strHostPath);
                trace("corrupt", written->strPedalPath);
            }
            m_writeHandles.erase(written);
        }
        if (!r.bad())
            m_handlePaths.remove(h);
        break;
    }
    case Folder:
        reply.response = folder(iSerial, r);
        break;
    case GetProps: {
        // The path is decoded only to consume and check the payload; every path gets the same
        // property list.
        r.path();
        if (r.bad())
            break;
        Writer w(GetPropsAnswer);
        w.u32(iSerial);
        const auto ints = intProperties();
        // Each list is a u16 count and then key/value pairs in ascending key order, the order QMap
        // iterates in.
        w.u16(quint16(ints.size()));
        for (auto it = ints.cbegin(); it != ints.cend(); ++it)
            w.u16(it.key()).u32(quint32(it.value()));
        const auto texts = textProperties();
        w.u16(quint16(texts.size()));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            w.u16(it.key()).text(it.value());
        reply.response = w.finish();
        break;
    }
    case SetProp:
        reply.response = setProperty(iSerial, r);
        break;
    case Command:
        reply.response = command(iSerial, r);
        break;
    case Launch:
        // Launch fills the whole Reply, including the messages that follow the answer.
        reply = launch(iSerial, r);
        break;
    case Disconnect:
        reply.response = ok(iSerial);
        break;
    case GetProp:
        reply.response = getProperty(iSerial, r);
        break;
    default:
        reply.response = fail(iSerial, QStringLiteral("Unknown request %1").arg(sId));
        // Unknown identifiers return here, before the malformed check, because their payload is
        // never read.
        return reply;
    }
    // An empty response means the handler found the payload short; r.bad() also covers a short
    // Close.
    if (r.bad() || reply.response.isEmpty())
        reply = Reply {fail(iSerial, QStringLiteral("Malformed request")), {}};
    return reply;
}

QString Pedal::contentPath(quint16 sId, const QByteArray& payload) const
{
    // Names what a request touches, in the forms strAtSuffix matches: the pedal path for Open, the
    // path recorded for the handle on Read and Write, "prop:KEY" for GetProp. It returns empty for
    // other requests and for short payloads.
    Reader r(payload);
    switch (sId) {
    case Open: {
        const QString path = r.text();
        return r.bad() ? QString() : path;
    }
    case Read:
    case Write: {
        const auto h = qint64(r.u64());
        // A handle that was never opened, or is already closed, yields an empty path.
        return r.bad() ? QString() : m_handlePaths.value(h);
    }
    case GetProp: {
        // "prop:15": a fault can be timed on a property read too.
        r.path();
        const quint16 key = r.u16();
        return r.bad() ? QString() : QStringLiteral("prop:%1").arg(key);
    }
    default:
        return {};
    }
}

QByteArray Pedal::entryInfo(quint32 iSerial, Reader& r)
{
    // The leading flag is read to move past it and is not used.
    r.flag();
    const QString path = r.text();
    if (r.bad())
        return {};
    const QString host = m_storage.hostPath(path);
    if (host.isEmpty())
        return fail(iSerial, QStringLiteral("Access denied"));
    const QFileInfo info(host);
    // A missing entry reports the current time in all three timestamps.
    const QDateTime t = info.exists() ? info.lastModified() : QDateTime::currentDateTime();
    return Writer(EntryInfoAnswer)
        .u32(iSerial)
        .flag(info.isDir())
        .text(info.fileName())
        .flag(info.exists())
        .u64(quint64(info.isFile() ? info.size() : 0))
        .flag(!info.exists() || (info.permissions() & QFileDevice::WriteOwner))
        .flag(info.isDir())
        .time(info.exists() ? info.birthTime().isValid() ? info.birthTime() : t : t)
        .time(t)
        .time(info.exists() ? info.lastRead() : t)
        .finish();
}

QByteArray Pedal::setInfo(quint32 iSerial, Reader& r)
{
    r.flag();
    const QString path = r.text();
    // Only the writable flag is applied; the other flag and the three times are decoded and
    // discarded.
    const bool bWritable = r.flag();
    r.flag();
    r.time(), r.time(), r.time();
    if (r.bad())
        return {};
    const QString host = m_storage.hostPath(path);
    if (host.isEmpty() || !QFileInfo::exists(host))
        return fail(iSerial, QStringLiteral("No such entry"));
    trace("set-info", path);
    auto perms = QFile::permissions(host);
    // Owner and user write bits change together, so the entry reads writable or not in either
    // view.
    if (bWritable)
        perms |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    else
        perms &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QFile::setPermissions(host, perms);
    return ok(iSerial);
}

QByteArray Pedal::create(quint32 iSerial, Reader& r)
{
    const bool bFolder = r.flag();
    const QString path = r.text();
    r.flag();
    if (r.bad())
        return {};
    const QString host = m_storage.hostPath(path);
    if (host.isEmpty())
        return fail(iSerial, QStringLiteral("Access denied"));
    trace("create", path);
    if (bFolder)
        return QDir().mkpath(host) ? ok(iSerial) : fail(iSerial, QStringLiteral("Cannot create folder"));
    QFile f(host);
    return f.open(QIODevice::WriteOnly) ? ok(iSerial) : fail(iSerial, QStringLiteral("Cannot create file"));
}

QByteArray Pedal::move(quint32 iSerial, Reader& r)
{
    r.flag();
    // Both paths are mapped before the bad check; with a short payload the method still returns
    // empty before using them.
    const QString from = m_storage.hostPath(r.text());
    const QString to = m_storage.hostPath(r.text());
    const bool bKeep = r.flag();
    r.flag();
    if (r.bad())
        return {};
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from))
        return fail(iSerial, QStringLiteral("No such entry"));
    // The trailing '/' keeps a sibling such as /a2 from counting as inside /a.
    if (to == from || to.startsWith(from + QLatin1Char('/')))
        return fail(iSerial, QStringLiteral("Cannot move an entry into itself"));
    if (QFileInfo::exists(to))
        return fail(iSerial, QStringLiteral("Destination exists"));
    trace("move", from);
    // When the keep flag is set the entry is copied and the source stays; otherwise it is renamed.
    const bool bDone = bKeep ? copyRecursively(from, to) : QDir().rename(from, to);
    return bDone ? ok(iSerial)
                 : fail(iSerial, bKeep ? QStringLiteral("Copy failed") : QStringLiteral("Rename failed"));
}

QByteArray Pedal::remove(quint32 iSerial, Reader& r)
{
    r.flag();
    const QString path = r.text();
    r.flag(), r.flag();
    if (r.bad())
        return {};
    const QString host = m_storage.hostPath(path);
    const QFileInfo info(host);
    if (host.isEmpty() || !info.exists())
        return fail(iSerial, QStringLiteral("No such entry"));
    // The memories' own folders stay; only what is inside them can go.
    if (host == m_storage.internalFolder() || host == m_storage.cardFolder())
        return fail(iSerial, QStringLiteral("Access denied"));
    trace("delete", path);
    // Folders go with all their contents; files are removed on their own.
    const bool bDone = info.isDir() ? QDir(host).removeRecursively() : QFile::remove(host);
    return bDone ? ok(iSerial) : fail(iSerial, QStringLiteral("Delete failed"));
}

QByteArray Pedal::open(quint32 iSerial, Reader& r)
{
    const QString path = r.text();
    const quint8 access = r.u8();
    const auto mode = qint8(r.u8());
    if (r.bad())
        return {};
    // Only two pairs pass: access 1 with mode 1 opens for reading, access 2 with mode 0 for
    // writing; the rest of the method checks only mode.
    if (!((access == 1 && mode == 1) || (access == 2 && mode == 0)))
        return fail(iSerial, QStringLiteral("Invalid open mode"));
    const QString host = m_storage.hostPath(path);
    if (host.isEmpty())
        return fail(iSerial, QStringLiteral("Access denied"));
    if (mode == 0)
        trace("open-write", path);
    const qint64 h = m_storage.open(host, mode == 0);
    if (h < 0)
        return fail(iSerial, QStringLiteral("Cannot open file"));
    if (mode == 0)
        m_writeHandles.insert(h, {path, host});
    m_handlePaths.insert(h, path);
    // A read open can report iInflateOpenSize extra bytes: 100 on disk with 20 extra answers 120.
    const qint64 size = m_storage.file(h)->size() + (mode == 1 ? iInflateOpenSize : 0);
    return Writer(OpenAnswer).u32(iSerial).u64(quint64(h)).u64(quint64(size)).finish();
}

QByteArray Pedal::read(quint32 iSerial, Reader& r)
{
    const auto h = qint64(r.u64());
    const auto n = qint32(r.u32());
    if (r.bad())
        return {};
    QFile* f = m_storage.file(h);
    if (!f || !f->isReadable())
        return fail(iSerial, QStringLiteral("Invalid file handle"));
    // Counts above kMaxBlock (8169) are refused; near the end of the file fewer bytes come back,
    // and the answer carries the actual count.
    if (n < 0 || n > kMaxBlock)
        return fail(iSerial, QStringLiteral("Invalid byte count"));
    const QByteArray data = f->read(n);
    return Writer(ReadAnswer).u32(iSerial).u64(quint64(h)).u32(quint32(data.size())).raw(data).finish();
}

QByteArray Pedal::write(quint32 iSerial, Reader& r)
{
    const auto h = qint64(r.u64());
    const auto n = qint32(r.u32());
    // A negative count makes bytes() mark the reader bad, so the request comes back malformed.
    const QByteArray data = r.bytes(n);
    if (r.bad())
        return {};
    QFile* f = m_storage.file(h);
    if (!f || !f->isWritable())
        return fail(iSerial, QStringLiteral("Invalid file handle"));
    // The handle is checked first, so only writes to a valid handle use up an iNoMemoryWrites.
    if (iNoMemoryWrites > 0) {
        --iNoMemoryWrites;
        return fail(iSerial, QStringLiteral("Not enough memory"));
    }
    trace("write", m_writeHandles.value(h).strPedalPath);
    // A short write, where fewer bytes are written than were sent, counts as a failure.
    return f->write(data) == data.size() ? ok(iSerial) : fail(iSerial, QStringLiteral("Write failed"));
}

QByteArray Pedal::seek(quint32 iSerial, Reader& r)
{
    const auto h = qint64(r.u64());
    const auto offset = qint64(r.u64());
    const auto origin = qint8(r.u8());
    if (r.bad())
        return {};
    QFile* f = m_storage.file(h);
    if (!f)
        return fail(iSerial, QStringLiteral("Invalid file handle"));
    // Origin 0 counts from the start, 1 from the current position, and any other value from the
    // end: size 50, origin 2, offset -10 targets 40.
    const qint64 base = origin == 0 ? 0 : origin == 1 ? f->pos() : f->size();
    const qint64 target = base + offset;
    // Readable handles may not seek past the end; write-only handles skip that bound.
    if (target < 0 || (f->isReadable() && target > f->size()) || !f->seek(target))
        return fail(iSerial, QStringLiteral("Seek failed"));
    return ok(iSerial);
}

QByteArray Pedal::folder(quint32 iSerial, Reader& r)
{
    const QString path = r.text();
    if (r.bad())
        return {};
    const QString host = m_storage.hostPath(path);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return fail(iSerial, QStringLiteral("No such folder"));
    const QDir dir(host);
    // Hidden entries are included, and files and folders are listed separately, each sorted by
    // name.
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (bHostileNames) {
        // Hostile names are added after the real entries so a client's name checks can be tested.
        files << QStringLiteral("../escaped.txt") << QString() << QStringLiteral("..")
              << (QStringLiteral("nul") + QChar(0) + QStringLiteral("x"));
        folders << QStringLiteral("..") << QStringLiteral(".") << QStringLiteral("a/../../b");
    }
    Writer w(FolderAnswer);
    // Each list is a u32 count and then every name as counted text.
    w.u32(iSerial).u32(quint32(files.size()));
    for (const QString& f : files)
        w.text(f);
    w.u32(quint32(folders.size()));
    for (const QString& f : folders)
        w.text(f);
    return w.finish();
}

QByteArray Pedal::setProperty(quint32 iSerial, Reader& r)
{
    r.path();
    const quint16 key = r.u16();
    const QString value = r.text();
    if (r.bad())
        return {};
    // Only 0x8009, the key textProperties fills from deviceName, can be written.
    if (key != 0x8009)
        return fail(iSerial, QStringLiteral("Property %1 is read-only").arg(key));
    deviceName = value;
    return ok(iSerial);
}

QByteArray Pedal::getProperty(quint32 iSerial, Reader& r)
{
    r.path();
    const quint16 key = r.u16();
    if (r.bad())
        return {};
    if (int(key) == iFailProperty)
        return fail(iSerial, QStringLiteral("Injected failure for property %1").arg(key));
    Writer w(GetPropAnswer);
    w.u32(iSerial).u16(key);
    if (isTextKey(key)) {
        const auto texts = textProperties();
        if (!texts.contains(key))
            return fail(iSerial, QStringLiteral("Unknown property %1").arg(key));
        w.text(texts.value(key));
    } else {
        // Passing the key lets intProperties skip the folder walk unless the key is 10 to 13.
        const auto ints = intProperties(key);
        if (!ints.contains(key))
            return fail(iSerial, QStringLiteral("Unknown property %1").arg(key));
        w.u32(quint32(ints.value(key)));
    }
    return w.finish();
}

QByteArray Pedal::command(quint32 iSerial, Reader& r)
{
    const quint16 id = r.u16();
    // The command's u64 argument is read and ignored.
    r.u64();
    if (r.bad())
        return {};
    if (id == 0x1002) {
        // Begin and end nest: each begin raises the depth shown in trace lines.
        ++loopUpdateDepth;
        trace(QStringLiteral("begin"));
        return ok(iSerial);
    }
    if (id == 0x1001) {
        // An unmatched end clamps at zero instead of going negative.
        loopUpdateDepth = qMax(0, loopUpdateDepth - 1);
        trace(QStringLiteral("end"));
        return ok(iSerial);
    }
    return fail(iSerial, QStringLiteral("Unknown command %1").arg(id));
}

Pedal::Reply Pedal::launch(quint32 iSerial, Reader& r)
{
    // The program text, the arguments and the flag are decoded only to check the payload's shape.
    r.text();
    const auto n = qint32(r.u32());
    for (qint32 i = 0; i < n && !r.bad(); ++i)
        r.text();
    r.flag();
    if (r.bad() || n < 0)
        return {};
    // Process ids count up with each launch.
    const qint64 pid = m_iNextProcess++;
    Reply reply;
    reply.response = Writer(LaunchAnswer).u32(iSerial).u64(quint64(pid)).finish();
    // A ProcessEnded message with the pid and a 0 goes into reply.after, to follow the answer.
    reply.after.append(Writer(ProcessEnded).u64(quint64(pid)).u32(0).finish());
    return reply;
}

} // namespace sim
