/*
 * Runs the command-line tool as a separate process against a simulated pedal and checks its exit
 * codes, standard output, standard error and the files it leaves on the pedal, in backups and in
 * the library database. Each test starts its own PedalSim, seeded through start options and
 * steered mid-test through `sim.command` strings such as drops, unplug or card off. It then runs
 * the tool through the Driver member, which holds the simulated sysfs root the tool discovers
 * pedals under. Tests share the work folder, the library database and the snapshots earlier tests
 * leave behind, and several edit the database with SQL before asking the tool. Tests that need a
 * real terminal run the tool under script(1) and skip when it is not installed.
 */
#include "support/clidriver.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"

#include "core/paths.h"
#include "library/jdatabasemanager.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace clidriver;
using testfiles::pedalWav;
using testfiles::put;
using testfiles::tree;

// loopdesk-cli run as a pedal owner runs it, against the simulated pedal.
class TestCliDevice : public QObject {
    Q_OBJECT

    Driver m_driver {this};
    // One temporary folder for every test of the object, so each test gives its backups and input
    // files a name of its own ("backup", "small", "reasons", "gig") to keep one test's leftovers
    // out of another's checks.
    QTemporaryDir m_work;

    // Runs the tool to completion and returns its Run. The default empty sysfs is passed on to the
    // driver unchanged; noPedal passes an empty folder instead so that discovery finds nothing.
    Run cli(const QStringList& args, const QString& sysfs = QString()) { return m_driver.cli(args, sysfs); }
    // Returns a process still running, so a test can act on the simulator (unplug it) while the
    // command works; the caller must hand it to finish to collect the result.
    QProcess* startCli(const QStringList& args, const QString& sysfs)
    {
        return m_driver.startCli(args, sysfs);
    }
    // Waits for a process from startCli for at most iTimeoutMs, 30 seconds by default, and turns
    // its exit code and streams into a Run.
    static Run finish(QProcess* process, int iTimeoutMs = 30000)
    {
        return clidriver::finish(process, iTimeoutMs);
    }
    // Starts the simulator with the given options through the driver; the options are taken by
    // value and moved on.
    bool startPedal(PedalSim& sim, QStringList args = {})
    {
        return m_driver.startPedal(sim, std::move(args));
    }

    // The pedal with three seeded internal loops and no card, and its slots as `ls --json` lists
    // them (empty when it did not start).
    QJsonArray startWithThreeLoops(PedalSim& sim)
    {
        // "--no-card" keeps the card out of the listing, so exactly three internal slots are
        // expected and callers check for a size of 3.
        if (!startPedal(
                sim, {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}))
            return {};
        // Lists through default discovery. If the output is not a JSON object the chain yields an
        // empty array, which the callers' size checks then catch.
        return QJsonDocument::fromJson(cli({QStringLiteral("ls"), QStringLiteral("--json")}).strOut.toUtf8())
            .object()
            .value("slots")
            .toArray();
    }

private Q_SLOTS:
    // Each row is a command line the parser must reject: a word where a memory, a verify mode or a
    // slot is expected, slot 0 (slots count from 1), a range running backwards ("3-1"), a missing
    // or extra operand, or a folder push given both a slot and --from-slot.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("memory word") << QStringList {"ls", "--memory", "sideways"};
        QTest::newRow("unknown option") << QStringList {"ls", "--bogus"};
        QTest::newRow("missing value") << QStringList {"ls", "--port"};
        QTest::newRow("pull without file") << QStringList {"pull", "3"};
        QTest::newRow("slot not a number") << QStringList {"pull", "three", "out.wav"};
        QTest::newRow("slot zero") << QStringList {"rm", "0"};
        QTest::newRow("extra argument") << QStringList {"info", "now"};
        QTest::newRow("restore without folder") << QStringList {"restore"};
        QTest::newRow("bad slot list") << QStringList {"restore", "x", "--slots", "3-1"};
        QTest::newRow("push without slot") << QStringList {"push", "a.wav"};
        QTest::newRow("push folder and slot") << QStringList {"push", "dir", "3", "--from-slot", "1"};
        QTest::newRow("from-slot not a slot") << QStringList {"push", "dir", "--from-slot", "first"};
        QTest::newRow("verify word") << QStringList {"restore", "x", "--verify", "half"};
        QTest::newRow("restore-snapshot without id") << QStringList {"restore-snapshot"};
    }
    // No PedalSim is started here, so these runs check argument parsing on its own.
    void badArguments()
    {
        QFETCH(QStringList, args);
        const Run run = cli(args);
        // Exit status 2 is what every usage error in this file expects; other refusals use 1, 3, 4
        // or 5.
        QCOMPARE(run.iExit, 2);
        expectFailure(run);
    }

    // Every listed command must accept --help, exit 0 and start its text with a usage line naming
    // that command, so a command routed to the wrong help shows here.
    void helpForEveryCommand()
    {
        for (const char* command : {"devices", "info", "ls", "pull", "rm", "backup", "restore", "snapshots",
                 "restore-snapshot", "push", "sync"}) {
            const Run run = cli({QString::fromLatin1(command), QStringLiteral("--help")});
            QCOMPARE(run.iExit, 0);
            QVERIFY(
                run.strOut.startsWith(QStringLiteral("Usage: loopdesk-cli ") + QLatin1StringView(command)));
        }
    }

    // An empty folder as sysfs root gives discovery nothing to find; each command, backup
    // included, must then fail with exit 3.
    void noPedal()
    {
        QTemporaryDir emptySysfs;
        for (const QStringList& args : {QStringList {"devices"}, QStringList {"info"}, QStringList {"ls"},
                 QStringList {"backup", m_work.path() + QStringLiteral("/never")}}) {
            const Run run = cli(args, emptySysfs.path());
            expectFailure(run, "no pedal found");
            QCOMPARE(run.iExit, 3);
        }
        // The backup row must have failed before creating its target folder.
        QVERIFY(!QFile::exists(m_work.path() + QStringLiteral("/never")));
        // An explicit --port naming a device path that does not exist is also "no pedal", exit 3,
        // with its own message.
        const Run run
            = cli({QStringLiteral("info"), QStringLiteral("--port"), QStringLiteral("/dev/no-such-tty")});
        expectFailure(run, "does not exist");
        QCOMPARE(run.iExit, 3);
    }

    // A pedal that never answers the identify request must be given up on.
    void silentPedal()
    {
        PedalSim sim;
        // "--no-whoami" makes the simulator stay silent to identification, while the device path
        // still exists.
        QVERIFY(sim.start({QStringLiteral("--no-whoami")}));
        QElapsedTimer timer;
        timer.start();
        const Run run = cli({QStringLiteral("ls"), QStringLiteral("--port"), sim.devicePath()});
        expectFailure(run, "no pedal answers");
        QCOMPARE(run.iExit, 3);
        // Ten seconds is well under the driver's own default wait of 30 seconds, so this fails if
        // the tool hangs until the driver's timeout.
        QVERIFY(timer.elapsed() < 10000);
    }

    // Seeds three internal and two card loops, then walks devices, info, ls, pull and rm against
    // them.
    void listPullAndErase()
    {
        PedalSim sim;
        QVERIFY2(startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--seed-card"),
                         QStringLiteral("2")}),
            qPrintable(sim.errors()));
        // The devices line is tab-separated: path, model name, family and device identifiers in
        // hex.
        Run run = cli({QStringLiteral("devices")});
        QCOMPARE(run.iExit, 0);
        QVERIFY(run.strOut.startsWith(
            sim.devicePath() + QStringLiteral("\tTarvo Kiro ZR\tfamily 0x0100\tdevice 0x0004")));

        run = cli({QStringLiteral("info")});
        QCOMPARE(run.iExit, 0);
        QVERIFY(run.strOut.contains(QStringLiteral("Name:             Tarvo Kiro ZR")));
        // The card line is present because the simulator was seeded with a card.
        QVERIFY(run.strOut.contains(QStringLiteral("Memory card:      ")));

        // An explicit --port must give the same result as discovery.
        run = cli(
            {QStringLiteral("ls"), QStringLiteral("--json"), QStringLiteral("--port"), sim.devicePath()});
        QCOMPARE(run.iExit, 0);
        const QJsonObject listing = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
        QCOMPARE(listing.value(QStringLiteral("memory")).toString(), QStringLiteral("internal"));
        // Slots are listed in order, and the first one's "slot" field is 1, not 0.
        const QJsonArray slots = listing.value(QStringLiteral("slots")).toArray();
        QCOMPARE(slots.size(), 3);
        const QJsonObject first = slots.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("slot")).toInt(), 1);
        // Every one of these keys must be present in a slot object, even where its value is empty.
        for (const char* key : {"name", "seconds", "tempo", "beatsPerMeasure", "loop", "reverse", "rhythm",
                 "stopMode", "rating", "patchId", "originId"})
            QVERIFY2(first.contains(QLatin1StringView(key)), key);
        // The seeded loops are half a second long: the listed seconds must be within 0.01 of 0.5.
        QVERIFY(qAbs(first.value(QStringLiteral("seconds")).toDouble() - 0.5) < 0.01);

        run = cli({QStringLiteral("ls"), QStringLiteral("--memory"), QStringLiteral("external")});
        QCOMPARE(run.iExit, 0);
        // With the card's two seeded loops the plain table has a heading and two rows.
        QCOMPARE(run.strOut.trimmed().split(QLatin1Char('\n')).size(), 3); // heading and two slots

        const QString out = m_work.path() + QStringLiteral("/two.wav");
        run = cli({QStringLiteral("pull"), QStringLiteral("2"), out});
        QCOMPARE(run.iExit, 0);
        QFile pulled(out);
        // Slot N lives in folder PatchNN of the internal memory, so slot 2's audio is
        // Patch02/PhraseA/phrase.wav; pull must copy its bytes unchanged.
        QFile original(sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.wav"));
        QVERIFY(pulled.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(pulled.readAll(), original.readAll());
        // Slot 9 holds nothing, and the message must name it.
        expectFailure(cli({QStringLiteral("pull"), QStringLiteral("9"), out}), "slot 9");

        QCOMPARE(cli({QStringLiteral("rm"), QStringLiteral("2")}).iExit, 0);
        // Erasing removes the slot's whole folder, not only its audio.
        QVERIFY(!QFile::exists(sim.internalFolder() + QStringLiteral("/Patch02")));
        // The simulator's status reports loop-update=0 after the erase, so the tool did not leave
        // a loop update open.
        QVERIFY(sim.command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
        // Erasing an already empty slot is refused as empty rather than done again.
        expectFailure(cli({QStringLiteral("rm"), QStringLiteral("2")}), "empty");
    }

    // Five filled slots, one of them hit by a fault: either every slot is listed (the damaged one
    // marked) or the command fails. Never four slots and status 0.
    void lsNeverHidesAFilledSlot_data()
    {
        // The fault is a simulator command; empty means no fault is injected.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("damaged"); // file of slot 3 cut to nothing
        QTest::addColumn<QString>("mark"); // empty: the command fails
        // Who-am-I and card, five memory figures, properties, listing, channels, then nine
        // exchanges per slot: the 30th answer is slot 3's first.
        QTest::newRow("dropped answer") << "drop 30"
                                        << ""
                                        << "";
        // patch.xml of slot 3 is cut to zero bytes; ls must still list the slot and mark its
        // description unreadable.
        QTest::newRow("truncated patch.xml") << ""
                                             << "patch.xml"
                                             << "description unreadable";
        // The audio of slot 3 is cut to zero bytes instead; the mark then names the audio.
        QTest::newRow("empty phrase.wav") << ""
                                          << "PhraseA/phrase.wav"
                                          << "audio unreadable";
    }
    void lsNeverHidesAFilledSlot()
    {
        QFETCH(QString, fault);
        QFETCH(QString, damaged);
        QFETCH(QString, mark);
        PedalSim sim;
        // Five seeded slots, so slot 3 sits in the middle with undamaged neighbours on both sides.
        QVERIFY(startPedal(sim, {QStringLiteral("--seed-internal"), QStringLiteral("5")}));
        if (!damaged.isEmpty()) {
            // Opening with WriteOnly | Truncate and letting the QFile close at the end of the
            // block leaves the file empty.
            QFile file(sim.internalFolder() + QStringLiteral("/Patch03/") + damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        // Both output forms are checked against the same damage; the fault is armed again before
        // each run.
        for (const QString& args : {QStringLiteral("ls --json"), QStringLiteral("ls")}) {
            if (!fault.isEmpty())
                QCOMPARE(sim.command(fault), QStringLiteral("ok"));
            const Run run = cli(args.split(QLatin1Char(' ')));
            // Rows without a mark expect the lost answer to fail the command with exit 4, never a
            // shorter listing with exit 0.
            if (mark.isEmpty()) {
                expectFailure(run, "did not answer");
                QCOMPARE(run.iExit, 4);
                continue;
            }
            QCOMPARE(run.iExit, 0);
            if (args.contains(QLatin1StringView("json"))) {
                const QJsonArray slots = QJsonDocument::fromJson(run.strOut.toUtf8())
                                             .object()
                                             .value(QStringLiteral("slots"))
                                             .toArray();
                // All five slots present, the damaged one included.
                QCOMPARE(slots.size(), 5);
                // Index 2 is slot 3. Index 1, slot 2, has no "unreadable" key, and value() of a
                // missing key turns into an empty string here.
                QCOMPARE(slots.at(2).toObject().value(QStringLiteral("unreadable")).toString(), mark);
                QCOMPARE(slots.at(1).toObject().value(QStringLiteral("unreadable")).toString(), QString());
            } else {
                const QStringList lines = run.strOut.trimmed().split(QLatin1Char('\n'));
                QCOMPARE(lines.size(), 6);
                QVERIFY2(lines.at(3).endsWith(mark), qPrintable(lines.at(3)));
            }
        }
    }

    // A figure the pedal did not give fails the command instead of printing a zero or "none".
    // The dry run says, for every loop of the pedal, why it is offered and what would be done,
    // and changes nothing.
    void syncDryRunSaysWhy()
    {
        // Three internal loops and no card, so the dry run has exactly three loops to explain.
        PedalSim sim;
        QVERIFY2(startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}),
            qPrintable(sim.errors()));
        Run run = cli({QStringLiteral("ls"), QStringLiteral("--json")});
        QCOMPARE(run.iExit, 0);
        const QJsonArray slots
            = QJsonDocument::fromJson(run.strOut.toUtf8()).object().value("slots").toArray();
        // The slots' own values feed the rows below, so the library matches the pedal exactly
        // where the test wants it to.
        QCOMPARE(slots.size(), 3);
        {
            // The library: slot 1's loop as it is, slot 2's origin under another identifier and
            // name (renamed in the library); slot 3 unknown.
            JDatabaseManager database;
            QVERIFY(database.openDatabase(paths::databaseFile()));
            // Rows for slots 1 and 2 only. Slot 1 copies name and patch id, so it is the same
            // loop; slot 2 keeps its origin id but gets the name "Renamed" and the patch id
            // "another-patch", so it counts as changed in the library.
            for (int i = 0; i < 2; ++i) {
                const QJsonObject slot = slots.at(i).toObject();
                QSqlQuery query(database.database());
                query.prepare(QStringLiteral(
                    "INSERT INTO loops (isvalid, inlibrary, Name, Length, StopMode, RhythmType, bpMeasure, "
                    "bpMinute, isReversed, isLoop, settingsVersion, audioVersion, guidoriginal, guidpatch) "
                    "VALUES ('true', 'true', ?, '00:00.500', ?, ?, ?, ?, 'false', 'true', 1, 1, ?, ?)"));
                // The bound values follow the placeholders in order: Name, StopMode, RhythmType,
                // bpMeasure, bpMinute, guidoriginal and guidpatch.
                for (const QVariant& value :
                    QVariantList {i == 0 ? slot.value("name").toString() : QStringLiteral("Renamed"),
                        slot.value("stopMode").toString(), slot.value("rhythm").toString(),
                        slot.value("beatsPerMeasure").toInt(), slot.value("tempo").toInt(),
                        slot.value("originId").toString(),
                        i == 0 ? slot.value("patchId").toString() : QStringLiteral("another-patch")})
                    query.addBindValue(value);
                QVERIFY(query.exec());
            }
            // Closed before the tool runs, so the hash taken next reads the file as the tool will
            // find it.
            database.closeDatabase();
        }
        // A SHA-256 of the database file's bytes; the lambda yields an empty array if the file
        // cannot be opened, which then must match after the dry run too.
        const QByteArray before = QCryptographicHash::hash(
            [] {
                QFile file(paths::databaseFile());
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }(),
            QCryptographicHash::Sha256);

        run = cli({QStringLiteral("sync"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonArray loops
            = QJsonDocument::fromJson(run.strOut.toUtf8()).object().value("loops").toArray();
        // One entry per pedal loop, in slot order: slot 1 "same", slot 2 changed in the library
        // with a proposal to replace it on the pedal, slot 3 "new on the pedal".
        QCOMPARE(loops.size(), 3);
        QCOMPARE(loops.at(0).toObject().value("reason").toString(), QStringLiteral("same"));
        QCOMPARE(loops.at(1).toObject().value("reason").toString(),
            QStringLiteral("changed in the library (name or description)"));
        QCOMPARE(loops.at(1).toObject().value("proposal").toString(), QStringLiteral("replace on pedal"));
        QCOMPARE(loops.at(2).toObject().value("reason").toString(), QStringLiteral("new on the pedal"));
        // The plain-text dry run must give the same reason in words.
        run = cli({QStringLiteral("sync"), QStringLiteral("--dry-run")});
        QVERIFY(run.strOut.contains(QStringLiteral("changed in the library")));
        QFile file(paths::databaseFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The dry run did not change a single byte of the database.
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
        file.close();
        // The database is removed here and left removed. A sync with neither --dry-run nor --apply
        // is refused, and the message points to --dry-run.
        QVERIFY(QFile::remove(paths::databaseFile()));
        expectFailure(cli({QStringLiteral("sync")}), "--dry-run");
    }

    // `sync --apply add-new` copies the loops new on the pedal into the library (files and rows)
    // and nothing else; a loop that cannot be read is named and fails the command.
    void syncApplyAddNew()
    {
        // Starts from an empty library folder so the audio folder's listing below holds only what
        // this run adds.
        QDir(paths::libraryFolder()).removeRecursively();
        PedalSim sim;
        const QJsonArray slots = startWithThreeLoops(sim);
        QVERIFY2(slots.size() == 3, qPrintable(sim.errors()));
        {
            // Slot 1's loop is in the library already.
            JDatabaseManager database;
            QVERIFY(database.openDatabase(paths::databaseFile()));
            QSqlQuery query(database.database());
            // Only the ids matter for matching: slot 1's origin and patch ids put it in the
            // library, so add-new must leave it alone.
            query.prepare(
                QStringLiteral("INSERT INTO loops (isvalid, inlibrary, Name, guidoriginal, guidpatch) "
                               "VALUES ('false', 'true', 'Mine', ?, ?)"));
            query.addBindValue(slots.at(0).toObject().value("originId").toString());
            query.addBindValue(slots.at(0).toObject().value("patchId").toString());
            QVERIFY(query.exec());
            database.closeDatabase();
        }
        // Slot 3's audio is gone from the pedal: it is named, the command fails, slot 2 still comes.
        const QString folder = paths::libraryAudioFolder();
        // Renaming the audio aside makes slot 3 unreadable on the pedal while its patch.xml stays,
        // so the slot is still listed.
        const QString audio3 = sim.internalFolder() + QStringLiteral("/Patch03/PhraseA/phrase.wav");
        QFile hidden(audio3);
        QVERIFY(hidden.rename(audio3 + QStringLiteral(".away")));
        Run run = cli({QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("add-new")});
        // Exit 5: some loops were done and one failed. Standard error names slot 3 first, and slot
        // 2 is still added.
        QCOMPARE(run.iExit, 5);
        QVERIFY2(run.strErr.startsWith(QStringLiteral("loopdesk-cli: slot 3 'Sim Loop 3'")),
            qPrintable(run.strErr));
        QVERIFY2(run.strOut.contains(
                     QStringLiteral("slot 2 'Sim Loop 2': added to the library as Sim Loop 2.wav")),
            qPrintable(run.strOut));
        // Only slot 2's audio reached the library; nothing was left behind for the failed slot 3.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList {QStringLiteral("Sim Loop 2.wav")});

        // With slot 3's audio back, a second run adds only slot 3: slot 2 is in the library now,
        // so "done" and "added" each hold one entry and "failures" is empty.
        QVERIFY(hidden.rename(audio3));
        run = cli({QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("add-new"),
            QStringLiteral("--json")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonObject summary = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
        QCOMPARE(summary.value("done").toArray().size(), 1);
        QVERIFY(summary.value("failures").toArray().isEmpty());
        QCOMPARE(summary.value("added").toArray().size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
            (QStringList {QStringLiteral("Sim Loop 2.wav"), QStringLiteral("Sim Loop 3.wav")}));
        // `tree` maps relative paths to file bytes, so this compares the library copy with the
        // pedal's phrase.wav byte for byte.
        QCOMPARE(tree(folder).value(QStringLiteral("Sim Loop 3.wav")),
            tree(sim.internalFolder()).value(QStringLiteral("Patch03/PhraseA/phrase.wav")));

        // The added loops are the library's now, with the pedal's values.
        run = cli({QStringLiteral("sync"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
        const QJsonArray loops
            = QJsonDocument::fromJson(run.strOut.toUtf8()).object().value("loops").toArray();
        QCOMPARE(loops.size(), 3);
        // Slots 2 and 3 now match the library. Slot 1 is not checked, since its hand-made row
        // carries only a name and ids.
        QCOMPARE(loops.at(1).toObject().value("reason").toString(), QStringLiteral("same"));
        QCOMPARE(loops.at(2).toObject().value("reason").toString(), QStringLiteral("same"));
        // Leaves an empty library for the tests that follow.
        QDir(paths::libraryFolder()).removeRecursively();
    }

    // `sync --apply library-wins` sends the library's version of a loop changed in the library to
    // the pedal, and still adds the new ones.
    void syncApplyLibraryWins()
    {
        QDir(paths::libraryFolder()).removeRecursively();
        PedalSim sim;
        const QJsonArray slots = startWithThreeLoops(sim);
        QVERIFY2(slots.size() == 3, qPrintable(sim.errors()));
        // pedalWav(22050) is half a second at 44100 frames per second, the same length as the
        // row's '00:00.500'.
        const QString file = m_work.path() + QStringLiteral("/renamed.wav");
        put(file, pedalWav(22050));
        {
            JDatabaseManager database;
            QVERIFY(database.openDatabase(paths::databaseFile()));
            const QJsonObject slot = slots.at(1).toObject();
            QSqlQuery query(database.database());
            // The row carries slot 2's origin id with another name and patch id, and its filepath
            // points at the work file, so library-wins has audio to send.
            query.prepare(QStringLiteral(
                "INSERT INTO loops (isvalid, inlibrary, Name, Length, StopMode, RhythmType, bpMeasure, "
                "bpMinute, "
                "isReversed, isLoop, settingsVersion, audioVersion, guidoriginal, guidpatch, filepath) "
                "VALUES ('false', 'true', 'Renamed', '00:00.500', ?, ?, ?, ?, 'false', 'true', 1, 1, ?, "
                "'another-patch', ?)"));
            // Bound in placeholder order: StopMode, RhythmType, bpMeasure, bpMinute, guidoriginal,
            // filepath.
            for (const QVariant& value : QVariantList {slot.value("stopMode").toString(),
                     slot.value("rhythm").toString(), slot.value("beatsPerMeasure").toInt(),
                     slot.value("tempo").toInt(), slot.value("originId").toString(), file})
                query.addBindValue(value);
            QVERIFY(query.exec());
            database.closeDatabase();
        }
        const Run run
            = cli({QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("library-wins")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QVERIFY2(run.strOut.contains(QStringLiteral("slot 2 'Sim Loop 2': replaced on the pedal")),
            qPrintable(run.strOut));
        const QMap<QString, QByteArray> pedal = tree(sim.internalFolder());
        // The pedal's slot 2 audio is now the library file's bytes.
        QCOMPARE(pedal.value(QStringLiteral("Patch02/PhraseA/phrase.wav")),
            tree(m_work.path()).value(QStringLiteral("renamed.wav")));
        QFile patch(sim.internalFolder() + QStringLiteral("/Patch02/patch.xml"));
        QVERIFY(patch.open(QIODevice::ReadOnly));
        // The library's name reached the pedal's patch.xml too.
        QVERIFY(patch.readAll().contains("<PatchName>Renamed</PatchName>"));
        // The new slots 1 and 3 were still added to the library: two audio files.
        QCOMPARE(QDir(paths::libraryAudioFolder()).entryList(QDir::Files).size(), 2);
        QDir(paths::libraryFolder()).removeRecursively();
    }

    void infoNeverPrintsAFigureItWasNotGiven_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // The data's "drop 4" is expected to end in exit 4; a figure refused or a card removed
        // ends in exit 1.
        QTest::addColumn<int>("exit"); // 4: stopped answering; 3: no pedal to use
        QTest::newRow("lost memory answer") << "drop 4"
                                            << "stopped answering" << 4;
        QTest::newRow("refused card figure") << "fail-prop 12"
                                             << "did not give" << 1;
        QTest::newRow("card taken out between the reads") << "at prop:15 1 card off"
                                                          << "memory card was taken out" << 1;
    }
    void infoNeverPrintsAFigureItWasNotGiven()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QFETCH(int, exit);
        PedalSim sim;
        QVERIFY(startPedal(sim));
        // The simulator acknowledges each fault command with "ok" before the tool runs.
        QCOMPARE(sim.command(fault), QStringLiteral("ok"));
        const Run run = cli({QStringLiteral("info")});
        // The failure message must give the row's reason, not a zero or an empty figure.
        expectFailure(run, qPrintable(reason));
        QCOMPARE(run.iExit, exit);
    }

    // One answer lost while the pedal is identified: it is asked again (a pedal may still be
    // busy with what a killed command sent), and the figures printed are the ones it then gave.
    void lostAnswerWhileIdentifiedIsAskedAgain()
    {
        PedalSim sim;
        QVERIFY(startPedal(sim));
        // The simulator is told to drop an answer during identification.
        QCOMPARE(sim.command(QStringLiteral("drop 2")), QStringLiteral("ok"));
        const Run run = cli({QStringLiteral("info"), QStringLiteral("--json")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonObject info = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
        // A JSON object with its "format" key shows that info completed after asking again.
        QVERIFY2(info.contains(QStringLiteral("format")), qPrintable(run.strOut));
    }

    void backupEraseRestore()
    {
        PedalSim sim;
        // Four internal and two card loops, so the manifest should list six slots.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("4"), QStringLiteral("--seed-card"),
                QStringLiteral("2")}));
        // Path-to-bytes maps of both memories, taken before the backup, for comparing the backup
        // and the later restore.
        const QMap<QString, QByteArray> internalBefore = tree(sim.internalFolder());
        const QMap<QString, QByteArray> cardBefore = tree(sim.cardFolder());
        const QString backup = m_work.path() + QStringLiteral("/backup");
        Run run = cli({QStringLiteral("backup"), backup});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonObject manifest = manifestOf(backup);
        QCOMPARE(manifest.value(QStringLiteral("status")).toString(), QStringLiteral("complete"));
        QCOMPARE(manifest.value(QStringLiteral("device")).toObject().value(QStringLiteral("name")).toString(),
            QStringLiteral("Tarvo Kiro ZR"));
        QCOMPARE(manifest.value(QStringLiteral("device")).toObject().value(QStringLiteral("path")).toString(),
            sim.devicePath());
        // Four internal plus two card slots give six manifest entries.
        QCOMPARE(manifest.value(QStringLiteral("slots")).toArray().size(), 6);
        // The backup mirrors the internal memory under Internal and the card under External.
        QCOMPARE(tree(backup + QStringLiteral("/Internal")), internalBefore);
        QCOMPARE(tree(backup + QStringLiteral("/External")), cardBefore);

        // Never into an existing backup.
        expectFailure(cli({QStringLiteral("backup"), backup}), "already exists");
        // The refused second backup left the first one's manifest as it was.
        QCOMPARE(manifestOf(backup).value(QStringLiteral("status")).toString(), QStringLiteral("complete"));

        // Erases all four internal slots and card slot 1; card slot 2 stays.
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(cli({QStringLiteral("rm"), QString::number(slot)}).iExit, 0);
        QCOMPARE(cli({QStringLiteral("rm"), QStringLiteral("1"), QStringLiteral("--memory"),
                         QStringLiteral("external")})
                     .iExit,
            0);
        QVERIFY(tree(sim.internalFolder()).isEmpty());

        // One slot only, then everything.
        run = cli({QStringLiteral("restore"), backup, QStringLiteral("--memory"), QStringLiteral("internal"),
            QStringLiteral("--slots"), QStringLiteral("3")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QCOMPARE(
            QDir(sim.internalFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {"Patch03"});
        // A full restore brings back every slot of both memories. Card slot 2, never erased, must
        // come out unchanged.
        run = cli({QStringLiteral("restore"), backup});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QCOMPARE(tree(sim.internalFolder()), internalBefore);
        QCOMPARE(tree(sim.cardFolder()), cardBefore);
        // The restore also closed its loop update.
        QVERIFY(sim.command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
    }

    void restoreRefusals()
    {
        PedalSim sim;
        // The internal memory is limited to 2000 KiB.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--internal-kib"),
                QStringLiteral("2000"), QStringLiteral("--no-card")}));
        const QString backup = m_work.path() + QStringLiteral("/small");
        QCOMPARE(cli({QStringLiteral("backup"), backup}).iExit, 0);
        for (int slot = 1; slot <= 3; ++slot)
            QCOMPARE(cli({QStringLiteral("rm"), QString::number(slot)}).iExit, 0);
        // 1900 KiB of zeros leaves at most 100 KiB of the 2000, too little for the three backed-up
        // loops.
        QFile filler(sim.internalFolder() + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(1900 * 1024, '\0'));
        filler.close();
        expectFailure(cli({QStringLiteral("restore"), backup}), "not enough room");
        // The refusal wrote nothing: the filler is the only entry.
        QCOMPARE(QDir(sim.internalFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {"filler"});
        // With the filler gone, the refusals below are about the backup, not room.
        QVERIFY(QFile::remove(filler.fileName()));

        // Backups that cannot be trusted are refused before the pedal is touched.
        expectFailure(cli({QStringLiteral("restore"), m_work.path() + QStringLiteral("/nothing-here")}),
            "not a backup");
        // A backup of another model: its slot folders hold that model's audio format.
        {
            QFile other(backup + QStringLiteral("/manifest.json"));
            QVERIFY(other.open(QIODevice::ReadOnly));
            const QByteArray original = other.readAll();
            other.close();
            QByteArray mono = original;
            // Changes the device name in the manifest to another model's. The inequality check
            // makes sure the replacement matched, otherwise the test would prove nothing.
            mono.replace("\"name\": \"Tarvo Kiro ZR\"", "\"name\": \"Tarvo Kiro\"");
            QVERIFY(mono != original);
            QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            other.write(mono);
            other.close();
            expectFailure(cli({QStringLiteral("restore"), backup}), "made from a Tarvo Kiro");
            // Refused with nothing written to the pedal.
            QVERIFY(QDir(sim.internalFolder()).isEmpty());
            // Puts the original manifest back so the next refusal is about the audio alone.
            QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            other.write(original);
            other.close();
        }
        QFile wav(backup + QStringLiteral("/Internal/Patch02/PhraseA/phrase.wav"));
        QVERIFY(wav.open(QIODevice::ReadWrite));
        // Overwrites one byte at offset 100 of a backed-up file, enough for the content check to
        // call it damaged.
        wav.seek(100);
        wav.write("X");
        wav.close();
        expectFailure(cli({QStringLiteral("restore"), backup}), "damaged");
        QFile manifest(backup + QStringLiteral("/manifest.json"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QByteArray json = manifest.readAll();
        manifest.close();
        QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Marks the manifest incomplete while the damaged audio is still in place; the refusal
        // must then name "incomplete".
        manifest.write(json.replace("\"complete\"", "\"incomplete\""));
        manifest.close();
        expectFailure(cli({QStringLiteral("restore"), backup}), "incomplete");
        // None of the refused restores wrote to the pedal.
        QVERIFY(QDir(sim.internalFolder()).isEmpty());
    }

    void hostileNamesNeverLeaveTheBackup()
    {
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card")}));
        // Switches the simulator to report unusable folder names ("made-up folders", as they are
        // called below).
        QCOMPARE(sim.command(QStringLiteral("hostile on")), QStringLiteral("ok"));
        QTemporaryDir parent;
        // The backup sits two levels below a fresh folder, so any file written beside it or above
        // it would show in the two listings below.
        const QString backup = parent.path() + QStringLiteral("/inner/backup");
        expectFailure(cli({QStringLiteral("backup"), backup}), "unusable name");
        // The manifest is still written, marked incomplete.
        QCOMPARE(manifestOf(backup).value(QStringLiteral("status")).toString(), QStringLiteral("incomplete"));
        const QStringList outside = QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Nothing escaped: the parent holds only "inner", and "inner" holds only "backup".
        QCOMPARE(outside, QStringList {"inner"});
        QCOMPARE(
            QDir(parent.path() + QStringLiteral("/inner")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {"backup"});
        // Listing still works: the made-up folders are not slots.
        const Run run = cli({QStringLiteral("ls"), QStringLiteral("--json")});
        // The made-up names do not count as slots: the two seeded ones are listed.
        QCOMPARE(run.iExit, 0);
        QCOMPARE(QJsonDocument::fromJson(run.strOut.toUtf8())
                     .object()
                     .value(QStringLiteral("slots"))
                     .toArray()
                     .size(),
            2);
    }

    void unpluggedDuringBackup()
    {
        PedalSim sim;
        // Twelve one-second loops with every answer 3 ms late, so the backup takes long enough to
        // be unplugged mid-way.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("12"), QStringLiteral("--seed-seconds"),
                QStringLiteral("1"), QStringLiteral("--delay"), QStringLiteral("3")}));
        const QString backup = m_work.path() + QStringLiteral("/interrupted");
        QElapsedTimer timer;
        timer.start();
        QProcess* process = startCli({QStringLiteral("backup"), backup}, m_driver.sysfs());
        // Waits until slot 2's description is in the backup, so the unplug comes after at least
        // one slot was written.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(backup + QStringLiteral("/Internal/Patch02/patch.xml")), 20000);
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        // A 20-second wait, after which the run must report the unplug with exit 4.
        const Run run = finish(process, 20000);
        expectFailure(run, "unplugged");
        QCOMPARE(run.iExit, 4);
        // The whole run, unplug included, ended within 20 seconds.
        QVERIFY(timer.elapsed() < 20000);
        const QJsonObject manifest = manifestOf(backup);
        QCOMPARE(manifest.value(QStringLiteral("status")).toString(), QStringLiteral("incomplete"));
        QVERIFY(!manifest.value(QStringLiteral("error")).toString().isEmpty());
        // The manifest records incomplete with a non-empty error and fewer than twelve slots.
        QVERIFY(manifest.value(QStringLiteral("slots")).toArray().size() < 12);
    }

    // A backup into a disk that fills up names the disk, not the pedal, and leaves a manifest
    // that says so or none, never an empty one. Needs a small disk of its own (a tmpfs mount).
    void backupIntoAFullDisk()
    {
        // The macro's "1m" asks for a 1 MiB disk, named `disk` in this scope.
        LOOPDESK_SMALL_DISK(disk, "1m");
        // Four two-second loops, more than the 1 MiB disk can hold.
        PedalSim sim;
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("4"), QStringLiteral("--seed-seconds"),
                QStringLiteral("2"), QStringLiteral("--no-card")}));
        const QString backup = disk.filePath(QStringLiteral("pedal"));
        const Run run = cli({QStringLiteral("backup"), backup});
        expectFailure(run, "is full");
        // A full disk must not be reported as a lost pedal.
        QVERIFY2(!run.strErr.contains(QStringLiteral("unplugged")), qPrintable(run.strErr));
        const QFileInfo manifest(backup + QStringLiteral("/manifest.json"));
        // Either no manifest or one with content; a zero-byte manifest fails.
        QVERIFY(!manifest.exists() || manifest.size() > 0);
    }

    void pushOverwriteAndEraseAreUndoneFromSnapshots()
    {
        PedalSim sim;
        // "--trace" makes the simulator log its file changes and loop-update commands into the
        // work folder, read at the end.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card"),
                QStringLiteral("--trace"), m_work.path() + QStringLiteral("/push-trace")}));
        // Slots 2 and 3 as they were, for comparing after the snapshot restores.
        const QMap<QString, QByteArray> two = tree(sim.internalFolder() + QStringLiteral("/Patch02"));
        const QMap<QString, QByteArray> three = tree(sim.internalFolder() + QStringLiteral("/Patch03"));
        const QString input = m_work.path() + QStringLiteral("/Take Five.wav");
        // 4410 frames, a tenth of a second at 44100 per second.
        put(input, pedalWav(4410));

        Run run = cli({QStringLiteral("push"), input, QStringLiteral("2")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QFile pushed(sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.wav"));
        QVERIFY(pushed.open(QIODevice::ReadOnly));
        // The file was already in the pedal's form, so it is written unchanged.
        QCOMPARE(pushed.readAll(), pedalWav(4410));
        run = cli({QStringLiteral("ls"), QStringLiteral("--json")});
        // The pushed slot takes its name from the file name without ".wav".
        QCOMPARE(QJsonDocument::fromJson(run.strOut.toUtf8())
                     .object()
                     .value(QStringLiteral("slots"))
                     .toArray()
                     .at(1)
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString(),
            QStringLiteral("Take Five"));
        // The erase of slot 3 leaves the second snapshot set.
        QCOMPARE(cli({QStringLiteral("rm"), QStringLiteral("3")}).iExit, 0);
        QVERIFY(!QFile::exists(sim.internalFolder() + QStringLiteral("/Patch03")));

        run = cli({QStringLiteral("snapshots"), QStringLiteral("--json")});
        QCOMPARE(run.iExit, 0);
        // The newest two sets are this test's (earlier tests of this run left theirs).
        const QJsonArray all = QJsonDocument::fromJson(run.strOut.toUtf8())
                                   .object()
                                   .value(QStringLiteral("snapshots"))
                                   .toArray();
        // The list runs oldest first, so this test's two sets are the last two: the overwrite of
        // slot 2, then the erase of slot 3.
        QVERIFY(all.size() >= 2);
        const QJsonArray sets {all.at(all.size() - 2), all.at(all.size() - 1)};
        const QString overwrite = sets.at(0).toObject().value(QStringLiteral("id")).toString();
        const QString erase = sets.at(1).toObject().value(QStringLiteral("id")).toString();
        // The overwrite set's first slot is slot 2.
        QCOMPARE(sets.at(0)
                     .toObject()
                     .value(QStringLiteral("slots"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("slot")),
            2);
        // The plain listing shows the same set id.
        QVERIFY(cli({QStringLiteral("snapshots")}).strOut.contains(overwrite));

        // Restores only slot 2 from the overwrite set.
        run = cli(
            {QStringLiteral("restore-snapshot"), overwrite, QStringLiteral("--slots"), QStringLiteral("2")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QCOMPARE(tree(sim.internalFolder() + QStringLiteral("/Patch02")), two);
        // The erase set is restored whole, bringing Patch03 back byte for byte.
        run = cli({QStringLiteral("restore-snapshot"), erase});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QCOMPARE(tree(sim.internalFolder() + QStringLiteral("/Patch03")), three);
        // An unknown set id is refused with "no snapshot".
        expectFailure(
            cli({QStringLiteral("restore-snapshot"), QStringLiteral("no-such-set")}), "no snapshot");

        // Every change of a slot file lay between the two loop-update commands.
        QFile trace(m_work.path() + QStringLiteral("/push-trace"));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        int depth = 0;
        // The tally goes up on "begin" and down on "end". Every other non-empty line must not
        // start with "0 ", and ending at zero means every begin had its end.
        for (const QByteArray& line : trace.readAll().split('\n')) {
            if (line == "begin")
                ++depth;
            else if (line == "end")
                --depth;
            else if (!line.isEmpty())
                QVERIFY2(!line.startsWith("0 "), line.constData());
        }
        QCOMPARE(depth, 0);
    }

    // A folder goes into consecutive slots in the order of its names (numbers by value), the
    // files the tool takes only; a file refused is named and the others are still written.
    void pushFolderFromSlot()
    {
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}));
        const QString folder = m_work.filePath(QStringLiteral("gig"));
        // From slot 2: "broken.wav" sorts first and gets slot 2, "Take 2.wav" gets slot 3 and
        // "take 10.wav" slot 4, since 2 sorts before 10 by value and case is ignored. notes.txt is
        // skipped and the "old" subfolder is not entered.
        put(folder + QStringLiteral("/take 10.wav"), pedalWav(4410, 10));
        put(folder + QStringLiteral("/Take 2.wav"), pedalWav(4410, 2));
        // Sorted first, and refused: its header announces more than it holds.
        put(folder + QStringLiteral("/broken.wav"), pedalWav(4410, 1, 2, 44100, 8820));
        // Not audio, so it takes no slot.
        put(folder + QStringLiteral("/notes.txt"), "not audio");
        // Inside a subfolder, so it takes no slot; had it been taken, Patch05 would exist.
        put(folder + QStringLiteral("/old/take 1.wav"), pedalWav(4410, 5));
        const QMap<QString, QByteArray> two = tree(sim.internalFolder() + QStringLiteral("/Patch02"));

        const Run run
            = cli({QStringLiteral("push"), folder, QStringLiteral("--from-slot"), QStringLiteral("2")});
        // Exit 5: the broken file failed while the others were written.
        QCOMPARE(run.iExit, 5);
        QVERIFY2(run.strErr.contains(QStringLiteral("broken")), qPrintable(run.strErr));
        QVERIFY2(run.strOut.contains(QStringLiteral("Slot 3 (Take 2.wav): written"))
                && run.strOut.contains(QStringLiteral("Slot 4 (take 10.wav): written")),
            qPrintable(run.strOut));
        // The refused file's slot 2 is unchanged.
        QCOMPARE(tree(sim.internalFolder() + QStringLiteral("/Patch02")), two);
        // Each written slot holds exactly the bytes of its file.
        QCOMPARE(testfiles::contents(sim.internalFolder() + QStringLiteral("/Patch03/PhraseA/phrase.wav")),
            pedalWav(4410, 2));
        QCOMPARE(testfiles::contents(sim.internalFolder() + QStringLiteral("/Patch04/PhraseA/phrase.wav")),
            pedalWav(4410, 10));
        QVERIFY(!QFile::exists(sim.internalFolder() + QStringLiteral("/Patch05")));
    }

    // What a folder push refuses before any slot changes.
    void pushFolderRefusals_data()
    {
        // Each row gives a folder push with its expected exit status and a phrase of its message.
        QTest::addColumn<QStringList>("args"); // FOLDER stands for a folder of three files
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("said");
        QTest::newRow("past the last slot")
            << QStringList {"push", "FOLDER", "--from-slot", "199"} << 2 << "slots 199 to 201";
        QTest::newRow("folder without --from-slot")
            << QStringList {"push", "FOLDER", "7"} << 2 << "--from-slot 7";
        QTest::newRow("file with --from-slot")
            << QStringList {"push", "FOLDER/a.wav", "--from-slot", "7"} << 2 << "not a folder";
        QTest::newRow("no audio in it")
            << QStringList {"push", "FOLDER/empty", "--from-slot", "7"} << 1 << "no audio files";
        // The card has 1 MiB free; the three files take half as much again.
        QTest::newRow("does not fit") << QStringList {"push", "FOLDER", "--from-slot", "1", "--memory",
            "external"} << 1 << "nothing was written";
    }
    void pushFolderRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, said);
        PedalSim sim;
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("1"), QStringLiteral("--card-kib"),
                QStringLiteral("1200")}));
        const QString folder = m_work.filePath(QStringLiteral("three"));
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            put(folder + QLatin1Char('/') + QLatin1StringView(name), pedalWav(44100 * 3));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty")));
        const QMap<QString, QByteArray> internal = tree(sim.internalFolder());
        const QMap<QString, QByteArray> card = tree(sim.cardFolder());
        // Turns the FOLDER placeholder into the real path, also inside "FOLDER/a.wav".
        args.replaceInStrings(QStringLiteral("FOLDER"), folder);
        const Run run = cli(args);
        QCOMPARE(run.iExit, exit);
        expectFailure(run, qPrintable(said));
        // Whatever the refusal, neither memory changed.
        QCOMPARE(tree(sim.internalFolder()), internal);
        QCOMPARE(tree(sim.cardFolder()), card);
    }

    // The table fits the terminal (or COLUMNS), leaving out columns and then shortening names
    // with a mark; a file or a pipe gets every name whole.
    void lsFitsTheWidth_data()
    {
        QTest::addColumn<QString>("columns"); // COLUMNS; "tty N": a terminal N columns wide
        QTest::addColumn<int>("width"); // 0: no limit
        QTest::addColumn<bool>("whole"); // the long name is printed whole
        QTest::addColumn<bool>("origin"); // the origin identifiers are shown
        QTest::newRow("pipe") << "" << 0 << true << true;
        QTest::newRow("COLUMNS not a number") << "wide" << 0 << true << true;
        // Wide enough for every name, but the origin column is already left out.
        QTest::newRow("COLUMNS=140") << "140" << 140 << true << false;
        QTest::newRow("COLUMNS=40") << "40" << 40 << false << false;
        QTest::newRow("COLUMNS=12") << "12" << 12 << false << false;
        QTest::newRow("terminal of 60, COLUMNS ignored") << "tty 60" << 60 << false << false;
    }
    void lsFitsTheWidth()
    {
        QFETCH(QString, columns);
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFETCH(bool, origin);
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        // Only the terminal row needs script(1).
        if (columns.startsWith(QLatin1StringView("tty")) && script.isEmpty())
            QSKIP("script(1) is not installed");
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card")}));
        // 28 characters: a pedal keeps 29 of a name.
        const QString name = QStringLiteral("A loop with a long long name");
        const QString input = m_work.filePath(name + QStringLiteral(".wav"));
        put(input, pedalWav(4410));
        // Slot 1 now holds the long name; slot 2 is still "Sim Loop 2".
        QCOMPARE(cli({QStringLiteral("push"), input, QStringLiteral("1")}).iExit, 0);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), m_driver.sysfs());
        // The host's COLUMNS is dropped so it cannot change the result.
        env.remove(QStringLiteral("COLUMNS"));
        const QString cliPath = testenv::binary(QStringLiteral("loopdesk-cli"));
        if (columns.startsWith(QLatin1StringView("tty"))) {
            // COLUMNS is set to 500 on the terminal row, and the 60-column width set by stty must
            // still win.
            env.insert(QStringLiteral("COLUMNS"), QStringLiteral("500"));
            process.setProcessEnvironment(env);
            // script -qec runs the command quietly on a pseudo-terminal and exits with its status;
            // the transcript goes to /dev/null and stty sets the terminal's width first.
            process.start(script,
                {QStringLiteral("-qec"), QStringLiteral("stty cols %1; '%2' ls").arg(columns.mid(4), cliPath),
                    QStringLiteral("/dev/null")});
        } else {
            if (!columns.isEmpty())
                env.insert(QStringLiteral("COLUMNS"), columns);
            process.setProcessEnvironment(env);
            process.start(cliPath, {QStringLiteral("ls")});
        }
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // Carriage returns from the terminal are removed before splitting into lines.
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                .remove(QLatin1Char('\r'))
                                .trimmed()
                                .split(QLatin1Char('\n'));
        // On a terminal the scan's bar shares it.
        lines.removeIf([](const QString& line) { return line.contains(QStringLiteral("\x1b[K")); });
        // A heading and the two slots once the bar lines are removed.
        QVERIFY2(lines.size() == 3, qPrintable(lines.join(QLatin1Char('\n'))));
        for (const QString& line : lines)
            QVERIFY2(width == 0 || line.size() <= width, qPrintable(line));
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Slot  Name")));
        QCOMPARE(lines.at(0).contains(QStringLiteral("Origin id")), origin);
        // The name is whole, or a start of it closed by the mark; the other is not cut.
        const QString cell = lines.at(1).mid(6).section(QStringLiteral("  "), 0, 0);
        if (whole) {
            QCOMPARE(cell, name);
        } else {
            // A shortened name is a start of the full name followed by the "…" mark.
            QVERIFY2(
                cell.endsWith(QStringLiteral("…")) && name.startsWith(cell.chopped(1)), qPrintable(cell));
            // "Sim Loop 2" is ten characters, so below a width of 16 it may be shortened too.
            QVERIFY(lines.at(2).contains(QStringLiteral("Sim Loop 2")) || width < 16);
        }
    }

    // On a terminal a transfer's bar says its rate and the time left, and how long it took; a
    // write says each step of the slot as it comes to it.
    void transferProgressSaysRate_data()
    {
        QTest::addColumn<QString>("command"); // IN: a four-second loop; OUT: a file to write
        QTest::addColumn<int>("rate"); // IN's
        QTest::addColumn<QStringList>("phases");
        // A push into empty slot 2 only writes and checks; a push over slot 1 at 48000 is first
        // converted and keeps the old loop before writing.
        QTest::newRow("push into an empty slot")
            << "push IN 2" << 44100 << QStringList {"writing", "checking"};
        QTest::newRow("push over a loop, converted")
            << "push IN 1" << 48000
            << QStringList {"converting", "keeping the old loop", "writing", "checking"};
        // A pull has no phases to report, only the bar.
        QTest::newRow("pull") << "pull 1 OUT" << 44100 << QStringList();
    }
    void transferProgressSaysRate()
    {
        QFETCH(QString, command);
        QFETCH(int, rate);
        QFETCH(QStringList, phases);
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script(1) is not installed");
        PedalSim sim;
        // Every answer late by 20 ms: the transfer takes more than the second the bar waits.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("1"), QStringLiteral("--seed-seconds"),
                QStringLiteral("4"), QStringLiteral("--no-card"), QStringLiteral("--delay"),
                QStringLiteral("20")}));
        const QString input = m_work.filePath(QStringLiteral("four seconds.wav"));
        // A four-second file at the row's rate: rate × 4 frames, e.g. 48000 × 4 = 192000.
        put(input, pedalWav(static_cast<quint32>(rate) * 4, 0, 2, static_cast<quint32>(rate)));
        QTemporaryDir out;
        // The paths are quoted because the shell run by script splits the command, and "four
        // seconds.wav" contains a space.
        command.replace(QStringLiteral("IN"), QLatin1Char('\'') + input + QLatin1Char('\''))
            .replace(QStringLiteral("OUT"),
                QLatin1Char('\'') + out.filePath(QStringLiteral("x.wav")) + QLatin1Char('\''));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), m_driver.sysfs());
        process.setProcessEnvironment(env);
        process.start(script,
            {QStringLiteral("-qec"),
                QStringLiteral("'%1' %2").arg(testenv::binary(QStringLiteral("loopdesk-cli")), command),
                QStringLiteral("/dev/null")});
        // Up to 90 seconds, as every answer is 20 ms late.
        QVERIFY(process.waitForFinished(90000));
        const QString shown = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(process.exitCode() == 0, qPrintable(shown));
        // The bar showed time left, a rate in B/s, 100.0% and a time taken; only the output's last
        // 300 characters are printed on failure.
        QVERIFY2(shown.contains(QStringLiteral(" left")) && shown.contains(QStringLiteral("B/s"))
                && shown.contains(QStringLiteral("100.0%")) && shown.contains(QStringLiteral("took 0:0")),
            qPrintable(shown.right(300)));
        // In their order, each once.
        qsizetype from = 0;
        // Each phase is searched from where the previous one was found, so they must appear in the
        // given order.
        for (const QString& phase : std::as_const(phases)) {
            const qsizetype at = shown.indexOf(QStringLiteral("(%1)").arg(phase), from);
            QVERIFY2(at >= 0, qPrintable(phase + QStringLiteral(": ") + shown.right(600)));
            from = at;
        }
    }

    void unplugDuringRestoreOffersTheWayBack()
    {
        PedalSim sim;
        // Two eight-second loops, backed up before the change.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card"),
                QStringLiteral("--seed-seconds"), QStringLiteral("8")}));
        const QString backup = m_work.path() + QStringLiteral("/before-unplug");
        QCOMPARE(cli({QStringLiteral("backup"), backup}).iExit, 0);
        // Shorter loops in the slots now, so that the restore replaces them and its write can be
        // caught half-way (1.4 MB on the way, 0.35 MB there before).
        QCOMPARE(sim.command(QStringLiteral("seed internal 2 2")), QStringLiteral("ok 2"));
        // Slot 1 as it is now, which the snapshot must bring back.
        const QMap<QString, QByteArray> now = tree(sim.internalFolder() + QStringLiteral("/Patch01"));
        // A 1 ms delay per answer slows the restore's write enough to catch.
        QCOMPARE(sim.command(QStringLiteral("delay 1")), QStringLiteral("ok"));
        QProcess* process = startCli({QStringLiteral("restore"), backup}, m_driver.sysfs());
        const QString audio = sim.internalFolder() + QStringLiteral("/Patch01/PhraseA/phrase.wav");
        // Between 500000 and 1200000 bytes: past the roughly 0.35 MB the slot held, short of the
        // roughly 1.4 MB being written, so the write is half done.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(audio).size() > 500000 && QFileInfo(audio).size() < 1200000, 20000);
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        const Run run = finish(process, 30000);
        // The error names the slot and memory being written, ends with exit 4 and mentions a
        // snapshot.
        expectFailure(run, "slot 1 of the internal memory");
        QCOMPARE(run.iExit, 4);
        QVERIFY2(run.strErr.contains(QLatin1StringView("snapshot ")), qPrintable(run.strErr));

        // After replug the simulator answers "ok" followed by an absolute path.
        QVERIFY(sim.command(QStringLiteral("replug")).startsWith(QLatin1StringView("ok /")));
        QCOMPARE(sim.command(QStringLiteral("delay 0")), QStringLiteral("ok"));
        Run next = cli({QStringLiteral("info")});
        QCOMPARE(next.iExit, 0);
        // The next command prints on standard error the command line that restores the snapshot;
        // the test runs it as offered, without the program name.
        const qsizetype at = next.strErr.indexOf(QLatin1StringView("loopdesk-cli restore-snapshot "));
        QVERIFY2(at >= 0, qPrintable(next.strErr));
        QStringList offer = next.strErr.mid(at).trimmed().split(QLatin1Char(' '));
        QCOMPARE(offer.takeFirst(), QStringLiteral("loopdesk-cli"));
        next = cli(offer);
        QVERIFY2(next.iExit == 0, qPrintable(next.strErr));
        // Slot 1 is back to its two-second state from before the interrupted restore.
        QCOMPARE(tree(sim.internalFolder() + QStringLiteral("/Patch01")), now);
        // Offered once; gone once the slot is back.
        QVERIFY(!cli({QStringLiteral("info")}).strErr.contains(QLatin1StringView("restore-snapshot")));
    }

    void slotsTheModelLacksAreRefused()
    {
        PedalSim sim;
        // A model whose slots run from 1 to 99.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--model"), QStringLiteral("Tarvo Kiro"), QStringLiteral("--seed-internal"),
                QStringLiteral("1"), QStringLiteral("--no-card")}));
        const QString backup = m_work.path() + QStringLiteral("/patch150");
        QCOMPARE(cli({QStringLiteral("backup"), backup}).iExit, 0);
        // Renames slot 1 to slot 150 in the backup's folders and in its manifest, making a backup
        // holding a slot this model does not have.
        QVERIFY(QDir(backup + QStringLiteral("/Internal"))
                    .rename(QStringLiteral("Patch01"), QStringLiteral("Patch150")));
        QFile manifest(backup + QStringLiteral("/manifest.json"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QByteArray json = manifest.readAll();
        manifest.close();
        json.replace("\"Patch01\"", "\"Patch150\"").replace("\"slot\": 1", "\"slot\": 150");
        QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        manifest.write(json);
        manifest.close();
        // Empties the pedal so the final check shows nothing was written.
        QVERIFY(QDir(sim.internalFolder() + QStringLiteral("/Patch01")).removeRecursively());

        expectFailure(cli({QStringLiteral("restore"), backup}), "slots 1 to 99");
        const Run listed
            = cli({QStringLiteral("restore"), backup, QStringLiteral("--slots"), QStringLiteral("150")});
        // Asking for slot 150 by --slots is a usage error, exit 2.
        QCOMPARE(listed.iExit, 2);
        expectFailure(listed, "slots 1 to 99");
        // Pushing to slot 100 is refused on the slot alone; the file given is the manifest, not
        // audio.
        expectFailure(
            cli({QStringLiteral("push"), backup + QStringLiteral("/manifest.json"), QStringLiteral("100")}),
            "slots 1 to 99");
        QVERIFY(QDir(sim.internalFolder()).isEmpty());
    }

    void pedalTextIsEscaped()
    {
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("1"), QStringLiteral("--no-card")}));
        QFile patch(sim.internalFolder() + QStringLiteral("/Patch01/patch.xml"));
        QVERIFY(patch.open(QIODevice::ReadOnly));
        QByteArray xml = patch.readAll();
        patch.close();
        // 11 is the length of "<PatchName>", so `from` points at the first character of the name.
        const qsizetype from = xml.indexOf("<PatchName>") + 11;
        // Replaces the name between the tags with text holding character references and a C1
        // control.
        xml.replace(from, xml.indexOf("</PatchName>") - from,
            "Evil&#10;Line\xc2\x9b"
            "31mRed&#9;Tab");
        QVERIFY(patch.open(QIODevice::WriteOnly | QIODevice::Truncate));
        patch.write(xml);
        patch.close();
        // The description reader drops newlines and tabs; a C1 control (a one-byte CSI) comes through.
        const Run run = cli({QStringLiteral("ls")});
        QCOMPARE(run.iExit, 0);
        const QStringList lines = run.strOut.trimmed().split(QLatin1Char('\n'));
        // The listing is one heading and the one slot.
        QCOMPARE(lines.size(), 2);
        // The text output shows the control as the escape \x9b, and the raw character never
        // reaches standard output.
        QVERIFY2(lines.at(1).contains(QLatin1StringView("Line\\x9b31mRed")), qPrintable(lines.at(1)));
        QVERIFY(!run.strOut.contains(QChar(0x9b)));
        // JSON escapes them itself and keeps the name as it is.
        const Run json = cli({QStringLiteral("ls"), QStringLiteral("--json")});
        // JSON keeps the control character itself, with the newline and tab references dropped.
        QCOMPARE(QJsonDocument::fromJson(json.strOut.toUtf8())
                     .object()
                     .value(QStringLiteral("slots"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString(),
            QStringLiteral("EvilLine\u009b31mRedTab"));
    }

    void lostAnswerToAnEraseIsNotAFailure()
    {
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("8"), QStringLiteral("--no-card")}));
        // The simulator is told to drop an answer during the erase.
        QCOMPARE(sim.command(QStringLiteral("drop-answer 9")), QStringLiteral("ok"));
        const Run run = cli({QStringLiteral("rm"), QStringLiteral("8")});
        // The erase still succeeds: slot 8's folder is gone and the loop update is closed.
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QVERIFY(!QFile::exists(sim.internalFolder() + QStringLiteral("/Patch08")));
        QVERIFY(sim.command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
    }

    void errorsSayTheirTrueReason()
    {
        PedalSim sim;
        // Two internal and one card loop, so the backup includes the card.
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--seed-card"),
                QStringLiteral("1")}));
        const QString backup = m_work.path() + QStringLiteral("/reasons");
        QCOMPARE(cli({QStringLiteral("backup"), backup}).iExit, 0);

        // With the card taken out, restoring a backup that has card slots is refused as "no memory
        // card".
        QCOMPARE(sim.command(QStringLiteral("card off")), QStringLiteral("ok"));
        expectFailure(cli({QStringLiteral("restore"), backup}), "no memory card");
        QCOMPARE(sim.command(QStringLiteral("card on")), QStringLiteral("ok"));

        const QString input = m_work.path() + QStringLiteral("/loop.wav");
        put(input, pedalWav(4410));
        // The simulator's "nomem 2" makes the push fail for lack of memory; the tool reports that,
        // not an unplug, with exit 5, and says the old loop was restored.
        QCOMPARE(sim.command(QStringLiteral("nomem 2")), QStringLiteral("ok"));
        Run run = cli({QStringLiteral("push"), input, QStringLiteral("1")});
        expectFailure(run, "Not enough memory");
        QCOMPARE(run.iExit, 5); // not written, the pedal answering
        QVERIFY(!run.strErr.contains(QLatin1StringView("unplugged")));
        QVERIFY(run.strErr.contains(QLatin1StringView("its old loop was restored")));

        // Pulling into a folder that does not exist is reported as such.
        expectFailure(cli({QStringLiteral("pull"), QStringLiteral("1"),
                          m_work.path() + QStringLiteral("/no/such/x.wav")}),
            "does not exist");

        // With no folder reported for the internal memory, pull and erase refuse and say so.
        QCOMPARE(sim.command(QStringLiteral("base internal -")), QStringLiteral("ok"));
        expectFailure(cli({QStringLiteral("pull"), QStringLiteral("1"), input}), "reports no folder");
        expectFailure(cli({QStringLiteral("rm"), QStringLiteral("1")}), "reports no folder");
        // A relative folder ("mnt/audio/") is refused by name when pushing.
        QCOMPARE(sim.command(QStringLiteral("base internal mnt/audio/")), QStringLiteral("ok"));
        expectFailure(cli({QStringLiteral("push"), input, QStringLiteral("1")}), "relative folder");
    }

    // Every document a command prints is one JSON object carrying its format; a field of each
    // (a path: "devices/0/path") holds what the pedal or the file has ("<device>": its path).
    void jsonDocumentsCarryTheirFormat_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined: only there
        // Computed when the rows are made; the test writes the file before each run.
        const QString wav = m_work.filePath(QStringLiteral("take.wav"));
        // "<device>" is replaced by the simulator's path in the test.
        QTest::newRow("devices") << QStringList {"devices", "--json"} << "devices/0/path"
                                 << QJsonValue(QStringLiteral("<device>"));
        QTest::newRow("info") << QStringList {"info", "--json"} << "card/freeMB"
                              << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("info's name") << QStringList {"info", "--json"} << "name"
                                     << QJsonValue(QStringLiteral("Tarvo Kiro ZR"));
        // "slots/1/slot" is the second slot's number, 2.
        QTest::newRow("ls") << QStringList {"ls", "--json"} << "slots/1/slot" << QJsonValue(2);
        QTest::newRow("snapshots") << QStringList {"snapshots", "--json"} << "snapshots"
                                   << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("lists") << QStringList {"lists", "--json"} << "lists"
                               << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("sync --dry-run") << QStringList {"sync", "--dry-run", "--json"} << "loops/0/reason"
                                        << QJsonValue(QStringLiteral("new on the pedal"));
        QTest::newRow("probe") << QStringList {"probe", wav, "--json"} << "pedalReady" << QJsonValue(true);
        QTest::newRow("probe's rate") << QStringList {"probe", wav, "--json"} << "rate" << QJsonValue(44100);
        QTest::newRow("loudness") << QStringList {"loudness", wav, "--json"} << "files/0/file"
                                  << QJsonValue(wav);
        QTest::newRow("seam") << QStringList {"seam", wav, "--json"} << "audible"
                              << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("tempo") << QStringList {"tempo", wav, "--json"} << "beatsPerBar" << QJsonValue(4);
    }
    void jsonDocumentsCarryTheirFormat()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        // Starts from an empty library, so the sync row's first loop is new on the pedal.
        QDir(paths::libraryFolder()).removeRecursively();
        // pedalWav(22050), half a second; probe must call it ready for the pedal at 44100.
        put(m_work.filePath(QStringLiteral("take.wav")), pedalWav(22050));
        PedalSim sim;
        QVERIFY(startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--seed-card"),
                QStringLiteral("1")}));
        const Run run = cli(args);
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(run.strOut.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(run.strOut));
        // Every document carries "format": 1.
        QCOMPARE(document.object().value(QStringLiteral("format")), QJsonValue(1));
        QJsonValue found = document.object();
        // Walks the path: a numeric step indexes an array, any other step picks a key.
        // "slots/1/slot" gives object → "slots" → element 1 → "slot", which must be 2.
        for (const QString& step : field.split(QLatin1Char('/'))) {
            bool index = false;
            const int at = step.toInt(&index);
            found = index ? found.toArray().at(at) : found.toObject().value(step);
        }
        // A missing key or index leaves `found` undefined, failing this check.
        QVERIFY2(!found.isUndefined(), qPrintable(field + QStringLiteral(" not in ") + run.strOut));
        if (value == QJsonValue(QStringLiteral("<device>")))
            value = sim.devicePath();
        // Undefined rows only require the field to exist.
        if (!value.isUndefined())
            QCOMPARE(found, value);
    }

    // LOOPDESK_PORT names the pedal when no --port is given, also where discovery finds none;
    // --port wins over it, and a port it names that is not there is no pedal, said so.
    void portFromTheEnvironment_data()
    {
        QTest::addColumn<QString>("port"); // "<device>": the simulated pedal's path
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("said"); // on standard output, or error when failing
        QTest::newRow("chosen") << "<device>" << QStringList {"devices"} << 0 << "<device>\tTarvo Kiro ZR";
        QTest::newRow("overridden by --port")
            << "/dev/no-such-tty" << QStringList {"info", "--port", "<device>"} << 0 << "Tarvo Kiro ZR";
        QTest::newRow("not there") << "/dev/no-such-tty" << QStringList {"ls"} << 3
                                   << "/dev/no-such-tty (LOOPDESK_PORT) does not exist";
    }
    void portFromTheEnvironment()
    {
        QFETCH(QString, port);
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, said);
        PedalSim sim;
        // A plain start, without seeds, is enough to identify the pedal.
        QVERIFY(sim.start());
        const auto device
            = [&sim](QString text) { return text.replace(QStringLiteral("<device>"), sim.devicePath()); };
        for (QString& arg : args)
            arg = device(arg);
        // An empty sysfs root, so discovery finds nothing and the port can only come from
        // LOOPDESK_PORT or --port.
        QTemporaryDir nothingDiscovered;
        // An empty environment, not the system's, holding only these two variables.
        QProcessEnvironment env;
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), nothingDiscovered.path());
        env.insert(QStringLiteral("LOOPDESK_PORT"), device(port));
        // Runs the tool with exactly this environment.
        const Run run = clidriver::run(args, env);
        QCOMPARE(run.iExit, exit);
        // A success is checked on standard output, a failure on standard error.
        QVERIFY2((exit == 0 ? run.strOut : run.strErr).contains(device(said)),
            qPrintable(run.strOut + run.strErr));
    }

    // --quiet leaves out the progress bar and the lines that only say what was done; the data
    // asked for, JSON and errors still come. The bar is drawn on a terminal only, so the command
    // runs on one (script(1)).
    void quietKeepsWhatWasAskedFor()
    {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script(1) is not installed");
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("1"), QStringLiteral("--no-card")}));
        const QString input = m_work.filePath(QStringLiteral("quiet take.wav"));
        put(input, pedalWav(44100));
        // Each run writes a slot of its own: slots 2, 3 and 4.
        int slot = 1;
        // Runs a push on a terminal through script(1), one slot higher each time, and returns what
        // it printed, or "<failed>" with all output if it failed or ran over 60 seconds.
        const auto onTerminal = [&](const QString& options) -> QString {
            ++slot;
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), m_driver.sysfs());
            process.setProcessEnvironment(env);
            process.start(script,
                {QStringLiteral("-qec"),
                    QStringLiteral("'%1' push '%2' %3 %4")
                        .arg(testenv::binary(QStringLiteral("loopdesk-cli")), input, QString::number(slot),
                            options),
                    QStringLiteral("/dev/null")});
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                return QStringLiteral("<failed> ") + QString::fromUtf8(process.readAll());
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        const QString loud = onTerminal(QString());
        // Without options the bar ("Slot 2 [") and the closing "Wrote" line are printed.
        QVERIFY2(loud.contains(QStringLiteral("Slot 2 [")) && loud.contains(QStringLiteral("Wrote ")),
            qPrintable(loud));
        // Both spellings print nothing at all on a successful push.
        for (const char* quiet : {"-q", "--quiet"})
            QCOMPARE(onTerminal(QLatin1StringView(quiet)), QString());

        Run run = cli({QStringLiteral("-q"), QStringLiteral("ls")});
        QCOMPARE(run.iExit, 0);
        // The seeded slot 1 and the pushed slots 2, 3 and 4 give four rows.
        QCOMPARE(run.strOut.trimmed().split(QLatin1Char('\n')).size(), 5); // heading and four slots
        run = cli({QStringLiteral("ls"), QStringLiteral("--json"), QStringLiteral("--quiet")});
        QCOMPARE(QJsonDocument::fromJson(run.strOut.toUtf8()).object().value("slots").toArray().size(), 4);
        // The option also works after the operands; the error still comes, and standard output
        // stays empty.
        run = cli({QStringLiteral("pull"), QStringLiteral("9"), m_work.filePath(QStringLiteral("nine.wav")),
            QStringLiteral("-q")});
        expectFailure(run, "slot 9");
        QCOMPARE(run.strOut, QString());
    }

    void noWorkingFilesAreLeft()
    {
        PedalSim sim;
        QVERIFY(startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card")}));
        QTemporaryDir tmp;
        // Parented to the test object; finish waits for it.
        auto* process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), m_driver.sysfs());
        // TMPDIR points at an empty folder, which must still be empty, hidden entries included,
        // after ls.
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        process->setProcessEnvironment(env);
        process->start(testenv::binary(QStringLiteral("loopdesk-cli")), {QStringLiteral("ls")});
        QCOMPARE(finish(process).iExit, 0);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

// Expands to the test program's entry point for this class.
LOOPDESK_TEST_MAIN(TestCliDevice)
#include "tst_cli_device.moc"
