// `loopdesk --help` and `--version` answer on a terminal without a window system and exit 0.
#include "support/testenv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

class TestStartOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives an option and the text standard output must begin with; short and long forms
    // expect the same answer.
    void answersWithoutAWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        // The version macro is joined to the literal at compile time, so the version line must
        // match exactly up to its newline.
        QTest::newRow("--version") << "--version"
                                   << "loopdesk " LOOPDESK_VERSION "\n";
        QTest::newRow("-v") << "-v"
                            << "loopdesk " LOOPDESK_VERSION "\n";
        QTest::newRow("--help") << "--help"
                                << "Usage: loopdesk";
        QTest::newRow("-h") << "-h"
                            << "Usage: loopdesk";
    }
    void answersWithoutAWindow()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess program;
        // Starting from the test's own environment means only the display settings differ from a
        // normal run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display and no offscreen platform: the answer must come before the toolkit starts.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.start(testenv::binary(QStringLiteral("loopdesk")), {option});
        // A start that never ends fails here after ten seconds.
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        // The output itself is the failure message; standard error must stay empty.
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        QVERIFY(program.readAllStandardError().isEmpty());
    }
};

LOOPDESK_TEST_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
