/*
 * Opens and configures a serial terminal on a POSIX system and lists the serial devices present,
 * optionally only those below the pedal's USB device. A SerialPort owns one non-blocking
 * descriptor held in an atomic, so stream threads reading descriptor() see -1 once close() has
 * run. open() sets raw timing, setConfig() rebuilds the whole termios record, and getConfig()
 * reads it back into the same fields. Discovery goes through the sysfs serial services and, for
 * the pedal, each node's USB ancestors, collecting terminal name to device path pairs.
 */
#include "link/serialport.h"

#include "core/logging.h"
#include "link/sysfsregistry.h"
#include "link/usbidentity.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Index 0 belongs to eAllDevices, which never checks ids; index 1 holds the pedal's USB vendor and
// product.
const quint32 SerialPort::vids[2] = {0, tarvousb::kVendorId};
const quint32 SerialPort::dids[2] = {0, tarvousb::kProductId};

namespace {
void debugOut(const char* pText)
{
    J_LOG_DEBUG("%s", pText);
}

// Only the listed standard rates map to a constant; any other gives B0, which setConfig rejects.
speed_t speedConstant(qint32 iSpeed)
{
    switch (iSpeed) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

qint32 speedValue(speed_t s)
{
    for (qint32 v : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600})
        if (speedConstant(v) == s)
            return v;
    return 0;
}

void rawTiming(termios& tio)
{
    ::cfmakeraw(&tio);
    // A read returns as soon as any byte is there, or after 0.5 s.
    tio.c_cc[VMIN] = 0;
    // VTIME counts tenths of a second, so 5 is the half second.
    tio.c_cc[VTIME] = 5;
}

// The ancestor test: the nearest ancestor first; a node without both identifiers does not
// match and the walk goes on above it.
bool IsChildOfDevice(const QString& strNode, quint32 iProduct, quint32 iVendor)
{
    // Starts at the parent, so the node itself is never tested; the walk ends when parent()
    // returns no further ancestor.
    std::optional<QString> node = sysfsregistry::parent(strNode);
    while (node) {
        const auto vendor = sysfsregistry::usbId(*node, "idVendor");
        const auto product = sysfsregistry::usbId(*node, "idProduct");
        if (vendor && product && *vendor == iVendor && *product == iProduct)
            return true;
        node = sysfsregistry::parent(*node);
    }
    return false;
}
} // namespace

void SerialPortPaths::set(const QString& strKey, const QString& strValue)
{
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        // A match takes the new spelling as well as the new value: set("ttyUSB0", a) then
        // set("TTYUSB0", b) leaves one entry, "TTYUSB0" -> b.
        if (m_keys.at(i).compare(strKey, Qt::CaseInsensitive) == 0) {
            m_keys[i] = strKey;
            m_values[i] = strValue;
            return;
        }
    }
    m_keys.append(strKey);
    m_values.append(strValue);
}

QString SerialPortPaths::value(const QString& strKey) const
{
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i).compare(strKey, Qt::CaseInsensitive) == 0)
            return m_values.at(i);
    return {};
}

SerialPort::SerialPort(const QString& strPath, const SerialPortConfig& config)
{
    J_TRACE();
    if (open(strPath))
        setConfig(config);
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString& strPath)
{
    J_TRACE();
    close();
    portPath = strPath;
    const int iFd
        = ::open(QFile::encodeName(strPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (iFd < 0) {
        debugOut("SerialPort::open : open() failed");
        return false;
    }
    fd = iFd;
    // TIOCEXCL makes further opens of the terminal fail for unprivileged processes; failing to set
    // it is only logged.
    if (::ioctl(iFd, TIOCEXCL) != 0)
        debugOut("SerialPort::open : ioctl error, non critical");
    // The descriptor stays non-blocking: the stream threads wait in poll(), so that they notice
    // a stop request or a closed port promptly and a write can never block a thread forever.
    termios tio {};
    if (::tcgetattr(iFd, &tio) != 0) {
        debugOut("SerialPort::open : can't get port settings to set timeouts");
        close();
        return false;
    }
    rawTiming(tio);
    if (::tcsetattr(iFd, TCSANOW, &tio) != 0) {
        debugOut("SerialPort::open : can't set port settings (timeouts)");
        close();
        return false;
    }
    return true;
}

void SerialPort::close()
{
    // exchange() hands the descriptor to only one of two concurrent callers, so it is closed once
    // and every later load sees -1.
    const int iFd = fd.exchange(-1);
    if (iFd == -1)
        return;
    ::tcflush(iFd, TCIOFLUSH);
    ::close(iFd);
}

qint64 SerialPort::drainInput(int iQuietMs, int iMaxMs)
{
    const int iFd = fd.load();
    if (iFd == -1)
        return 0;
    ::tcflush(iFd, TCIFLUSH);
    qint64 discarded = 0;
    const QDeadlineTimer deadline(iMaxMs);
    char block[4096];
    while (!deadline.hasExpired()) {
        pollfd p {iFd, POLLIN, 0};
        // E.g. iQuietMs 50, iMaxMs 300: each poll waits up to 50 ms, less near the deadline; 50 ms
        // without data ends the drain, otherwise it stops at 300 ms.
        const int wait = static_cast<int>(std::min<qint64>(iQuietMs, deadline.remainingTime()));
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || (p.revents & POLLIN) == 0)
            break; // quiet (or the line is gone: the first exchange finds that out)
        const ssize_t n = ::read(iFd, block, sizeof block);
        if (n <= 0)
            break;
        discarded += n;
    }
    if (discarded > 0)
        J_LOG_DEBUG("Discarded %lld bytes left on the line", static_cast<long long>(discarded));
    return discarded;
}

bool SerialPort::setConfig(const SerialPortConfig& config)
{
    J_TRACE();
    const int iFd = fd.load();
    if (iFd == -1)
        return false;
    // Built from a zeroed record, not the current one, so flags set elsewhere are dropped and the
    // raw timing has to be applied again.
    termios tio {};
    rawTiming(tio);
    tio.c_cflag |= CREAD | CLOCAL;
    const speed_t speed = speedConstant(config.speed);
    // Each early return leaves the port's previous settings in place, since tcsetattr() runs only
    // after every field was accepted.
    if (speed == B0 || ::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return false;
    tio.c_cflag &= ~tcflag_t(CSIZE);
    switch (config.bits) {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    case 8:
        tio.c_cflag |= CS8;
        break;
    default:
        return false;
    }
    switch (config.parity) {
    case SERIALPORT_PARITY_NONE:
        break;
    case SERIALPORT_PARITY_ODD:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case SERIALPORT_PARITY_EVEN:
        tio.c_cflag |= PARENB;
        break;
    default:
        debugOut("SerialPort::setConfig : SERIALPORT_PARITY_MARK and SERIALPORT_PARITY_SPACE not supported "
                 "on Mac");
        return false;
    }
    switch (config.stopBits) {
    case STOPBITS_1:
        break;
    case STOPBITS_2:
        tio.c_cflag |= CSTOPB;
        break;
    default:
        debugOut("SerialPort::setConfig : STOPBITS_1ANDHALF not supported on Mac");
        return false;
    }
    if (config.flowControl == FLOWCONTROL_HARDWARE)
        tio.c_cflag |= CRTSCTS;
    else if (config.flowControl == FLOWCONTROL_XONXOFF)
        tio.c_iflag |= IXON | IXOFF;
    if (::tcsetattr(iFd, TCSANOW, &tio) != 0) {
        debugOut("SerialPort::setConfig : can't set port settings");
        return false;
    }
    return true;
}

bool SerialPort::getConfig(SerialPortConfig& config) const
{
    termios tio {};
    const int iFd = fd.load();
    if (iFd == -1 || ::tcgetattr(iFd, &tio) != 0) {
        debugOut("SerialPort::getConfig : cannot get port settings");
        return false;
    }
    // The larger of the two rates; an unlisted rate reads as 0, so e.g. input 0 and output 115200
    // gives 115200.
    config.speed = qMax(speedValue(::cfgetispeed(&tio)), speedValue(::cfgetospeed(&tio)));
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        config.bits = 5;
        break;
    case CS6:
        config.bits = 6;
        break;
    case CS7:
        config.bits = 7;
        break;
    default:
        config.bits = 8;
        break;
    }
    config.parity = !(tio.c_cflag & PARENB) ? SERIALPORT_PARITY_NONE
        : (tio.c_cflag & PARODD)            ? SERIALPORT_PARITY_ODD
                                            : SERIALPORT_PARITY_EVEN;
    config.stopBits = (tio.c_cflag & CSTOPB) ? STOPBITS_2 : STOPBITS_1;
    // XON/XOFF is tested first, so a record with both kinds set reads as FLOWCONTROL_XONXOFF.
    config.flowControl = (tio.c_iflag & (IXON | IXOFF)) ? FLOWCONTROL_XONXOFF
        : (tio.c_cflag & CRTSCTS)                       ? FLOWCONTROL_HARDWARE
                                                        : FLOWCONTROL_NONE;
    return true;
}

SerialPortPaths SerialPort::getSerialPortPaths(eDeviceType eType)
{
    J_TRACE();
    SerialPortPaths result;
    const int iType = eType == eTarvoDevices ? 1 : 0;
    for (const sysfsregistry::SerialService& s : sysfsregistry::serialServices()) {
        // A service without a dial-in path has nothing to open and is skipped.
        if (s.strDialinPath.isEmpty())
            continue;
        if (iType != 0 && !IsChildOfDevice(s.strNode, dids[iType], vids[iType]))
            continue;
        result.set(s.strTtyName, s.strDialinPath);
    }
    return result;
}
