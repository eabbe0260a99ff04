// Connection side of the device facade: finding the pedal, noticing when it goes away or its
// memory card changes, and its memory figures.
#include "device/jdeviceinterface.h"

#include "core/logging.h"
#include "core/rhythm.h"
#include "device/halfwrittenslots.h"
#include "device/memoryfigures.h"
#include "device/snapshotstore.h"
#include "link/serialport.h"

#include <utility>

JDeviceInterface* JDeviceInterface::m_pInstance = nullptr;
QMutex JDeviceInterface::m_instanceMutex;

namespace {
SerialPortConfig pedalLineSettings()
{
    SerialPortConfig config {};
    config.speed = 115200;
    config.bits = 8;
    config.parity = SERIALPORT_PARITY_NONE;
    config.stopBits = STOPBITS_1;
    config.flowControl = FLOWCONTROL_HARDWARE;
    return config;
}
} // namespace

JDeviceInterface* JDeviceInterface::CreateInstance()
{
    const QMutexLocker locker(&m_instanceMutex);
    if (m_pInstance == nullptr)
        m_pInstance = new JDeviceInterface();
    return m_pInstance;
}

JDeviceInterface* JDeviceInterface::GetInstance()
{
    const QMutexLocker locker(&m_instanceMutex);
    return m_pInstance;
}

void JDeviceInterface::DestroyInstance()
{
    const QMutexLocker locker(&m_instanceMutex);
    delete m_pInstance;
    m_pInstance = nullptr;
}

JDeviceInterface::JDeviceInterface() = default;

JDeviceInterface::~JDeviceInterface()
{
    std::unique_ptr<SerialPort> port;
    {
        const QMutexLocker locker(&m_portMutex);
        port = detachPortLocked();
    }
    releasePort(std::move(port));
}

void JDeviceInterface::clearListingsLocked()
{
    m_pInternalListing.reset();
    m_pExternalListing.reset();
}

std::unique_ptr<SerialPort> JDeviceInterface::detachPortLocked()
{
    clearListingsLocked();
    ++m_iGeneration;
    if (m_pPort)
        m_client.abortExchanges();
    return std::move(m_pPort);
}

// The client lets go of the port before it is closed and deleted, so that no stream thread is
// left reading a dead descriptor. Waits for a running exchange, which now fails at once.
void JDeviceInterface::releasePort(std::unique_ptr<SerialPort> pPort)
{
    if (!pPort)
        return;
    m_client.SetPort(nullptr);
    pPort->close();
}

QString JDeviceInterface::getRhythmTypeForUI(const QString& strWord)
{
    return rhythm::typeForUI(strWord);
}

qint32 JDeviceInterface::intProperty(quint16 sKey, bool* pOk)
{
    qint32 value = 0;
    const bool ok = m_client.GetProperty({}, sKey, &value) == 0;
    if (!ok)
        value = 0;
    if (pOk != nullptr)
        *pOk = ok;
    return value;
}

SerialPort* JDeviceInterface::DetectDevice(bool bAlreadyDetected, stDeviceData* pData)
{
    if (pData == nullptr)
        return nullptr;
    const QStringList paths = SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values();
    const QString first = paths.isEmpty() ? QString() : paths.first();

    QMutexLocker locker(&m_portMutex);
    // The pedal we talk to is gone when its device is no longer listed (a replug within one poll
    // keeps the count and changes the path) or its line hung up.
    if (m_pPort && (!paths.contains(m_strLastPath) || m_client.lineLost())) {
        std::unique_ptr<SerialPort> gone = detachPortLocked();
        locker.unlock();
        releasePort(std::move(gone));
        return nullptr;
    }
    if (paths.isEmpty())
        return nullptr;

    if (bAlreadyDetected && m_pPort) {
        locker.unlock();
        bool ok = false;
        const qint32 card = intProperty(kPropCard, &ok);
        locker.relock();
        if (!ok || !m_pPort)
            return m_pPort.get();
        pData->bHasExternalStorage = card == 1;
        if (pData->bHasExternalStorage == m_bExternalStorage)
            return m_pPort.get();
        // A card went in or out: report a removal now and a fresh detection next poll.
        m_bExternalStorage = false;
        std::unique_ptr<SerialPort> old = detachPortLocked();
        locker.unlock();
        releasePort(std::move(old));
        return nullptr;
    }
    locker.unlock();
    return openAndIdentify(m_pPort ? m_strLastPath : first, pData);
}

SerialPort* JDeviceInterface::ConnectToPort(const QString& strPath, stDeviceData* pData)
{
    if (pData == nullptr)
        return nullptr;
    std::unique_ptr<SerialPort> old;
    {
        const QMutexLocker locker(&m_portMutex);
        if (m_strLastPath != strPath)
            old = detachPortLocked();
    }
    releasePort(std::move(old));
    return openAndIdentify(strPath, pData);
}

SerialPort* JDeviceInterface::openAndIdentify(const QString& strPath, stDeviceData* pData)
{
    QMutexLocker locker(&m_portMutex);
    pData->strDeviceId = strPath;
    if (!m_pPort) {
        m_strLastPath = strPath;
        m_pPort = std::make_unique<SerialPort>(strPath, pedalLineSettings());
    }
    if (!m_pPort->exists()) {
        // Deleting the port object lets the next poll try a fresh open.
        std::unique_ptr<SerialPort> dead = detachPortLocked();
        locker.unlock();
        releasePort(std::move(dead));
        return nullptr;
    }
    m_client.SetPort(m_pPort.get());
    const quint64 generation = ++m_iGeneration;
    locker.unlock();

    // The card figure is part of what a detection reports: one the pedal did not give fails it.
    ZentrelClient::sDeviceInfo info;
    bool cardOk = false;
    const bool answered = m_client.RequestDeviceInfo(&info) == 0;
    const qint32 card = answered ? intProperty(kPropCard, &cardOk) : 0;
    locker.relock();
    if (!m_pPort || generation != m_iGeneration)
        return nullptr;
    if (!answered || !cardOk) {
        // The pedal opened but did not answer: let go of it; the next poll opens it afresh.
        std::unique_ptr<SerialPort> silent = detachPortLocked();
        locker.unlock();
        releasePort(std::move(silent));
        return nullptr;
    }
    m_deviceInfo = info;
    pData->bHasExternalStorage = card == 1;
    m_bExternalStorage = pData->bHasExternalStorage;
    pData->strDeviceId = strPath;
    pData->strDeviceName = info.name;
    SerialPort* port = m_pPort.get();
    locker.unlock();
    // A write into an empty slot that the pedal's going away interrupted left part of a loop
    // there; now that the pedal is back, that part goes.
    const QStringList cleaned = halfwritten::clean(m_client, SnapshotStore::defaultRoot(), info);
    locker.relock();
    m_lstCleaned += cleaned;
    return port;
}

QStringList JDeviceInterface::takeCleanupReport()
{
    const QMutexLocker locker(&m_portMutex);
    return std::exchange(m_lstCleaned, {});
}

QString JDeviceInterface::devicePath() const
{
    const QMutexLocker locker(&m_portMutex);
    return m_strLastPath;
}

ZentrelClient::sDeviceInfo JDeviceInterface::deviceInfo() const
{
    const QMutexLocker locker(&m_portMutex);
    return m_deviceInfo;
}

bool JDeviceInterface::isConnected() const
{
    const QMutexLocker locker(&m_portMutex);
    return m_pPort && m_pPort->exists() && !m_client.lineLost();
}

namespace {
// Reads the four memory properties (free and total of each memory, in KiB). A property the
// pedal refuses leaves its slot unread and the others are still read; a lost answer stops,
// since on a pedal that went away every further read would wait out its own timeout.
struct stMemoryReads {
    qint32 kib[4] = {0, 0, 0, 0}; // free int, total int, free ext, total ext
    bool ok[4] = {false, false, false, false};
    bool internal() const { return ok[0] && ok[1]; }
    bool external() const { return ok[2] && ok[3]; }
};

stMemoryReads readMemoryProperties(ZentrelClient& client)
{
    static constexpr quint16 keys[4] = {JDeviceInterface::kPropFreeInt, JDeviceInterface::kPropTotalInt,
        JDeviceInterface::kPropFreeExt, JDeviceInterface::kPropTotalExt};
    stMemoryReads reads;
    for (int i = 0; i < 4; ++i) {
        reads.ok[i] = client.GetProperty({}, keys[i], &reads.kib[i]) == 0;
        if (!reads.ok[i] && ZentrelClient::lastAnswerLost())
            break;
    }
    return reads;
}
} // namespace

bool JDeviceInterface::Connected(stDeviceData* pData)
{
    if (pData == nullptr)
        return false;
    // Property 15 first (its value is not used), then the figures.
    bool ok = true;
    intProperty(kPropConnected, &ok);
    if (!ok && ZentrelClient::lastAnswerLost())
        return false;
    const stMemoryReads reads = readMemoryProperties(m_client);
    const stMemoryFigures figures
        = memoryfigures::fromKiB(reads.kib[0], reads.kib[1], reads.kib[2], reads.kib[3]);
    if (reads.internal()) {
        pData->iMemoryFreeInt = figures.iFreeInt;
        pData->iMemoryUsedInt = figures.iUsedInt;
    }
    if (reads.external()) {
        pData->iMemoryFreeExt = figures.iFreeExt;
        pData->iMemoryUsedExt = figures.iUsedExt;
    }
    return reads.internal() && reads.external();
}

void JDeviceInterface::getMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt)
{
    readMemoryInfo(iFreeInt, iUsedInt, iFreeExt, iUsedExt);
}

bool JDeviceInterface::readMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt)
{
    const stMemoryReads reads = readMemoryProperties(m_client);
    const stMemoryFigures figures
        = memoryfigures::fromKiB(reads.kib[0], reads.kib[1], reads.kib[2], reads.kib[3]);
    if (reads.internal()) {
        iFreeInt = figures.iFreeInt;
        iUsedInt = figures.iUsedInt;
    }
    if (reads.external()) {
        iFreeExt = figures.iFreeExt;
        iUsedExt = figures.iUsedExt;
    }
    return reads.internal() && reads.external();
}

bool JDeviceInterface::readMemoryFigures(stMemoryFigures& figures)
{
    QMap<quint16, qint32> ints;
    if (m_client.GetProperties({}, &ints, nullptr) == 0 && memoryfigures::fromProperties(ints, figures))
        return true;
    if (ZentrelClient::lastAnswerLost())
        return false;
    return readMemoryInfo(figures.iFreeInt, figures.iUsedInt, figures.iFreeExt, figures.iUsedExt);
}

void JDeviceInterface::Disconnect()
{
    std::unique_ptr<SerialPort> port;
    {
        const QMutexLocker locker(&m_portMutex);
        port = detachPortLocked();
    }
    releasePort(std::move(port));
}
