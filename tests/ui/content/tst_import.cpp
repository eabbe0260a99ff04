/*
 * Tests of adding audio files to the library and exporting them, driving the loop-file service
 * directly against a fresh library, a temporary folder, an undo stack and a scripted prompter that
 * records every question asked and answers from queues each test fills beforehand. init builds all
 * five objects anew for each test and cleanup drops them in reverse order. Helpers in the
 * anonymous namespace write synthetic audio, read the loops table back as records or as sorted
 * names, and turn paths into the file URLs a drop delivers. Each test then checks the rows added,
 * the exact text of each message, and how many undo steps the import pushed.
 */
#include "library/jdatabasemanager.h"
#include "support/audiofixture.h"
#include "support/loopfixture.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/content/ops/contentops.h"
#include "ui/content/ops/jloopfileservice.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "update/csettings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include <limits>

using testfiles::put;

namespace {
// 16-bit PCM WAV, the format most fixtures are written in.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Writes iFrames frames of a small repeating ramp, so the duration is iFrames / iRate: 88200
// frames at 44100 Hz give the two seconds later expected as "00:02.000". Returns false when
// writing fails, which callers wrap in QVERIFY.
bool writeAudio(const QString& strPath, int iRate, int iChannels, long long iFrames, int iFormat)
{
    return audiofixture::write(strPath,
        audiofixture::make(
            iRate, iChannels, iFrames, [](long long f, int c) { return 0.1F * ((f + c) % 7) / 7.0F; }),
        iFormat);
}

// Every loops row in id order; a failed query yields an empty list, which reads the same as an
// empty library.
QList<QSqlRecord> rows()
{
    QList<QSqlRecord> result;
    QSqlQuery query;
    if (dbm->exec(JSqlStatement(QStringLiteral("SELECT * FROM loops ORDER BY id")), query)) {
        while (query.next())
            result << query.record();
    }
    return result;
}

// Sorted, so comparisons do not depend on the order files were imported in.
QStringList names()
{
    QStringList result;
    for (const QSqlRecord& r : rows())
        result << r.value(QStringLiteral("Name")).toString();
    result.sort();
    return result;
}

QList<QUrl> urls(const QStringList& lstPaths)
{
    QList<QUrl> result;
    for (const QString& path : lstPaths)
        result << QUrl::fromLocalFile(path);
    return result;
}

// One second of stereo MP3; false when the installed libsndfile cannot encode MP3, which makes the
// MP3 test skip instead of fail.
bool canWriteMp3(const QString& strPath)
{
    return writeAudio(strPath, 44100, 2, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}
} // namespace

class TestImport : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<JLoopFileService> m_service;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;

    QString path(const QString& strName) const { return m_dir->filePath(strName); }
    ScriptedPrompter& prompter() { return **m_prompter; }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_stack = std::make_unique<QUndoStack>();
        // The service takes the stack's raw pointer, so cleanup resets the service before the
        // stack.
        m_service = std::make_unique<JLoopFileService>(nullptr, m_stack.get());
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        prompter().strict = true;
    }
    void cleanup()
    {
        m_prompter.reset();
        m_service.reset();
        m_stack.reset();
        m_dir.reset();
        m_fx.reset();
    }

    // A folder with first.WAV, notes.txt, a hidden file, a link and a subfolder with second.ogg.
    void droppedFolderImportsItsAudioFilesOnly()
    {
        // The link targets live outside the dropped folder, so only a followed link could bring
        // them in.
        QTemporaryDir outside;
        QVERIFY(writeAudio(outside.filePath(QStringLiteral("linked.wav")), 44100, 1, 4410, kWav16));
        const QString folder = path(QStringLiteral("drop"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QVERIFY(writeAudio(folder + QStringLiteral("/first.WAV"), 44100, 2, 88200, kWav16));
        put(folder + QStringLiteral("/notes.txt"), "notes");
        QVERIFY(writeAudio(folder + QStringLiteral("/.hidden.wav"), 44100, 1, 4410, kWav16));
        // A link to a file and one to a folder; neither linked.wav nor anything in linkdir may
        // show up among the names.
        QVERIFY(QFile::link(
            outside.filePath(QStringLiteral("linked.wav")), folder + QStringLiteral("/link.wav")));
        QVERIFY(QFile::link(outside.path(), folder + QStringLiteral("/linkdir")));
        QVERIFY(writeAudio(folder + QStringLiteral("/sub/second.ogg"), 22050, 1, 22050 * 3 / 2,
            SF_FORMAT_OGG | SF_FORMAT_VORBIS));

        // One Ok for the notice that files of other types are skipped, triggered here by
        // notes.txt.
        prompter().answers << QMessageBox::Ok;
        m_service->onRecordsDropped(urls({folder}));
        QCOMPARE(prompter().asked.size(), 1);
        QCOMPARE(prompter().asked.first().strText,
            QStringLiteral("Only files of type \"*.wav *.aif *.aiff *.ogg *.flac *.mp3\" will be imported."));
        QCOMPARE(names(), QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        // Both files arrive in a single undo step, though one came from a subfolder.
        QCOMPARE(m_stack->count(), 1);

        // The values of a new row; every other column stays NULL.
        QSqlRecord first;
        for (const QSqlRecord& r : rows()) {
            if (r.value(QStringLiteral("Name")) == QStringLiteral("first"))
                first = r;
        }
        // Description and filepath hold the absolute path with the extension's case as found on
        // disk.
        const QString file = QDir(folder).absoluteFilePath(QStringLiteral("first.WAV"));
        const QHash<QString, QString> expected {{QStringLiteral("isvalid"), QStringLiteral("false")},
            {QStringLiteral("inlibrary"), QStringLiteral("true")},
            {QStringLiteral("Length"), QStringLiteral("00:02.000")},
            {QStringLiteral("Rating"), QStringLiteral("0")},
            {QStringLiteral("Description"), QStringLiteral("Imported from ") + file},
            {QStringLiteral("Genre"), QStringLiteral("Unspecified")},
            {QStringLiteral("StopMode"), QStringLiteral("StopInstantly")},
            {QStringLiteral("RhythmType"), QStringLiteral("OFF-Silence")},
            {QStringLiteral("bpMeasure"), QStringLiteral("4")},
            {QStringLiteral("bpMinute"), QStringLiteral("120")},
            {QStringLiteral("isReversed"), QStringLiteral("false")},
            {QStringLiteral("isLoop"), QStringLiteral("false")},
            {QStringLiteral("settingsVersion"), QStringLiteral("0")},
            {QStringLiteral("audioVersion"), QStringLiteral("0")}, {QStringLiteral("filepath"), file},
            {QStringLiteral("Name"), QStringLiteral("first")}};
        // Every column but id is checked: listed ones by value, all others must be NULL, so a
        // newly filled column fails here until it is added to expected.
        for (int i = 0; i < first.count(); ++i) {
            const QString column = first.fieldName(i);
            if (column == QLatin1StringView("id"))
                continue;
            if (expected.contains(column))
                QCOMPARE(first.value(i).toString(), expected.value(column));
            else
                QVERIFY2(first.isNull(i), qPrintable(column));
        }
    }

    void lengthRuleAndRefusedFiles()
    {
        // 600.9 s is ten minutes and a fraction; 601.0 s is refused. A low rate keeps the files small.
        QVERIFY(writeAudio(path(QStringLiteral("long.wav")), 1000, 1, 600900, kWav16));
        // 601000 frames at 1000 Hz is 601.0 s, just past the ten-minute limit, while 600900 frames
        // is 600.9 s.
        QVERIFY(writeAudio(path(QStringLiteral("toolong.wav")), 1000, 1, 601000, kWav16));
        // garbage.wav, an empty OGG and text in a FLAC name cannot be decoded and must be refused
        // together.
        put(path(QStringLiteral("garbage.wav")), QByteArray(4000, 'x'));
        put(path(QStringLiteral("empty.ogg")), QByteArray());
        put(path(QStringLiteral("text.flac")), "not flac at all");
        // A WAV cut short: its header announces 5,292,000 frames (two minutes), it holds 4,989.
        QVERIFY(writeAudio(path(QStringLiteral("cut.wav")), 44100, 2, 4989, kWav16));
        {
            QFile cut(path(QStringLiteral("cut.wav")));
            QVERIFY(cut.open(QIODevice::ReadWrite));
            // The first "data" in the file is the data chunk's tag; the 32-bit size field follows
            // at at + 4.
            const qsizetype at = cut.readAll().indexOf("data");
            QVERIFY(at > 0);
            // 5,292,000 frames at 44100 Hz is 120 s; each stereo 16-bit frame takes 4 bytes, so
            // the field claims 21,168,000 bytes.
            const quint32 announced = 5292000U * 4U;
            QByteArray size;
            // WAV sizes are little-endian, so the lowest byte is written first.
            for (int i = 0; i < 4; ++i)
                size.append(static_cast<char>((announced >> (8 * i)) & 0xFF));
            QVERIFY(cut.seek(at + 4) && cut.write(size) == 4);
        }
        // One Ok for the too-long file and one for the combined report of unreadable and truncated
        // files.
        prompter().answers << QMessageBox::Ok << QMessageBox::Ok;
        m_service->onRecordsDropped(
            urls({path(QStringLiteral("long.wav")), path(QStringLiteral("toolong.wav")),
                path(QStringLiteral("garbage.wav")), path(QStringLiteral("empty.ogg")),
                path(QStringLiteral("text.flac")), path(QStringLiteral("cut.wav"))}));
        QCOMPARE(names(), QStringList({QStringLiteral("long")}));
        // 600.9 s is 10 minutes and 0.9 s, shown as "10:00.900".
        QCOMPARE(rows().first().value(QStringLiteral("Length")).toString(), QStringLiteral("10:00.900"));
        QCOMPARE(prompter().asked.size(), 2);
        QCOMPARE(prompter().asked[0].strTitle, QStringLiteral("File length exceeds."));
        QCOMPARE(prompter().asked[0].strText,
            QStringLiteral("The file <b>%1 </b>can not be added to library as its length exceeds 10 minutes.")
                .arg(path(QStringLiteral("toolong.wav"))));
        // Files nobody can read are not 0-second loops: one message names them all.
        // The file cut short is not a loop of the audio it still holds: named with the frames
        // announced and found.
        QCOMPARE(prompter().asked[1].strText,
            QStringLiteral("3 files were not added: garbage.wav, empty.ogg, text.flac, not an audio file.\n"
                           "Not added, because the file holds less audio than its header announces: %1 "
                           "(truncated, its header announces 5292000 frames, the file holds 4989).")
                .arg(path(QStringLiteral("cut.wav"))));
    }

    // A file whose samples include one that is not a number is not imported, and the message
    // names the sample; the other files come in.
    void nonFiniteSampleIsNamed()
    {
        QVERIFY(writeAudio(path(QStringLiteral("good.wav")), 44100, 1, 4410, kWav16));
        // Frame 441 is 441 / 44100 = 0.010 s; channel index 1 is reported one-based as channel 2
        // of 2.
        const auto bad = audiofixture::make(44100, 2, 4410, [](long long f, int c) {
            return f == 441 && c == 1 ? std::numeric_limits<float>::quiet_NaN() : 0.25F;
        });
        // Written as float samples, since 16-bit PCM has no way to hold a NaN.
        QVERIFY(audiofixture::write(path(QStringLiteral("nan.wav")), bad, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        prompter().answers << QMessageBox::Ok;
        m_service->onRecordsDropped(
            urls({path(QStringLiteral("good.wav")), path(QStringLiteral("nan.wav"))}));
        QCOMPARE(names(), QStringList({QStringLiteral("good")}));
        QCOMPARE(prompter().asked.size(), 1);
        QVERIFY2(prompter().asked[0].strText.contains(path(QStringLiteral("nan.wav"))
                     + QStringLiteral(": frame 441 (0.010 s), channel 2 of 2 is NaN")),
            qPrintable(prompter().asked[0].strText));
    }

    // Undo removes both rows and redo restores them with their former ids, not new ones.
    void twoDroppedFilesAreOneStep()
    {
        QVERIFY(writeAudio(path(QStringLiteral("a.wav")), 44100, 1, 4410, kWav16));
        QVERIFY(
            writeAudio(path(QStringLiteral("b.aiff")), 48000, 2, 4800, SF_FORMAT_AIFF | SF_FORMAT_PCM_24));
        m_service->onRecordsDropped(urls({path(QStringLiteral("a.wav")), path(QStringLiteral("b.aiff"))}));
        const QList<QSqlRecord> added = rows();
        QCOMPARE(added.size(), 2);
        QCOMPARE(m_stack->count(), 1);
        m_stack->undo();
        QCOMPARE(rows().size(), 0);
        m_stack->redo();
        const QList<QSqlRecord> again = rows();
        QCOMPARE(again.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(again[i].value(QStringLiteral("id")), added[i].value(QStringLiteral("id")));
    }

    // The same FLAC added once by drop and once through the file dialog; the two rows must agree
    // in every column except RhythmType, "OFF-Silence" for the drop and "Silence" for the dialog.
    void droppedAndChosenDifferOnlyInRhythm()
    {
        const QString file = path(QStringLiteral("take.flac"));
        QVERIFY(writeAudio(file, 96000, 2, 9600, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
        m_service->onRecordsDropped(urls({file}));
        prompter().fileAnswers << QStringList {file};
        m_service->onClickedAddToLibrary();
        QCOMPARE(prompter().fileRequests.size(), 1);
        QCOMPARE(prompter().fileRequests[0].strCaption, QStringLiteral("Select Files"));
        QCOMPARE(
            prompter().fileRequests[0].strFilter, QStringLiteral("*.wav *.aif *.aiff *.ogg *.flac *.mp3"));
        // The dialog's folder is remembered as the import folder.
        QCOMPARE(m_service->importFolder(), m_dir->path());
        const QList<QSqlRecord> added = rows();
        QCOMPARE(added.size(), 2);
        for (int i = 0; i < added[0].count(); ++i) {
            const QString column = added[0].fieldName(i);
            if (column == QLatin1StringView("id"))
                continue;
            if (column == QLatin1StringView("RhythmType")) {
                QCOMPARE(added[0].value(i).toString(), QStringLiteral("OFF-Silence"));
                QCOMPARE(added[1].value(i).toString(), QStringLiteral("Silence"));
            } else {
                QCOMPARE(added[0].value(i), added[1].value(i));
            }
        }
        QCOMPARE(added[0].value(QStringLiteral("Length")).toString(), QStringLiteral("00:00.100"));
        // A dialog answered with nothing pushes nothing.
        prompter().fileAnswers << QStringList();
        // An empty answer adds nothing, so the stack keeps the drop's step and the dialog's step,
        // two in all.
        m_service->onClickedAddToLibrary();
        QCOMPARE(m_stack->count(), 2);
    }

    void quotesAndNonAsciiNames()
    {
        // Quotes, an apostrophe and non-ASCII letters must pass unchanged into both Name and
        // filepath.
        const QString file = path(QStringLiteral("O'Brien \"Kå\" ½ 日本.wav"));
        QVERIFY(writeAudio(file, 44100, 2, 44100, kWav16));
        m_service->onRecordsDropped(urls({file}));
        QCOMPARE(names(), QStringList({QStringLiteral("O'Brien \"Kå\" ½ 日本")}));
        QCOMPARE(rows().first().value(QStringLiteral("filepath")).toString(), file);
    }

    // `loopdesk FILE|FOLDER...`: imported as if dropped, once the window shows; options are not files.
    void filesNamedOnTheCommandLine()
    {
        const QString folder = path(QStringLiteral("cli"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeAudio(folder + QStringLiteral("/one.wav"), 44100, 1, 4410, kWav16));
        QVERIFY(
            writeAudio(path(QStringLiteral("two.aif")), 44100, 1, 4410, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
        QWidget window;
        // An option, a plain folder path and a file URL string: only the latter two are imports.
        contentops::openWhenShown(&window,
            {QStringLiteral("--verbose"), folder,
                QUrl::fromLocalFile(path(QStringLiteral("two.aif"))).toString()});
        // Nothing is imported before the window is shown, even after pending events run.
        QCoreApplication::processEvents();
        QCOMPARE(rows().size(), 0);
        window.show();
        // QTRY waits, since the import starts only after the show event is handled.
        QTRY_COMPARE(names(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
        // Files named on the command line get the dropped rhythm, not the dialog's.
        QCOMPARE(
            rows().first().value(QStringLiteral("RhythmType")).toString(), QStringLiteral("OFF-Silence"));
        // Showing the window a second time must not import the files again: still two rows.
        window.hide();
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(rows().size(), 2);
    }

    void mp3IsAccepted()
    {
        const QString file = path(QStringLiteral("backing.mp3"));
        if (!canWriteMp3(file))
            QSKIP("this libsndfile writes no MP3");
        m_service->onRecordsDropped(urls({file}));
        QCOMPARE(names(), QStringList({QStringLiteral("backing")}));
    }

    void exportNamesAndReplacePrompt()
    {
        const QString source = path(QStringLiteral("loop.wav"));
        QVERIFY(writeAudio(source, 44100, 2, 44100, kWav16));
        const QString folder = path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        // The chosen filter's extension is appended when the name lacks it.
        struct Case {
            const char* pChosen;
            const char* pFilter;
            const char* pWritten;
        };
        // "take" with *.aif gains ".aif"; "take.WAV" with *.wav is kept, as the extension matches
        // whatever its case; "take.wav" with *.flac becomes "take.wav.flac", because its own
        // extension differs from the filter's.
        for (const Case& c : {Case {"take", "*.aif", "take.aif"}, Case {"take.ogg", "*.ogg", "take.ogg"},
                 Case {"take.WAV", "*.wav", "take.WAV"}, Case {"take.wav", "*.flac", "take.wav.flac"}}) {
            prompter().fileAnswers << QStringList {
                folder + QLatin1Char('/') + QString::fromLatin1(c.pChosen)};
            prompter().selectedFilters << QString::fromLatin1(c.pFilter);
            m_service->exportFile(source);
            const QString written = folder + QLatin1Char('/') + QString::fromLatin1(c.pWritten);
            QVERIFY2(QFileInfo::exists(written), c.pWritten);
            // Each export holds the source's full second of audio, whatever format it was written
            // in.
            QCOMPARE(audiofixture::read(written).frames(), 44100);
        }
        QCOMPARE(m_service->exportFolder(), folder);
        // take.aif's modification time, to prove a declined replace leaves it untouched.
        const QDateTime before = QFileInfo(folder + QStringLiteral("/take.aif")).lastModified();
        // "No" reopens the save dialog; cancelling it exports nothing.
        prompter().fileAnswers << QStringList {folder + QStringLiteral("/take")} << QStringList();
        prompter().selectedFilters << QStringLiteral("*.aif");
        prompter().promptAnswers << JPrompter::stPromptAnswer {1, -1};
        m_service->exportFile(source);
        QCOMPARE(prompter().prompts.size(), 1);
        QCOMPARE(prompter().prompts[0].strText,
            QStringLiteral("take.aif already exists.\nDo you want to replace it?"));
        QCOMPARE(
            prompter().prompts[0].lstButtons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
        // Four requests from the loop above plus the two made here.
        QCOMPARE(prompter().fileRequests.size(), 6);
        QCOMPARE(QFileInfo(folder + QStringLiteral("/take.aif")).lastModified(), before);
        // A missing loop file is reported, never taken for an export.
        prompter().fileAnswers << QStringList {folder + QStringLiteral("/gone.wav")};
        prompter().selectedFilters << QStringLiteral("*.wav");
        prompter().answers << QMessageBox::Ok;
        // The source file does not exist: one message is shown and no gone.wav is written.
        m_service->exportFile(path(QStringLiteral("gone.wav")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/gone.wav")));
        QCOMPARE(prompter().asked.size(), 1);
        // The dialog offers the loop's name in its own format, in the folder of the last export,
        // which the next run starts from too.
        QCOMPARE(CSettings::storedExportFolder(), folder);
        prompter().fileAnswers << QStringList();
        // With the loop's name given, the dialog starts at that name with the source's extension
        // in the last export folder; the empty answer cancels it.
        m_service->exportFile(source, QStringLiteral("Friday Groove"));
        QCOMPARE(prompter().fileRequests.last().strFolder, folder + QStringLiteral("/Friday Groove.wav"));
    }

    // Many files are read on the worker behind the progress dialog; all rows come in one step.
    void longImportRunsOnTheWorker()
    {
        QStringList files;
        // Four more files than the threshold, so the import goes through the worker.
        for (int i = 0; i < JLoopFileService::kWorkerThreshold + 4; ++i) {
            // Zero-padded numbers keep the file names in numeric order.
            files << path(QStringLiteral("w%1.wav").arg(i, 2, 10, QLatin1Char('0')));
            // Each file is 441 frames (10 ms) longer than the one before, so the rows' lengths
            // tell them apart.
            QVERIFY(writeAudio(files.last(), 44100, 1, 441 * (i + 1), kWav16));
        }
        m_service->importFiles(files, JLoopFileService::kDroppedRhythm, true);
        QCOMPARE(rows().size(), files.size());
        QCOMPARE(rows().last().value(QStringLiteral("Length")).toString(), QStringLiteral("00:00.200"));
        QCOMPARE(m_stack->count(), 1);
        m_stack->undo();
        QCOMPARE(rows().size(), 0);
    }

    void cancelledImportAddsNothing()
    {
        QStringList files;
        for (int i = 0; i < JLoopFileService::kWorkerThreshold + 4; ++i) {
            files << path(QStringLiteral("c%1.wav").arg(i));
            QVERIFY(writeAudio(files.last(), 44100, 1, 441, kWav16));
        }
        // The plan alone: stopped after five files, it holds nothing to add.
        const audioimport::stPlan stopped = audioimport::plan(files, JLoopFileService::kDroppedRhythm,
            dbm->emptyRecord(QStringLiteral("loops")), [](int iDone, const QString&) { return iDone < 5; });
        QVERIFY(stopped.bCancelled);

        // Through the dialog's Cancel button: the operation waits until the cancel has been
        // asked for, so the cancel always lands while it runs.
        const JBgThread::Operation original = JBgThread::operation(JBgThread::E_IMPORT_FILES);
        JBgThread::setOperation(JBgThread::E_IMPORT_FILES,
            [original](JBgThread& worker, const JJobPayload& payload, JBgThread::stOutcome& outcome) {
                for (int i = 0; i < 500 && !worker.isCancelRequested(); ++i)
                    QThread::msleep(10);
                if (original)
                    original(worker, payload, outcome);
            });
        bool bClicked = false;
        // Every 10 ms the timer looks for a visible progress dialog and clicks its Cancel button;
        // bClicked makes sure it clicks only once.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&bClicked] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                auto* pDialog = qobject_cast<JProgressDialog*>(pWidget);
                if (pDialog != nullptr && pDialog->isVisible() && !bClicked) {
                    QCOMPARE(pDialog->windowTitle(), QStringLiteral("Adding to Library"));
                    pDialog->cancelButton()->click();
                    bClicked = true;
                }
            }
        });
        poll.start(10);
        // The timer can only click while this call runs, so it relies on the call handling events
        // while the worker works.
        m_service->importFiles(files, JLoopFileService::kDroppedRhythm, true);
        poll.stop();
        // The original operation is put back before any check, so a failing QVERIFY cannot leave
        // the wrapper in place for later tests.
        JBgThread::setOperation(JBgThread::E_IMPORT_FILES, original);
        QVERIFY(bClicked);
        QCOMPARE(rows().size(), 0);
        QCOMPARE(m_stack->count(), 0);
    }
};

LOOPDESK_GUI_TEST_MAIN(TestImport)
#include "tst_import.moc"
