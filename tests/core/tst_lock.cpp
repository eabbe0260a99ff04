/*
 * Tests JInterProcessLock in three ways: entering it twice in one process, contention with a
 * forked child that holds the same named lock until it is killed, and a folder that cannot be
 * used. A lock's file is expected at XDG_RUNTIME_DIR/loopdesk/<name>.
 */
#include "core/jinterprocesslock.h"
#include "support/testenv.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reentrantInProcess()
    {
        JInterProcessLock lock(QStringLiteral("reentrant"));
        QVERIFY(lock.enter(0));
        // A second enter from the same object succeeds while the first is still held, so each
        // enter must be matched by its own exit.
        QVERIFY(lock.enter(0));
        lock.exit();
        lock.exit();
        // The lock file is still there after both exits.
        QVERIFY(
            QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/loopdesk/reentrant")));
    }

    void heldByAnotherProcessAndFreedWhenItDies()
    {
        // The pipe makes the parent wait until the child has actually taken the lock. Without it,
        // the parent could take the lock first and the test would prove nothing.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            JInterProcessLock lock(QStringLiteral("crash"));
            // The child writes the result of enter to the parent rather than checking it, so the
            // parent's checks decide the outcome.
            const char ok = lock.enter(0) ? '1' : '0';
            (void)::write(ready[1], &ok, 1);
            // The child blocks forever, keeping the lock held until SIGKILL.
            for (;;)
                ::pause();
        }
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        QCOMPARE(ok, '1');

        JInterProcessLock mine(QStringLiteral("crash"));
        QVERIFY(!mine.enter(0));
        QVERIFY(!mine.enter(50)); // gives up after the time-out

        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(mine.enter(0)); // the record lock died with the process
        ::close(ready[0]);
        ::close(ready[1]);
    }

    void unusableFolderFails()
    {
        // The folder cannot be created under /proc, so enter fails instead of waiting.
        JInterProcessLock lock(QStringLiteral("x"), QStringLiteral("/proc/no-such-folder"));
        QVERIFY(!lock.enter(0));
    }
};

LOOPDESK_TEST_MAIN(TestLock)
#include "tst_lock.moc"
