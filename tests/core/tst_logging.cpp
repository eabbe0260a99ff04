/*
 * Covers jlog in three parts. The line formatters give exact text. J_TRACE and the J_LOG macros
 * are checked by installing a capturing Qt message handler, restoring it, then inspecting what
 * arrived. installMessageHandler writes only critical messages to a file, and how much it writes
 * depends on the global jlog::iLogLevel.
 */
#include "core/logging.h"
#include "support/testenv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTime>
#include <cstdlib>

class TestLogging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineShapes()
    {
        // The path is reduced to its base name, so "/src/library/x.cpp" becomes "x.cpp". The
        // padded prefixes "Enter ", "Exit  " and "Log   " make the Time fields line up.
        QCOMPARE(jlog::enterLine("12:34:56", "openDatabase", "/src/library/x.cpp", 42),
            QByteArray("Enter Time: 12:34:56, Function: openDatabase, File: x.cpp, Line: 42"));
        QCOMPARE(jlog::exitLine("12:34:56", "openDatabase", "x.cpp", 42),
            QByteArray("Exit  Time: 12:34:56, Function: openDatabase, File: x.cpp, Line: 42"));
        // A message line starts with a double quote, puts two quotes before the message and ends
        // with one.
        QCOMPARE(jlog::messageLine("01:02:03", "f", "a/b/c.cpp", 7, QStringLiteral("SqlError: gone")),
            QByteArray(
                "\"Log   Time: 01:02:03, Function: f, File: c.cpp, Line: 7, Msg: \"\"SqlError: gone\""));
    }

    void macrosUseTheClockAndBareFunction()
    {
        QList<QByteArray> lines;
        // A Qt message handler is a plain function pointer, so the lambda cannot capture the local
        // list. It appends to the static list from capturedLines instead.
        QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                  capturedLines().append(text.toUtf8());
              });
        {
            // J_TRACE emits Enter here and Exit when the block ends. The braces make Exit arrive
            // before the old handler is restored.
            J_TRACE();
            J_LOG_WARNING("value %d", 5);
        }
        qInstallMessageHandler(previous);
        lines = capturedLines();
        // Exactly three lines arrive, in order: Enter, the warning, and Exit.
        QCOMPARE(lines.size(), 3);
        const QRegularExpression enter(
            QStringLiteral("^Enter Time: \\d\\d:\\d\\d:\\d\\d, Function: macrosUseTheClockAndBareFunction, "
                           "File: tst_logging.cpp, Line: \\d+$"));
        QVERIFY2(enter.match(QString::fromUtf8(lines.at(0))).hasMatch(), lines.at(0).constData());
        QVERIFY(lines.at(1).startsWith("\"Log   Time: "));
        QVERIFY(lines.at(1).endsWith("Msg: \"\"value 5\""));
        QVERIFY(lines.at(2).startsWith("Exit  Time: "));
        // The time of the event, not a build's: a line made now reads the clock's time.
        const QTime stamped
            = QTime::fromString(QString::fromUtf8(lines.at(1).mid(13, 8)), QStringLiteral("HH:mm:ss"));
        // Offset 13 skips the opening quote, "Log", three spaces and "Time: ", leaving the eight
        // characters of HH:mm:ss.
        QVERIFY2(stamped.isValid(), lines.at(1).constData());
        const int apart = std::abs(stamped.secsTo(QTime::currentTime()));
        // Allows five seconds either way and wraps around midnight. For example, a stamp of
        // 23:59:58 read at 00:00:01 gives secsTo -86397, whose absolute value 86397 is at least
        // 86395.
        QVERIFY2(apart <= 5 || apart >= 86400 - 5, lines.at(1).constData());
    }

    void hookWritesOnlyCriticalAndFatal()
    {
        const QString path = testenv::home() + QStringLiteral("/ui.log");
        {
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("left from the last run\n");
        }
        jlog::installMessageHandler(path);
        QVERIFY(!QFile::exists(path)); // deleted at start
        qDebug("a debug line");
        qWarning("a warning line");
        J_LOG_DEBUG("traced %s", "debug");
        J_LOG_WARNING("traced %s", "warning");
        // Debug and warning output, whether through qDebug or the J_LOG macros, writes nothing, so
        // the file is either still absent or empty.
        QVERIFY(!QFile::exists(path) || QFile(path).size() == 0);
        qCritical("something broke");
        // At level 0 even critical messages are dropped. The level is set back to 3 before
        // uninstalling so this global does not carry over.
        jlog::iLogLevel = 0;
        qCritical("not written at level 0");
        jlog::iLogLevel = 3;
        jlog::uninstallMessageHandler();

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the one critical line was written, with a "Critical: " prefix and a newline.
        QCOMPARE(file.readAll(), QByteArray("Critical: something broke\n"));
    }

private:
    // A function-local static gives the capture-less handler somewhere to store lines that
    // outlives each call.
    static QList<QByteArray>& capturedLines()
    {
        static QList<QByteArray> lines;
        return lines;
    }
};

LOOPDESK_TEST_MAIN(TestLogging)
#include "tst_logging.moc"
