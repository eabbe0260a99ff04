// Faults on the line, damaged and hostile files, a card pulled or a command killed half-way: the
// pedal and the library are left clean, and what could not be done is said.
#include "clidriver.h"

#include <QJsonArray>

using namespace clidriver;

namespace {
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
        QByteArray wav = wavBytes(4410, 4410);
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
};

LOOPDESK_TEST_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"
