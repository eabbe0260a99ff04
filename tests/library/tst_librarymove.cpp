// Moving the library folder to another place: copied, checked and switched whole, or not at all,
// with the running program's database open on the original.
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/librarymove.h"
#include "support/clidriver.h"
#include "support/loopfixture.h"
#include "support/smalldisk.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using testfiles::put;

namespace {
// The library's files, the database's own files left out (SQLite's side files come and go).
QMap<QString, QByteArray> libraryFiles(const QString& strFolder)
{
    // Keys are paths relative to the folder, so these three names drop only the database file and
    // its -wal and -shm side files at the top level; the database itself is compared by its rows,
    // through LoopFixture::snapshot and filePaths.
    QMap<QString, QByteArray> files = testfiles::tree(strFolder);
    for (const QString& name : {QStringLiteral("Loopdesk.db.sqlite"),
             QStringLiteral("Loopdesk.db.sqlite-wal"), QStringLiteral("Loopdesk.db.sqlite-shm")})
        files.remove(name);
    return files;
}

// The file path of each row of a database file, by row name, read through a connection of its own.
QMap<QString, QString> filePaths(const QString& strDatabase)
{
    QMap<QString, QString> paths;
    // A connection name of its own keeps this read apart from the connection the manager holds
    // open on the same file.
    const QString name = QStringLiteral("tst_librarymove-read");
    {
        // The handle lives only inside this block, so it is destroyed before removeDatabase below;
        // Qt warns and keeps the connection if a QSqlDatabase handle still exists at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(strDatabase);
        // Read-only, so checking a copy cannot change it; a database file that is absent makes
        // open fail and the map come back empty, which fails the comparisons instead of creating
        // an empty file in the target.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT Name, filepath FROM loops"));
            // Keyed by Name: a second row with the same Name replaces the first in the map.
            while (query.next())
                paths.insert(query.value(0).toString(), query.value(1).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return paths;
}

// Where failureLeavesTheOldLibrary points the move; each value has its own case in that test's
// switch.
enum class E_TARGET { NewFolder, EmptyFolder, NotEmpty, InsideLibrary, TheLibrary, SmallDisk };
// What the afterCopy hook does once the copy of Library/Alpha.wav is written.
enum class E_MEANWHILE { Nothing, CopyChanged, FileAdded, RowAdded, Cancelled };
} // namespace

// Needed so these enums can be data columns for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(E_TARGET)
Q_DECLARE_METATYPE(E_MEANWHILE)

class TestLibraryMove : public QObject {
    Q_OBJECT

    JDatabaseManager m_dbm;
    // The library folder as init finds it once the recorded folder is cleared; the move's source
    // in every test.
    QString m_strLibrary;

    QString library(const QString& strRelative) const
    {
        return m_strLibrary + QLatin1Char('/') + strRelative;
    }

    // A library as the program leaves it: its database open, audio with rows naming it, an
    // imported loop that stays where it was, a pedal's slot, snapshots, a backup, a hidden file
    // and an empty folder.
    void makeLibrary(LoopFixture& fixture)
    {
        // Alpha.wav must exist under Library/, since its copy is the one that fires afterCopy in
        // failureLeavesTheOldLibrary.
        put(library(QStringLiteral("Library/Alpha.wav")), testfiles::pedalWav(700000, 3)); // several chunks
        put(library(QStringLiteral("Library/Beta.wav")), testfiles::pedalWav(100, 5));
        put(library(QStringLiteral("Snapshots/pedal-1/2024-05-01T10-00-00/manifest.json")), "{\"slots\":[]}");
        put(library(QStringLiteral("Snapshots/pedal-1/2024-05-01T10-00-00/internal/001/PhraseA/phrase.wav")),
            testfiles::pedalWav(50, 7));
        put(library(QStringLiteral("Backups/pedal-1/2024-05-02T09-00-00/manifest.json")), "{\"slots\":[]}");
        // A hidden file inside a hidden folder: the whole-tree comparison after a move then shows
        // whether hidden entries are copied as well.
        put(library(QStringLiteral("Library/.incoming/.keep")), QByteArray());
        // An empty folder holds no file, so no file map shows it; the move test checks its copy
        // separately with isDir.
        QVERIFY(QDir().mkpath(library(QStringLiteral("Backups/empty"))));
        // A row naming a file inside the library: its path must be rewritten to the copy.
        fixture.addLibraryLoop(QStringLiteral("Alpha"), library(QStringLiteral("Library/Alpha.wav")));
        // A loop whose file lies outside the library: its row keeps the same path in the copy.
        fixture.addLibraryLoop(QStringLiteral("Imported"), fixture.makeFile(QStringLiteral("imported.wav")));
        // The list slot's row names Beta.wav inside the library; with Alpha it makes the two rows
        // the move rewrites.
        fixture.addListSlot(1, 1, QStringLiteral("Beta"), library(QStringLiteral("Library/Beta.wav")));
        // A slot on the device: its row's path is a path on the pedal and stays as it is after a
        // move.
        fixture.addDeviceSlot(
            QStringLiteral("/dev/pedal"), QStringLiteral("Pedal"), true, 2, QStringLiteral("OnPedal"));
    }

private Q_SLOTS:
    void init()
    {
        paths::keepLibraryFolderForThisRun(QString());
        // Removes the recorded library folder, which a successful move sets, so no earlier test
        // function redirects this one.
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).remove(QStringLiteral("Library"));
        LoopFixture::reopenEmpty(m_dbm);
        dbm = &m_dbm;
        // Read only after the pin and the setting are cleared, so this is the folder a fresh start
        // would open.
        m_strLibrary = paths::libraryFolder();
    }
    void cleanup()
    {
        // Clears any pin on this run's library folder so the next test's init reads the folder
        // afresh.
        paths::keepLibraryFolderForThisRun(QString());
        dbm = nullptr;
    }
    void cleanupTestCase() { m_dbm.closeDatabase(); }

    void moveCopiesChecksAndSwitches_data()
    {
        // With targetExists false the target is missing along with its parent Music folder, so the
        // move has to create both; with true it finds the folder made empty.
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("into a new folder") << false;
        QTest::newRow("into an empty folder") << true;
    }
    void moveCopiesChecksAndSwitches()
    {
        QFETCH(bool, targetExists);
        LoopFixture fixture;
        makeLibrary(fixture);
        const QStringList rowsBefore = LoopFixture::snapshot();
        const QMap<QString, QByteArray> filesBefore = libraryFiles(m_strLibrary);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("Music/Loopdesk"));
        if (targetExists)
            QVERIFY(QDir().mkpath(target));

        librarymove::stOptions options;
        // A progress record is passed so its counters can be compared once the move returns.
        options.pProgress = std::make_shared<librarymove::stProgress>();
        const librarymove::stResult result = librarymove::move(m_strLibrary, target, options);
        QVERIFY2(result.bOk, qPrintable(result.strError));
        // Two rows point into the library, Alpha's and Beta's; the imported loop and the pedal
        // slot are not rewritten, so they are not counted.
        QCOMPARE(result.iRowsRewritten, 2);
        // Done equals total only when every counted step was reported.
        QCOMPARE(options.pProgress->iDone.load(), options.pProgress->iTotal.load());

        // Every file arrived whole; the original is as it was, its database too.
        QCOMPARE(libraryFiles(target), filesBefore);
        QVERIFY(QFileInfo(target + QStringLiteral("/Backups/empty")).isDir());
        // The original library stays as it was file for file, and the row snapshot below shows its
        // database unchanged.
        QCOMPARE(libraryFiles(m_strLibrary), filesBefore);
        QCOMPARE(LoopFixture::snapshot(), rowsBefore);

        // The copy's rows name the copied files; what lies elsewhere keeps its path.
        const QMap<QString, QString> moved = filePaths(target + QStringLiteral("/Loopdesk.db.sqlite"));
        // Read from the original database for comparison; the manager still has it open, which is
        // why filePaths opens it read-only.
        const QMap<QString, QString> original = filePaths(paths::databaseFile());
        QCOMPARE(moved.value(QStringLiteral("Alpha")), target + QStringLiteral("/Library/Alpha.wav"));
        QCOMPARE(moved.value(QStringLiteral("Beta")), target + QStringLiteral("/Library/Beta.wav"));
        // The imported file lies outside the library, so the copy keeps the same path the original
        // has.
        QCOMPARE(moved.value(QStringLiteral("Imported")), original.value(QStringLiteral("Imported")));
        QCOMPARE(moved.value(QStringLiteral("OnPedal")), QStringLiteral("/WAVE/2/OnPedal.WAV"));
        // The original's rows still name the original's files.
        QCOMPARE(original.value(QStringLiteral("Alpha")), library(QStringLiteral("Library/Alpha.wav")));

        // This run keeps the library it opened; the next start, the program's or the command
        // line's, opens the copy.
        QCOMPARE(paths::libraryFolder(), m_strLibrary);
        // The copy is recorded for later starts while this run's folder stays the one it opened.
        QCOMPARE(paths::recordedLibraryFolder(), target);
        const clidriver::Run cli
            = clidriver::run({QStringLiteral("info"), QStringLiteral("--paths"), QStringLiteral("--json")});
        QCOMPARE(cli.iExit, 0);
        const QJsonObject where = QJsonDocument::fromJson(cli.strOut.toUtf8()).object();
        QCOMPARE(where.value(QStringLiteral("library")).toString(),
            target + QStringLiteral("/Loopdesk.db.sqlite"));
        QCOMPARE(where.value(QStringLiteral("snapshots")).toString(), target + QStringLiteral("/Snapshots"));
        // Clearing the pin makes the paths resolve as a new start would, and they then lead into
        // the copy.
        paths::keepLibraryFolderForThisRun(QString());
        QCOMPARE(paths::libraryAudioFolder(), target + QStringLiteral("/Library"));
        // Reopening without a pin opens the database at the recorded folder, inside the copy.
        m_dbm.closeDatabase();
        QVERIFY2(m_dbm.openDatabase(), qPrintable(m_dbm.openErrorText()));
        QCOMPARE(m_dbm.databasePath(), target + QStringLiteral("/Loopdesk.db.sqlite"));
        // Closed so the copy's database is not held open when the temporary folder is removed at
        // the end of the test.
        m_dbm.closeDatabase();
    }

    // Each refusal and each failure half-way leaves the old library in use, as it was, and no
    // trace of a copy.
    void failureLeavesTheOldLibrary_data()
    {
        QTest::addColumn<E_TARGET>("kind");
        QTest::addColumn<E_MEANWHILE>("meanwhile");
        // A part of the error text that strError must contain, checked after the move.
        QTest::addColumn<QString>("why");
        QTest::newRow("a folder that is not empty")
            << E_TARGET::NotEmpty << E_MEANWHILE::Nothing << "is not empty";
        QTest::newRow("a folder inside the library")
            << E_TARGET::InsideLibrary << E_MEANWHILE::Nothing << "inside the library folder";
        QTest::newRow("the library's own folder")
            << E_TARGET::TheLibrary << E_MEANWHILE::Nothing << "already";
        QTest::newRow("a disk too small")
            << E_TARGET::SmallDisk << E_MEANWHILE::Nothing << "not enough free space";
        QTest::newRow("a copy damaged before it is checked")
            << E_TARGET::NewFolder << E_MEANWHILE::CopyChanged << "differs from the original";
        QTest::newRow("a file added to the library meanwhile")
            << E_TARGET::EmptyFolder << E_MEANWHILE::FileAdded << "changed while it was copied";
        QTest::newRow("a row added to the library meanwhile")
            << E_TARGET::NewFolder << E_MEANWHILE::RowAdded << "changed while it was copied";
        QTest::newRow("cancelled") << E_TARGET::EmptyFolder << E_MEANWHILE::Cancelled << "cancelled";
    }
    void failureLeavesTheOldLibrary()
    {
        QFETCH(E_TARGET, kind);
        QFETCH(E_MEANWHILE, meanwhile);
        QFETCH(QString, why);
        LoopFixture fixture;
        makeLibrary(fixture);
        // Only the small-disk row gets this extra file; the other rows keep the library small.
        if (kind == E_TARGET::SmallDisk) // more than the disk holds
            put(library(QStringLiteral("Library/Long.wav")), testfiles::pedalWav(1200000, 9));
        QTemporaryDir elsewhere;
        // Held for the whole test so the target stays on the small disk until the checks are done.
        std::unique_ptr<SmallDisk> disk;
        QString target = elsewhere.filePath(QStringLiteral("Moved"));
        switch (kind) {
        case E_TARGET::NewFolder:
            break;
        case E_TARGET::EmptyFolder:
            QVERIFY(QDir().mkpath(target));
            break;
        case E_TARGET::NotEmpty:
            put(target + QStringLiteral("/notes.txt"), "mine");
            break;
        case E_TARGET::InsideLibrary:
            // A target inside the library's own Backups folder, which the move must refuse.
            target = library(QStringLiteral("Backups/Moved"));
            break;
        case E_TARGET::TheLibrary:
            // Names the library folder by a path that is not equal to it as text, so the refusal
            // has to compare resolved paths, not strings.
            target = m_strLibrary + QStringLiteral("/Library/..");
            break;
        case E_TARGET::SmallDisk:
            disk = std::make_unique<SmallDisk>(QStringLiteral("4M"));
            // Without a mounted disk the case cannot be set up, so it is skipped rather than
            // failed.
            if (!disk->mounted())
                QSKIP("mounting a small disk needs root");
            target = disk->filePath(QStringLiteral("Moved"));
            break;
        }
        // Taken before the move so a target that already existed can be checked as untouched
        // afterwards.
        const QMap<QString, QByteArray> targetBefore
            = QFileInfo(target).isDir() ? testfiles::tree(target) : QMap<QString, QByteArray>();
        const bool targetExisted = QFileInfo::exists(target);

        librarymove::stOptions options;
        QString added;
        // The hook gets the path of a copied file; only the copy of Alpha.wav triggers the chosen
        // change, so each row's change happens while the move is under way.
        options.afterCopy = [&](const QString& strCopy) {
            if (!strCopy.endsWith(QStringLiteral("Library/Alpha.wav")))
                return;
            switch (meanwhile) {
            case E_MEANWHILE::Nothing:
                break;
            case E_MEANWHILE::CopyChanged: {
                QFile copy(strCopy);
                QVERIFY(copy.open(QIODevice::ReadWrite));
                // One byte overwritten in the middle keeps the file's size the same, so only a
                // check of the contents can find it.
                copy.seek(copy.size() / 2);
                copy.write("X");
                break;
            }
            case E_MEANWHILE::FileAdded:
                // Kept so the file added to the original can be left out when the original is
                // compared afterwards.
                added = library(QStringLiteral("Library/Gamma.wav"));
                put(added, "new");
                break;
            case E_MEANWHILE::RowAdded:
                // A new row naming Alpha's file changes the original database while it is being
                // copied.
                fixture.addLibraryLoop(QStringLiteral("Delta"), library(QStringLiteral("Library/Alpha.wav")));
                break;
            case E_MEANWHILE::Cancelled:
                // Cancelling from inside the hook ends the move in the middle of copying.
                options.cancel.requestCancel();
                break;
            }
        };
        const QStringList rowsBefore = LoopFixture::snapshot();
        const QMap<QString, QByteArray> filesBefore = libraryFiles(m_strLibrary);
        const librarymove::stResult result = librarymove::move(m_strLibrary, target, options);
        // Every row, refusal or failure alike, must report failure.
        QVERIFY(!result.bOk);
        QVERIFY2(result.strError.contains(why), qPrintable(result.strError));

        QCOMPARE(paths::libraryFolder(), m_strLibrary);
        // After a failure no folder is recorded, so the next start still opens the old library.
        QVERIFY(paths::recordedLibraryFolder().isEmpty());
        // The row added mid-way stays in the old database, so only then can the row snapshot
        // differ.
        if (meanwhile != E_MEANWHILE::RowAdded)
            QCOMPARE(LoopFixture::snapshot(), rowsBefore);
        QMap<QString, QByteArray> filesAfter = libraryFiles(m_strLibrary);
        // The file put in place mid-way is left out; apart from it the old library must match file
        // for file.
        filesAfter.remove(QDir(m_strLibrary).relativeFilePath(added));
        QCOMPARE(filesAfter, filesBefore);
        // Here the target is the library itself, so the target checks below would only repeat the
        // library check.
        if (kind == E_TARGET::TheLibrary)
            return; // the library's files were compared above
        // A new target must not be left behind after a failure; a folder that existed before must
        // still exist.
        QCOMPARE(QFileInfo::exists(target), targetExisted);
        if (targetExisted) {
            QCOMPARE(testfiles::tree(target), targetBefore);
            // Counts entries at the top level, folders and hidden ones included: for an empty
            // folder this must be 0, and for the folder holding notes.txt it must be 1, so not
            // even an empty folder may stay.
            QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                targetBefore.size());
        }
    }
};

LOOPDESK_TEST_MAIN(TestLibraryMove)
#include "tst_librarymove.moc"
