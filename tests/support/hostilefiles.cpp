/*
 * Builds the entries a handed-over folder may hold instead of a file, and runs a read under a
 * watchdog. make fails the current test through QVERIFY when an entry cannot be created.
 * returnsPromptly runs the read on its own thread and waits. If the read is still running, it
 * repeatedly opens and closes a writer on each FIFO under the root, so a reader blocked opening
 * one can continue.
 */
#include "support/hostilefiles.h"

#include "support/testfiles.h"
#include "support/timing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace hostilefiles {

void make(const QString& strPath, E_KIND eKind, const QByteArray& good, qint64 iCap)
{
    // The parent folder is made first for every kind.
    QVERIFY(QDir().mkpath(QFileInfo(strPath).path()));
    switch (eKind) {
    case E_KIND::Fifo:
        // No writer is opened, so a reader's open of this FIFO blocks.
        QVERIFY2(::mkfifo(QFile::encodeName(strPath).constData(), 0600) == 0, qPrintable(strPath));
        break;
    case E_KIND::ZeroLink:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), strPath));
        break;
    case E_KIND::Folder:
        QVERIFY(QDir().mkpath(strPath));
        break;
    case E_KIND::Oversize: {
        QFile file(strPath);
        // Resizing a new file extends it without writing data; a cap of 1024 gives 1025 bytes.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(iCap + 1));
        break;
    }
    case E_KIND::Good:
        testfiles::put(strPath, good);
        break;
    }
}

bool returnsPromptly(const std::function<void()>& read, const QString& strRoot)
{
    // Shared so the promise outlives this function's frame for the thread that sets it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread reader([read, done] {
        read();
        done->set_value();
    });
    const auto limit = std::chrono::milliseconds(testtiming::scaled(5000));
    if (finished.wait_for(limit) == std::future_status::ready) {
        reader.join();
        return true;
    }
    // A writer that comes and goes lets a reader waiting in the open of a FIFO see its end.
    for (int attempt = 0;
         attempt < 50 && finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;
         ++attempt) {
        QDirIterator it(strRoot, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray path = QFile::encodeName(it.next());
            struct stat info { };
            if (::lstat(path.constData(), &info) == 0 && S_ISFIFO(info.st_mode)) {
                // A nonblocking write-only open fails at once when no reader waits; when one does,
                // it succeeds and lets that reader's open return.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
    // After about 5 s more (50 × 100 ms), a read still running stops the whole run, because the
    // thread cannot be joined.
    if (finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        qFatal("A read of %s neither returned nor ended", qPrintable(strRoot)); // reading a device
    reader.join();
    // Still false when the read ended only after the FIFO nudging.
    return false;
}

} // namespace hostilefiles
