// Times the library view over a large collection: filling it, re-sorting by name, applying a
// search and clearing it, each including the repaint of the visible rows. The baseline is the
// toolkit's plain SQL table model reading the same rows in the same run.
#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "libraryseed.h"
#include "ui/content/jcontentview.h"
#include "ui/tables/jsqltablemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlTableModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
class BenchList : public JListEntryInterface {
public:
    int& getSetPrimaryKey() override { return m_iKey; }
    QString getTarvoListName() const override { return QStringLiteral("Bench"); }
    void getSortingInfo(int& c, Qt::SortOrder& o) const override
    {
        c = -1;
        o = Qt::AscendingOrder;
    }
    void setSortingInfo(int, Qt::SortOrder) override { }
    int& getSetLastSelectedRow() override { return m_iRow; }
    // Key 1 is the list id that main seeds with seedList(1, ...). The getters return references,
    // so the pane can write through them.
    int m_iKey = 1;
    int m_iRow = 0;
};

// With 5 runs the median is element 5 / 2 = 2 of the sorted times, the third-fastest.
constexpr int kRuns = 5;

// Median of `kRuns` runs of `measured`, with `prepare` run untimed before each.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& measured)
{
    // Each entry is one run in milliseconds. Only `measured` is inside the timer; `prepare` puts
    // the pane back into the starting state. Example: runs of 12, 9, 30, 10 and 11 ms sort to 9,
    // 10, 11, 12, 30, and the result is 11, so one slow outlier does not move it.
    QList<double> times;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        times << static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

void report(const char* pWhat, double ms)
{
    // The label is padded to 44 columns. The note is added from 100.0 ms up: 100.0 is flagged and
    // 99.99 is not.
    std::printf("  %-44s %8.2f ms%s\n", pWhat, ms, ms < 100.0 ? "" : "   (over 100 ms)");
}

void measure(const char* pTitle, JContentView& pane)
{
    std::printf("%s\n", pTitle);
    JTableView* view = pane.firstView();
    BenchList list;
    // processEvents first delivers queued work such as model resets and layout changes. repaint()
    // then paints the viewport synchronously, so the visible rows are drawn inside the timed span
    // rather than later.
    auto paint = [&] {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    };
    report("fill the library view",
        medianMs(
            [&] {
                // Showing the list first means each timed onSelectedLibrary switches the content
                // back to the library instead of reselecting what is already shown.
                pane.onSelectedTarvoList(&list);
                paint();
            },
            [&] {
                pane.onSelectedLibrary();
                paint();
            }));
    // The column is looked up after the first measurement has loaded the library model.
    const int nameColumn = pane.firstModel()->fieldIndex(QStringLiteral("Name"));
    QHeaderView* header = view->horizontalHeader();
    report("re-sort by name (descending)",
        medianMs(
            [&] {
                // The prepare step always sets the opposite order, so every timed setSortIndicator
                // is a real change of order and not a repeat of the current one.
                header->setSortIndicator(nameColumn, Qt::AscendingOrder);
                paint();
            },
            [&] {
                header->setSortIndicator(nameColumn, Qt::DescendingOrder);
                paint();
            }));
    report("re-sort by name (ascending)",
        medianMs(
            [&] {
                header->setSortIndicator(nameColumn, Qt::DescendingOrder);
                paint();
            },
            [&] {
                header->setSortIndicator(nameColumn, Qt::AscendingOrder);
                paint();
            }));
    report("apply a search (\"ove\")",
        medianMs(
            [&] {
                // The prepare steps alternate as with sorting: an empty search before timing
                // "ove", and "ove" before timing the clear.
                pane.onSearchTextEdited(QString());
                paint();
            },
            [&] {
                pane.onSearchTextEdited(QStringLiteral("ove"));
                paint();
            }));
    report("clear the search",
        medianMs(
            [&] {
                pane.onSearchTextEdited(QStringLiteral("ove"));
                paint();
            },
            [&] {
                pane.onSearchTextEdited(QString());
                paint();
            }));
}

// A plain QSqlTableModel on the same connection with no view attached, so it shows the cost of the
// query alone. The empty prepare means every run runs select() again.
void baseline(const char* pTitle)
{
    std::printf("%s\n", pTitle);
    QSqlTableModel model(nullptr, dbm->database());
    model.setTable(QStringLiteral("loops"));
    const int nameColumn = model.fieldIndex(QStringLiteral("Name"));
    report("plain model: library rows by name",
        medianMs([] {},
            [&] {
                // inlibrary is compared to the text 'true', the form in which the seeder stores
                // it.
                model.setFilter(QStringLiteral("inlibrary='true'"));
                model.setSort(nameColumn, Qt::AscendingOrder);
                model.select();
            }));
    report("plain model: search \"ove\"",
        medianMs([] {},
            [&] {
                // One LIKE per text column, ORed inside the library filter.
                model.setFilter(
                    QStringLiteral("(inlibrary='true') AND (Name LIKE '%ove%' OR Description LIKE '%ove%' OR "
                                   "Artist LIKE '%ove%' OR Genre LIKE '%ove%' OR Tags LIKE '%ove%')"));
                model.select();
            }));
}
} // namespace

int main(int argc, char** argv)
{
    // offscreen is only the default, so a caller can still choose a visible platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // HOME and XDG_RUNTIME_DIR are pointed into the temporary directory before QApplication
    // exists. Anything written under them is removed when `home` is destroyed at the end of main.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QApplication app(argc, argv);
    // As in the program: debug lines go to the log hook, not to the terminal.
    jlog::installMessageHandler(home.filePath(QStringLiteral("ui.log")));
    // The row count is optional. A non-numeric argument makes toInt return 0, so no library rows
    // are seeded.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    dbm = new JDatabaseManager(&app);
    if (!dbm->openDatabase()) {
        std::fprintf(stderr, "cannot open the library\n");
        return 1;
    }
    QElapsedTimer seedTimer;
    seedTimer.start();
    // 200 real files; every 50th row (49, 99, …) points at a missing file. List id 1 is the key
    // that BenchList reports.
    if (!seedLibrary(rows, home.filePath(QStringLiteral("audio")), 200, 50)
        || !seedList(1, 200, home.filePath(QStringLiteral("audio")))) {
        std::fprintf(stderr, "seeding failed\n");
        return 1;
    }
    std::printf("library rows: %d (seeded in %lld ms), median of %d runs, visible rows repainted\n\n", rows,
        static_cast<long long>(seedTimer.elapsed()), kRuns);

    JContentView pane;
    pane.initializeUIComponents();
    pane.resize(1200, 800);
    pane.show();
    // Lets the shown pane lay itself out before anything is timed.
    QCoreApplication::processEvents();

    baseline("Baseline, loops table as created (no index)");
    measure("Content pane, loops table as created (no index)", pane);
    std::printf("\n");
    // The second pair runs on the same pane and database, after the first pair has already
    // exercised the pane.
    baseline("Baseline, with the pane's indexes");
    measure("Content pane, with the pane's indexes", pane);
    return 0;
}
