/*
 * Tests for the firmware update path: version comparison, reading the update catalogue, naming and
 * addressing the image, downloading with limits and cancellation, and the full check and install
 * against a simulated pedal, plus the settings store. The helpers catalogue() and image() build
 * the catalogue text and the image bytes that the HTTP server and the temporary files serve. Each
 * download test starts its own HttpServer and maps paths to canned responses before calling
 * FileDownloader or firmwarecheck. The pedal tests connect JDeviceInterface to a PedalSim before
 * asking it anything.
 */
#include "device/jdeviceinterface.h"
#include "support/httpserver.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "update/csettings.h"
#include "update/filedownloader.h"
#include "update/firmwarecheck.h"
#include "update/firmwareimage.h"
#include "update/updatetargets.h"
#include "update/versions.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testfiles::filesBelow;

namespace {
using S = FileDownloader::E_STATUS;
using P = updatetargets::E_PARSE;
using C = firmwarecheck::E_CHECK;
using I = firmwarecheck::E_INSTALL;

// A catalogue with the simulated Tarvo Kiro ZR (family 0x100, id 4) offering `strVersion`.
QByteArray catalogue(const QString& strVersion, const QString& strImage)
{
    // QString::arg with two strings fills %1 and %2 in one pass, so a version text containing "%2"
    // is not substituted again. The fixed 1.1.0 revision stays in the list, so a check has to pick
    // the newer entry rather than the first one.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Config>
  <Brand Name="Velmora">
    <Family FamilyID="0x100">
      <Product Name="Tarvo Kiro" ProductID="0x1"/>
      <Product Name="Tarvo Kiro ZR" ProductID="0x4" SpecialPreInstructions="Keep it plugged in">
        <Revisions>
          <Revision Version="1.1.0" ImageUrl="/fw/old.tar"/>
          <Revision Version="%1" ReleaseDate="2026-12-01" ImageUrl="%2"/>
        </Revisions>
      </Product>
    </Family>
  </Brand>
</Config>)")
        .arg(strVersion, strImage)
        .toUtf8();
}

// A firmware image: an archive whose first entry lies under mnt/, with every byte value in it.
QByteArray image(int iBytes)
{
    QByteArray data("mnt/usr/firmware.bin");
    data.reserve(iBytes);
    // One byte is appended per turn until the size reaches iBytes. The loop never runs when the
    // 20-byte name already meets the size: image(10) skips it and left(10) yields "mnt/usr/fi".
    for (int i = 0; data.size() < iBytes; ++i)
        data.append(char(i * 31 + i / 256));
    // Trimming only has an effect when iBytes is below the length of the name prefix. Otherwise
    // the loop has already stopped at exactly iBytes.
    return data.left(iBytes);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data declares the columns and rows that
// its namesake reads back with QFETCH.
class TestUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // Each row gives a, b and the sign expected from compareVersions(a, b). The cases pin down
        // a missing build number, a decimal-looking minor, hexadecimal-looking text and text
        // without dots.
        QTest::newRow("newer build") << "1.2.1"
                                     << "1.2.0" << 1;
        QTest::newRow("build missing on the left") << "1.2"
                                                   << "1.2.0" << -1;
        QTest::newRow("equal") << "1.2.0"
                               << "1.2.0" << 0;
        QTest::newRow("major decides") << "2"
                                       << "1.9.9" << 1;
        QTest::newRow("newer minor") << "1.10.0"
                                     << "1.9.9" << 1;
        QTest::newRow("one number is hexadecimal") << "0120"
                                                   << "011F" << 1;
        QTest::newRow("dot against none") << "3"
                                          << "3.0" << -1;
        QTest::newRow("neither has a dot") << "abc"
                                           << "xyz" << 0;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(versions::compareVersions(a, b), expected);
        // Swapping the arguments must negate the result, so every row checks both orders. Rows
        // expecting 0 check that both orders are equal.
        QCOMPARE(versions::compareVersions(b, a), -expected);
    }

    // The pedal's word 0x0120 is firmware 1.2.0.
    void latestNewerRevision_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("expected"); // version and image, or empty for none
        // The expected text is the chosen revision's version, a space and its image name. An empty
        // text means getLatestNewerRevision returned no value.
        QTest::newRow("the same version is not newer") << QStringList {"1.2.0"} << 0x0120 << "";
        QTest::newRow("newer build") << QStringList {"1.2.1"} << 0x0120 << "1.2.1 a0";
        QTest::newRow("older") << QStringList {"1.1.9"} << 0x0120 << "";
        QTest::newRow("highest of several")
            << QStringList {"1.1.9", "1.3.0", "1.2.5"} << 0x0120 << "1.3.0 a1";
        // With two equal revisions, the one listed first wins.
        QTest::newRow("equal versions: the first") << QStringList {"1.3.0", "1.3.0"} << 0x0120 << "1.3.0 a0";
        QTest::newRow("no revisions") << QStringList {} << 0x0120 << "";
        // The pedal word 0x0130 is above every offered version, so nothing is newer.
        QTest::newRow("pedal newer than the catalogue") << QStringList {"1.2.0"} << 0x0130 << "";
    }
    void latestNewerRevision()
    {
        QFETCH(QStringList, offered);
        QFETCH(int, firmware);
        QFETCH(QString, expected);
        ProductInfo product;
        for (int i = 0; i < offered.size(); ++i) {
            RevisionInfo revision;
            revision.strVersion = offered.at(i);
            // Each revision's image name is "a" plus its list position, so the expected text shows
            // which entry was chosen, not just its version.
            revision.strImageUrl = QStringLiteral("a%1").arg(i);
            product.lstRevisions << revision;
        }
        const std::optional<RevisionInfo> newer
            = versions::getLatestNewerRevision(product, quint16(firmware));
        // An empty optional becomes an empty QString, which is what rows with no expected revision
        // hold.
        QCOMPARE(newer ? newer->strVersion + QLatin1Char(' ') + newer->strImageUrl : QString(), expected);
    }

    void catalogueIsRead()
    {
        // This catalogue mixes optional elements, an unknown Notes child, an empty and a set
        // UpdateProductID, and a second brand whose family and product carry no attributes. It
        // checks which defaults the parser fills in.
        const updatetargets::stParsed parsed = updatetargets::parse(R"(<Config>
  <Brand Name="Sorvane"><Family FamilyID="0x1A5">
    <Product Name="Temi" ProductID="0x3">
      <Notes>anything</Notes>
      <Ports><Port Name="USB"/><Port Name="Jack" Count="2"/></Ports>
      <Revisions><Revision Version="1.0.1" ImageUrl="http://h/t.tar" ReleaseNotesUrl="http://h/n"/></Revisions>
    </Product>
    <Product UpdateProductID="" ProductID="0x12"/>
    <Product ProductID="0x12" UpdateProductID="0x99"/>
  </Family></Brand>
  <Brand Name="Other"><Family><Product/></Family></Brand>
</Config>)");
        QCOMPARE(parsed.eResult, P::E_OK);
        // Four products come from the two brands: three under the first family and one empty
        // product under the second brand.
        QCOMPARE(parsed.products.size(), 4);
        const ProductInfo& temi = parsed.products.at(0);
        QCOMPARE(temi.iBrand, 1);
        QCOMPARE(temi.iFamilyId, quint8(0xA5)); // only the low 8 bits count
        QCOMPARE(temi.iProductId, 3u);
        QCOMPARE(temi.iUpdateProductId, 3u); // missing: the product id
        QCOMPARE(temi.lstPorts.size(), 2);
        // A Port without Count counts as one.
        QCOMPARE(temi.lstPorts.at(0).iCount, 1);
        QCOMPARE(temi.lstPorts.at(1).iCount, 2);
        // A revision without ReleaseDate reads as "Unspecified", while its given ReleaseNotesUrl
        // is kept.
        QCOMPARE(temi.lstRevisions.at(0).strReleaseDate, QStringLiteral("Unspecified"));
        QCOMPARE(temi.lstRevisions.at(0).strReleaseNotesUrl, QStringLiteral("http://h/n"));
        QCOMPARE(parsed.products.at(1).iUpdateProductId, 0x12u); // empty: the product id
        QCOMPARE(parsed.products.at(2).iUpdateProductId, 0x99u);
        const ProductInfo& other = parsed.products.at(3);
        QCOMPARE(other.iBrand, 0);
        QCOMPARE(other.strName, QStringLiteral("Unspecified"));
        // A family and a product with no id attributes read as 0x7F.
        QCOMPARE(other.iFamilyId, quint8(0x7F));
        QCOMPARE(other.iProductId, 0x7Fu);

        // A pedal of family 0xA5 finds the product of family 0x1A5.
        QVERIFY(updatetargets::findProduct(parsed.products, 0xA5, 3) == &temi);
        // The family matches on its low byte, but product 4 is not listed under it, so no product
        // is found.
        QVERIFY(updatetargets::findProduct(parsed.products, 0xA5, 4) == nullptr);
    }

    void catalogueErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<P>("result");
        QTest::addColumn<QString>("error");
        // Rows with an empty error text skip the message check at the end, because only format
        // errors carry a message.
        QTest::newRow("error page") << QByteArray("<!DOCTYPE HTML PUBLIC><html><body>502</body></html>")
                                    << P::E_ERROR_PAGE << "";
        QTest::newRow("empty") << QByteArray() << P::E_NOT_XML << "";
        // The text breaks off inside an element, so it counts as not XML rather than as a format
        // error.
        QTest::newRow("cut short") << QByteArray("<Config><Brand><Family FamilyID=\"0x1\"><Prod")
                                   << P::E_NOT_XML << "";
        QTest::newRow("wrong root") << QByteArray("<Configuration/>") << P::E_FORMAT_ERROR
                                    << "Invalid element encountered. Expecting Config";
        QTest::newRow("misnamed family")
            << QByteArray("<Config><Brand><Familie/></Brand></Config>") << P::E_FORMAT_ERROR
            << "Invalid element encountered. Expecting Family";
        QTest::newRow("misnamed revision")
            << QByteArray("<Config><Brand><Family><Product><Revisions><Rev/></Revisions></Product></Family>"
                          "</Brand></Config>")
            << P::E_FORMAT_ERROR << "Invalid element encountered. Expecting \"Revision\"";
        // Element names are compared with case: a lowercase root is a format error.
        QTest::newRow("names compare with case") << QByteArray("<config/>") << P::E_FORMAT_ERROR
                                                 << "Invalid element encountered. Expecting Config";
    }
    void catalogueErrors()
    {
        QFETCH(QByteArray, text);
        QFETCH(P, result);
        QFETCH(QString, error);
        const updatetargets::stParsed parsed = updatetargets::parse(text);
        QCOMPARE(parsed.eResult, result);
        if (!error.isEmpty())
            QCOMPARE(parsed.strError, error);
        // Every failing parse returns no products, even when earlier elements such as Brand and
        // Family were read.
        QVERIFY(parsed.products.isEmpty());
    }

    void imageNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("remote");
        // The remote name is always the fixed folder /mnt/nandfs/usr/ plus the address's last path
        // segment. A query string is dropped, even one containing slashes.
        QTest::newRow("image.tar") << "http://update.example/fw/image.tar"
                                   << "/mnt/nandfs/usr/image.tar";
        QTest::newRow("query left out") << "https://h/fw/image.tar?sig=abc/def"
                                        << "/mnt/nandfs/usr/image.tar";
        QTest::newRow("relative") << "fw/image.tar"
                                  << "/mnt/nandfs/usr/image.tar";
        // A trailing slash, a dot-dot segment or encoded backslashes give an empty name.
        QTest::newRow("no name") << "http://h/fw/"
                                 << "";
        QTest::newRow("dot-dot") << "fw/.."
                                 << "";
        QTest::newRow("backslash") << "http://h/fw/..%5C..%5Cetc"
                                   << "";
    }
    void imageNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, remote);
        QCOMPARE(firmwareimage::remoteImageFile(address), remote);
        // The head check accepts a lowercase mnt/ prefix. It refuses an uppercase prefix and the
        // bare word without a slash.
        QVERIFY(firmwareimage::isAcceptable("mnt/x"));
        QVERIFY(!firmwareimage::isAcceptable("MNT/x"));
        QVERIFY(!firmwareimage::isAcceptable("mnt"));
        QCOMPARE(firmwareimage::localImageFile(),
            testenv::home() + QStringLiteral("/.cache/loopdesk/updTarvoTemiTar"));
    }

    // Where an image address leads: never to a local file when the catalogue came from the web.
    void imageAddresses()
    {
        // Addresses resolve against the catalogue's URL. A path-only address takes the catalogue's
        // host, a full http address stays as given, and a file scheme or an empty address gives an
        // empty URL.
        const QUrl web(QStringLiteral("https://update.example/updater/common/config/UpdateTargets.xml"));
        QCOMPARE(firmwarecheck::imageUrl(web, QStringLiteral("/fw/a.tar")),
            QUrl(QStringLiteral("https://update.example/fw/a.tar")));
        QCOMPARE(firmwarecheck::imageUrl(web, QStringLiteral("http://cdn.example/a.tar")),
            QUrl(QStringLiteral("http://cdn.example/a.tar")));
        QVERIFY(firmwarecheck::imageUrl(web, QStringLiteral("file:///etc/passwd")).isEmpty());
        QVERIFY(firmwarecheck::imageUrl(web, QString()).isEmpty());
        // For a catalogue on disk, an absolute path stays a local file and a relative name
        // resolves against the catalogue's folder.
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("/srv/cat/UpdateTargets.xml"));
        QCOMPARE(firmwarecheck::imageUrl(local, QStringLiteral("/srv/fw/a.tar")),
            QUrl::fromLocalFile(QStringLiteral("/srv/fw/a.tar")));
        QCOMPARE(firmwarecheck::imageUrl(local, QStringLiteral("a.tar")),
            QUrl::fromLocalFile(QStringLiteral("/srv/cat/a.tar")));
    }

    void downloads_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<S>("expected");
        // Under the limits passed to download below, image(20000) succeeds and image(40000) ends
        // in E_TOO_LARGE.
        const QByteArray ok = image(20000);
        QTest::newRow("whole") << int(HttpServer::Mode::Normal) << 200 << ok << qint64(-1) << S::E_OK;
        QTest::newRow("not found") << int(HttpServer::Mode::Normal) << 404 << QByteArray("<html/>")
                                   << qint64(-1) << S::E_FAILED;
        QTest::newRow("never answers")
            << int(HttpServer::Mode::NeverAnswer) << 200 << ok << qint64(-1) << S::E_TIMEOUT;
        QTest::newRow("cut half-way")
            << int(HttpServer::Mode::CutHalfway) << 200 << ok << qint64(-1) << S::E_FAILED;
        // The announced column only acts as a flag. Any value of 0 or more, here 1, makes the
        // server announce 10 MiB (10485760 bytes), which exceeds the limit before any body
        // arrives.
        QTest::newRow("announced too large")
            << int(HttpServer::Mode::Normal) << 200 << ok << qint64(1) << S::E_TOO_LARGE;
        QTest::newRow("delivered too large")
            << int(HttpServer::Mode::Normal) << 200 << image(40000) << qint64(-1) << S::E_TOO_LARGE;
        // A body that does not start with mnt/ fails the head check passed to download and ends as
        // E_REJECTED.
        QTest::newRow("refused head") << int(HttpServer::Mode::Normal) << 200 << QByteArray("<html>no</html>")
                                      << qint64(-1) << S::E_REJECTED;
        QTest::newRow("no data") << int(HttpServer::Mode::Normal) << 200 << QByteArray() << qint64(-1)
                                 << S::E_NO_DATA;
    }
    // Nothing reaches the sink before the first bytes are accepted; callers drop a sink that did
    // not end in E_OK (the image goes through a temporary file).
    void downloads()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, announced);
        QFETCH(S, expected);
        HttpServer server;
        QVERIFY(server.start());
        HttpServer::Response response;
        response.iStatus = status;
        response.body = body;
        response.eMode = HttpServer::Mode(mode);
        // The announced length replaces the actual size in the response header for this row only.
        // Other rows leave it unset.
        if (announced >= 0)
            response.iAnnouncedLength = qint64(10) * 1024 * 1024;
        server.serve(QStringLiteral("/f"), response);

        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QElapsedTimer timer;
        timer.start();
        // firmwareimage::isAcceptable is passed as the head check, so every row's body meets the
        // same test that install applies to images.
        const FileDownloader::stResult result = FileDownloader::download(server.url(QStringLiteral("/f")),
            {30000, 500, 0}, &sink, {}, JCancelToken(), &firmwareimage::isAcceptable, 4);
        QCOMPARE(result.eStatus, expected);
        // Every outcome, including the server that never answers, must return within five seconds.
        QVERIFY(timer.elapsed() < 5000);
        if (expected == S::E_OK)
            QCOMPARE(sink.data(), body);
        else if (expected == S::E_REJECTED || expected == S::E_FAILED)
            QVERIFY(!sink.data().startsWith("<html")); // a refused head or an error page never reaches it
        // Every request, failed or not, must carry the no-cache header.
        QCOMPARE(server.lastHeader(QStringLiteral("/f"), "Cache-Control"), QByteArray("No-cache"));
    }

    // A local catalogue or image (LOOPDESK_UPDATE_URL=/path) keeps the same limits and checks.
    void localFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("image.tar"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image(5000));
        file.close();
        // A plain path becomes a file URL, so the download below reads from disk under the same
        // limits as a web address.
        const QUrl url = FileDownloader::urlFromAddress(path);
        QVERIFY(url.isLocalFile());
        const auto fetch = [](const QUrl& u, qint64 iMax) {
            return FileDownloader::download(u, {iMax, 1000, 0}, nullptr, {}, JCancelToken(),
                &firmwareimage::isAcceptable, firmwareimage::kHeadBytes);
        };
        const FileDownloader::stResult whole = fetch(url, 10000);
        QCOMPARE(whole.eStatus, S::E_OK);
        QCOMPARE(whole.data, image(5000));
        // With the limit one byte under the 5000-byte file, the download fails, so the bound is
        // exact.
        QCOMPARE(fetch(url, 4999).eStatus, S::E_TOO_LARGE);
        QCOMPARE(
            fetch(FileDownloader::urlFromAddress(dir.filePath(QStringLiteral("missing"))), 10000).eStatus,
            S::E_FAILED);
        // An unsupported scheme fails at once. This call leaves every argument after the limits at
        // its default.
        QCOMPARE(
            FileDownloader::download(QUrl(QStringLiteral("ftp://h/x")), {10, 10, 0}).eStatus, S::E_FAILED);
    }

    void downloadIsCancelled()
    {
        HttpServer server;
        QVERIFY(server.start());
        server.serve(QStringLiteral("/slow"), {200, {}, {}, HttpServer::Mode::NeverAnswer});
        JCancelToken cancel;
        // The lambda holds a copy of the token. The test can only pass if a copy's cancel request
        // reaches the download waiting on the original.
        QTimer::singleShot(200, [cancel] { cancel.requestCancel(); });
        QElapsedTimer timer;
        timer.start();
        const FileDownloader::stResult result = FileDownloader::download(
            server.url(QStringLiteral("/slow")), {1000, 20000, 0}, nullptr, {}, cancel);
        QCOMPARE(result.eStatus, S::E_CANCELLED);
        // Cancelling must end the wait well before the server's silence would.
        QVERIFY(timer.elapsed() < 3000);
    }

    // The whole update against the simulated pedal: the image lands in /mnt/nandfs/usr/ byte for
    // byte, and a refused or missing image writes and sends nothing.
    void updateReachesThePedal()
    {
        // The simulated pedal has to be running and connected before askClient can read its
        // identity. sim.errors() explains a failed start.
        PedalSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.errors()));
        JDeviceInterface::Owner owner;
        stDeviceData data;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &data) != nullptr);
        ZentrelClient& client = *JDeviceInterface::GetInstance()->client();

        HttpServer server;
        QVERIFY(server.start());
        const QByteArray firmware = image(100000);
        server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.3.0", "/fw/image.tar"), "text/xml"});
        server.serve(QStringLiteral("/fw/image.tar"), {200, firmware});
        const QString landed = sim.systemFolder() + QStringLiteral("/mnt/nandfs/usr/image.tar");

        // With 1.3.0 offered, the check reports E_NEWER, and the final check with 1.2.0 reports up
        // to date. So the simulated pedal reports at least 1.2.0 and below 1.3.0.
        const firmwarecheck::stCheck check
            = firmwarecheck::check(server.url(QStringLiteral("/cat.xml")), firmwarecheck::askClient(&client));
        QCOMPARE(check.eResult, C::E_NEWER);
        QCOMPARE(check.revision.strVersion, QStringLiteral("1.3.0"));
        QCOMPARE(check.product.strSpecialPreInstructions, QStringLiteral("Keep it plugged in"));

        // A refused image: nothing on disk, nothing on the pedal.
        server.serve(QStringLiteral("/fw/image.tar"), {200, QByteArray("<html>maintenance</html>")});
        // A refused image must fail before anything is cached locally or written under the pedal's
        // system folder.
        firmwarecheck::stInstall install = firmwarecheck::install(client, check.catalogue, check.revision);
        QCOMPARE(install.eResult, I::E_REJECTED);
        QVERIFY(!QFile::exists(firmwareimage::localImageFile()));
        QCOMPARE(filesBelow(sim.systemFolder()), QStringList());

        // An image cut short on the way: the same.
        server.serve(QStringLiteral("/fw/image.tar"), {200, firmware, {}, HttpServer::Mode::CutHalfway});
        install = firmwarecheck::install(client, check.catalogue, check.revision);
        // A transfer cut halfway is reported as a download failure and leaves no partial file in
        // either place.
        QCOMPARE(install.eResult, I::E_DOWNLOAD_FAILED);
        QVERIFY(!QFile::exists(firmwareimage::localImageFile()));
        QCOMPARE(filesBelow(sim.systemFolder()), QStringList());

        server.serve(QStringLiteral("/fw/image.tar"), {200, firmware});
        QList<int> percents;
        // The callback collects every reported percentage so the order and the final value can be
        // checked after the install.
        install = firmwarecheck::install(client, check.catalogue, check.revision,
            [&](int iPercent, const QString&) { percents << iPercent; });
        QCOMPARE(install.eResult, I::E_DONE);
        QCOMPARE(install.strRemoteFile, QStringLiteral("/mnt/nandfs/usr/image.tar"));
        QFile onPedal(landed);
        QVERIFY(onPedal.open(QIODevice::ReadOnly));
        QVERIFY(onPedal.readAll() == firmware);
        QFile local(firmwareimage::localImageFile());
        QVERIFY(local.open(QIODevice::ReadOnly));
        QVERIFY(local.readAll() == firmware);
        QCOMPARE(filesBelow(sim.systemFolder()), QStringList {QStringLiteral("/mnt/nandfs/usr/image.tar")});
        QCOMPARE(percents.last(), 100);
        // The percentages never go down and end at 100.
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));

        // A second update replaces the image; the pedal then reports what the catalogue has.
        install = firmwarecheck::install(client, check.catalogue, check.revision);
        // Installing again overwrites the same remote file instead of adding a second one.
        QCOMPARE(install.eResult, I::E_DONE);
        QCOMPARE(filesBelow(sim.systemFolder()), QStringList {QStringLiteral("/mnt/nandfs/usr/image.tar")});
        server.serve(QStringLiteral("/cat.xml"), {200, catalogue("1.2.0", "/fw/image.tar"), "text/xml"});
        QCOMPARE(
            firmwarecheck::check(server.url(QStringLiteral("/cat.xml")), firmwarecheck::askClient(&client))
                .eResult,
            C::E_UP_TO_DATE);
    }

    void checkOutcomes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<C>("expected");
        // Each row maps one kind of bad catalogue to the check result it must produce.
        QTest::newRow("error page") << QByteArray("<!DOCTYPE HTML><html/>") << C::E_CATALOGUE_UNREACHABLE;
        QTest::newRow("not XML") << QByteArray("garbage") << C::E_CATALOGUE_UNREADABLE;
        QTest::newRow("misnamed element") << QByteArray("<Config><Brnd/></Config>") << C::E_CATALOGUE_FORMAT;
        // The catalogue lists family 0x1A5, whose low byte 0xA5 differs from the low byte 0x00 of
        // the pedal's family 0x100, so the hardware is not listed.
        QTest::newRow("hardware not listed") << QByteArray(
            "<Config><Brand><Family FamilyID=\"0x1A5\"><Product ProductID=\"0x4\"/></Family>"
            "</Brand></Config>") << C::E_HARDWARE_NOT_LISTED;
    }
    void checkOutcomes()
    {
        QFETCH(QByteArray, text);
        QFETCH(C, expected);
        PedalSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.errors()));
        JDeviceInterface::Owner owner;
        stDeviceData data;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &data) != nullptr);
        HttpServer server;
        QVERIFY(server.start());
        server.serve(QStringLiteral("/cat.xml"), {200, text, "text/xml"});
        // The pedal's identity is read once here and passed to check as a separate value.
        const firmwarecheck::WhoAmI pedal
            = firmwarecheck::askClient(JDeviceInterface::GetInstance()->client());
        // Without a pedal, even an unreadable or misformatted catalogue gives E_DEVICE_UNREADABLE,
        // so the pedal's identity is asked for before the catalogue is parsed. The error page row
        // is excluded because it already fails at the download.
        QCOMPARE(firmwarecheck::check(server.url(QStringLiteral("/cat.xml")), pedal).eResult, expected);
        // Without a pedal the check stops after the download.
        if (expected != C::E_CATALOGUE_UNREACHABLE)
            QCOMPARE(firmwarecheck::check(
                         server.url(QStringLiteral("/cat.xml")), firmwarecheck::askClient(nullptr))
                         .eResult,
                C::E_DEVICE_UNREADABLE);
    }

    void settingsDefaultsAndStore()
    {
        // Clearing the store and dropping the singleton makes readSettings see a first run.
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).clear();
        CSettings::destroyInstance();
        CSettings& s = *CSettings::instance();
        s.readSettings();
        // First run: everything off, the check due at the first detection, full verification.
        QVERIFY(!s.bAutoSync && !s.bManualUpdate && !s.bPreserveLoop);
        QCOMPARE(s.iLanguage, 0);
        QCOMPARE(s.eVerifyWrites, E_VERIFY_FULL);
        // resetToDefaults does not return the first-run values: it turns bPreserveLoop on.
        s.resetToDefaults();
        QVERIFY(s.bPreserveLoop);
        s.eVerifyWrites = E_VERIFY_SIZE_ONLY;
        s.iSnapshotSets = 7;
        s.iSnapshotMiB = 100;
        s.bManualUpdate = true;
        s.writeSettings();

        QSettings store(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"));
        // ManualUpdate must be stored as a real boolean, not as text.
        QCOMPARE(store.value(QStringLiteral("Settings/ManualUpdate")).typeId(), QMetaType::Bool);
        // The verification mode is stored as text, here "size-only", not as a number.
        QCOMPARE(
            store.value(QStringLiteral("Settings/VerifyWrites")).toString(), QStringLiteral("size-only"));
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_SIZE_ONLY);
        QCOMPARE(CSettings::storedSnapshotSets(), 7);
        // The stored size is read back in bytes: 100 MiB gives 104857600.
        QCOMPARE(CSettings::storedSnapshotBytes(), qint64(100) * 1024 * 1024);
        // Values no writer would store read as the defaults.
        store.setValue(QStringLiteral("Settings/VerifyWrites"), QStringLiteral("sometimes"));
        // A negative set count and an unknown verification text both read back as their defaults
        // rather than being passed on.
        store.setValue(QStringLiteral("Settings/SnapshotSets"), -3);
        store.sync();
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_FULL);
        QCOMPARE(CSettings::storedSnapshotSets(), CSettings::kDefaultSnapshotSets);
        // Dropping the instance stops later uses of CSettings::instance() from getting the values
        // this test wrote.
        CSettings::destroyInstance();
    }
};

LOOPDESK_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
