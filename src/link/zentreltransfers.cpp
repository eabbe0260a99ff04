// Whole-file and whole-folder transfers, built from the single exchanges of the client.

#include "core/boundedread.h"
#include "core/logging.h"
#include "link/tarvologger.h"
#include "link/zentrelclient.h"
#include "link/zentrelwire.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vector>

namespace {

// Progress is logged for blocks 0, 256, 512 and so on.
constexpr int kLogEveryBlocks = 256;
// A pedal that lists a folder inside itself without end must not make us recurse forever.
constexpr int kMaxFolderDepth = 32;

void logCompletion(qint64 iBytes, const QElapsedTimer& timer)
{
    // The 1e-9 floor keeps the rate finite when the timer reads zero. For example, 1048576 bytes
    // in 1 second logs 8.00.
    const double fSeconds = qMax(1e-9, double(timer.nsecsElapsed()) / 1e9);
    ZentrelClient::PrintToLog(
        QString::asprintf("File transfer completed successfully %lld bytes in %2.2f seconds - %2.2f MBit/s.",
            qlonglong(iBytes), fSeconds, double(iBytes) * 8 / (fSeconds * 1024 * 1024)));
}

// Names listed by the pedal become local file names: refuse anything that is not one plain
// name, so nothing can be written outside the folder being filled.
bool isSafeName(const QString& strName)
{
    return !strName.isEmpty() && strName != QLatin1String(".") && strName != QLatin1String("..")
        && !strName.contains(QLatin1Char('/')) && !strName.contains(QChar(0));
}

} // namespace

// Opens the remote file before the local one, so every later failure closes the remote handle. The
// request is built on `input`, and the loop tracks progress through input.pos() advancing with
// each exchange. Returns 0 on success and -1 on any failure.
int ZentrelClient::SendLocalFile(
    const QString& strLocalPath, const QString& strRemotePath, const ZentrelProgress& progress)
{
    J_TRACE();
    QElapsedTimer timer;
    timer.start();
    qint64 iHandle = 0;
    if (OpenRemoteFile(strRemotePath, FileOpenRequest::eWrite, &iHandle) != 0)
        return -1;
    // Only a regular file is sent: a FIFO would block here, a device would never end.
    QFile input;
    if (QString why; !boundedread::open(input, strLocalPath, why)) {
        PrintToLog(QStringLiteral("Couldn't create input stream: %1").arg(why));
        CloseRemoteFile(iHandle); // no handle left open on the pedal
        return -1;
    }
    const qint64 iLength = input.size();
    // Progress is reported only for .wav paths, and only when a callback was given.
    const bool bReport = progress && strLocalPath.endsWith(QLatin1String(".wav"));
    const QByteArray localPath8 = strLocalPath.toLocal8Bit();
    FileWriteRequest request(iHandle, &input);
    qint64 iBlock = 0;
    // An empty local file skips the loop, so the remote file is only opened and closed.
    while (input.pos() < iLength) {
        const qint64 iBefore = input.pos();
        const bool bSent = SendAndReceiveRequest(request, kUploadTimeoutMs) != nullptr;
        // A file that shrinks under us would otherwise send empty blocks forever.
        if (!bSent || input.pos() == iBefore) {
            PrintToLog(QStringLiteral("Failed on write"));
            CloseRemoteFile(iHandle);
            return -1;
        }
        if (iBlock % kLogEveryBlocks == 0)
            PrintToLog(QStringLiteral("Block %1 Sent.").arg(iBlock));
        ++iBlock;
        // The same request object is reused, with a new serial number for each block.
        request.takeFreshSerialNumber();
        if (bReport)
            progress(int(input.pos() * 100 / iLength), localPath8.constData());
    }
    input.close();
    if (CloseRemoteFile(iHandle) != 0)
        return -1;
    logCompletion(iLength, timer);
    return 0;
}

// Mirrors a local folder on the pedal, depth first. The remote folder is created only when GetInfo
// reports it absent. Each entry, hidden ones included, is then sent as a file or recursed into
// under the same name.
int ZentrelClient::SendLocalFolder(
    const QString& strLocalPath, const QString& strRemotePath, const ZentrelProgress& progress)
{
    J_TRACE();
    FileSystemEntryInfo info;
    if (GetInfo(strRemotePath, true, &info) != 0) {
        PrintToLog(QStringLiteral("Can't get info for remote folder."));
        return -1;
    }
    // Every entry is tried; any that failed makes the whole send a failure, not a success.
    int iResult = 0;
    // A failed create still lets every entry be tried.
    if (!info.exists && CreateFolder(strRemotePath) != 0)
        iResult = -1;
    const QDir local(strLocalPath);
    const QFileInfoList entries = local.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString remote = strRemotePath + QLatin1Char('/') + entry.fileName();
        const int iEntry = entry.isDir() ? SendLocalFolder(entry.filePath(), remote, progress)
                                         : SendLocalFile(entry.filePath(), remote, progress);
        if (iEntry != 0)
            iResult = -1;
    }
    return iResult;
}

// Opening the remote file also yields its announced size. Sizes outside 0..iMaxBytes are refused
// before the local file is touched. Blocks are then read until that many bytes are written.
int ZentrelClient::GetRemoteFile(const QString& strRemotePath, const QString& strLocalPath,
    const ZentrelProgress& progress, qint64 iMaxBytes)
{
    J_TRACE();
    QElapsedTimer timer;
    timer.start();
    qint64 iHandle = 0;
    qint64 iSize = 0;
    if (OpenRemoteFile(strRemotePath, FileOpenRequest::eRead, &iHandle, &iSize) != 0)
        return -1;
    // Because this check comes before the removal below, a refused fetch leaves any existing local
    // copy in place.
    if (iSize < 0 || iSize > iMaxBytes) {
        PrintToLog(QStringLiteral("Refusing %1: %2 bytes announced").arg(strRemotePath).arg(iSize));
        CloseRemoteFile(iHandle);
        return -1;
    }
    PrintToLog(QStringLiteral("Getting remote file ") + strRemotePath);
    if (QFile::exists(strLocalPath) && !QFile::remove(strLocalPath)) {
        PrintToLog(QStringLiteral("Couldn't write file - ") + strLocalPath);
        CloseRemoteFile(iHandle);
        return -1;
    }
    QFile output(strLocalPath);
    if (!output.open(QIODevice::WriteOnly)) {
        PrintToLog(QStringLiteral("Couldn't create output stream"));
        CloseRemoteFile(iHandle);
        return -1;
    }
    // The block size is the smaller of the file size and kMaxDataPerBlock: a 100-byte file asks
    // for 100 bytes, a 20000-byte file for 8169 per exchange.
    FileReadRequest request(iHandle, qint32(qMin<qint64>(iSize, zentrelwire::kMaxDataPerBlock)));
    qint64 iBlock = 0;
    qint64 iWritten = 0;
    // The loop counts what the pedal returns, not what was asked for, so short blocks just mean
    // more exchanges.
    while (iWritten < iSize) {
        const std::unique_ptr<ZentrelClientResponse> pResponse
            = SendAndReceiveRequest(request, kDefaultTimeoutMs);
        auto* pRead = dynamic_cast<FileReadResponse*>(pResponse.get());
        // A pedal that stops returning data before the announced size ends the transfer.
        if (!pRead || pRead->count <= 0 || output.write(pRead->data, pRead->count) != pRead->count) {
            PrintToLog(pRead && pRead->count <= 0
                    ? QStringLiteral("Remote file ended before its announced size")
                    : QStringLiteral("Failed on read"));
            output.close();
            CloseRemoteFile(iHandle);
            return -1;
        }
        iWritten += pRead->count;
        if (iBlock % kLogEveryBlocks == 0)
            PrintToLog(QStringLiteral("Block %1 Received.").arg(iBlock));
        ++iBlock;
        request.takeFreshSerialNumber();
        if (progress)
            progress(int(iWritten * 100 / iSize), "");
    }
    output.close();
    if (CloseRemoteFile(iHandle) != 0)
        return -1;
    logCompletion(iSize, timer);
    return 0;
}

int ZentrelClient::GetRemoteFolder(
    const QString& strRemotePath, const QString& strLocalParent, QString& strLocalName)
{
    J_TRACE();
    // The walk starts at depth 0, and the local name is derived when strLocalName is empty.
    return GetRemoteFolderAt(strRemotePath, strLocalParent, strLocalName, 0);
}

// Lists the remote folder, checks its entry count, picks the local name and creates it with
// mkpath. It then fetches each file and recurses into each subfolder one level deeper. A refused
// name or a failed entry makes the result -1, but the remaining entries are still fetched.
int ZentrelClient::GetRemoteFolderAt(
    const QString& strRemotePath, const QString& strLocalParent, QString& strLocalName, int iDepth)
{
    // Depths 0 through kMaxFolderDepth are allowed, which is at most 33 nested levels.
    if (!QFileInfo(strLocalParent).isDir() || iDepth > kMaxFolderDepth)
        return -1;
    QStringList files;
    QStringList folders;
    if (GetFolderContents(strRemotePath, &files, &folders) != 0)
        return -1;
    if (files.size() + folders.size() > zentrelwire::kMaxFolderEntries) {
        PrintToLog(
            QStringLiteral("Refusing %1: %2 entries").arg(strRemotePath).arg(files.size() + folders.size()));
        return -1;
    }
    if (strLocalName.isEmpty()) {
        // Example: " /a/b/ " trims to "/a/b/", is chopped to "/a/b" and gives "b". A bare "/"
        // leaves an empty name, which isSafeName refuses.
        QString strPath = strRemotePath.trimmed();
        if (strPath.endsWith(QLatin1Char('/')))
            strPath.chop(1);
        strLocalName = strPath.mid(strPath.lastIndexOf(QLatin1Char('/')) + 1);
        if (!isSafeName(strLocalName)) {
            PrintToLog(QStringLiteral("Refusing remote folder name \"%1\"").arg(strLocalName));
            return -1;
        }
    }
    const QString strLocal = strLocalParent + QDir::separator() + strLocalName;
    if (!QDir().mkpath(strLocal))
        return -1;
    int iResult = 0;
    for (const QString& file : std::as_const(files)) {
        if (!isSafeName(file)) {
            PrintToLog(QStringLiteral("Refusing remote file name \"%1\"").arg(file));
            iResult = -1;
            continue;
        }
        // Files inside the folder are fetched without a progress callback.
        if (GetRemoteFile(strRemotePath + QLatin1Char('/') + file, strLocal + QDir::separator() + file, {})
            != 0)
            iResult = -1;
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!isSafeName(folder)) {
            PrintToLog(QStringLiteral("Refusing remote folder name \"%1\"").arg(folder));
            iResult = -1;
            continue;
        }
        // A copy is passed so the recursive call cannot change the loop variable; its non-empty
        // name also skips the name derivation.
        QString strName = folder;
        if (GetRemoteFolderAt(strRemotePath + QLatin1Char('/') + folder, strLocal, strName, iDepth + 1) != 0)
            iResult = -1;
    }
    return iResult;
}

// Works like GetRemoteFile but appends the bytes to `block`, returning 1 rather than -1 on
// failure. `block` is not cleared, so earlier contents stay in front, and a failure leaves the
// bytes already appended.
int ZentrelClient::ReadFileData(const QString& strRemotePath, QByteArray& block, qint64 iMaxBytes)
{
    J_TRACE();
    QElapsedTimer timer;
    timer.start();
    qint64 iHandle = 0;
    qint64 iSize = 0;
    if (OpenRemoteFile(strRemotePath, FileOpenRequest::eRead, &iHandle, &iSize) != 0)
        return 1;
    if (iSize < 0 || iSize > iMaxBytes) {
        PrintToLog(QStringLiteral("Refusing %1: %2 bytes announced").arg(strRemotePath).arg(iSize));
        CloseRemoteFile(iHandle);
        return 1;
    }
    PrintToLog(QStringLiteral("Getting remote file ") + strRemotePath);
    FileReadRequest request(iHandle, qint32(qMin<qint64>(iSize, zentrelwire::kMaxDataPerBlock)));
    qint64 iRead = 0;
    qint64 iBlock = 0;
    while (iRead < iSize) {
        const std::unique_ptr<ZentrelClientResponse> pResponse
            = SendAndReceiveRequest(request, kDefaultTimeoutMs);
        auto* pData = dynamic_cast<FileReadResponse*>(pResponse.get());
        if (!pData || pData->count <= 0) {
            PrintToLog(QStringLiteral("Failed on read"));
            CloseRemoteFile(iHandle);
            return 1;
        }
        // Never more than announced, whatever the pedal sends.
        const qint64 iTake = qMin<qint64>(pData->count, iSize - iRead);
        block.append(pData->data, iTake);
        iRead += iTake;
        // The post-increment logs block numbers 0, 256 and so on, counted before the increment.
        if (iBlock++ % kLogEveryBlocks == 0)
            PrintToLog(QStringLiteral("Block %1 Received.").arg(iBlock - 1));
        request.takeFreshSerialNumber();
    }
    if (CloseRemoteFile(iHandle) != 0)
        return 1;
    logCompletion(iSize, timer);
    return 0;
}

// Reads the channel count from property 7 on the empty path. It then seeks to offset 40 of the
// remote file and reads four bytes as a little-endian data byte count. Example: 176400 bytes with
// 2 channels gives 176400 / (2 * 88200) = 1.0 second.
int ZentrelClient::ReadWavFileLength(const QString& strRemotePath, float* pSeconds)
{
    J_TRACE();
    // Set first so that every failure leaves it at 0.
    if (pSeconds)
        *pSeconds = 0;
    qint32 iChannels = 0;
    // A zero or negative channel count would make the division below meaningless, so it counts as
    // failure.
    if (GetProperty({}, 7, &iChannels) != 0 || iChannels <= 0)
        return -1;
    qint64 iHandle = 0;
    if (OpenRemoteFile(strRemotePath, FileOpenRequest::eRead, &iHandle) != 0)
        return -1;
    // The data size field of a canonical 44-byte WAV header.
    char bytes[4] = {};
    int iCount = 0;
    if (exchange<SuccessResponse>(FileSeekRequest(iHandle, 40, 0)) == nullptr
        || ReadRemoteFile(iHandle, bytes, 4, &iCount) != 0 || iCount != 4) {
        CloseRemoteFile(iHandle);
        return -1;
    }
    CloseRemoteFile(iHandle);
    // Assembled by hand as little-endian, then reinterpreted as signed.
    const auto iDataSize = qint32(quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8
        | quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24);
    if (pSeconds)
        *pSeconds = float(iDataSize) / (float(iChannels) * 88200.0F);
    return 0;
}

// Copies one pedal file to another in 1024-byte reads and writes through this client, instead of
// using a remote Copy request. The loop stops at the first read that fails or returns no bytes.
int ZentrelClient::ClientSideFileCopy(const QString& strSource, const QString& strDestination)
{
    J_TRACE();
    qint64 iIn = 0;
    qint64 iOut = 0;
    if (OpenRemoteFile(strSource, FileOpenRequest::eRead, &iIn) != 0)
        return -1;
    if (OpenRemoteFile(strDestination, FileOpenRequest::eWrite, &iOut) != 0) {
        CloseRemoteFile(iIn);
        return -1;
    }
    char buffer[1024];
    int iResult = 0;
    for (qint64 iBlock = 0;; ++iBlock) {
        int iCount = 0;
        if (ReadRemoteFile(iIn, buffer, int(sizeof buffer), &iCount) != 0 || iCount <= 0)
            break;
        if (iBlock % kLogEveryBlocks == 0)
            PrintToLog(QStringLiteral("Block %1 Received.").arg(iBlock));
        // A failed write must not pass for a finished copy.
        if (WriteRemoteFile(iOut, buffer, iCount) != 0) {
            iResult = -1;
            break;
        }
    }
    // Both handles are closed on every path once both are open, and the close results do not
    // change the return value.
    CloseRemoteFile(iIn);
    CloseRemoteFile(iOut);
    return iResult;
}

// Runs sixteen steps over a scratch folder on the pedal. They are chained with &&, so the first
// failing step ends the run. Each step logs its title and reports progress before its body runs.
int ZentrelClient::RunSystemTest(ILogger* pLogger, const ZentrelProgress& progress)
{
    J_TRACE();
    const QString strFolder = QStringLiteral("/mnt/nandfs/usr/usbtest/");
    const QString strCopy = QStringLiteral("/mnt/nandfs/usr/usbtest2");
    QTemporaryDir work;
    const QString strLocal = work.path() + QStringLiteral("/a.txt");
    int iStep = 0;
    auto step = [&](const char* pTitle, const std::function<bool()>& body) {
        if (pLogger)
            pLogger->PrintToLog(QString::fromLatin1(pTitle));
        if (progress)
            progress(iStep * 100 / 16, pTitle);
        ++iStep;
        return body();
    };
    QString strOldName;
    const bool bPassed = step("Creating Local Test File", [&] {
        QFile f(strLocal);
        if (!work.isValid() || !f.open(QIODevice::WriteOnly))
            return false;
        QByteArray data("Test File A");
        // Adds 1572864 random bytes after the 11-byte label, each 32-bit value written low byte
        // first.
        std::vector<quint32> random(1572864 / 4);
        QRandomGenerator::global()->fillRange(random.data(), qsizetype(random.size()));
        for (quint32 v : random)
            for (int i = 0; i < 4; ++i)
                data.append(char(v >> (8 * i)));
        return f.write(data) == data.size();
    }) && step("Creating Remote Test Folder", [&] {
        return CreateFolder(strFolder) == 0;
    }) && step("Sending Test File", [&] {
        return SendLocalFile(strLocal, strFolder + QStringLiteral("a.txt"), {}) == 0;
    }) && step("Getting Remote File Info", [&] {
        FileSystemEntryInfo info;
        return GetInfo(strFolder + QStringLiteral("a.txt"), false, &info) == 0 && info.exists;
    }) && step("Copying File Remotely", [&] {
        return Copy(strFolder + QStringLiteral("a.txt"), strFolder + QStringLiteral("b.txt"), false, 10000)
            == 0;
    }) && step("Copying File Client Side", [&] {
        return ClientSideFileCopy(strFolder + QStringLiteral("b.txt"), strFolder + QStringLiteral("c.txt"))
            == 0;
    }) && step("Getting Test Folder Contents", [&] {
        QStringList files;
        return GetFolderContents(strFolder, &files, nullptr) == 0;
    }) && step("Deleteing Remote File", [&] {
        return DeleteRecursively(strFolder + QStringLiteral("a.txt")) == 0;
    }) && step("Renaming Remote File", [&] {
        return Rename(strFolder + QStringLiteral("b.txt"), strFolder + QStringLiteral("a.txt"), false) == 0;
    }) && step("Copying Remote Directory", [&] {
        return Copy(strFolder, strCopy, true, 30000) == 0;
    }) && step("Deleting Remote Directory", [&] {
        return DeleteRecursively(strFolder) == 0;
    }) && step("Renaming Remote Directory", [&] {
        // The copy is renamed back over the deleted folder and then removed, so no test folder is
        // left behind.
        return Rename(strCopy, strFolder, true) == 0 && DeleteRecursively(strFolder) == 0;
    }) && step("Testing Process Launch", [&] {
        qint64 iPid = 0;
        return LaunchProcess(
                   QStringLiteral("/mnt/nandfs/boot/ls"), QStringLiteral("-la /mnt/nandfs/usr/audio"), &iPid)
            == 0;
    }) && step("Getting Properties", [&] {
        QMap<quint16, QString> texts;
        if (GetProperties({}, nullptr, &texts) != 0)
            return false;
        // The old name is kept so the last step can restore it.
        strOldName = texts.value(0x8009);
        return true;
    }) && step("Setting Name Property", [&] {
        return SetProperty({}, 0x8009, QStringLiteral("TestName")) == 0;
    }) && step("Getting Name Property", [&] {
        QString strName;
        const bool bSame = GetProperty({}, 0x8009, &strName) == 0 && strName == QLatin1String("TestName");
        // The old name is restored whether or not the check passed, and the restore must succeed
        // too.
        return SetProperty({}, 0x8009, strOldName) == 0 && bSame;
    });
    if (progress && bPassed)
        progress(100, "");
    return bPassed ? 0 : -1;
}
