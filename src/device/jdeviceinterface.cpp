// Connection side of the device facade: finding the pedal, noticing when it goes away or its
// memory card changes, and its memory figures.
#include "device/jdeviceinterface.h"

#include "core/logging.h"
#include "core/rhythm.h"
#include "device/memoryfigures.h"
#include "link/serialport.h"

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

JDeviceInterface* JDeviceInterface::GetInstance()
{
    const QMutexLocker locker(&m_instanceMutex);
    if (m_pInstance == nullptr)
        m_pInstance = new JDeviceInterface();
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
    const QMutexLocker locker(&m_portMutex);
    clearListingsLocked();
    dropPortLocked();
}

void JDeviceInterface::clearListingsLocked()
{
    m_pInternalListing.reset();
    m_pExternalListing.reset();
}

// The client lets go of the port before it is closed and deleted, so that no stream thread
// is left reading a dead descriptor.
void JDeviceInterface::dropPortLocked()
{
    if (!m_pPort)
        return;
    m_client.SetPort(nullptr);
    m_pPort->close();
    m_pPort.reset();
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
    const int count = static_cast<int>(paths.size());
    const QString first = paths.isEmpty() ? QString() : paths.first();

    QMutexLocker locker(&m_portMutex);
    if (count == 0) {
        dropPortLocked();
        clearListingsLocked();
        return nullptr;
    }
    if (count < m_iDeviceCount && first != m_strLastPath) {
        // The pedal we had is gone and another one took its place.
        m_iDeviceCount = count;
        dropPortLocked();
        clearListingsLocked();
        return nullptr;
    }
    m_iDeviceCount = count;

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
        m_iDeviceCount = 0;
        m_bExternalStorage = false;
        dropPortLocked();
        clearListingsLocked();
        return nullptr;
    }
    locker.unlock();
    return openAndIdentify(first, pData);
}

SerialPort* JDeviceInterface::ConnectToPort(const QString& strPath, stDeviceData* pData)
{
    if (pData == nullptr)
        return nullptr;
    {
        const QMutexLocker locker(&m_portMutex);
        if (m_strLastPath != strPath)
            dropPortLocked();
    }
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
        dropPortLocked();
        clearListingsLocked();
        return nullptr;
    }
    m_client.SetPort(m_pPort.get());
    locker.unlock();

    ZentrelClient::sDeviceInfo info;
    if (m_client.RequestDeviceInfo(&info) != 0) {
        locker.relock();
        // The pedal opened but said nothing: keep the port object, close the line.
        m_client.SetPort(nullptr);
        if (m_pPort)
            m_pPort->close();
        return nullptr;
    }
    const qint32 card = intProperty(kPropCard);
    locker.relock();
    if (!m_pPort)
        return nullptr;
    m_deviceInfo = info;
    pData->bHasExternalStorage = card == 1;
    m_bExternalStorage = pData->bHasExternalStorage;
    pData->strDeviceId = strPath;
    pData->strDeviceName = info.name;
    return m_pPort.get();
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
    return m_pPort && m_pPort->exists();
}

void JDeviceInterface::Connected(stDeviceData* pData)
{
    if (pData == nullptr)
        return;
    // Property 15 first (its value is not used), then free and total counts; as in
    // readMemoryInfo, the reads stop at the first the pedal does not answer.
    bool ok = true;
    intProperty(kPropConnected, &ok);
    qint32 kib[4] = {0, 0, 0, 0}; // free int, free ext, total int, total ext
    const quint16 keys[4] = {kPropFreeInt, kPropFreeExt, kPropTotalInt, kPropTotalExt};
    for (int i = 0; i < 4 && ok; ++i)
        kib[i] = intProperty(keys[i], &ok);
    const stMemoryFigures figures = memoryfigures::fromKiB(kib[0], kib[2], kib[1], kib[3]);
    pData->iMemoryFreeInt = figures.iFreeInt;
    pData->iMemoryUsedInt = figures.iUsedInt;
    pData->iMemoryFreeExt = figures.iFreeExt;
    pData->iMemoryUsedExt = figures.iUsedExt;
}

void JDeviceInterface::getMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt)
{
    readMemoryInfo(iFreeInt, iUsedInt, iFreeExt, iUsedExt);
}

bool JDeviceInterface::readMemoryInfo(int& iFreeInt, int& iUsedInt, int& iFreeExt, int& iUsedExt)
{
    // Read in order until one fails: on a pedal that stopped answering every further read
    // would only wait out its own timeout. Counts not read stay 0.
    qint32 kib[4] = {0, 0, 0, 0};
    const quint16 keys[4] = {kPropFreeInt, kPropTotalInt, kPropFreeExt, kPropTotalExt};
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i)
        kib[i] = intProperty(keys[i], &ok);
    const stMemoryFigures figures = memoryfigures::fromKiB(kib[0], kib[1], kib[2], kib[3]);
    iFreeInt = figures.iFreeInt;
    iUsedInt = figures.iUsedInt;
    iFreeExt = figures.iFreeExt;
    iUsedExt = figures.iUsedExt;
    return ok;
}

void JDeviceInterface::Disconnect()
{
    const QMutexLocker locker(&m_portMutex);
    if (m_pPort) {
        m_client.SetPort(nullptr);
        m_pPort->close();
    }
}
