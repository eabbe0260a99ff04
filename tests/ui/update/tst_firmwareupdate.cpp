/*
 * Runs the firmware update dialog end to end against a local HTTP server and a simulated pedal
 * reached through the device interface. Before each test, init starts the simulator, connects to
 * its port and starts the server. It then points the update URL at the served catalogue and
 * deletes any leftover local image; cleanup tears these down again. Each test scripts the
 * prompter's answers and then checks the box titles and texts, which server paths were requested,
 * and which files exist locally and under the simulator's system folder.
 */
#include "device/jdeviceinterface.h"
#include "support/httpserver.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/update/cfirmwareupdate.h"
#include "ui/widgets/jstatusline.h"
#include "update/firmwareimage.h"
#include "update/updateconfig.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

using testfiles::filesBelow;

namespace {
// Builds a one-product catalogue whose single revision carries strVersion and points at
// /fw/image.tar, the path serve() registers the image under; the tests use 1.2.0 as the up-to-date
// case and 1.3.0 as a newer one.
QByteArray catalogue(const QString& strVersion)
{
    return QStringLiteral(R"(<Config><Brand Name="Velmora"><Family FamilyID="0x100">
<Product Name="Tarvo Kiro ZR" ProductID="0x4"><Revisions>
<Revision Version="%1" ImageUrl="/fw/image.tar"/></Revisions></Product></Family></Brand></Config>)")
        .arg(strVersion)
        .toUtf8();
}

QByteArray image()
{
    QByteArray data("mnt/usr/firmware.bin");
    // The 20-byte path prefix is padded with a fixed byte pattern until the body is exactly 50000
    // bytes, so the landed file can be compared byte for byte; for example, i = 256 gives 1792 + 1
    // = 1793, stored as the byte 1.
    for (int i = 0; data.size() < 50000; ++i)
        data.append(char(i * 7 + i / 256));
    return data;
}

// Keeps the order in which the boxes were asked, so a comparison checks their sequence and not
// just which boxes appeared.
QStringList titles(const ScriptedPrompter& prompter)
{
    QStringList list;
    for (const JPrompter::stMessage& m : prompter.asked)
        list << m.strTitle;
    return list;
}

// Counts its paintings while a check runs: the window must keep painting.
class Painted : public QWidget {
public:
    int iPaints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++iPaints; }
};
} // namespace

// The update with its boxes, against a web server on 127.0.0.1 and the simulated pedal.
class TestFirmwareUpdate : public QObject {
    Q_OBJECT

    PedalSim* m_sim = nullptr;
    HttpServer* m_server = nullptr;
    // Owns the pedal connection; resetting it drops the pedal, which withoutAPedal and the "no
    // pedal" row rely on.
    std::unique_ptr<JDeviceInterface::Owner> m_owner;

    // The catalogue goes at /cat.xml because init puts that URL into LOOPDESK_UPDATE_URL.
    void serve(const QByteArray& catalogueText, const HttpServer::Response& imageResponse)
    {
        m_server->serve(QStringLiteral("/cat.xml"), {200, catalogueText, "text/xml"});
        m_server->serve(QStringLiteral("/fw/image.tar"), imageResponse);
    }

private Q_SLOTS:
    void init()
    {
        m_sim = new PedalSim;
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errors()));
        // The owner exists before ConnectToPort so the connection made next has something holding
        // it.
        m_owner = std::make_unique<JDeviceInterface::Owner>();
        stDeviceData data;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(m_sim->devicePath(), &data) != nullptr);
        m_server = new HttpServer;
        QVERIFY(m_server->start());
        // The server's URL is known only after start(), so the variable is set here for every
        // test.
        qputenv("LOOPDESK_UPDATE_URL", m_server->url(QStringLiteral("/cat.xml")).toString().toUtf8());
        // Removes an image from an earlier run so outcomes' check that no local file remains
        // reflects only this test.
        QFile::remove(firmwareimage::localImageFile());
    }
    void cleanup()
    {
        // The connection is dropped before the simulator it talks to is deleted; m_server may
        // already be null after the "offline" row, and deleting null does nothing.
        m_owner.reset();
        delete m_server;
        m_server = nullptr;
        delete m_sim;
    }

    void updateLandsTheImage()
    {
        const QByteArray firmware = image();
        serve(catalogue("1.3.0"), {200, firmware});
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // Yes answers "Update Found" and Ok closes the success box; with strict set, any further
        // box fails the test.
        prompter->answers << QMessageBox::Yes << QMessageBox::Ok;
        CFirmwareUpdate updater;
        QCOMPARE(updater.update(), 0);
        QCOMPARE(titles(*prompter), (QStringList {"Update Found", "Update Transfer Succeeded"}));
        QCOMPARE(prompter->asked.at(0).strText,
            QStringLiteral("Firmware Version 1.3.0 is available for your Tarvo hardware.\nWould you like to "
                           "continue and update your device?"));
        QCOMPARE(prompter->asked.at(1).strText,
            QStringLiteral("Please power-cycle your Tarvo device to apply the update."));
        // The image must arrive under the simulator's system folder at mnt/nandfs/usr/image.tar,
        // unchanged.
        QFile landed(m_sim->systemFolder() + QStringLiteral("/mnt/nandfs/usr/image.tar"));
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QVERIFY(landed.readAll() == firmware);
        QVERIFY(!CFirmwareUpdate::isRunning());
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("catalogueText");
        QTest::addColumn<QByteArray>("imageBody");
        // Becomes the response's iAnnouncedLength: the "oversized" row announces one byte more
        // than kImageMaxBytes while sending the normal 50000-byte body, and every other row passes
        // -1.
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("boxes");
        // False for rows that stop before downloading: an up-to-date catalogue, an unreadable one,
        // or the user declining.
        QTest::addColumn<bool>("imageFetched");
        const QByteArray newer = catalogue("1.3.0");
        const QByteArray ok = image();
        const auto none = QMessageBox::NoButton;
        QTest::newRow("up to date") << catalogue("1.2.0") << ok << qint64(-1) << none
                                    << QStringList {"No New Updates Available"} << false;
        QTest::newRow("error page") << QByteArray("<!DOCTYPE HTML><html>Bad gateway</html>") << ok
                                    << qint64(-1) << none << QStringList {"Internet Connection Error"}
                                    << false;
        QTest::newRow("misnamed element")
            << QByteArray("<Config><Brand><Famly/></Brand></Config>") << ok << qint64(-1) << none
            << QStringList {"Targets File Error"} << false;
        QTest::newRow("user says No")
            << newer << ok << qint64(-1) << QMessageBox::No << QStringList {"Update Found"} << false;
        QTest::newRow("not an image")
            << newer << QByteArray("<html>gone</html>") << qint64(-1) << QMessageBox::Yes
            << QStringList {"Update Found", "Firmware Download Failed"} << true;
        QTest::newRow("no data") << newer << QByteArray() << qint64(-1) << QMessageBox::Yes
                                 << QStringList {"Update Found", "Firmware Download Failed"} << true;
        QTest::newRow("oversized") << newer << ok << updateconfig::kImageMaxBytes + 1 << QMessageBox::Yes
                                   << QStringList {"Update Found", "Firmware Download Failed"} << true;
    }
    // Every way out tells the user; none of them leaves a file here or on the pedal.
    void outcomes()
    {
        QFETCH(QByteArray, catalogueText);
        QFETCH(QByteArray, imageBody);
        QFETCH(qint64, announced);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, imageFetched);
        HttpServer::Response response {200, imageBody};
        response.iAnnouncedLength = announced;
        serve(catalogueText, response);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // NoButton marks rows where no question is asked; every row ends with one Ok for its final
        // box.
        if (answer != QMessageBox::NoButton)
            prompter->answers << answer;
        prompter->answers << QMessageBox::Ok;
        CFirmwareUpdate updater;
        updater.update();
        QCOMPARE(titles(*prompter), boxes);
        QCOMPARE(m_server->requests().contains(QStringLiteral("/fw/image.tar")), imageFetched);
        // Checks both sides: no download stays in the local image file and nothing is written
        // below the simulator's folder.
        QVERIFY(!QFile::exists(firmwareimage::localImageFile()));
        QCOMPARE(filesBelow(m_sim->systemFolder()), QStringList());
    }

    void withoutAPedal()
    {
        serve(catalogue("1.3.0"), {200, image()});
        // Drops the pedal after serving, so the catalogue is still reachable and the failure can
        // only come from reading the device version.
        m_owner.reset();
        ScopedScriptedPrompter prompter;
        prompter->answers << QMessageBox::Ok;
        CFirmwareUpdate().update();
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().strText,
            QStringLiteral(
                "Could not read firmware version of device. Please make sure a device is connected and "
                "retry the update."));
    }

    // The check at detection opens no box when it cannot be made (offline: nothing listens at
    // the catalogue's address; an error page; a pedal that does not answer): the status line
    // says so. Check Now keeps its box.
    void automaticCheckThatFailsStaysQuiet_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("offline") << 0;
        QTest::newRow("error page") << 1;
        QTest::newRow("no pedal") << 2;
    }
    void automaticCheckThatFailsStaysQuiet()
    {
        QFETCH(int, kind);
        // Kind 1 serves an HTML error page instead of the catalogue; kinds 0 and 2 serve a valid
        // newer catalogue so that only their own fault stops the check.
        serve(kind == 1 ? QByteArray("<!DOCTYPE HTML><html>Bad gateway</html>") : catalogue("1.3.0"),
            {200, image()});
        if (kind == 0) {
            // Deleting the server leaves the URL in the environment pointing at an address where
            // nothing listens.
            delete m_server;
            m_server = nullptr;
        }
        if (kind == 2)
            m_owner.reset();
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // Clears the status line so the startsWith check sees only the message from this update.
        statusline::show(QString());
        CFirmwareUpdate automatic;
        automatic.setAutomatic(true);
        automatic.update();
        QVERIFY(prompter->asked.isEmpty());
        QVERIFY2(statusline::last().startsWith(QStringLiteral("Firmware check not possible")),
            qPrintable(statusline::last()));
        prompter->answers << QMessageBox::Ok;
        // The same failure through a non-automatic update must still open exactly one box.
        CFirmwareUpdate().update();
        QCOMPARE(prompter->asked.size(), 1);
    }

    // A server that never answers: the box comes within ten seconds and the window paints on.
    void serverThatNeverAnswers()
    {
        // Only the catalogue is served, and it never answers, so the update has to give up on its
        // own timeout.
        m_server->serve(QStringLiteral("/cat.xml"), {200, {}, {}, HttpServer::Mode::NeverAnswer});
        Painted window;
        window.resize(200, 100);
        window.show();
        QTimer repaint;
        // Repaints every 100 ms; paints are counted only if update() keeps processing events while
        // it waits, so 20 or more paints mean at least about two seconds of a responsive window.
        QObject::connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
        repaint.start(100);
        ScopedScriptedPrompter prompter;
        prompter->answers << QMessageBox::Ok;
        const int before = window.iPaints;
        QElapsedTimer timer;
        timer.start();
        CFirmwareUpdate().update();
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(titles(*prompter), QStringList {"Internet Connection Error"});
        QVERIFY2(window.iPaints - before >= 20, qPrintable(QString::number(window.iPaints - before)));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
