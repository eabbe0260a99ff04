// Times the import of a folder of 1,000 short WAV/AIFF/FLAC files into the library (read on the
// worker behind the progress dialog, rows added in one step) and the undo of that step. The
// baseline, measured in the same run, opens the same 1,000 files with libsndfile and reads
// their headers only. Then Select All on a 20,000-row library and the refresh after it.
#include "library/jdatabasemanager.h"
#include "libraryseed.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/jloopfileservice.h"
#include "ui/tables/jsqltablemodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUndoStack>

#include <sndfile.h>

#include <cstdio>
#include <vector>

namespace {
constexpr int kFiles = 1000;
constexpr int kLibraryRows = 20000;

// Writes 0.1 s of stereo at a constant value; sf_write_short counts samples, not frames, so 44,100
// Hz gives 4,410 frames in 8,820 shorts.
bool makeFile(const QString& strPath, int iFormat, int iRate)
{
    SF_INFO info {};
    info.samplerate = iRate;
    info.channels = 2;
    info.format = iFormat;
    SNDFILE* pFile = sf_open(QFile::encodeName(strPath).constData(), SFM_WRITE, &info);
    if (pFile == nullptr)
        return false;
    std::vector<short> samples(static_cast<size_t>(iRate / 10) * 2, 1000);
    const bool ok = sf_write_short(pFile, samples.data(), static_cast<sf_count_t>(samples.size()))
        == static_cast<sf_count_t>(samples.size());
    sf_close(pFile);
    return ok;
}

// sf_open reads only the header into SF_INFO, and no sample data is read; files that fail to open
// are skipped.
double headersMs(const QStringList& lstFiles)
{
    QElapsedTimer timer;
    timer.start();
    long long frames = 0;
    for (const QString& path : lstFiles) {
        SF_INFO info {};
        SNDFILE* pFile = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (pFile != nullptr) {
            frames += info.frames;
            sf_close(pFile);
        }
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The summed frames give the loop a result that is used, and show when no file could be read.
    if (frames <= 0)
        std::printf("no frames read\n");
    return ms;
}

// Counts the loops table through the global dbm; -1 when the query fails or returns no row.
int rowCount()
{
    QSqlQuery query;
    return dbm->exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops")), query) && query.next()
        ? query.value(0).toInt()
        : -1;
}
} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the benchmark run without a display unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Sets the global database that rowCount, the import service and the models below use.
    dbm = new JDatabaseManager(&app);
    if (!dbm->openDatabase(dir.filePath(QStringLiteral("bench.sqlite")))) {
        std::printf("cannot open the library\n");
        return 1;
    }
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    QStringList files;
    const struct {
        const char* pSuffix;
        int iFormat;
        int iRate;
    } kinds[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050}};
    // Formats rotate with i % 3, giving 334 WAV, 333 AIFF and 333 FLAC files.
    for (int i = 0; i < kFiles; ++i) {
        const auto& kind = kinds[i % 3];
        // Names are padded to four digits, loop0000.wav to loop0999.flac, so every name is
        // different.
        files << QStringLiteral("%1/loop%2.%3")
                     .arg(folder)
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(QLatin1StringView(kind.pSuffix));
        if (!makeFile(files.last(), kind.iFormat, kind.iRate)) {
            std::printf("cannot write %s\n", qUtf8Printable(files.last()));
            return 1;
        }
    }

    // The untimed first pass leaves both the baseline and the import reading from a warm cache.
    headersMs(files); // warms the file cache for both
    const double baseline = headersMs(files);

    QUndoStack stack;
    // The service pushes the import onto `stack` as one step, which the undo below reverts.
    JLoopFileService service(nullptr, &stack);
    QElapsedTimer timer;
    timer.start();
    // A single URL for the whole folder, so the service finds the 1,000 files itself.
    service.onRecordsDropped({QUrl::fromLocalFile(folder)});
    const double import = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Rows are counted after the timer is read, so counting is not part of the import time.
    const int added = rowCount();
    timer.restart();
    stack.undo();
    const double undo = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const int left = rowCount();

    std::printf("import of %d files (%d rows added, %d left after undo)\n", kFiles, added, left);
    std::printf("  baseline: %d headers read with libsndfile   %8.2f ms\n", kFiles, baseline);
    std::printf("  import (worker, progress dialog, one step)  %8.2f ms   = %.2f x baseline; aim <= 2 x + "
                "100 ms (%s)\n",
        import, import / baseline, import <= 2 * baseline + 100 ? "met" : "missed");
    std::printf("  undo of the import                          %8.2f ms   (aim < 200 ms: %s)\n", undo,
        undo < 200 ? "met" : "missed");

    // Select All and the refresh after it on a large library.
    seedLibrary(kLibraryRows, folder, 50, 0);
    JContentView pane;
    pane.initializeUIComponents();
    pane.resize(1000, 700);
    pane.show();
    // Pending events are run before any timing, so showing the pane is not counted in Select All.
    QCoreApplication::processEvents();
    JTableView* pView = pane.firstView();
    {
        // The share of Select All that reads the rows not yet read, on a model of its own.
        JSqlTableModel rowsOnly(nullptr, dbm, nullptr);
        rowsOnly.setTable(QStringLiteral("loops"));
        rowsOnly.select();
        timer.restart();
        rowsOnly.fetchUpTo(kLibraryRows);
        std::printf("  (reading all %d rows into a model without a view: %.2f ms)\n", rowsOnly.rowCount(),
            static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    timer.restart();
    pView->selectAll();
    // Events queued by the selection are run inside the timing, so their work is counted.
    QCoreApplication::processEvents();
    const double selectAll = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    pane.refreshViews();
    QCoreApplication::processEvents();
    const double refresh = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // What an action on the selection pays once: every row read and gathered.
    pView->selectAll();
    // Events are run before the timer starts, so only selectedRowsSorted is measured.
    QCoreApplication::processEvents();
    timer.restart();
    const auto selected = pView->selectedRowsSorted();
    const double gather = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("library of %d rows (%d selected)\n", kLibraryRows, static_cast<int>(selected.size()));
    std::printf("  Select All                                  %8.2f ms   (aim < 100 ms: %s)\n", selectAll,
        selectAll < 100 ? "met" : "missed");
    std::printf("  refresh after it                            %8.2f ms   (aim < 100 ms: %s)\n", refresh,
        refresh < 100 ? "met" : "missed");
    std::printf("  the selected rows gathered for an action    %8.2f ms\n", gather);
    return 0;
}
