#pragma once

#include "core/stdevicedata.h"
#include "device/checksum.h"
#include "link/zentrelclient.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SerialPort;

// The single facade through which the program talks to a pedal: detection, memory figures,
// and the loops in the pedal's slot folders. One instance per process (GetInstance); tests
// build and tear it down with GetInstance / DestroyInstance.
//
// Exchanges are serialised by the client's send lock. m_portMutex guards only the port object
// and the cached listings, so that a detection on the polling thread never deletes the port
// while another thread is handing it to the client.
class JDeviceInterface {
public:
    using ProgressCallback = void (*)(int iPercent, const char* szText);
    // Receives copies of the two cached listings (either may be null), valid during the call,
    // when synchronization is asked for. The user interface installs it.
    using SynchHandler = std::function<void(const stDeviceData* pInternal, const stDeviceData* pExternal)>;

    static JDeviceInterface* GetInstance();
    static void DestroyInstance();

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
    void Connected(stDeviceData* pData);
    void getMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt);
    // The same figures; false when the pedal did not answer every read.
    bool readMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt);
    void Disconnect();
    bool isConnected() const;

    // --- Loops on the pedal ----------------------------------------------------------------
    static QString getRhythmTypeForUI(const QString& strWord);

    bool loadInternalLoops(stDeviceData* pData, ProgressCallback progress);
    bool loadExternalLoops(stDeviceData* pData, ProgressCallback progress);
    bool scanForInternalLoops(stDeviceData* pData, ProgressCallback progress);
    bool scanForSdLoops(stDeviceData* pData, ProgressCallback progress);
    bool scanForLoops(stDeviceData* pData, ProgressCallback progress);
    bool updateLoopInfo(const QStringList& lstFolders, const QString& strBase, ZentrelClient* pClient,
        stDeviceData* pData, ProgressCallback progress);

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
    int ReadFileData(const QString& strRemote, QByteArray& data);

    // The memory's loop folder on the pedal (text property 0x800B or 0x800C); empty on failure.
    QString baseFolder(bool bInternal);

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

    void dropPortLocked();
    void clearListingsLocked();
    SerialPort* openAndIdentify(const QString& strPath, stDeviceData* pData);
    qint32 intProperty(quint16 sKey, bool* pOk = nullptr);
    bool writeXmlToDevice(const stDeviceData* pData, const stLoop& loop, const QString& strFolder,
        bool bPatch, ProgressCallback progress);
    bool fetchDescription(const QString& strRemote, const QString& strLocal);
    bool uploadSlotFolder(const QString& strLocal, const QString& strRemote, ProgressCallback progress);
    bool pedalAnswers();

    static JDeviceInterface* m_pInstance;
    static QMutex m_instanceMutex;

    ZentrelClient m_client;
    mutable QMutex m_portMutex;
    std::unique_ptr<SerialPort> m_pPort;
    std::unique_ptr<stDeviceData> m_pInternalListing;
    std::unique_ptr<stDeviceData> m_pExternalListing;
    ZentrelClient::sDeviceInfo m_deviceInfo;
    SynchHandler m_synchHandler;

    // Detection state kept across polls.
    QString m_strLastPath;
    int m_iDeviceCount = 0;
    bool m_bExternalStorage = false;
};
