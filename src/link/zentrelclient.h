#pragma once

#include "link/serialportstreams.h"
#include "link/zentrelrequests.h"
#include "link/zentrelresponses.h"
#include "link/zentrelrxmessagequeue.h"
#include "link/zentrelwire.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class ILogger;
class SerialPort;

// Receives the pedal's asynchronous events (on the thread "ZentrelClientThread").
class ZentrelClientListener {
public:
    virtual ~ZentrelClientListener() = default;
    virtual void zentrelEvent(qint32 iEventId, qint64 iValue) = 0;
    virtual void propertyChanged(const QList<quint16>& lstPath, quint16 sKey, qint32 iValue) = 0;
};

// Progress of a transfer: (percent, text). A plain function `void (*)(int, const char*)` fits.
using ZentrelProgress = std::function<void(int, const char*)>;

// Blocking operations on the pedal. One send lock serialises whole exchanges of all callers;
// responses are paired with their request by serial number. Every operation returns 0 on
// success and -1 on failure (ReadFileData: 1); the diagnostics go to TarvoLogger.
class ZentrelClient : public QThread, private SerialPortInputListener {
public:
    struct sDeviceInfo {
        quint16 familyId = 0;
        quint16 deviceId = 0;
        quint16 protocolVersion = 0;
        quint16 firmwareVersion = 0;
        QString guid;
        QString name;
    };
    static constexpr int kDefaultTimeoutMs = 1000;
    static constexpr int kUploadTimeoutMs = 5000;
    // An exchange's time limit counts silence on the line: a slow answer whose bytes keep coming
    // is waited for, up to this many times the limit in all.
    static constexpr int kMaxAnswerTimeFactor = 10;
    // Opening a port waits until the line has been quiet this long (at most kMaxDrainMs).
    static constexpr int kQuietLineMs = 50;
    static constexpr int kMaxDrainMs = 3000;

    // How the calling thread's last exchange ended. A failure answer means the pedal is there and
    // said no; the others mean no usable answer came.
    enum class eExchangeError { eNone, eNotConnected, eTimeout, eLineLost, eUnexpected, eFailure };
    static eExchangeError lastError();
    // True when the last exchange of the calling thread got no answer at all (timeout, lost
    // line, nothing connected, or an answer of the wrong kind).
    static bool lastAnswerLost();

    ZentrelClient();
    ~ZentrelClient() override;

    // Connects to a port (not owned), replacing the streams of a previous one, after draining
    // what is left on the line; nullptr disconnects.
    void SetPort(SerialPort* pPort);
    // Makes the waiting exchange and every further one fail at once until the next SetPort.
    // Takes no lock a running exchange holds, so it never waits for one.
    void abortExchanges();
    // The line hung up or abortExchanges was called since the port was set.
    bool lineLost() const { return m_bLineLost.load(); }
    // Answers waiting to be taken (bounded by ZentrelRxMessageQueue::kMaxMessages).
    std::size_t queuedResponses() const { return m_responseQueue.size(); }

    // The text of the last failure response the pedal gave on this thread since
    // clearLastFailureText(), so that callers can tell the pedal's own reason.
    static QString lastFailureText();
    static void clearLastFailureText();

    int SendMessage(const ZentrelClientOutputMessage& message);
    // One exchange under the send lock; nullptr when it failed (already logged).
    std::unique_ptr<ZentrelClientResponse> SendAndReceiveRequest(
        const ZentrelClientRequest& request, int iTimeoutMs = kDefaultTimeoutMs);
    std::unique_ptr<ZentrelClientResponse> GetResponse(const ZentrelClientRequest& request, int iTimeoutMs);
    std::unique_ptr<ZentrelClientResponse> ParseMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage);
    void HandleAsyncMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage);

    int RequestDeviceInfo(sDeviceInfo* pInfo);
    int GetProperty(const QList<quint16>& lstPath, quint16 sKey, qint32* pValue);
    int GetProperty(const QList<quint16>& lstPath, quint16 sKey, QString* pValue);
    int SetProperty(const QList<quint16>& lstPath, quint16 sKey, const QString& strValue);
    int GetProperties(
        const QList<quint16>& lstPath, QMap<quint16, qint32>* pInts, QMap<quint16, QString>* pTexts);
    int IssueCommand(CommandIDs::CommandID eCommand, qint64 iArgument);
    int GetFolderContents(const QString& strPath, QStringList* pFiles, QStringList* pFolders);
    int GetInfo(const QString& strPath, bool bIsFolder, FileSystemEntryInfo* pInfo);
    int ChangeReadOnlyStatus(const QString& strPath, bool bIsFolder);
    int Copy(const QString& strSource, const QString& strDestination, bool bIsFolder, int iTimeoutMs);
    int Rename(const QString& strSource, const QString& strDestination, bool bIsFolder);
    int CreateFolder(const QString& strPath);
    int DeleteRecursively(const QString& strPath);
    int OpenRemoteFile(
        const QString& strPath, FileOpenRequest::FileMode eMode, qint64* pHandle, qint64* pSize = nullptr);
    int ReadRemoteFile(qint64 iHandle, char* pBuffer, int iCapacity, int* pCount);
    int WriteRemoteFile(qint64 iHandle, const char* pData, int iCount);
    int CloseRemoteFile(qint64 iHandle);
    int LaunchProcess(const QString& strProgram, const QString& strArguments, qint64* pProcessId);
    int Shutdown();

    int SendLocalFile(
        const QString& strLocalPath, const QString& strRemotePath, const ZentrelProgress& progress);
    int SendLocalFolder(
        const QString& strLocalPath, const QString& strRemotePath, const ZentrelProgress& progress);
    // Fails without fetching when the pedal announces more than iMaxBytes.
    int GetRemoteFile(const QString& strRemotePath, const QString& strLocalPath,
        const ZentrelProgress& progress, qint64 iMaxBytes = zentrelwire::kMaxFetchBytes);
    int GetRemoteFolder(const QString& strRemotePath, const QString& strLocalParent, QString& strLocalName);
    // Appends the whole file to block; fails without reading when the pedal announces more than
    // iMaxBytes.
    int ReadFileData(const QString& strRemotePath, QByteArray& block, qint64 iMaxBytes);
    int ReadWavFileLength(const QString& strRemotePath, float* pSeconds);
    int ClientSideFileCopy(const QString& strSource, const QString& strDestination);
    int RunSystemTest(ILogger* pLogger, const ZentrelProgress& progress);

    void addListener(ZentrelClientListener* pListener);
    void removeListener(ZentrelClientListener* pListener);

    static void PrintToLog(const QString& strText);

protected:
    void run() override;

private:
    void changeListenerCallback(SerialPortInputStream& stream) override;
    void lineHungUp(SerialPortInputStream& stream) override;
    void dropStreams();
    // Defined here because it is used from more than one source file.
    template <typename R>
    std::unique_ptr<R> exchange(const ZentrelClientRequest& request, int iTimeoutMs = kDefaultTimeoutMs)
    {
        std::unique_ptr<ZentrelClientResponse> pResponse = SendAndReceiveRequest(request, iTimeoutMs);
        if (!pResponse)
            return nullptr;
        if (!dynamic_cast<R*>(pResponse.get())) {
            unexpectedResponse(*pResponse, request);
            return nullptr;
        }
        return std::unique_ptr<R>(static_cast<R*>(pResponse.release()));
    }
    void unexpectedResponse(const ZentrelClientResponse& response, const ZentrelClientRequest& request);
    int exchangeForSuccess(const ZentrelClientRequest& request, int iTimeoutMs = kDefaultTimeoutMs);
    int GetRemoteFolderAt(
        const QString& strRemotePath, const QString& strLocalParent, QString& strLocalName, int iDepth);

    QRecursiveMutex m_sendLock; // one whole exchange at a time; also guards the port and streams
    SerialPort* m_pPort = nullptr;
    std::unique_ptr<SerialPortInputStream> m_pInput;
    std::unique_ptr<SerialPortOutputStream> m_pOutput;
    std::unique_ptr<ZentrelRxMessageStream> m_pBuilding; // touched only by the receive thread
    ZentrelRxMessageQueue m_asyncQueue;
    ZentrelRxMessageQueue m_responseQueue;
    std::atomic<bool> m_bLineLost {false};
    std::atomic<qint64> m_iLastByteMs {0}; // steady clock, written by the receive thread
    QMutex m_listenerLock;
    QList<ZentrelClientListener*> m_listeners;
};
