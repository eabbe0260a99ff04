// Shows the content pane over a generated library in a window with the toolbar and the
// application's style sheet, to look at the tables.
//   tables_demo [--rows N] [--split] [--list] [--device] [--search TEXT] [--quit-after MS]
#include "library/jdatabasemanager.h"
#include "libraryseed.h"
#include "ui/content/jcontentview.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

namespace {
class DemoList : public JListEntryInterface {
public:
    int& getSetPrimaryKey() override { return m_iKey; }
    QString getTarvoListName() const override { return QStringLiteral("Friday Gig"); }
    void getSortingInfo(int& c, Qt::SortOrder& o) const override
    {
        c = m_iColumn;
        o = m_eOrder;
    }
    void setSortingInfo(int c, Qt::SortOrder o) override
    {
        m_iColumn = c;
        m_eOrder = o;
    }
    int& getSetLastSelectedRow() override { return m_iRow; }
    int m_iKey = 1;
    int m_iRow = 1;
    int m_iColumn = -1;
    Qt::SortOrder m_eOrder = Qt::AscendingOrder;
};

class DemoNode : public JDeviceNodeInterface {
public:
    QString getDeviceNodeName() const override { return QStringLiteral("Tarvo Kiro ZR"); }
    QString getDeviceId() const override { return QStringLiteral("/dev/pts/7"); }
    bool hasExternalStorage() const override { return true; }
    void getSortingInfoInt(int& c, Qt::SortOrder& o) const override
    {
        c = -1;
        o = Qt::AscendingOrder;
    }
    void getSortingInfoExt(int& c, Qt::SortOrder& o) const override { getSortingInfoInt(c, o); }
    void setSortingInfoInt(int, Qt::SortOrder) override { }
    void setSortingInfoExt(int, Qt::SortOrder) override { }
    int& getSetLastSelectedRowInt() override { return m_iRow; }
    int& getSetLastSelectedRowExt() override { return m_iRow; }
    int m_iRow = 2;
};
} // namespace

int main(int argc, char** argv)
{
    // HOME is redirected before QApplication is created, so what the run writes there disappears
    // with the temporary directory.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    // The value name is "n" and the default is 300 rows.
    const QCommandLineOption rowsOption(
        QStringLiteral("rows"), QStringLiteral("library rows"), QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption splitOption(QStringLiteral("split"), QStringLiteral("split view"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("show a list"));
    const QCommandLineOption deviceOption(QStringLiteral("device"), QStringLiteral("show a pedal memory"));
    const QCommandLineOption searchOption(
        QStringLiteral("search"), QStringLiteral("search text"), QStringLiteral("text"));
    const QCommandLineOption quitOption(
        QStringLiteral("quit-after"), QStringLiteral("ms"), QStringLiteral("ms"));
    parser.addOptions({rowsOption, splitOption, listOption, deviceOption, searchOption, quitOption});
    parser.addHelpOption();
    // Handles --help and exits on unknown options before anything is seeded.
    parser.process(app);

    // The style sheet comes from the compiled-in resources. If it cannot be opened, the demo warns
    // and carries on with the default look.
    QFile skin(QStringLiteral(":/skin/LoopdeskApp.qss"));
    if (skin.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(skin.readAll()));
    else
        qWarning("The style sheet is missing");

    dbm = new JDatabaseManager(&app);
    dbm->openDatabase();
    const QString audio = home.filePath(QStringLiteral("audio"));
    // 40 real files; every 13th row (12, 25, 38, …) points at a missing file. Row 45, for example,
    // uses take5.wav.
    seedLibrary(parser.value(rowsOption).toInt(), audio, 40, 13);
    seedList(1, 200, audio);
    // The same device is seeded twice, as internal and as external memory, with 99 slots each and
    // every fourth slot empty.
    seedDevice(QStringLiteral("/dev/pts/7"), QStringLiteral("Tarvo Kiro ZR"), true, 99);
    seedDevice(QStringLiteral("/dev/pts/7"), QStringLiteral("Tarvo Kiro ZR"), false, 99);

    QMainWindow window;
    window.setObjectName(QStringLiteral("JMainWindow"));
    QUndoStack undo;
    auto* toolbar = new JToolbar(QStringLiteral("Toolbar"), &window);
    toolbar->setObjectName(QStringLiteral("JMainWindowToolBarTop"));
    toolbar->initializeUIComponents(&undo);
    // The global pToolBarMain is set before the content pane is built.
    pToolBarMain = toolbar;
    window.addToolBar(toolbar);
    auto* pane = new JContentView(&window);
    pane->initializeUIComponents();
    window.setCentralWidget(pane);
    window.resize(1280, 800);
    window.show();

    DemoList list;
    DemoNode node;
    // The list and node are registered first, so the selections below refer to entries the pane
    // already knows.
    pane->onCreatedTarvoList(&list);
    pane->onDeviceNodeAdded(&node);
    if (parser.isSet(listOption))
        pane->onSelectedTarvoList(&list);
    if (parser.isSet(deviceOption))
        pane->onClickedMemoryInternal(&node);
    if (parser.isSet(splitOption)) {
        pane->onClickedSplitView(JContentView::E_SPLIT_VIEW);
        pane->secondSelector()->setCurrentIndex(parser.isSet(listOption) ? 2 : 1);
        pane->setClipboard({}, E_CONTENT_NONE);
    }
    if (parser.isSet(searchOption)) {
        // setText only shows the text and does not emit textEdited. The toolbar's searchTextEdited
        // is emitted by hand so its receivers get the search as if it had been typed.
        toolbar->searchField()->setText(parser.value(searchOption));
        Q_EMIT toolbar->searchTextEdited(parser.value(searchOption));
    }
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QCoreApplication::quit);
    return QApplication::exec();
}
