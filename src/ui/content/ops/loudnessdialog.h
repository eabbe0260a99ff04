#pragma once

#include "audio/loudness.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;

// "Match Loudness": the measured loudness and true peak of each loop, a target and a true-peak
// ceiling, and the gain each loop would get. Values only: the measuring and the editing happen
// elsewhere, on the worker.
class JLoudnessDialog : public QDialog {
    Q_OBJECT
public:
    struct stRow {
        QString strName;
        bool bMeasured = false;
        loudness::stLoudness measured;
        QString strError; // why it was not measured
        QString strReadOnly; // why its file cannot be rewritten (empty: it can); its gain stays 0
    };

    explicit JLoudnessDialog(const QList<stRow>& lstRows, QWidget* pParent = nullptr);

    double targetLufs() const;
    double ceilingDbtp() const;
    void setTargetLufs(double dLufs);
    void setCeilingDbtp(double dDbtp);
    // The gain for each row at the current target and ceiling; 0 for rows not measured and rows
    // whose file cannot be rewritten.
    QList<double> gains() const;

    QTableWidget* table() const { return m_pTable; }
    QDoubleSpinBox* targetBox() const { return m_pTarget; }
    QDoubleSpinBox* ceilingBox() const { return m_pCeiling; }
    QDialogButtonBox* buttons() const { return m_pButtons; }
    QLabel* summary() const { return m_pSummary; }

    // Shows the dialog modally; QDialog::Accepted when the user chose Apply. Tests put in a
    // runner that sets the boxes and answers, and get the previous runner back.
    using Runner = std::function<int(JLoudnessDialog&)>;
    static Runner setRunner(Runner runner);
    int run();

    enum E_COLUMN { E_COL_LOOP = 0, E_COL_LOUDNESS, E_COL_PEAK, E_COL_GAIN, E_COL_COUNT };

private:
    void updateGains();

    QList<stRow> m_lstRows;
    QTableWidget* m_pTable = nullptr;
    QDoubleSpinBox* m_pTarget = nullptr;
    QDoubleSpinBox* m_pCeiling = nullptr;
    QLabel* m_pSummary = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
};
