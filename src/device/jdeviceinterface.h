#pragma once

#include "core/stdevicedata.h"
#include "device/checksum.h"
#include "device/memoryfigures.h"
#include "link/zentrelclient.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class SerialPort;

// The single facade through which the program talks to a pedal: detection, memory figures,
// and the loops in the pedal's slot folders. One instance per process: its owner (the main
// window, a command of loopdesk-cli, a test) makes it with CreateInstance before polling starts
// and destroys it after polling and every worker stopped; GetInstance never makes one.
//
// Threads: the polling thread detects, workers scan and write, the main thread asks
// isConnected() and the cached listings. Exchanges are serialised by the client's send lock;
// a detection that finds the pedal gone takes the port out under m_portMutex and tears it down
// after releasing it, so no getter waits for a running exchange.
class JDeviceInterface {
public:
    using ProgressCallback = void (*)(int iPercent, const char* szText);
    // Receives copies of the two cached listings (either may be null), valid during the call,
    // when synchronization is asked for. The user interface installs it.
    using SynchHandler = std::function<void(const stDeviceData* pInternal, const stDeviceData* pExternal)>;

    // Makes the facade (or returns the one there is).
    static JDeviceInterface* CreateInstance();
    // The facade, or null when none was made or it was destroyed.
    static JDeviceInterface* GetInstance();
    static void DestroyInstance();

    // Makes the facade for the length of a scope and destroys it at its end.
    class Owner {
    public:
        Owner() { CreateInstance(); }
        ~Owner() { DestroyInstance(); }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
    };

    JDeviceInterface(const JDeviceInterface&) = delete;
    JDeviceInterface& operator=(const JDeviceInterface&) = delete;

    ZentrelClient* client() { return &m_client; }

    // --- Connection side -----------------------------------------------------------------
    // The open port (non-null while a pedal is connected) or null; fills pData.
    SerialPort* DetectDevice(bool bAlreadyDetected, stDeviceData* pData);
    // Opens the pedal on a named serial device (loopdesk-cli --port) instead of discovering it.
    SerialPort* ConnectToPort(const QString& strPath, stDeviceData* pData);
    // The serial device the current port was opened on.
    QString devicePath() const;
    // The who-am-I answer of the connected pedal, as read at the last detection.
    ZentrelClient::sDeviceInfo deviceInfo() const;
    // Fills the memory figures of pData; false when the pedal did not give all of them (the
    // figures of a memory it did give are still filled, the others left as they were).
    bool Connected(stDeviceData* pData);
    void getMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt);
    // The same figures; false when the pedal did not give every one. A property the pedal
    // refused does not stop the other reads; a lost answer does (the pedal is gone).
    bool readMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt);
    // The same from one request for all properties, the four reads above only when its answer
    // lacks them: after each slot written, one exchange rather than four.
    bool readMemoryFigures(stMemoryFigures& figures);
    // What the last detections found left by interrupted writes into empty slots and removed
    // (one line per slot); emptied by the call.
    QStringList takeCleanupReport();
    // Lets go of the pedal: the port is closed and the listings dropped, as on a removal.
    void Disconnect();
    bool isConnected() const;
    // Changes whenever a pedal is connected or let go. An operation notes it when it starts; a
    // different value later means the pedal it started on is gone.
    quint64 connectionGeneration() const { return m_iGeneration.load(); }

    // --- Loops on the pedal ----------------------------------------------------------------
    static QString getRhythmTypeForUI(const QString& strWord);

    // Scans a memory into pData->listLoops. A slot whose files the pedal has but which cannot be
    // read is listed with what could be read and stLoop::strUnreadable set; a lost answer fails
    // the scan (pError tells why). The listing is kept for synchronization only when the scan
    // succeeded on the connection it started on.
    bool loadInternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError = nullptr);
    bool loadExternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError = nullptr);
    bool scanForInternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError = nullptr);
    bool scanForSdLoops(stDeviceData* pData, ProgressCallback progress, QString* pError = nullptr);
    bool scanForLoops(stDeviceData* pData, ProgressCallback progress);
    bool updateLoopInfo(const QStringList& lstFolders, const QString& strBase, ZentrelClient* pClient,
        stDeviceData* pData, ProgressCallback progress, QString* pError = nullptr);

    bool ParsePhraseXml(const QString& strFile, stLoop& loop);
    bool ParsePatchXml(const stDeviceData* pData, const QString& strFile, stLoop& loop);
    bool CreatePhraseXml(const stDeviceData* pData, const stLoop& loop, const QString& strFolder);
    bool CreatePatchXml(const stDeviceData* pData, const stLoop& loop, const QString& strFolder);
    bool CreatePhraseXmlAndWriteToDevice(
        const stDeviceData* pData, const stLoop& loop, const QString& strFolder, ProgressCallback progress);
    bool CreatePatchXmlAndWriteToDevice(
        const stDeviceData* pData, const stLoop& loop, const QString& strFolder, ProgressCallback progress);
    bool SaveLoopToDevice(
        const stDeviceData* pData, QString& strLocalAudio, QString& strRemotePath, ProgressCallback progress);
    int DeleteFolderRecursively(const QString& strPath, unsigned int iSlot, bool bInternal);
    int ReadRemoteFile(const QString& strRemote, const QString& strLocal, ProgressCallback progress);
    int ReadRemoteFolder(const QString& strRemote, const QString& strLocalParent);
    int ReadFileData(const QString& strRemote, QByteArray& data, qint64 iMaxBytes);

    // --- Listings kept for synchronization --------------------------------------------------
    void updateLoopInfoForSynch(const stLoop& loop, bool bInternal);
    void deleteLoopInfoForSynch(unsigned int iSlot, bool bInternal);
    // A copy of the cached listing of a memory; false when there is none.
    bool cachedListing(bool bInternal, stDeviceData& data) const;
    void setSynchHandler(SynchHandler handler);
    void showSynchDialog();

    // --- Local working folders ---------------------------------------------------------------
    void getUniqueFolderName(QString& strName, const QString& strMemoryFolder);
    quint16 computeChecksum(const QString& strFolder, int iFormat);
    quint16 getChecksumForFiles(QStringList& lstFiles);

    static constexpr int kPollIntervalMs = 2000;
    static constexpr quint16 kPropCard = 5;
    static constexpr quint16 kPropChannels = 7;
    static constexpr quint16 kPropFreeInt = 10;
    static constexpr quint16 kPropTotalInt = 11;
    static constexpr quint16 kPropFreeExt = 12;
    static constexpr quint16 kPropTotalExt = 13;
    static constexpr quint16 kPropConnected = 15;
    static constexpr quint16 kPropInternalBase = 0x800B;
    static constexpr quint16 kPropExternalBase = 0x800C;

private:
    JDeviceInterface();
    ~JDeviceInterface();

    // Takes the port out (getters see no pedal from now on) and makes running exchanges fail;
    // the caller tears the port down with releasePort after unlocking m_portMutex.
    std::unique_ptr<SerialPort> detachPortLocked();
    void releasePort(std::unique_ptr<SerialPort> pPort);
    void clearListingsLocked();
    bool loadLoops(bool bInternal, stDeviceData* pData, ProgressCallback progress, QString* pError);
    SerialPort* openAndIdentify(const QString& strPath, stDeviceData* pData);
    qint32 intProperty(quint16 sKey, bool* pOk = nullptr);
    bool writeXmlToDevice(const stDeviceData* pData, const stLoop& loop, const QString& strFolder,
        bool bPatch, ProgressCallback progress);
    bool uploadSlotFolder(const QString& strLocal, const QString& strRemote, ProgressCallback progress);

    static JDeviceInterface* m_pInstance;
    static QMutex m_instanceMutex;

    ZentrelClient m_client;
    // Guards the port object, the cached listings, the device info, the synch handler and the
    // detection state below. Never held across an exchange or while the port is torn down.
    mutable QMutex m_portMutex;
    std::unique_ptr<SerialPort> m_pPort;
    std::unique_ptr<stDeviceData> m_pInternalListing;
    std::unique_ptr<stDeviceData> m_pExternalListing;
    ZentrelClient::sDeviceInfo m_deviceInfo;
    SynchHandler m_synchHandler;
    std::atomic<quint64> m_iGeneration {0};

    QStringList m_lstCleaned;

    // Detection state kept across polls.
    QString m_strLastPath;
    bool m_bExternalStorage = false;
};
