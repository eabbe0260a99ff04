// Faults on the line, damaged and hostile files, a card pulled or a command killed half-way: the
// pedal and the library are left clean, and what could not be done is said.
#include "support/clidriver.h"
#include "support/testfiles.h"

#include "core/paths.h"
#include "library/jdatabasemanager.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlQuery>

#include <cstring>

using namespace clidriver;
using testfiles::contents;
using testfiles::pedalWav;
using testfiles::put;
using testfiles::tree;

namespace {
// A slot description as the pedal writes it, without identifiers, around `name`.
QByteArray patchWithoutId(const QByteArray& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TarvoPatch device=\"TarvoKiroZR\" version=\"1\" "
           "xmlns=\"http://schemas.velmora.example/Tarvo/Patch\"><PatchName>"
        + name
        + "</PatchName><StopMode>FadeOut</StopMode><SettingsVersion>3</SettingsVersion><Metadata>"
          "<Description>Mine</Description><Artist>Keep Me</Artist><Genre>Dub</Genre><Rating>0.8</Rating>"
          "<Tags>t</Tags></Metadata></TarvoPatch>\r\n";
}

QJsonArray slotsOf(const Run& run)
{
    return QJsonDocument::fromJson(run.strOut.toUtf8()).object().value(QStringLiteral("slots")).toArray();
}
} // namespace

class TestCliFaults : public QObject {
    Q_OBJECT

    Driver m_driver {this};
    QTemporaryDir m_work;

    Run cli(const QStringList& args) { return m_driver.cli(args); }

private Q_SLOTS:
    void init() { QDir(paths::libraryFolder()).removeRecursively(); }

    // What a command killed in the middle of an answer leaves on the line, waiting there or still
    // arriving, is drained when the next one opens the port: its first exchange works.
    void leftoverAnswerIsDrained_data()
    {
        QTest::addColumn<bool>("arriving");
        QTest::newRow("waiting on the line") << false;
        QTest::newRow("still arriving") << true;
    }
    void leftoverAnswerIsDrained()
    {
        QFETCH(bool, arriving);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim));
        if (arriving)
            QCOMPARE(sim.command(QStringLiteral("trickle on")), QStringLiteral("ok"));
        QCOMPARE(sim.command(QStringLiteral("stale 1500")), QStringLiteral("ok"));
        const Run run = cli({QStringLiteral("info")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
    }

    // A pedal WAV whose header cannot describe audio is no loop: listed as unreadable, refused by
    // pull with the reason, and no file is written.
    void wavHeaderWithoutAudio_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("0 channels") << 22 << 2 << "0 channels";
        QTest::newRow("rate 0") << 24 << 4 << "rate of 0 Hz";
    }
    void wavHeaderWithoutAudio()
    {
        QFETCH(int, offset);
        QFETCH(int, bytes);
        QFETCH(QString, reason);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}));
        QByteArray wav = pedalWav(4410);
        wav.replace(offset, bytes, QByteArray(bytes, '\0'));
        put(sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.wav"), wav);

        const Run listed = cli({QStringLiteral("ls"), QStringLiteral("--json")});
        QCOMPARE(listed.iExit, 0);
        QCOMPARE(slotsOf(listed).size(), 3);
        QCOMPARE(slotsOf(listed).at(1).toObject().value(QStringLiteral("unreadable")).toString(),
            QStringLiteral("audio unreadable"));
        const QString out = m_work.filePath(QStringLiteral("pulled.wav"));
        expectFailure(cli({QStringLiteral("pull"), QStringLiteral("2"), out}), qPrintable(reason));
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral(".part")));
    }

    // A restore writes only what a slot folder holds; a manifest that lists anything else, even
    // with the right hash, is refused before anything is written.
    void restoreWritesOnlySlotFiles_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::newRow("a file of its own") << "evil.bin";
        QTest::newRow("a second phrase") << "PhraseB/phrase.wav";
    }
    void restoreWritesOnlySlotFiles()
    {
        QFETCH(QString, extra);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(
            sim, {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card")}));
        const QString backup = m_work.filePath(QStringLiteral("extra-") + QString(extra).replace('/', '-'));
        QCOMPARE(cli({QStringLiteral("backup"), backup}).iExit, 0);
        const QByteArray payload = "not a loop";
        put(backup + QStringLiteral("/Internal/Patch01/") + extra, payload);
        QJsonObject manifest = manifestOf(backup);
        QJsonArray slots = manifest.value(QStringLiteral("slots")).toArray();
        QJsonObject first = slots.at(0).toObject();
        QJsonArray files = first.value(QStringLiteral("files")).toArray();
        files.append(QJsonObject {{QStringLiteral("path"), extra}, {QStringLiteral("size"), payload.size()},
            {QStringLiteral("sha256"),
                QString::fromLatin1(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex())}});
        first.insert(QStringLiteral("files"), files);
        slots.replace(0, first);
        manifest.insert(QStringLiteral("slots"), slots);
        put(backup + QStringLiteral("/manifest.json"), QJsonDocument(manifest).toJson());
        QVERIFY(QDir(sim.internalFolder() + QStringLiteral("/Patch02")).removeRecursively());
        const QMap<QString, QByteArray> before = tree(sim.internalFolder());

        expectFailure(cli({QStringLiteral("restore"), backup}), qPrintable(extra));
        QCOMPARE(tree(sim.internalFolder()), before);
    }

    // A memory card taken out while a scan reads a slot fails the scan with that reason; no
    // healthy slot is ever listed as unreadable.
    void cardTakenOutDuringAScan_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("slot description") << "Patch02/patch.xml";
        QTest::newRow("phrase description") << "Patch02/PhraseA/phrase.xml";
        QTest::newRow("audio header") << "Patch02/PhraseA/phrase.wav";
    }
    void cardTakenOutDuringAScan()
    {
        QFETCH(QString, file);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim, {QStringLiteral("--seed-card"), QStringLiteral("3")}));
        QCOMPARE(sim.command(QStringLiteral("at %1 1 card off").arg(file)), QStringLiteral("ok"));
        expectFailure(cli({QStringLiteral("ls"), QStringLiteral("--memory"), QStringLiteral("external")}),
            "the memory card was taken out during the scan");
    }

    // A write into an empty slot that does not finish leaves nothing half-written: what it wrote
    // is removed at once when the pedal lets it, else at the next command once the pedal (or its
    // card) is back, and the message says which. A loop recorded into the slot meanwhile stays.
    void interruptedWriteIntoAnEmptySlot_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("back"); // the command that brings the memory back
        QTest::addColumn<bool>("recorded"); // a loop recorded into the slot before it is back
        QTest::newRow("refused twice, removed at once") << "nomem 2" << true << "the slot is empty as it was"
                                                        << "" << false;
        QTest::newRow("card pulled") << "at phrase.wav 3 card off" << false << "could not be removed yet"
                                     << "card on" << false;
        QTest::newRow("pedal unplugged")
            << "at phrase.wav 3 unplug" << true << "will be removed when the pedal is connected again"
            << "replug" << false;
        QTest::newRow("card pulled, a loop recorded meanwhile")
            << "at phrase.wav 3 card off" << false << "could not be removed yet"
            << "card on" << true;
    }
    void interruptedWriteIntoAnEmptySlot()
    {
        QFETCH(QString, fault);
        QFETCH(bool, internal);
        QFETCH(QString, said);
        QFETCH(QString, back);
        QFETCH(bool, recorded);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim));
        const QString input = m_work.filePath(QStringLiteral("one second.wav"));
        put(input, pedalWav(44100));
        const QString memory = internal ? QStringLiteral("internal") : QStringLiteral("external");
        const QString slot
            = (internal ? sim.internalFolder() : sim.cardFolder()) + QStringLiteral("/Patch07");
        QCOMPARE(sim.command(fault), QStringLiteral("ok"));

        expectFailure(
            cli({QStringLiteral("push"), input, QStringLiteral("7"), QStringLiteral("--memory"), memory}),
            qPrintable(said));
        if (!back.isEmpty()) {
            QVERIFY2(
                QFileInfo::exists(slot + QStringLiteral("/PhraseA/phrase.wav")), "nothing was left to clean");
            if (recorded)
                put(slot + QStringLiteral("/PhraseA/phrase.wav"), pedalWav(100));
            QVERIFY(sim.command(back).startsWith(QLatin1StringView("ok")));
        }
        const Run next
            = cli({QStringLiteral("ls"), QStringLiteral("--memory"), memory, QStringLiteral("--json")});
        QVERIFY2(next.iExit == 0, qPrintable(next.strErr));
        if (back.isEmpty()) {
            QVERIFY(next.strErr.isEmpty());
        } else {
            QVERIFY2(next.strErr.contains(recorded ? QLatin1StringView("holds a loop written since")
                                                   : QLatin1StringView("removed what an interrupted write")),
                qPrintable(next.strErr));
        }
        QCOMPARE(QFileInfo::exists(slot), recorded);
        QCOMPARE(slotsOf(next).size(), recorded ? 1 : 0);
        // Dealt with once: the command after it says nothing more.
        QVERIFY(cli({QStringLiteral("info")}).strErr.isEmpty());
    }

    // `sync --apply add-new` rewrites a slot's description only from one it read whole in the
    // same run, through the safe slot write. A description it could not read, or does not accept,
    // is left as it is and named, and the command fails; the pedal's own character references are
    // read.
    void syncLeavesWhatItCouldNotRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("patch"); // card slot 2's description
        QTest::addColumn<QString>("added"); // its file in the library; empty: left as it is
        QTest::newRow("card out for the read of the description")
            << "at Patch02/patch.xml 1 card blink" << patchWithoutId("Seed Loop 02") << "";
        QTest::newRow("a character reference to a control character")
            << "" << patchWithoutId("Seed&#27;Loop 02") << "SeedLoop 02.wav";
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE TarvoPatch [<!ENTITY a \"lol\">";
        for (char c = 'b'; c <= 'j'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";"
                + QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1) + ";\">";
        laughs += "]><TarvoPatch><PatchName>&j;</PatchName></TarvoPatch>";
        QTest::newRow("entity expansion") << "" << laughs << "";
        QTest::newRow("a name of 12 MB") << "" << patchWithoutId(QByteArray(12 * 1024 * 1024, 'n')) << "";
    }
    void syncLeavesWhatItCouldNotRead()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, patch);
        QFETCH(QString, added);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim, {QStringLiteral("--seed-card"), QStringLiteral("2")}));
        put(sim.cardFolder() + QStringLiteral("/Patch02/patch.xml"), patch);
        const QMap<QString, QByteArray> before = tree(sim.cardFolder() + QStringLiteral("/Patch02"));
        if (!fault.isEmpty())
            QCOMPARE(sim.command(fault), QStringLiteral("ok"));

        const Run run = cli({QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("add-new"),
            QStringLiteral("--json")});
        const QJsonObject summary = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
        const QStringList library = QDir(paths::libraryAudioFolder()).entryList(QDir::Files, QDir::Name);
        if (added.isEmpty()) {
            QCOMPARE(run.iExit, 5);
            const QString failures
                = summary.value(QStringLiteral("failures")).toVariant().toStringList().join('\n');
            QVERIFY2(failures.startsWith(QStringLiteral("card slot 2 '"))
                    && failures.contains(QStringLiteral("left as it is: its description could not be read")),
                qPrintable(failures));
            QCOMPARE(tree(sim.cardFolder() + QStringLiteral("/Patch02")), before);
            QCOMPARE(library, QStringList {QStringLiteral("Sim Loop 1.wav")});
            return;
        }
        QVERIFY2(run.iExit == 0, qPrintable(run.strOut));
        QCOMPARE(library, (QStringList {added, QStringLiteral("Sim Loop 1.wav")}));
        // The pedal's description as it was, with the library's name and the new identifiers.
        const QByteArray written = contents(sim.cardFolder() + QStringLiteral("/Patch02/patch.xml"));
        QVERIFY2(written.contains("<PatchName>SeedLoop 02</PatchName>") && written.contains("<ID>")
                && written.contains("<Artist>Keep Me</Artist>") && written.contains("<SettingsVersion>3<"),
            written.constData());
        QVERIFY(!summary.value(QStringLiteral("snapshot")).toString().isEmpty());
        const Run again
            = cli({QStringLiteral("sync"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
        for (const QJsonValue& loop :
            QJsonDocument::fromJson(again.strOut.toUtf8()).object().value("loops").toArray())
            QCOMPARE(loop.toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("same"));
    }

    // A sync killed with SIGKILL leaves no part of a file among the library's files; the next run
    // settles what it left and names every loop after its own name.
    void killedSyncLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("placed"); // killed once copies were put in place, or while one is on its way
        QTest::newRow("a copy on its way") << false;
        QTest::newRow("copies in place, their rows not stored") << true;
    }
    void killedSyncLeavesNothingBehind()
    {
        QFETCH(bool, placed);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim,
            {QStringLiteral("--seed-internal"), QStringLiteral("6"), QStringLiteral("--no-card"),
                QStringLiteral("--seed-seconds"), QStringLiteral("1")}));
        QCOMPARE(sim.command(QStringLiteral("delay 15")), QStringLiteral("ok"));
        const QString library = paths::libraryAudioFolder();
        const auto partials = [&library] {
            int n = 0;
            QDirIterator it(library + QStringLiteral("/.incoming"), {QStringLiteral("*.part")},
                QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            for (; it.hasNext(); it.next())
                ++n;
            return n;
        };
        QProcess* process = m_driver.startCli(
            {QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("add-new")});
        if (placed)
            QTRY_VERIFY_WITH_TIMEOUT(
                QDir(library).entryList({QStringLiteral("*.wav")}, QDir::Files).size() >= 2, 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(partials() > 0, 30000);
        process->kill();
        QVERIFY(process->waitForFinished(10000));
        delete process;
        QCOMPARE(sim.command(QStringLiteral("delay 0")), QStringLiteral("ok"));

        const Run run = cli({QStringLiteral("sync"), QStringLiteral("--apply"), QStringLiteral("add-new")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QStringList expected;
        for (int i = 1; i <= 6; ++i)
            expected << QStringLiteral("Sim Loop %1.wav").arg(i);
        QCOMPARE(QDir(library).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(QDir(library + QStringLiteral("/.incoming"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
        JDatabaseManager database;
        QVERIFY(database.openDatabase(paths::databaseFile()));
        QSqlQuery query(database.database());
        QVERIFY(query.exec(
            QStringLiteral("SELECT Name, filepath FROM loops WHERE inlibrary='true' ORDER BY Name")));
        QStringList names;
        while (query.next()) {
            names << query.value(0).toString() + QStringLiteral(".wav");
            QCOMPARE(query.value(1).toString(), library + QLatin1Char('/') + names.last());
        }
        QCOMPARE(names, expected);
        query.finish();
        database.closeDatabase();
    }

    // Whether a loop fits is known from its length: one that cannot fit, or that is too long for
    // the pedal, is refused before anything is converted or written; one holding a sample that is
    // not a number is refused with that sample named.
    void pushRefusesBeforeConverting_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("nan");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no room") << 48000 << 30 << false << "not enough room on the internal memory";
        QTest::newRow("longer than ten minutes") << 1000 << 601 << false << "longer than ten minutes";
        QTest::newRow("a sample that is not a number") << 48000 << 1 << true << "channel 1 of 1 is NaN";
    }
    void pushRefusesBeforeConverting()
    {
        QFETCH(int, rate);
        QFETCH(int, seconds);
        QFETCH(bool, nan);
        QFETCH(QString, reason);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim,
            {QStringLiteral("--no-card"), QStringLiteral("--internal-kib"), QStringLiteral("2048"),
                QStringLiteral("--trace"), m_work.filePath(QStringLiteral("push-trace"))}));
        // A mono float WAV, so that it needs converting; the NaN sits in the middle of real audio.
        const auto frames = static_cast<qint64>(rate) * seconds;
        QByteArray data(static_cast<qsizetype>(frames * 4), '\0');
        for (qint64 i = 0; i < frames; ++i) {
            const float value = nan && i == frames / 2 ? qQNaN() : 0.25F;
            std::memcpy(data.data() + i * 4, &value, 4);
        }
        const auto le = [](quint32 v, int n) {
            QByteArray out;
            for (int i = 0; i < n; ++i)
                out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
            return out;
        };
        const QByteArray wav = "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(3, 2) + le(1, 2)
            + le(rate, 4) + le(rate * 4, 4) + le(4, 2) + le(32, 2) + "data" + le(data.size(), 4) + data;
        const QString input = m_work.filePath(QStringLiteral("long take.wav"));
        put(input, wav);
        QFile::remove(m_work.filePath(QStringLiteral("push-trace")));

        expectFailure(cli({QStringLiteral("push"), input, QStringLiteral("1")}), qPrintable(reason));
        QVERIFY(!contents(m_work.filePath(QStringLiteral("push-trace"))).contains("write"));
        QVERIFY(QDir(sim.internalFolder()).isEmpty());
    }
};

LOOPDESK_TEST_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"
