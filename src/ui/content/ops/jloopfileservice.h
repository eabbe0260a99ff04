#pragma once

#include "core/stloop.h"
#include "ui/content/ops/audioimport.h"

#include <QObject>
#include <QPointer>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

class JContentView;
class QUndoStack;

// Audio files in and out of the library: files and folders dropped on the library or chosen in
// the add dialog become library rows in one undoable step, loops taken over from a pedal become
// rows directly, and the selected loop is exported to a file. Every question goes through the
// prompt seam; a long import reads its files on the worker behind a progress dialog that can
// cancel it (then nothing is added).
class JLoopFileService : public QObject {
    Q_OBJECT
public:
    // Imports with more files than this read them on the worker.
    static constexpr int kWorkerThreshold = 16;
    static const QString kDroppedRhythm; // "OFF-Silence"
    static const QString kChosenRhythm; // "Silence"

    JLoopFileService(JContentView* pPane, QUndoStack* pUndoStack, QObject* pParent = nullptr);
    ~JLoopFileService() override;

    // The service the content pane uses (the last one created), or null.
    static JLoopFileService* instance();

    // Files to import, in order: their rows are made with `strRhythm`; `bNotAccepted` shows the
    // "Only files of type" message first. Without any row, a command is pushed only when
    // `bPushWhenEmpty`.
    void importFiles(const QStringList& lstFiles, const QString& strRhythm, bool bPushWhenEmpty,
        bool bNotAccepted = false);
    // Loops taken over from a pedal (synchronization): one row each, not undoable.
    static void addToLibrary(const QList<stLoop>& lstLoops);

    // Asks for the target (save dialog, replace prompt) and writes the loop's audio there in the
    // container the name gives; false when cancelled or failed (a failure is reported).
    // `strName` (the loop's name) is offered as the file's name.
    bool exportFile(const QString& strSource, const QString& strName = QString());

    QString importFolder() const { return m_strImportFolder; }
    QString exportFolder() const { return m_strExportFolder; }

public Q_SLOTS:
    // Files and folders dropped on the library (connect queued: no box opens inside the drag).
    void onRecordsDropped(QList<QUrl> urls);
    void onClickedAddToLibrary();
    void onClickedExportLoops();

private:
    bool readOnWorker(const QStringList& lstFiles, const QString& strRhythm, const QSqlRecord& templ,
        audioimport::stPlan& plan);
    void reportRefused(const audioimport::stPlan& plan);
    void push(const QList<QSqlRecord>& lstRecords);

    QPointer<JContentView> m_pPane;
    QPointer<QUndoStack> m_pUndoStack;
    QString m_strImportFolder;
    QString m_strExportFolder;
};

// The worker's payload of an import: the files, the row values, and the rows it made.
struct stImportFiles {
    QStringList lstFiles;
    QString strRhythm;
    QSqlRecord templ;
    audioimport::stPlan plan;
};
