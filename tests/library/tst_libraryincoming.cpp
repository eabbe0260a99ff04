// Files on their way into the library folder: a run's own folder, and what a run that did not end
// leaves there settled by the next one.
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/libraryincoming.h"
#include "support/hostilefiles.h"
#include "support/loopfixture.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using hostilefiles::E_KIND;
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
    void init() { LoopFixture::reopenEmpty(m_dbm); }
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

        libraryincoming::Run running(library(), &m_dbm);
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
            libraryincoming::Run run(library(), &m_dbm);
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

    // A dead run's journal is read only when it is a whole file of bounded size: otherwise the run
    // is settled at once without it, and no file it might name goes. A last line cut off while
    // written names nothing either.
    void journalThatDoesNotReadWhole_data()
    {
        QTest::addColumn<E_KIND>("kind");
        QTest::addColumn<QByteArray>("journal");
        QTest::newRow("FIFO") << E_KIND::Fifo << QByteArray();
        QTest::newRow("link to /dev/zero") << E_KIND::ZeroLink << QByteArray();
        QTest::newRow("folder") << E_KIND::Folder << QByteArray();
        QTest::newRow("too large") << E_KIND::Oversize << QByteArray();
        QTest::newRow("last line cut off") << E_KIND::Good << QByteArray("5\t");
    }
    void journalThatDoesNotReadWhole()
    {
        QFETCH(E_KIND, kind);
        QFETCH(QByteArray, journal);
        const QString dead = libraryincoming::rootOf(library()) + QStringLiteral("/run-killed");
        const QString named = library() + QStringLiteral("/Journalled.wav");
        put(named, "whole");
        hostilefiles::make(
            dead + QStringLiteral("/.placed"), kind, journal + QFile::encodeName(named), 16 * 1024 * 1024);
        // The library is asked from this thread only: a journal that is not read asks nothing.
        if (kind == E_KIND::Good)
            libraryincoming::settle(library(), &m_dbm);
        else
            QVERIFY(hostilefiles::returnsPromptly([&] { libraryincoming::settle(library(), &m_dbm); }, dead));
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(named));
    }
};

LOOPDESK_TEST_MAIN(TestLibraryIncoming)
#include "tst_libraryincoming.moc"
