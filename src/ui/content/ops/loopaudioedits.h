#pragma once

#include "audio/normlib.h"
#include "core/stdevicedata.h"
#include "ui/content/ops/audioeditjob.h"
#include "ui/undo/jaudioeditcommand.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QSqlRecord>

class JContentView;
class JTableView;
class JToolbar;
class QAction;
class QUndoStack;

// The audio edits of the Convert File menu: normalize, attenuate, multiply, Match Loudness and
// Smooth Loop Join. A library or list loop's file is replaced or saved as a new library loop; a
// pedal loop's audio is replaced on the pedal through the safe slot write, which snapshots the
// slot first. The heavy work runs on the worker. Each edit is one undo step (JAudioEditCommand)
// and ends with the row, the waveform and the status line showing its result.
class JLoopAudioEdits : public QObject {
    Q_OBJECT
public:
    explicit JLoopAudioEdits(JContentView* pPane, QObject* pParent = nullptr);

    // Hooks the toolbar's edit actions up to the pane and adds Match Loudness and Smooth Loop
    // Join to its Convert File menu.
    static JLoopAudioEdits* install(
        JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack = nullptr);

    void attenuate(NormLibLevelFunction::Enum eFunction, float fLevel);
    // Appends `iCopies` copies: the loop plays iCopies + 1 times.
    void multiply(int iCopies);
    void smoothLoopJoin();
    // The selected loops, or every loop of the active view when none is selected.
    void matchLoudness();

    // Re-measures the length and renews the patch identifier (when it has one) unless the row is
    // a pedal row whose length did not change, then gives the loop to the panes again.
    void calculateLengthAndUpdateDb(const QString& strPath, QSqlRecord& record,
        const QList<QModelIndex>& lstRows, const bool& bPedal, const bool& bUnchanged);

    // The library row of an edited loop's result at `strPath`: the loop's details, its own file,
    // no identity yet, and nothing of the list or pedal slot the loop may come from.
    static QSqlRecord newLibraryRow(const QSqlRecord& edited, const QString& strPath);

    QAction* matchLoudnessAction() const { return m_pMatchLoudness; }
    QAction* smoothJoinAction() const { return m_pSmoothJoin; }

    // Loops longer than this after multiplying are refused (ten minutes).
    static constexpr qint64 kRefusedMs = 600001;

private:
    enum class E_KIND { Level, Multiply, Join };
    struct stEdit {
        E_KIND eKind = E_KIND::Level;
        audioeditjob::E_EDIT eEdit = audioeditjob::E_EDIT::Normalize;
        double dValue = 0.0;
        int iCopies = 0;
        QString strOnlyFirst;
    };

    void editFirst(const stEdit& edit);
    void editPedalLoop(const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows);
    void editLibraryLoop(const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows);
    bool replaceLibraryFile(const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows);
    void saveAs(const stEdit& edit, const QSqlRecord& record, const QString& strTarget, bool bExists,
        const QList<QModelIndex>& lstRows);
    // Edits `strSource` into `strResult` on the worker; false when it failed (the progress
    // dialog has told why) or was cancelled.
    bool runEdit(const stEdit& edit, const QString& strSource, const QString& strResult,
        const QString& strName, const QString& strSendTo = QString(), QString* pSnapshotFolder = nullptr);
    // What the Edit menu and the status line call the edit: "Normalize “Bass”".
    static QString editText(const stEdit& edit, const QString& strName);
    // The finished edit becomes one undo step, and the status line says it is done.
    void pushStep(const QString& strText, QList<JAudioEditCommand::stChange> lstChanges);

    bool joinNeedsSmoothing(const QString& strPath, const QString& strName);
    void letGoOfLoop(const QList<QModelIndex>& lstRows);
    void selectRowWithId(int iId);
    QWidget* dialogParent() const;

    QPointer<JContentView> m_pPane;
    QPointer<QUndoStack> m_pUndoStack;
    stDeviceData m_details;
    QAction* m_pMatchLoudness = nullptr;
    QAction* m_pSmoothJoin = nullptr;
};
