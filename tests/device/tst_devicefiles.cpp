/*
 * Tests the pedal file helpers against fixed expectations: slot folder naming and path
 * confinement, checksums over a slot's files, the KiB-to-MiB memory arithmetic, SHA-256 hashing in
 * memory, on disk and through StreamKeeper, and the backup manifest's JSON round trip,
 * verification and refusal of hostile input. The tests build their files in a QTemporaryDir with
 * testfiles::put and compare against literal values or against QCryptographicHash as an
 * independent reference. The data-driven tests pair a _data slot that fills QTest columns with a
 * test slot that fetches them row by row.
 */
#include "device/backupmanifest.h"
#include "device/checksum.h"
#include "device/memoryfigures.h"
#include "device/sha256.h"
#include "device/slotfolders.h"
#include "device/streamkeeper.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testfiles::put;

class TestDeviceFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slotNames()
    {
        // remoteName pads to two digits but never truncates: 7 gives "Patch07", 200 gives
        // "Patch200".
        QCOMPARE(slotfolder::remoteName(7), QStringLiteral("Patch07"));
        QCOMPARE(slotfolder::remoteName(12), QStringLiteral("Patch12"));
        QCOMPARE(slotfolder::remoteName(200), QStringLiteral("Patch200"));
        // numberFromName accepts the "Loop_" form too and reads the digits after the prefix while
        // ignoring trailing text, so "Patch12abc" gives 12; a name without a number gives 0.
        QCOMPARE(slotfolder::numberFromName(QStringLiteral("Patch07")), 7);
        QCOMPARE(slotfolder::numberFromName(QStringLiteral("Loop_03")), 3);
        QCOMPARE(slotfolder::numberFromName(QStringLiteral("Patch12abc")), 12);
        QCOMPARE(slotfolder::numberFromName(QStringLiteral("Nothing")), 0);
    }

    // isSlotName is stricter than numberFromName: trailing characters, lower case, slot 0, four
    // digits and path separators are all refused, where numberFromName would still pull a number
    // out.
    void slotNameValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slot"); // 0: not a slot folder
        QTest::newRow("Patch07") << "Patch07" << 7;
        QTest::newRow("Patch200") << "Patch200" << 200;
        QTest::newRow("Loop_03") << "Loop_03" << 3;
        QTest::newRow("Patch00") << "Patch00" << 0;
        QTest::newRow("lower case") << "patch07" << 0;
        QTest::newRow("dot dot") << ".." << 0;
        QTest::newRow("traversal") << "Patch07/../../etc" << 0;
        QTest::newRow("trailing") << "Patch07 " << 0;
        QTest::newRow("four digits") << "Patch1000" << 0;
        QTest::newRow("other folder") << "Settings" << 0;
        QTest::newRow("newline") << "Patch07\n" << 0;
    }
    void slotNameValidation()
    {
        QFETCH(QString, name);
        QFETCH(int, slot);
        int parsed = -1;
        QCOMPARE(slotfolder::isSlotName(name, &parsed), slot > 0);
        // parsed is checked only for accepted names; whatever a refused name leaves in it is not
        // asserted.
        if (slot > 0)
            QCOMPARE(parsed, slot);
    }

    void safeNamesAndPaths()
    {
        // Empty, dot-only names, either kind of separator and control characters are refused,
        // while a name that merely starts with two dots is accepted.
        for (const char* bad : {"", ".", "..", "a/b", "..\\x", "bell\a"})
            QVERIFY2(!slotfolder::isSafeName(QString::fromLatin1(bad)), bad);
        QVERIFY(slotfolder::isSafeName(QStringLiteral("phrase.wav")));
        QVERIFY(slotfolder::isSafeName(QStringLiteral("..hidden")));

        const QString root = QStringLiteral("/tmp/Velmora-1/Loopdesk");
        QCOMPARE(slotfolder::pathInside(root, QStringLiteral("Internal/Loop_07")),
            root + QStringLiteral("/Internal/Loop_07"));
        // pathInside gives an empty string for anything that resolves outside the root or to the
        // root itself.
        QVERIFY(slotfolder::pathInside(root, QStringLiteral("../x")).isEmpty());
        QVERIFY(slotfolder::pathInside(root, QStringLiteral("a/../../x")).isEmpty());
        QVERIFY(slotfolder::pathInside(root, QStringLiteral(".")).isEmpty());
        // An absolute path is not refused but placed under the root.
        QVERIFY(
            slotfolder::pathInside(root, QStringLiteral("/etc/passwd")).startsWith(root + QLatin1Char('/')));
    }

    // The rows show the counting rule: start after the given number, skip names taken regardless
    // of case or zero padding ("Loop_8" blocks 08), keep two digits at least, and begin at 01 when
    // the name has no number.
    void uniqueFolderNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");
        QTest::newRow("next free") << QStringList {"Loop_07"} << "Loop_07"
                                   << "Loop_08";
        QTest::newRow("skips taken, any case") << QStringList {"Loop_07", "loop_08"} << "Loop_07"
                                               << "Loop_09";
        QTest::newRow("one digit counts as taken") << QStringList {"Loop_07", "Loop_8"} << "Loop_07"
                                                   << "Loop_09";
        QTest::newRow("into two digits") << QStringList {"Loop_09"} << "Loop_09"
                                         << "Loop_10";
        QTest::newRow("beyond ten") << QStringList {"Loop_12", "Loop_13"} << "Loop_12"
                                    << "Loop_14";
        QTest::newRow("no number") << QStringList {"Loop_"} << "Loop_"
                                   << "Loop_01";
    }
    void uniqueFolderNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, unique);
        QTemporaryDir temp;
        for (const QString& folder : existing)
            QVERIFY(QDir().mkpath(temp.path() + QStringLiteral("/Internal/") + folder));
        // The name is rewritten in place after looking at the folders under temp/Internal.
        slotfolder::uniqueFolderName(name, QStringLiteral("Internal"), temp.path());
        QCOMPARE(name, unique);
    }

    void checksums()
    {
        QTemporaryDir temp;
        const QString slot = temp.path() + QStringLiteral("/Loop_01");
        // The explicit length keeps the embedded NUL; CR LF and NUL show that the bytes are
        // checksummed as stored.
        put(slot + QStringLiteral("/PhraseA/phrase.wav"), QByteArray("RIFF\r\n\0\x01", 8));
        put(slot + QStringLiteral("/patch.xml"), "<a/>\r ");
        put(slot + QStringLiteral("/PhraseA/phrase.xml"), "<b/>\r ");

        // The WAV checksum covers only the wav file, so the two XML files play no part in it.
        QCOMPARE(checksum::computeChecksum(slot, checksum::E_FILE_FORMAT_WAV),
            qChecksum(QByteArrayView("RIFF\r\n\0\x01", 8)));
        // Sorted by path: PhraseA/phrase.xml before patch.xml; bytes as they are, CRs included.
        QCOMPARE(checksum::computeChecksum(slot, checksum::E_FILE_FORMAT_XML),
            qChecksum(QByteArrayView("<b/>\r <a/>\r ")));
        // An unnamed format number, here 2, gives 0xFFFF.
        QCOMPARE(checksum::computeChecksum(slot, 2), quint16(0xFFFF));

        // Known CRC-16/X-25 check value.
        QStringList files {temp.path() + QStringLiteral("/b_check")};
        put(files.first(), "123456789");
        QCOMPARE(checksum::checksumForFiles(files), quint16(0x906E));
        // A file that cannot be opened ends the concatenation.
        put(temp.path() + QStringLiteral("/d_after"), "more");
        // The list is read in path order, not list order: b_check comes first, c_missing cannot be
        // opened and stops the run, so d_after's "more" is never added and the result stays the
        // "123456789" value.
        QStringList withMissing {temp.path() + QStringLiteral("/d_after"),
            temp.path() + QStringLiteral("/c_missing"), files.first()};
        QCOMPARE(checksum::checksumForFiles(withMissing), quint16(0x906E));
    }

    void memoryArithmetic_data()
    {
        QTest::addColumn<QList<int>>("kib"); // free int, total int, free ext, total ext
        QTest::addColumn<QList<int>>("mib"); // free int, used int, free ext, used ext
        // fromKiB divides by 1024 and truncates: 2048 free of 5120 gives 2 free and (5120 - 2048)
        // / 1024 = 3 used.
        QTest::newRow("whole") << QList<int> {2048, 5120, 0, 0} << QList<int> {2, 3, 0, 0};
        // 1023 KiB truncates to 0; external used is (4096 - 3071) = 1025 KiB, so 1 MiB, and free
        // 3071 gives 2.
        QTest::newRow("truncates") << QList<int> {1023, 1023, 3071, 4096} << QList<int> {0, 0, 2, 1};
        // A negative free figure counts as 0, so all 4096 KiB of the card count as used.
        QTest::newRow("negative free ext") << QList<int> {0, 0, -5000, 4096} << QList<int> {0, 0, 0, 4};
        QTest::newRow("negative free int") << QList<int> {-1, 2048, 0, 0} << QList<int> {0, 2, 0, 0};
        // Free above total gives 0 used rather than a negative figure, and a negative total clamps
        // to 0.
        QTest::newRow("free above total") << QList<int> {4096, 1024, 0, -7} << QList<int> {4, 0, 0, 0};
        // INT_MIN free against INT_MAX total must not overflow: used comes out as INT_MAX / 1024.
        QTest::newRow("extremes") << QList<int> {INT_MIN, INT_MAX, INT_MAX, INT_MIN}
                                  << QList<int> {0, INT_MAX / 1024, INT_MAX / 1024, 0};
    }
    void memoryArithmetic()
    {
        QFETCH(QList<int>, kib);
        QFETCH(QList<int>, mib);
        const stMemoryFigures f = memoryfigures::fromKiB(kib[0], kib[1], kib[2], kib[3]);
        // The brace list needs parentheses, or its commas would split the macro's arguments.
        QCOMPARE((QList<int> {f.iFreeInt, f.iUsedInt, f.iFreeExt, f.iUsedExt}), mib);
    }
    void sha256AgreesWithAnIndependentHash_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("abc") << QByteArray("abc");
        // Across the file reader's 1 MiB blocks and the background hash's 256 KiB chunks, fed
        // in blocks of one line exchange.
        QByteArray large(3 * 1024 * 1024 + 12345, Qt::Uninitialized);
        // A fixed formula fills the bytes, so every run hashes the same data that does not repeat
        // with a short period.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>((i * 2654435761U) >> 24);
        QTest::newRow("3 MiB and some") << large;
    }
    void sha256AgreesWithAnIndependentHash()
    {
        QFETCH(QByteArray, data);
        const QString expected
            = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        // For "abc" the reference hash is itself pinned to a literal digest, so a wrong reference
        // cannot pass unnoticed.
        if (data == "abc")
            QCOMPARE(
                expected, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(backupmanifest::hashBytes(data), expected);

        QTemporaryDir root;
        put(root.filePath(QStringLiteral("f")), data);
        QString onDisk;
        qint64 size = -1;
        // hashFile reports the hex digest and the byte count through its out parameters.
        QVERIFY(backupmanifest::hashFile(root.filePath(QStringLiteral("f")), onDisk, size));
        QCOMPARE(onDisk, expected);
        QCOMPARE(size, data.size());

        // Kept by the background thread, hashed only and written to a file.
        StreamKeeper hashed;
        StreamKeeper kept(root.filePath(QStringLiteral("kept")));
        QVERIFY(kept.isOpen());
        // The odd block size leaves a short last block, which the min clamps; for empty data the
        // loop never runs and finish must still give the empty digest.
        for (qsizetype at = 0; at < data.size(); at += 8169) {
            hashed.add(data.constData() + at, std::min<qsizetype>(8169, data.size() - at));
            kept.add(data.constData() + at, std::min<qsizetype>(8169, data.size() - at));
        }
        QVERIFY(hashed.finish());
        QCOMPARE(hashed.digest(), expected);
        QVERIFY(kept.finish());
        QCOMPARE(kept.digest(), expected);
        QFile written(root.filePath(QStringLiteral("kept")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), data);

        Sha256 reused; // starts over after each digest
        reused.add("something else");
        // The result is discarded; the call only ends the first message, so the second starts from
        // a fresh state.
        reused.hex();
        reused.add(data);
        QCOMPARE(reused.hex(), expected);
    }
    void keeperReportsAFileThatRefusesBytes()
    {
        // A full disk: the failure shows while the transfer still runs, and again at the end.
        StreamKeeper full(QStringLiteral("/dev/full"));
        QVERIFY(full.isOpen());
        const QByteArray block(8169, 'x');
        // The loop ends as soon as ok() turns false, after at most 64 blocks; the short sleep
        // gives the background writer time to meet the error while blocks are still being added.
        for (int i = 0; i < 64 && full.ok(); ++i) {
            full.add(block.constData(), block.size());
            QThread::msleep(1);
        }
        QVERIFY(!full.finish());
        QVERIFY(!full.ok());

        // An unopenable path is reported at once by isOpen, and finish fails rather than
        // succeeding with nothing written.
        StreamKeeper nowhere(QStringLiteral("/nonexistent-folder/file"));
        QVERIFY(!nowhere.isOpen());
        QVERIFY(!nowhere.finish());
    }
    void manifestRoundTripAndVerify()
    {
        QTemporaryDir root;
        stBackupManifest manifest;
        manifest.strDeviceName = QStringLiteral("Tarvo Kiro ZR");
        manifest.created = QDateTime::currentDateTimeUtc();
        stBackupSlot slot;
        slot.iSlot = 7;
        slot.strFolder = QStringLiteral("Patch07");
        // The file's manifest path is relative to this folder, which slotFolder derives from the
        // root and the slot.
        const QString folder = backupmanifest::slotFolder(root.path(), slot);
        put(folder + QStringLiteral("/PhraseA/phrase.wav"), QByteArray(5000, 'w'));
        // The size 0 and the empty hash are only placeholders until hashFile fills them.
        stBackupFile file {QStringLiteral("PhraseA/phrase.wav"), 0, QString()};
        QVERIFY(
            backupmanifest::hashFile(folder + QLatin1Char('/') + file.strPath, file.strSha256, file.iSize));
        QCOMPARE(file.iSize, qint64(5000));
        QCOMPARE(file.strSha256, backupmanifest::hashBytes(QByteArray(5000, 'w')));
        slot.files.append(file);
        manifest.slots.append(slot);
        manifest.bComplete = true;

        stBackupManifest read;
        QString error;
        // A manifest written by toJson must read back through fromJson with nothing lost.
        QVERIFY2(backupmanifest::fromJson(backupmanifest::toJson(manifest), read, error), qPrintable(error));
        QVERIFY(read.bComplete);
        QCOMPARE(read.strDeviceName, manifest.strDeviceName);
        QCOMPARE(read.slots.size(), 1);
        QCOMPARE(read.slots.at(0).files.at(0).strSha256, file.strSha256);
        QVERIFY2(backupmanifest::verify(root.path(), read, error), qPrintable(error));

        // A changed byte, a missing file and a stray file are each found.
        put(folder + QStringLiteral("/stray.txt"), "x");
        // The stray file is removed before the byte is changed, so each failing verify has exactly
        // one cause.
        QVERIFY(!backupmanifest::verify(root.path(), read, error));
        QVERIFY(QFile::remove(folder + QStringLiteral("/stray.txt")));
        put(folder + QStringLiteral("/PhraseA/phrase.wav"), QByteArray(4999, 'w') + 'x');
        QVERIFY(!backupmanifest::verify(root.path(), read, error));
        QVERIFY(error.contains(QLatin1StringView("does not match")));
        QVERIFY(QFile::remove(folder + QStringLiteral("/PhraseA/phrase.wav")));
        // With the stray gone and the wav removed, the missing file alone makes verify fail.
        QVERIFY(!backupmanifest::verify(root.path(), read, error));
    }

    void hostileManifests_data()
    {
        // A well-formed 64-character hex digest, so that each row fails only for its own defect.
        const QString sha(64, QLatin1Char('a'));
        const auto manifest = [&sha](const QString& slots) {
            return QStringLiteral(
                R"({"format":"loopdesk-pedal-backup","version":1,"status":"complete","slots":[%1]})")
                .arg(slots)
                .toUtf8();
        };
        const auto slot = [&sha](const QString& folder, int number, const QString& path) {
            return QStringLiteral(
                R"({"memory":"internal","slot":%1,"folder":"%2","files":[{"path":"%3","size":1,"sha256":"%4"}]})")
                .arg(number)
                .arg(folder, path, sha);
        };
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not json") << QByteArray("{\"format\":");
        QTest::newRow("other format") << QByteArray(R"({"format":"x","version":1})");
        QTest::newRow("folder escapes")
            << manifest(slot(QStringLiteral("../../etc"), 7, QStringLiteral("a")));
        // The folder name says slot 7 while the slot field says 8.
        QTest::newRow("folder and slot disagree")
            << manifest(slot(QStringLiteral("Patch07"), 8, QStringLiteral("a")));
        QTest::newRow("file escapes")
            << manifest(slot(QStringLiteral("Patch07"), 7, QStringLiteral("../../x")));
        QTest::newRow("absolute file")
            << manifest(slot(QStringLiteral("Patch07"), 7, QStringLiteral("/etc/passwd")));
        // Two different folders both claim slot 7.
        QTest::newRow("slot twice") << manifest(slot(QStringLiteral("Patch07"), 7, QStringLiteral("a"))
            + QLatin1Char(',') + slot(QStringLiteral("Loop_07"), 7, QStringLiteral("a")));
        // Changing the digest's characters to ones outside hex makes it invalid while its length
        // stays right.
        QTest::newRow("bad hash") << QByteArray(
            manifest(slot(QStringLiteral("Patch07"), 7, QStringLiteral("a"))).replace("aaaa", "zzzz"));
    }
    void hostileManifests()
    {
        QFETCH(QByteArray, data);
        stBackupManifest manifest;
        QString error;
        // Every row must be refused, and with a reason.
        QVERIFY(!backupmanifest::fromJson(data, manifest, error));
        QVERIFY(!error.isEmpty());
    }
};

LOOPDESK_TEST_MAIN(TestDeviceFiles)
#include "tst_devicefiles.moc"
