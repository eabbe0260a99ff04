// Files on their way into the library folder: a run's own folder, and what a run that did not end
// leaves there settled by the next one.
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/libraryincoming.h"
#include "support/loopfixture.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using testfiles::put;

class TestLibraryIncoming : public QObject {
    Q_OBJECT

    JDatabaseManager m_dbm;
    QString library() const { return paths::libraryAudioFolder(); }

    void addRow(const QString& strFile)
    {
        QSqlQuery query(m_dbm.database());
        query.prepare(QStringLiteral("INSERT INTO loops (isvalid, inlibrary, Name, filepath) VALUES "
                                     "('false', 'true', 'x', ?)"));
        query.addBindValue(strFile);
        QVERIFY(query.exec());
    }

private Q_SLOTS:
    void init()
    {
        LoopFixture::reopenEmpty(m_dbm);
        dbm = &m_dbm;
    }
    void cleanup() { dbm = nullptr; }
    void cleanupTestCase() { m_dbm.closeDatabase(); }

    // A killed run's folder: its part of a copy and the files it put in place without a row go;
    // a file with its row, one changed since, and everything of a run still going stay.
    void settleWhatAKilledRunLeft()
    {
        const QString dead = libraryincoming::rootOf(library()) + QStringLiteral("/run-killed");
        put(dead + QStringLiteral("/Loop.wav.AbCdEf.part"), "half");
        const QStringList placed {
            QStringLiteral("Orphan.wav"), QStringLiteral("Stored.wav"), QStringLiteral("Changed.wav")};
        QByteArray journal;
        for (const QString& name : placed) {
            put(library() + QLatin1Char('/') + name, "whole");
            journal += "5\t" + QFile::encodeName(library() + QLatin1Char('/') + name) + '\n';
        }
        put(dead + QStringLiteral("/.placed"), journal);
        addRow(library() + QStringLiteral("/Stored.wav"));
        put(library() + QStringLiteral("/Changed.wav"), "changed by the user");
        // A file the journal names outside the library folder is never touched.
        const QString outside = testenv::home() + QStringLiteral("/elsewhere.wav");
        put(outside, "whole");
        put(dead + QStringLiteral("/.placed"), journal + "5\t" + QFile::encodeName(outside) + '\n');

        libraryincoming::Run running(library());
        QVERIFY(running.isValid());
        put(running.path() + QStringLiteral("/Next.wav.XyZ123.part"), "on its way");

        libraryincoming::settle(library(), &m_dbm);
        QVERIFY(!QFileInfo::exists(dead));
        QCOMPARE(QDir(library()).entryList(QDir::Files, QDir::Name),
            (QStringList {QStringLiteral("Changed.wav"), QStringLiteral("Stored.wav")}));
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(running.path() + QStringLiteral("/Next.wav.XyZ123.part")));
    }

    // A run puts a file in place by one rename that never replaces another; when it ends, a file it
    // put there whose row was never stored goes with its folder.
    void runPlacesAndCleansUp()
    {
        QString folder;
        {
            libraryincoming::Run run(library());
            QVERIFY(run.isValid());
            folder = run.path();
            put(folder + QStringLiteral("/a"), "aaaa");
            put(folder + QStringLiteral("/b"), "bbbb");
            put(library() + QStringLiteral("/Taken.wav"), "someone's");
            QVERIFY(!run.place(folder + QStringLiteral("/a"), library() + QStringLiteral("/Taken.wav")));
            QCOMPARE(QFile(library() + QStringLiteral("/Taken.wav")).size(), 9);
            QVERIFY(run.place(folder + QStringLiteral("/a"), library() + QStringLiteral("/Kept.wav")));
            QVERIFY(run.place(folder + QStringLiteral("/b"), library() + QStringLiteral("/Dropped.wav")));
            addRow(library() + QStringLiteral("/Kept.wav"));
        }
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(QDir(library()).entryList(QDir::Files, QDir::Name),
            (QStringList {QStringLiteral("Kept.wav"), QStringLiteral("Taken.wav")}));
    }
};

LOOPDESK_TEST_MAIN(TestLibraryIncoming)
#include "tst_libraryincoming.moc"
