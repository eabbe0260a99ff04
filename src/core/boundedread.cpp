#include "core/boundedread.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boundedread {
namespace {

constexpr qint64 kBlock = 64 * 1024;

// A descriptor of a regular file, or -1 with why.
int openRegular(const QString& strPath, QString& strWhy)
{
    const QByteArray native = QFile::encodeName(strPath);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        strWhy = QStringLiteral("%1 cannot be opened (%2)").arg(strPath, qt_error_string(errno));
        return -1;
    }
    // Checked on what was opened, not on the name: the name may have been swapped meanwhile.
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        strWhy = S_ISDIR(info.st_mode) ? QStringLiteral("%1 is a folder, not a file").arg(strPath)
                                       : QStringLiteral("%1 is not a regular file").arg(strPath);
        ::close(fd);
        return -1;
    }
    // Non-blocking means nothing for a regular file; cleared so that the descriptor reads as any.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Reads until iMax bytes are in `data` or the file ends.
bool readUpTo(int fd, const QString& strPath, qint64 iMax, QByteArray& data, QString& strWhy)
{
    data.clear();
    while (data.size() < iMax) {
        const qint64 want = std::min(kBlock, iMax - data.size());
        const qsizetype before = data.size();
        data.resize(before + want);
        const ssize_t count = ::read(fd, data.data() + before, static_cast<size_t>(want));
        if (count < 0 && errno == EINTR) {
            data.resize(before);
            continue;
        }
        if (count < 0) {
            strWhy = QStringLiteral("%1 cannot be read (%2)").arg(strPath, qt_error_string(errno));
            data.clear();
            return false;
        }
        data.resize(before + count);
        if (count == 0)
            break;
    }
    return true;
}

} // namespace

bool open(QFile& file, const QString& strPath, QString& strWhy)
{
    const int fd = openRegular(strPath, strWhy);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        strWhy = QStringLiteral("%1 cannot be opened (%2)").arg(strPath, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

bool readAll(const QString& strPath, qint64 iCap, QByteArray& data, QString& strWhy)
{
    const int fd = openRegular(strPath, strWhy);
    if (fd < 0)
        return false;
    // What is read counts, not what the size said: a file may grow while it is read.
    const bool read = readUpTo(fd, strPath, iCap + 1, data, strWhy);
    ::close(fd);
    if (!read)
        return false;
    if (data.size() > iCap) {
        data.clear();
        strWhy = QStringLiteral("%1 is larger than %2 bytes").arg(strPath).arg(iCap);
        return false;
    }
    return true;
}

bool readHead(const QString& strPath, qint64 iBytes, QByteArray& data, QString& strWhy)
{
    const int fd = openRegular(strPath, strWhy);
    if (fd < 0)
        return false;
    const bool read = readUpTo(fd, strPath, iBytes, data, strWhy);
    ::close(fd);
    return read;
}

} // namespace boundedread
