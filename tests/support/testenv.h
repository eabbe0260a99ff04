#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

// Every test runs with a private HOME, XDG folders and TMPDIR, so that no test touches a real
// user's files. Call before the application object exists (the LOOPDESK_*_TEST_MAIN macros do).
namespace testenv {
void isolate();
// The private HOME of this test process.
QString home();
// Path of a program built into build/bin (the simulated pedal, the programs under test).
QString binary(const QString& strName);
// A file of the source tree.
QString sourcePath(const QString& strRelative);
// The names of this process's threads (Linux), to tell which of ours are still running.
QStringList threadNames();
} // namespace testenv

#define LOOPDESK_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        testenv::isolate();                                                                                  \
        QCoreApplication app(argc, argv);                                                                    \
        app.setOrganizationName(QStringLiteral("Velmora"));                                                  \
        app.setApplicationName(QStringLiteral("Loopdesk ZR"));                                               \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define LOOPDESK_GUI_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        testenv::isolate();                                                                                  \
        QApplication app(argc, argv);                                                                        \
        app.setOrganizationName(QStringLiteral("Velmora"));                                                  \
        app.setApplicationName(QStringLiteral("Loopdesk ZR"));                                               \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
