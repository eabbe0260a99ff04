/*
 * Runs the CLI's firmware actions as a separate process against a simulated pedal and a local HTTP
 * server that serves a version catalogue and an image. The pedal and server are started once in
 * initTestCase and shared by every test; each test serves /cat.xml again first, so the catalogue
 * it set decides the outcome. cli() adds the catalogue address and the pedal's port to each call,
 * and landed() names where a placed image ends up. Tests check the exit status, the output and
 * whether the image reached the pedal.
 */
#include "support/clidriver.h"
#include "support/httpserver.h"
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {
using clidriver::Run;

// One product with a single revision at the given version; its image address is relative, and
// check reports it resolved against the server (compared at 464). Against the pedal's firmware
// 0x0120, "1.3.0" gives update-available and "1.2.0" up to date.
QByteArray catalogue(const QString& strVersion)
{
    return QStringLiteral(R"(<Config><Brand Name="Velmora"><Family FamilyID="0x100">
<Product Name="Tarvo Kiro ZR" ProductID="0x4"><Revisions>
<Revision Version="%1" ReleaseDate="2026-12-01" ImageUrl="/fw/image.tar"/></Revisions></Product>
</Family></Brand></Config>)")
        .arg(strVersion)
        .toUtf8();
}
} // namespace

// loopdesk-cli firmware against a web server on 127.0.0.1 and the simulated pedal.
class TestCliFirmware : public QObject {
    Q_OBJECT

    PedalSim m_sim;
    HttpServer m_server;
    QByteArray m_image;

    // The catalogue address goes in through LOOPDESK_UPDATE_URL; `input` is fed to the command's
    // standard input, which is how the update prompt gets its answer.
    Run cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env;
        env.insert(
            QStringLiteral("LOOPDESK_UPDATE_URL"), m_server.url(QStringLiteral("/cat.xml")).toString());
        return clidriver::run(QStringList {QStringLiteral("firmware")} + args
                + QStringList {QStringLiteral("--port"), m_sim.devicePath()},
            env, input);
    }

    // Where a placed image is expected inside the simulated pedal's system folder; both checks and
    // updates test that nothing or the exact image is there.
    QString landed() const { return m_sim.systemFolder() + QStringLiteral("/mnt/nandfs/usr/image.tar"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_sim.start(), qPrintable(m_sim.errors()));
        QVERIFY(m_server.start());
        // A recognisable prefix plus 30000 filler bytes, so the comparison at 496 proves the whole
        // image arrived byte for byte.
        m_image = QByteArray("mnt/usr/fw.bin") + QByteArray(30000, '\x5a');
        m_server.serve(QStringLiteral("/fw/image.tar"), {200, m_image});
    }

    void checkTellsWhatTheCatalogueOffers()
    {
        m_server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.3.0"), "text/xml"});
        Run run = cli({QStringLiteral("check"), QStringLiteral("--json")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonObject json = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("format")).toInt(), 1);
        QCOMPARE(json.value(QStringLiteral("status")).toString(), QStringLiteral("update-available"));
        QCOMPARE(json.value(QStringLiteral("device")).toObject().value(QStringLiteral("firmware")).toString(),
            QStringLiteral("0x0120"));
        const QJsonObject update = json.value(QStringLiteral("update")).toObject();
        QCOMPARE(update.value(QStringLiteral("version")).toString(), QStringLiteral("1.3.0"));
        QCOMPARE(update.value(QStringLiteral("imageUrl")).toString(),
            m_server.url(QStringLiteral("/fw/image.tar")).toString());

        m_server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.2.0"), "text/xml"});
        run = cli({QStringLiteral("check")});
        QCOMPARE(run.iExit, 0);
        QVERIFY(run.strOut.contains(QStringLiteral("up to date")));

        // A catalogue the server does not have is one line and status 1.
        m_server.serve(QStringLiteral("/cat.xml"), {404, "<!DOCTYPE HTML><html/>", "text/html"});
        run = cli({QStringLiteral("check")});
        QCOMPARE(run.iExit, 1);
        // After trimming, no newline left means the error was exactly one line.
        QCOMPARE(run.strErr.trimmed().count(QLatin1Char('\n')), 0);
        QVERIFY(run.strErr.contains(QStringLiteral("could not be downloaded")));
        QVERIFY(!QFile::exists(landed()));
    }

    void updatePlacesTheImage()
    {
        m_server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.3.0"), "text/xml"});
        // Asked and answered "n": nothing changes.
        Run run = cli({QStringLiteral("update")}, "n\n");
        QCOMPARE(run.iExit, 1);
        QVERIFY(run.strErr.contains(QStringLiteral("[y/N]")));
        QVERIFY(!QFile::exists(landed()));
        // The image was never even requested, so a "n" answer stops before any download.
        QVERIFY(!m_server.requests().contains(QStringLiteral("/fw/image.tar")));

        run = cli({QStringLiteral("update"), QStringLiteral("--yes")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        QVERIFY(run.strOut.contains(QStringLiteral("/mnt/nandfs/usr/image.tar")));
        QFile file(landed());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == m_image);
    }

    // A pedal whose memory cannot take the image is told so before anything is sent.
    void updateWithoutRoomSendsNothing()
    {
        // A separate pedal with only 16 KiB of internal memory, smaller than the roughly 30 KB
        // image; cli() cannot be used since it always targets m_sim's port.
        PedalSim full;
        QVERIFY2(
            full.start({QStringLiteral("--internal-kib"), QStringLiteral("16")}), qPrintable(full.errors()));
        m_server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.3.0"), "text/xml"});
        QProcessEnvironment env;
        env.insert(
            QStringLiteral("LOOPDESK_UPDATE_URL"), m_server.url(QStringLiteral("/cat.xml")).toString());
        const Run run
            = clidriver::run({QStringLiteral("firmware"), QStringLiteral("update"), QStringLiteral("--yes"),
                                 QStringLiteral("--port"), full.devicePath()},
                env);
        QCOMPARE(run.iExit, 1);
        QVERIFY2(run.strErr.contains(QStringLiteral("internal memory is full")), qPrintable(run.strErr));
        QVERIFY(!QFileInfo::exists(full.systemFolder() + QStringLiteral("/mnt/nandfs/usr/image.tar")));
        // The partial-file name is checked too, so not even an unfinished transfer was started.
        QVERIFY(!QFileInfo::exists(full.systemFolder() + QStringLiteral("/mnt/nandfs/usr/image.tar.part")));
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no action") << QStringList {};
        QTest::newRow("unknown action") << QStringList {"install"};
        QTest::newRow("--yes on check") << QStringList {"check", "--yes"};
        QTest::newRow("--json on update") << QStringList {"update", "--json"};
    }
    void wrongArguments()
    {
        QFETCH(QStringList, args);
        // Every malformed call must end with status 2, distinct from the status 1 of a refused or
        // failed action.
        QCOMPARE(cli(args).iExit, 2);
    }
};

LOOPDESK_TEST_MAIN(TestCliFirmware)
#include "tst_cli_firmware.moc"
