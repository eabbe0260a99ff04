// The check after a slot was written: its files' sizes, or each file read back from the pedal
// and compared with what was sent.
#include "core/boundedread.h"
#include "device/remotefiles.h"
#include "device/safeslotwrite.h"
#include "device/slotfolders.h"
#include "link/zentrelclient.h"

#include <QFile>

#include <algorithm>
#include <cstring>

SafeSlotWriter::Outcome SafeSlotWriter::check(
    const QString& strRemote, const stSlotSource& source, E_VERIFY_WRITES eVerify, QString& strWhy)
{
    // With checks off the write counts as done at once; no Checking step is announced and nothing
    // is asked of the pedal.
    if (eVerify == E_VERIFY_NONE)
        return Outcome::E_DONE;
    announce(E_STEP::Checking);
    // A failed check is told apart from a vanished pedal by asking whether it still answers:
    // E_FAILED lets the caller retry or put back, E_GONE sends it down the gone path.
    const auto fail = [&](const QString& why) {
        strWhy = why;
        return answers() ? Outcome::E_FAILED : Outcome::E_GONE;
    };
    // Files are checked in the source's order, and the first that fails ends the check, so strWhy
    // names only that file.
    for (const stBackupFile& file : source.files) {
        const QString remote = slotfolder::joinRemote(strRemote, file.strPath);
        // A full check opens the file, which tells its size: no exchange of its own for that.
        if (eVerify == E_VERIFY_FULL) {
            if (const Outcome outcome = compareFile(remote, source, file, strWhy); outcome != Outcome::E_DONE)
                return outcome;
            continue;
        }
        FileSystemEntryInfo info;
        if (m_client.GetInfo(remote, false, &info) != 0)
            return fail(QStringLiteral("cannot read the size of %1").arg(remote));
        // A missing file is reported as holding 0 bytes, for example "holds 0 of 1200 bytes".
        if (!info.exists || info.size != file.iSize)
            return fail(
                QStringLiteral("%1 holds %2 of %3 bytes")
                    .arg(remote, QString::number(info.exists ? info.size : 0), QString::number(file.iSize)));
    }
    return Outcome::E_DONE;
}

SafeSlotWriter::Outcome SafeSlotWriter::compareFile(
    const QString& strRemote, const stSlotSource& source, const stBackupFile& file, QString& strWhy)
{
    const auto fail = [&](const QString& why) {
        strWhy = why;
        return answers() ? Outcome::E_FAILED : Outcome::E_GONE;
    };
    const QString local = source.strLocalFolder + QLatin1Char('/') + file.strPath;
    qint64 remoteSize = 0;
    switch (compareWithPedal(strRemote, local, file.iSize, &remoteSize)) {
    case E_COMPARE_SAME:
        return Outcome::E_DONE;
    case E_COMPARE_DIFFERENT:
        // remoteSize was filled once the file opened, so a size mismatch gets the sizes message;
        // equal sizes mean the bytes themselves differed.
        if (remoteSize != file.iSize)
            return fail(QStringLiteral("%1 holds %2 of %3 bytes")
                            .arg(strRemote, QString::number(remoteSize), QString::number(file.iSize)));
        return fail(QStringLiteral("%1 read back differs from what was sent").arg(strRemote));
    // An unreadable local file is a failure on this side, so it is E_FAILED without asking whether
    // the pedal answers.
    case E_COMPARE_LOCAL_UNREADABLE:
        strWhy = QStringLiteral("cannot read %1").arg(local);
        return Outcome::E_FAILED;
    case E_COMPARE_NOT_READ:
        break;
    }
    return fail(QStringLiteral("reading %1 back failed").arg(strRemote));
}

// The pedal's file read block by block and compared with the local one as it arrives: no
// hashing and no copy of the whole file in memory, so a full check costs about one more
// transfer.
SafeSlotWriter::E_COMPARE SafeSlotWriter::compareWithPedal(
    const QString& strRemote, const QString& strLocal, qint64 iSize, qint64* pRemoteSize)
{
    QFile local;
    // A local file whose size no longer matches the source's recorded size counts as unreadable,
    // before the pedal is asked anything.
    if (QString why; !boundedread::open(local, strLocal, why) || local.size() != iSize)
        return E_COMPARE_LOCAL_UNREADABLE;
    qint64 handle = 0;
    qint64 remoteSize = 0;
    if (m_client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &remoteSize) != 0)
        return E_COMPARE_NOT_READ;
    if (pRemoteSize != nullptr)
        *pRemoteSize = remoteSize;
    // Unequal sizes are a difference already: the loop below does not run and the file is only
    // closed. With 1200 sent and 1000 on the pedal, the result is E_COMPARE_DIFFERENT without a
    // read.
    E_COMPARE result = remoteSize == iSize ? E_COMPARE_SAME : E_COMPARE_DIFFERENT;
    QByteArray theirs(kCompareBlock, Qt::Uninitialized);
    QByteArray ours(kCompareBlock, Qt::Uninitialized);
    qint64 done = 0;
    while (result == E_COMPARE_SAME && done < iSize) {
        // Each request asks for at most kCompareBlock bytes and never more than remain: for 20000
        // bytes, 8169, 8169 and 3662.
        const int want = static_cast<int>(std::min<qint64>(kCompareBlock, iSize - done));
        int count = 0;
        // The pedal may send fewer bytes than asked; count, not want, sets how much local data is
        // read and compared, so a short read only takes more rounds. A count of zero would never
        // advance, so it ends the read as not read.
        if (m_client.ReadRemoteFile(handle, theirs.data(), want, &count) != 0 || count <= 0) {
            result = E_COMPARE_NOT_READ;
            break;
        }
        if (local.read(ours.data(), count) != count) {
            result = E_COMPARE_LOCAL_UNREADABLE;
            break;
        }
        // A difference ends the loop at its next test, and the handle is still closed below.
        if (std::memcmp(theirs.constData(), ours.constData(), static_cast<size_t>(count)) != 0)
            result = E_COMPARE_DIFFERENT;
        done += count;
    }
    // The handle is closed on every path after it opened; a failed close only spoils a result that
    // was otherwise the same, so a difference or a failed read is still reported as such.
    if (m_client.CloseRemoteFile(handle) != 0 && result == E_COMPARE_SAME)
        result = E_COMPARE_NOT_READ;
    return result;
}
