/*
 * Runs blocking request-and-answer exchanges with the pedal over a serial port and dispatches its
 * unsolicited messages. Received bytes reach changeListenerCallback, are assembled into messages
 * and sorted into an answer queue or an asynchronous queue; the client's own thread drains the
 * asynchronous queue in run and hands events and property changes to the listeners. An exchange
 * holds m_sendLock from sending until GetResponse takes its answer, matched by serial number, and
 * records its outcome in thread-local state read through lastError, lastAnswerLost and
 * lastFailureText. SetPort must connect a port before any exchange; a hang-up or abortExchanges
 * makes every exchange fail until the next SetPort.
 */
#include "link/zentrelclient.h"

#include "core/logging.h"
#include "link/serialport.h"
#include "link/tarvologger.h"
#include "link/zentrelwire.h"

#include <QProcess>

#include <chrono>
#include <cstring>

namespace {
// Per thread: exchanges of different threads interleave, each caller asks about its own.
thread_local ZentrelClient::eExchangeError t_lastError = ZentrelClient::eExchangeError::eNone;

// A steady clock, so a change of the wall clock cannot stretch or cut short an exchange's
// deadline.
qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

ZentrelClient::eExchangeError ZentrelClient::lastError()
{
    return t_lastError;
}

bool ZentrelClient::lastAnswerLost()
{
    // True for eNotConnected, eTimeout, eLineLost and eUnexpected; false for eNone and eFailure,
    // where the pedal did answer.
    return t_lastError != eExchangeError::eNone && t_lastError != eExchangeError::eFailure;
}

ZentrelClient::ZentrelClient()
{
    setObjectName(QStringLiteral("ZentrelClientThread"));
    // The thread starts at once, so asynchronous messages are taken from the queue from
    // construction onward.
    start();
}

ZentrelClient::~ZentrelClient()
{
    {
        const QMutexLocker lock(&m_sendLock);
        dropStreams();
    }
    // run checks this flag between queue waits of 100 ms, so wait() returns after the current wait
    // or handler ends.
    requestInterruption();
    wait();
    m_asyncQueue.Clear();
    m_responseQueue.Clear();
}

void ZentrelClient::PrintToLog(const QString& strText)
{
    TarvoLogger::GetInstance().PrintToLog(strText);
}

void ZentrelClient::dropStreams()
{
    if (m_pInput) {
        // The listener is removed before the stream is destroyed so that no callback can reach
        // this object while the stream goes away.
        m_pInput->removeChangeListener(this);
        m_pInput.reset(); // waits for the receive thread, the only user of m_pBuilding
    }
    m_pOutput.reset();
    // A message half built from the old line is dropped here, so its bytes can never be joined to
    // those of the next port.
    m_pBuilding.reset();
}

void ZentrelClient::SetPort(SerialPort* pPort)
{
    J_TRACE();
    const QMutexLocker lock(&m_sendLock);
    // The old streams are dropped before anything else, so the old port's receive thread stops
    // delivering bytes into the queues that are reset below.
    dropStreams();
    m_pPort = pPort;
    // Whatever was queued came from the previous connection.
    m_responseQueue.Reset();
    // Cleared only after the response queue is reset, so an exchange started on the new port does
    // not fail at once.
    m_bLineLost = false;
    if (!pPort)
        return;
    // Whatever a previous user of the line left unread goes before the first request.
    pPort->drainInput(kQuietLineMs, kMaxDrainMs);
    m_pInput = std::make_unique<SerialPortInputStream>(pPort);
    m_pInput->addChangeListener(this);
    m_pInput->setNotify(1);
    m_pOutput = std::make_unique<SerialPortOutputStream>(pPort);
}

void ZentrelClient::changeListenerCallback(SerialPortInputStream& stream)
{
    // Stamped before any message is complete, so the silence window in GetResponse moves with
    // every byte, even in the middle of a long answer.
    m_iLastByteMs.store(steadyNowMs());
    char block[8192];
    int n = 0;
    // Reads blocks until the stream has nothing more; one block can hold the end of one message,
    // several whole ones and the start of the next.
    while ((n = stream.read(block, int(sizeof block))) > 0) {
        int iOffset = 0;
        while (iOffset < n) {
            if (!m_pBuilding)
                m_pBuilding = std::make_unique<ZentrelRxMessageStream>();
            // write returns how many bytes the message took, so the rest of the block goes on to a
            // new message in the next turn of the loop.
            iOffset += m_pBuilding->write(block + iOffset, n - iOffset);
            if (m_pBuilding->IsValid()) {
                const bool bAsync = m_pBuilding->IsAsynchronous();
                // The finished message goes to the queue its kind selects; when that queue is full
                // it is dropped with a log line.
                if (!(bAsync ? m_asyncQueue : m_responseQueue).AddMessage(std::move(m_pBuilding)))
                    PrintToLog(QStringLiteral("Receive queue full: message dropped"));
            }
        }
    }
}

void ZentrelClient::lineHungUp(SerialPortInputStream& /*stream*/)
{
    // A hang-up has the same effect as abortExchanges: the waiting exchange and every later one
    // fail until SetPort.
    abortExchanges();
}

void ZentrelClient::abortExchanges()
{
    // Set before the queue is woken, so GetResponse sees the flag after its wait returns and
    // reports eLineLost instead of waiting again.
    m_bLineLost = true;
    m_responseQueue.Abort();
}

void ZentrelClient::run()
{
    while (!isInterruptionRequested()) {
        if (auto pMessage = m_asyncQueue.GetMessage(100))
            HandleAsyncMessage(std::move(pMessage));
    }
}

void ZentrelClient::addListener(ZentrelClientListener* pListener)
{
    const QMutexLocker lock(&m_listenerLock);
    // A listener added twice is still kept once, so it gets each event once.
    if (!m_listeners.contains(pListener))
        m_listeners.append(pListener);
}

void ZentrelClient::removeListener(ZentrelClientListener* pListener)
{
    const QMutexLocker lock(&m_listenerLock);
    // Takes the listener lock that dispatch holds, so once this returns the listener is not being
    // called; listener callbacks therefore must not call addListener or removeListener themselves.
    m_listeners.removeAll(pListener);
}

void ZentrelClient::HandleAsyncMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage)
{
    if (!pMessage || !pMessage->IsValid())
        return;
    const quint16 sId = pMessage->messageId();
    // These two IDs are logged and dropped before parsing.
    if (sId == eAsyncUnhandled1 || sId == eAsyncUnhandled5) {
        PrintToLog(QString::asprintf("Async message %d not handled", int(sId)));
        return;
    }
    // The parsed notification is dispatched by its dynamic type; a message that parses to nothing
    // ends in the last branch.
    const std::unique_ptr<ZentrelNotification> pNote = zentrelparse::notification(std::move(pMessage));
    if (auto* p = dynamic_cast<ProcessTerminatedNotification*>(pNote.get())) {
        PrintToLog(
            QStringLiteral("Process %1 terminated with exit code %2").arg(p->processId).arg(p->exitCode));
    } else if (auto* pEvent = dynamic_cast<ZentrelEvent*>(pNote.get())) {
        const QMutexLocker lock(&m_listenerLock);
        for (ZentrelClientListener* pListener : std::as_const(m_listeners))
            pListener->zentrelEvent(pEvent->eventId, pEvent->value);
    } else if (auto* pChanged = dynamic_cast<ZentrelPropertyChangedNotification*>(pNote.get())) {
        // Listeners take integer values only: a text property's change has none to give.
        if (pChanged->_isStrType) {
            PrintToLog(QStringLiteral("Text property %1 changed").arg(pChanged->key));
            return;
        }
        const QMutexLocker lock(&m_listenerLock);
        for (ZentrelClientListener* pListener : std::as_const(m_listeners))
            pListener->propertyChanged(pChanged->_path, pChanged->key, pChanged->intValue());
    } else {
        PrintToLog(QStringLiteral("Unexpected async message ID"));
    }
}

int ZentrelClient::SendMessage(const ZentrelClientOutputMessage& message)
{
    // The lock is recursive because SendAndReceiveRequest already holds it when it calls here.
    const QMutexLocker lock(&m_sendLock);
    if (!m_pPort || !m_pOutput || !m_pPort->exists()) {
        PrintToLog(QStringLiteral("Not connected."));
        return -1;
    }
    // Serialised whole first, so a message reaches the send buffer in one piece.
    QByteArray bytes;
    message.serializePayload(bytes);
    // serializePayload leaves the array empty when a request's declared length does not match what
    // it wrote, so nothing partial is sent.
    if (bytes.isEmpty()) {
        PrintToLog(QStringLiteral("Refusing to send a malformed message."));
        return -1;
    }
    m_pOutput->write(bytes.constData(), int(bytes.size()));
    m_pOutput->flush();
    return 0;
}

std::unique_ptr<ZentrelClientResponse> ZentrelClient::ParseMessage(
    std::unique_ptr<ZentrelRxMessageStream> pMessage)
{
    if (!pMessage)
        return nullptr;
    // The ID and kind are read before the move, since pMessage is empty afterwards.
    const quint16 sId = pMessage->messageId();
    const bool bAsync = pMessage->IsValid() && pMessage->IsAsynchronous();
    std::unique_ptr<ZentrelClientResponse> pResponse = zentrelparse::response(std::move(pMessage));
    if (!pResponse)
        PrintToLog(bAsync ? QStringLiteral("Unexepected async message ID")
                          : QStringLiteral("Unexepected message ID %1").arg(sId));
    return pResponse;
}

std::unique_ptr<ZentrelClientResponse> ZentrelClient::GetResponse(
    const ZentrelClientRequest& request, int iTimeoutMs)
{
    // The limit counts silence, so that a slow line whose bytes keep coming finishes its answers.
    // Any byte counts (the receive thread does not know yet whose answer it is), so a pedal that
    // trickles garbage, notifications or stray answers for ever is stopped by the cap instead.
    const qint64 iLimitMs = qMax(0, iTimeoutMs);
    // With a limit of 1000 ms the cap is start + 10000 ms. If no byte comes, the first wait lasts
    // 1000 ms and the exchange times out; if a byte arrived at 800 ms, the empty wait at 1000 ms
    // is followed by one of 800 ms more. A negative limit counts as 0: one look at the queue, then
    // a timeout.
    const qint64 iStartMs = steadyNowMs();
    const qint64 iCapMs = iStartMs + iLimitMs * kMaxAnswerTimeFactor;
    auto msLeft = [&] {
        // A byte older than the start does not count, so noise before the request cannot cut the
        // window short.
        const qint64 iSilenceEndMs = qMax(iStartMs, m_iLastByteMs.load()) + iLimitMs;
        return int(qBound<qint64>(0, qMin(iSilenceEndMs, iCapMs) - steadyNowMs(), iLimitMs));
    };
    for (;;) {
        const int iWaitMs = msLeft();
        std::unique_ptr<ZentrelRxMessageStream> pMessage = m_responseQueue.GetMessage(iWaitMs);
        // Bytes that came during the wait move its end: look again.
        if (!pMessage && iWaitMs > 0 && !m_bLineLost)
            continue;
        if (!pMessage) {
            t_lastError = m_bLineLost ? eExchangeError::eLineLost : eExchangeError::eTimeout;
            PrintToLog(QStringLiteral("Timeout on serial # %1").arg(request.serialNumber()));
            return nullptr;
        }
        // An answer that cannot be parsed ends the exchange as eUnexpected instead of waiting for
        // another one.
        std::unique_ptr<ZentrelClientResponse> pResponse = ParseMessage(std::move(pMessage));
        if (!pResponse) {
            t_lastError = eExchangeError::eUnexpected;
            PrintToLog(QStringLiteral("Unrecognized response."));
            return nullptr;
        }
        if (pResponse->serialNumber() == request.serialNumber())
            return pResponse;
        // A late answer to an earlier request: never accepted for this one. Keep waiting for
        // the real answer while time is left.
        PrintToLog(
            QString::asprintf("sync receive serial number didn't match! Expected %u, got %u, Discarding.",
                request.serialNumber(), pResponse->serialNumber()));
        // Each discarded answer uses up time like silence does, so a stream of stray answers ends
        // in a timeout.
        if (msLeft() == 0) {
            t_lastError = eExchangeError::eTimeout;
            return nullptr;
        }
    }
}

namespace {
// Per thread, set only by a failure answer and kept through later successful exchanges until
// clearLastFailureText is called.
thread_local QString t_lastFailureText;
} // namespace

QString ZentrelClient::lastFailureText()
{
    return t_lastFailureText;
}

void ZentrelClient::clearLastFailureText()
{
    t_lastFailureText.clear();
}

std::unique_ptr<ZentrelClientResponse> ZentrelClient::SendAndReceiveRequest(
    const ZentrelClientRequest& request, int iTimeoutMs)
{
    // The lock is held from the stale-answer drain through the send and the wait, so the exchanges
    // of different threads never interleave on the line.
    const QMutexLocker lock(&m_sendLock);
    if (m_bLineLost) {
        t_lastError = eExchangeError::eLineLost;
        PrintToLog(QStringLiteral("The line is lost: serial # %1 not sent").arg(request.serialNumber()));
        return nullptr;
    }
    // Answers left by an exchange that timed out are dropped before this request goes out.
    while (m_responseQueue.GetMessage(0))
        PrintToLog(QStringLiteral("Dropping a stale response."));
    if (SendMessage(request) != 0) {
        t_lastError = eExchangeError::eNotConnected;
        PrintToLog(QStringLiteral("Send Failed."));
        return nullptr;
    }
    std::unique_ptr<ZentrelClientResponse> pResponse = GetResponse(request, iTimeoutMs);
    // GetResponse has already set t_lastError for this case.
    if (!pResponse) {
        PrintToLog(QStringLiteral("Failed to get valid response to serial # %1").arg(request.serialNumber()));
        return nullptr;
    }
    // A failure answer is a complete exchange, but the caller sees nullptr; the pedal's reason is
    // kept in t_lastFailureText.
    if (auto* pFailure = dynamic_cast<FailureResponse*>(pResponse.get())) {
        t_lastError = eExchangeError::eFailure;
        PrintToLog(pFailure->errorText + QStringLiteral(" serial# %1").arg(request.serialNumber()));
        t_lastFailureText = pFailure->errorText;
        return nullptr;
    }
    t_lastError = eExchangeError::eNone;
    return pResponse;
}

void ZentrelClient::unexpectedResponse(
    const ZentrelClientResponse& response, const ZentrelClientRequest& request)
{
    // Overrides the eNone that SendAndReceiveRequest set, because exchange found an answer of
    // another type than the one requested.
    t_lastError = eExchangeError::eUnexpected;
    PrintToLog(QStringLiteral("Unexpected response %1 to request %2")
                   .arg(response.messageId())
                   .arg(request.messageId()));
}

int ZentrelClient::exchangeForSuccess(const ZentrelClientRequest& request, int iTimeoutMs)
{
    // Any answer other than a success answer counts as failure.
    return exchange<SuccessResponse>(request, iTimeoutMs) ? 0 : -1;
}

int ZentrelClient::RequestDeviceInfo(sDeviceInfo* pInfo)
{
    J_TRACE();
    // pInfo may be null: the exchange still runs, so this also works as a check that the pedal
    // answers.
    const auto pWho = exchange<WhoAmIResponse>(WhoAmIRequest());
    if (!pWho)
        return -1;
    if (pInfo)
        *pInfo = {pWho->familyId, pWho->deviceId, pWho->protocolVersion, pWho->firmwareVersion, pWho->guid,
            pWho->name};
    return 0;
}

int ZentrelClient::GetProperty(const QList<quint16>& lstPath, quint16 sKey, qint32* pValue)
{
    const auto p = exchange<GetPropertyResponse>(GetPropertyRequest(lstPath, sKey));
    // A text property gives -1 here although the exchange itself succeeded and lastError reports
    // eNone; the QString overload reads it.
    if (!p || p->isText)
        return -1;
    if (pValue)
        *pValue = p->intValue;
    return 0;
}

int ZentrelClient::GetProperty(const QList<quint16>& lstPath, quint16 sKey, QString* pValue)
{
    const auto p = exchange<GetPropertyResponse>(GetPropertyRequest(lstPath, sKey));
    if (!p || !p->isText)
        return -1;
    if (pValue)
        *pValue = p->textValue;
    return 0;
}

int ZentrelClient::SetProperty(const QList<quint16>& lstPath, quint16 sKey, const QString& strValue)
{
    return exchangeForSuccess(SetPropertyRequest(lstPath, sKey, strValue));
}

int ZentrelClient::GetProperties(
    const QList<quint16>& lstPath, QMap<quint16, qint32>* pInts, QMap<quint16, QString>* pTexts)
{
    // Either output may be null; the map for it is then not copied.
    const auto p = exchange<GetPropertiesResponse>(GetPropertiesRequest(lstPath));
    if (!p)
        return -1;
    if (pInts)
        *pInts = p->intProperties;
    if (pTexts)
        *pTexts = p->textProperties;
    return 0;
}

int ZentrelClient::IssueCommand(CommandIDs::CommandID eCommand, qint64 iArgument)
{
    return exchangeForSuccess(IssueCommandRequest(eCommand, iArgument));
}

int ZentrelClient::GetFolderContents(const QString& strPath, QStringList* pFiles, QStringList* pFolders)
{
    const auto p = exchange<FolderContentsResponse>(FolderContentsRequest(strPath));
    if (!p)
        return -1;
    if (pFiles)
        *pFiles = p->files;
    if (pFolders)
        *pFolders = p->folders;
    return 0;
}

int ZentrelClient::GetInfo(const QString& strPath, bool bIsFolder, FileSystemEntryInfo* pInfo)
{
    // The assertion applies only to debug builds; elsewhere a null pInfo still makes the exchange
    // and then returns -1.
    Q_ASSERT_X(pInfo != nullptr, "GetInfo", "info != NULL");
    const auto p = exchange<FileSystemEntryInfoResponse>(FileSystemEntryInfoRequest(strPath, bIsFolder));
    if (!p || !pInfo)
        return -1;
    *pInfo = p->info;
    return 0;
}

int ZentrelClient::ChangeReadOnlyStatus(const QString& strPath, bool bIsFolder)
{
    FileSystemEntryInfo info;
    // Two separate exchanges: the times read here are sent back unchanged, and another thread's
    // exchange can run between them.
    if (GetInfo(strPath, bIsFolder, &info) != 0)
        return -1;
    // Writable now exactly when it was read-only before.
    return exchangeForSuccess(FileSystemEntrySetInfoRequest(
        strPath, bIsFolder, info.readOnly, bIsFolder, info.times[0], info.times[1], info.times[2]));
}

int ZentrelClient::Copy(
    const QString& strSource, const QString& strDestination, bool bIsFolder, int iTimeoutMs)
{
    // Keeping the source turns the move into a copy; the caller passes the timeout because a copy
    // can take longer than kDefaultTimeoutMs.
    return exchangeForSuccess(
        FileSystemEntryMoveRequest(strSource, strDestination, bIsFolder, true), iTimeoutMs);
}

int ZentrelClient::Rename(const QString& strSource, const QString& strDestination, bool bIsFolder)
{
    return exchangeForSuccess(FileSystemEntryMoveRequest(strSource, strDestination, bIsFolder, false));
}

int ZentrelClient::CreateFolder(const QString& strPath)
{
    return exchangeForSuccess(FileSystemEntryCreateRequest(strPath, true, true));
}

int ZentrelClient::DeleteRecursively(const QString& strPath)
{
    return exchangeForSuccess(FileSystemEntryDeleteRequest(strPath, true, true, false));
}

int ZentrelClient::OpenRemoteFile(
    const QString& strPath, FileOpenRequest::FileMode eMode, qint64* pHandle, qint64* pSize)
{
    const auto p = exchange<FileOpenResponse>(FileOpenRequest(strPath, eMode));
    if (!p) {
        PrintToLog(QStringLiteral("failed to open remote file\n"));
        return -1;
    }
    if (pHandle)
        *pHandle = p->handle;
    if (pSize)
        *pSize = p->size;
    return 0;
}

int ZentrelClient::ReadRemoteFile(qint64 iHandle, char* pBuffer, int iCapacity, int* pCount)
{
    // A capacity of 0 with a null buffer is allowed; FileReadRequest also clamps the count it asks
    // for to kMaxDataPerBlock.
    if (iCapacity < 0 || (iCapacity > 0 && pBuffer == nullptr))
        return -1;
    const auto p = exchange<FileReadResponse>(FileReadRequest(iHandle, iCapacity));
    // Never more than the caller's buffer holds, whatever the pedal sent.
    if (!p || p->count > iCapacity) {
        PrintToLog(QStringLiteral("failed to read remote file"));
        return -1;
    }
    // memcpy is skipped for an empty answer, so a null buffer with capacity 0 is never touched.
    if (p->count > 0)
        std::memcpy(pBuffer, p->data, size_t(p->count));
    if (pCount)
        *pCount = p->count;
    return 0;
}

int ZentrelClient::WriteRemoteFile(qint64 iHandle, const char* pData, int iCount)
{
    // One request carries at most one block: more would be cut short on the wire.
    if (iCount < 0 || iCount > zentrelwire::kMaxDataPerBlock || (iCount > 0 && pData == nullptr)) {
        PrintToLog(QStringLiteral("Refusing to write %1 bytes in one block").arg(iCount));
        return -1;
    }
    if (exchangeForSuccess(DataWriteRequest(iHandle, pData, iCount)) != 0) {
        PrintToLog(QStringLiteral("failed to write remote file"));
        return -1;
    }
    return 0;
}

int ZentrelClient::CloseRemoteFile(qint64 iHandle)
{
    if (exchangeForSuccess(FileCloseRequest(iHandle)) != 0) {
        PrintToLog(QStringLiteral("failed to close remote file"));
        return -1;
    }
    return 0;
}

int ZentrelClient::LaunchProcess(const QString& strProgram, const QString& strArguments, qint64* pProcessId)
{
    const auto p = exchange<ProcessLaunchResponse>(
        ProcessLaunchRequest(strProgram, QProcess::splitCommand(strArguments), false));
    if (!p)
        return -1;
    if (pProcessId)
        *pProcessId = p->processId;
    return 0;
}

int ZentrelClient::Shutdown()
{
    // Any answer other than a success answer makes this return -1.
    return exchangeForSuccess(EndPointDisconnectRequest());
}
