// Times the list commands as the user runs them (through the pane and the undo stack, the create
// and the undo of a delete including their worker and progress dialog) on a list whose 200 slots
// are all filled. The baseline, measured in the same run, is one bare INSERT of 200 rows.
#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jtarvolist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRuns = 7;

double medianMs(const std::function<void()>& prepare, const std::function<void()>& measured)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void fillEverySlot(int iKey)
{
    dbm->exec(
        JSqlStatement(QStringLiteral("UPDATE loops SET isvalid='true', Name='Loop '||\"Loop #\", "
                                     "filepath='/music/'||\"Loop #\"||'.wav', Rating=3 WHERE tarvolistid=?"),
            {iKey}));
}

// One statement inserting 200 empty slot rows of list 999999.
void bareInsert()
{
    QStringList tuples;
    for (int slot = 1; slot <= listrows::kListSlots; ++slot)
        tuples << QStringLiteral(
            "(NULL,999999,'false',NULL,NULL,NULL,'false',%1,NULL,NULL,'0',NULL,NULL,NULL,"
            "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL)")
                      .arg(slot);
    dbm->exec(JSqlStatement(QStringLiteral("INSERT INTO loops VALUES") + tuples.join(QLatin1Char(','))));
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QApplication app(argc, argv);
    jlog::silenceDebugOutput(); // trace lines would be timed too
    dbm = new JDatabaseManager(&app);
    if (!dbm->openDatabase()) {
        std::fprintf(stderr, "cannot open the library\n");
        return 1;
    }

    QUndoStack stack;
    stack.setUndoLimit(10);
    JResourceView pane;
    pane.initializeUIComponents();
    pane.setUndoStack(&stack);

    const double baseline = medianMs(nullptr, [] {
        bareInsert();
        dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM loops WHERE tarvolistid=999999")));
    });
    // The delete of the bare rows is part of that loop; time it alone and take it off.
    const double bareDelete = medianMs(bareInsert,
        [] { dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM loops WHERE tarvolistid=999999"))); });
    const double insertOnly = std::max(baseline - bareDelete, 0.001);

    const double create = medianMs(nullptr, [&] { pane.onClickedAddTarvoList(); });
    JTarvoList* source = pane.selectedList();
    fillEverySlot(source->getSetPrimaryKey());

    const double duplicate = medianMs(
        [&] { pane.onTarvoListMousePressed(source); }, [&] { pane.onDuplicateSelectedTarvoList(); });

    JTarvoList* victim = nullptr;
    const double remove = medianMs(
        [&] {
            pane.onTarvoListMousePressed(source);
            pane.onDuplicateSelectedTarvoList();
            victim = pane.selectedList();
        },
        [&] { victim->onDeleteClicked(); });
    const double undoDelete = medianMs(
        [&] {
            pane.onTarvoListMousePressed(source);
            pane.onDuplicateSelectedTarvoList();
            pane.selectedList()->onDeleteClicked();
        },
        [&] { stack.undo(); });

    std::printf("bare INSERT of 200 rows (baseline): %8.2f ms\n", insertOnly);
    const struct {
        const char* name;
        double ms;
    } rows[] = {{"create (200 empty slots)", create}, {"duplicate (200 filled)", duplicate},
        {"delete (200 filled)", remove}, {"undo of the delete", undoDelete}};
    for (const auto& row : rows)
        std::printf("%-28s %8.2f ms  %6.1f x baseline  %s\n", row.name, row.ms, row.ms / insertOnly,
            row.ms < 50.0 ? "under 50 ms" : "OVER 50 ms");
    return 0;
}
