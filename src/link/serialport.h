#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

enum {
    SERIALPORT_PARITY_NONE = 0,
    SERIALPORT_PARITY_ODD,
    SERIALPORT_PARITY_EVEN,
    SERIALPORT_PARITY_MARK,
    SERIALPORT_PARITY_SPACE
};
enum { STOPBITS_1 = 0, STOPBITS_1ANDHALF, STOPBITS_2 };
enum { FLOWCONTROL_NONE = 0, FLOWCONTROL_HARDWARE, FLOWCONTROL_XONXOFF };

struct SerialPortConfig {
    qint32 speed = 115200;
    qint32 bits = 8;
    qint32 parity = SERIALPORT_PARITY_NONE;
    qint32 stopBits = STOPBITS_1;
    qint32 flowControl = FLOWCONTROL_HARDWARE;
};

// Terminal name -> device path pairs in discovery order; names compare without regard to case
// and a second entry with the same name replaces the first.
class SerialPortPaths {
public:
    void set(const QString& strKey, const QString& strValue);
    QString value(const QString& strKey) const;
    const QStringList& keys() const { return m_keys; }
    const QStringList& values() const { return m_values; }
    int size() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    QStringList m_keys;
    QStringList m_values;
};

// One serial device, opened raw with a 0.5 s read timing. Diagnostics go to the debug log; no
// failure here is shown to the user.
class SerialPort {
public:
    // Which devices discovery accepts: every serial device, or only those below the pedal.
    enum eDeviceType { eAllDevices = 0, eTarvoDevices = 1 };
    static const quint32 vids[2];
    static const quint32 dids[2];

    // Opens the device; the outcome shows only through exists().
    SerialPort(const QString& strPath, const SerialPortConfig& config);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool open(const QString& strPath);
    void close();
    bool exists() const { return fd.load() != -1; }
    bool setConfig(const SerialPortConfig& config);
    bool getConfig(SerialPortConfig& config) const;
    int descriptor() const { return fd.load(); }
    // Discards what is waiting on the line and what keeps arriving, until it has been quiet for
    // iQuietMs (at most iMaxMs in all); returns the bytes discarded. A process killed in the
    // middle of an answer leaves the rest of it there, which would pass for the start of the
    // next one.
    qint64 drainInput(int iQuietMs, int iMaxMs);
    const QString& path() const { return portPath; }

    static SerialPortPaths getSerialPortPaths(eDeviceType eType);

private:
    // Read by the stream threads while the owner may close it.
    std::atomic<int> fd {-1};
    QString portPath;
};
