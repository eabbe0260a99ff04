#pragma once

#include <QCoreApplication>
#include <QString>

class JDatabaseManager;
class JSqlTableModel;
class QWidget;

// The question put when the loop pressed has lost its file: locate the file (the row then points
// at it), delete the loop, or leave it as it is. The answer is carried out here; the pane only
// re-reads and republishes.
class JMissingFileQuestion {
    Q_DECLARE_TR_FUNCTIONS(JMissingFileQuestion)
public:
    enum class E_OUTCOME {
        E_NOT_MISSING,
        // The user chose to locate the file but picked none.
        E_NONE_CHOSEN,
        // Cancelled, or the row could not be pointed at the file chosen.
        E_LEFT,
        E_LOCATED,
        E_DELETED,
    };
    struct stOutcome {
        E_OUTCOME eOutcome = E_OUTCOME::E_NOT_MISSING;
        // After E_LOCATED: the row and the file it now points at.
        int iRowId = -1;
        QString strPath;
    };

    // The boxes open over `pParent`; a located file is written into `library`.
    JMissingFileQuestion(QWidget* pParent, JDatabaseManager& library);

    // Asks about row `iRow` of `pModel` when its file is missing, and carries out the answer.
    stOutcome ask(JSqlTableModel* pModel, int iRow) const;

private:
    QWidget* m_pParent = nullptr;
    JDatabaseManager& m_library;
};
