/*
 * Checks where paths:: puts the library, database, log, cache and lock. The inputs are the XDG
 * variables, an old library folder under HOME, a library folder recorded in QSettings, and a
 * folder kept for the current run. Each test sets its inputs, compares every derived path, and
 * undoes the changes in a qScopeGuard. This cleanup matters because the functions read
 * process-wide state, so leftover variables, settings or folders would change the next row's
 * result.
 */
#include "core/paths.h"
#include "support/testenv.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

// Where the files go: the XDG base folders when their variables are set (absolute paths only),
// their defaults below HOME when not, and an old library's folder kept while it exists.
class TestPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldersFollowTheBaseFolders_data()
    {
        // An empty string in the data, state or cache column means the variable is unset, not set
        // to empty.
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<bool>("oldLibrary");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("cached");
        // With nothing set, every path falls back to its default below HOME; "~" in the expected
        // values stands for that folder.
        QTest::newRow("variables unset") << ""
                                         << ""
                                         << "" << false << "~/.local/share/loopdesk"
                                         << "~/.local/state/loopdesk/ui.log"
                                         << "~/.cache/loopdesk";
        QTest::newRow("variables set") << "/x/data"
                                       << "/x/state"
                                       << "/x/cache" << false << "/x/data/loopdesk"
                                       << "/x/state/loopdesk/ui.log"
                                       << "/x/cache/loopdesk";
        // Relative values are treated exactly like unset ones.
        QTest::newRow("relative values are ignored") << "data"
                                                     << "state"
                                                     << "cache" << false << "~/.local/share/loopdesk"
                                                     << "~/.local/state/loopdesk/ui.log"
                                                     << "~/.cache/loopdesk";
        // Only the library moves to the old folder, even though XDG_DATA_HOME is set; the log and
        // cache keep their usual places.
        QTest::newRow("an old library stays where it is") << "/x/data"
                                                          << ""
                                                          << "" << true << "~/Velmora/Loopdesk"
                                                          << "~/.local/state/loopdesk/ui.log"
                                                          << "~/.cache/loopdesk";
    }
    void foldersFollowTheBaseFolders()
    {
        QFETCH(QString, data);
        QFETCH(QString, state);
        QFETCH(QString, cache);
        QFETCH(bool, oldLibrary);
        QFETCH(QString, library);
        QFETCH(QString, log);
        QFETCH(QString, cached);
        // The three variables are saved before any row changes them.
        const QByteArray saved[]
            = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_STATE_HOME"), qgetenv("XDG_CACHE_HOME")};
        const QString old = testenv::home() + QStringLiteral("/Velmora/Loopdesk");
        // The guard runs on every exit from the function, including an early return from a failed
        // QCOMPARE. The old folder is therefore removed before the next row.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", saved[0]);
            qputenv("XDG_STATE_HOME", saved[1]);
            qputenv("XDG_CACHE_HOME", saved[2]);
            QDir(testenv::home() + QStringLiteral("/Velmora")).removeRecursively();
        });
        // Empty means unset, which is how rows request the defaults.
        const auto set = [](const char* name, const QString& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        set("XDG_DATA_HOME", data);
        set("XDG_STATE_HOME", state);
        set("XDG_CACHE_HOME", cache);
        // Only the last row creates the old library folder.
        if (oldLibrary)
            QVERIFY(QDir().mkpath(old));
        // Every "~" becomes the test home; "~/.cache/loopdesk" becomes "<home>/.cache/loopdesk".
        const auto expand = [](QString path) { return path.replace(QStringLiteral("~"), testenv::home()); };
        QCOMPARE(paths::libraryFolder(), expand(library));
        // The database file is always Loopdesk.db.sqlite directly inside the library folder.
        QCOMPARE(paths::databaseFile(), expand(library) + QStringLiteral("/Loopdesk.db.sqlite"));
        // The log goes under the state folder, apart from the library.
        QCOMPARE(paths::logFile(), expand(log));
        QCOMPARE(paths::cacheFolder(), expand(cached));
    }

    // A moved library is found first, also over an old library's folder; a run that moved it
    // keeps the folder it opened until it restarts.
    void aMovedLibraryComesFirst_data()
    {
        // recorded is written to the Library/Folder setting, kept is passed to
        // keepLibraryFolderForThisRun, and library is the expected result.
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("library");
        QTest::newRow("nothing recorded") << ""
                                          << ""
                                          << "~/Velmora/Loopdesk";
        // A trailing slash is dropped, so "/x/moved/" gives "/x/moved".
        QTest::newRow("recorded") << "/x/moved/"
                                  << ""
                                  << "/x/moved";
        // A relative recorded value is ignored, so the old folder, which every row creates, wins.
        QTest::newRow("recorded relative: ignored") << "moved"
                                                    << ""
                                                    << "~/Velmora/Loopdesk";
        // The folder kept for this run beats the recorded one.
        QTest::newRow("kept by this run") << "/x/moved"
                                          << "/x/before"
                                          << "/x/before";
    }
    void aMovedLibraryComesFirst()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, kept);
        QFETCH(QString, library);
        QSettings store(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"));
        const auto restore = qScopeGuard([&] {
            // The kept folder and the Library group are cleared so no later test sees them.
            paths::keepLibraryFolderForThisRun(QString());
            store.remove(QStringLiteral("Library"));
            QDir(testenv::home() + QStringLiteral("/Velmora")).removeRecursively();
        });
        // The old folder exists in every row, so each recorded case also shows that a recorded
        // folder overrides it.
        QVERIFY(QDir().mkpath(paths::legacyLibraryFolder()));
        if (!recorded.isEmpty())
            store.setValue(QStringLiteral("Library/Folder"), recorded);
        // Flushes the store before the lookups.
        store.sync();
        paths::keepLibraryFolderForThisRun(kept);
        const QString expected = QString(library).replace(QStringLiteral("~"), testenv::home());
        QCOMPARE(paths::libraryFolder(), expected);
        QCOMPARE(paths::databaseFile(), expected + QStringLiteral("/Loopdesk.db.sqlite"));
        // What a move records is what the next start reads.
        QVERIFY(paths::recordLibraryFolder(QStringLiteral("/y/next")));
        // The kept folder has to be cleared for the newly recorded one to show; in the "kept by
        // this run" row it would otherwise still give "/x/before".
        paths::keepLibraryFolderForThisRun(QString());
        QCOMPARE(paths::libraryFolder(), QStringLiteral("/y/next"));
    }

    // The lock lives in the runtime folder when there is one, else with the cache.
    void lockFolderPrefersTheRuntimeFolder()
    {
        // The first comparison relies on XDG_RUNTIME_DIR being set in the test environment.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
        QCOMPARE(paths::lockFolder(), QString::fromUtf8(runtime) + QStringLiteral("/loopdesk"));
        qunsetenv("XDG_RUNTIME_DIR");
        // With the variable unset, the lock folder is the cache folder itself, without a further
        // subfolder.
        QCOMPARE(paths::lockFolder(), paths::cacheFolder());
    }
};

LOOPDESK_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
