/*
 * Shows a fixed list of measured loops in a read-only four-column table and keeps only the Gain
 * column and the summary in step with the target and ceiling spin boxes. The constructor fills
 * every other cell once. Any change of either box reruns updateGains, which reads the same figures
 * gains() returns, so callers get exactly what the table shows. gains() derives each row's gain
 * from loudness::matchGainDb at the current box values. run() shows the dialog modally through
 * exec() unless a runner was put in with setRunner; that runner then answers instead, and one
 * runner serves every instance in the process.
 */
#include "ui/content/ops/loudnessdialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A function-local static, so the runner exists on first use. While it is an empty std::function,
// run() falls back to exec().
JLoudnessDialog::Runner& runner()
{
    static JLoudnessDialog::Runner r;
    return r;
}

QString figure(double dValue, const QString& strUnit)
{
    // A non-finite loudness, such as minus infinity for a loop with no sound, reads "silent".
    // Finite values get one decimal: -23.04 with "LUFS" reads "-23.0 LUFS".
    return std::isfinite(dValue) ? QStringLiteral("%1 %2").arg(dValue, 0, 'f', 1).arg(strUnit)
                                 : JLoudnessDialog::tr("silent");
}

QTableWidgetItem* cell(const QString& strText, Qt::Alignment eAlign)
{
    auto* item = new QTableWidgetItem(strText);
    // Without ItemIsEditable, cells can be selected but never typed into.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(eAlign | Qt::AlignVCenter);
    return item;
}
} // namespace

JLoudnessDialog::JLoudnessDialog(const QList<stRow>& lstRows, QWidget* pParent)
    : QDialog(pParent)
    , m_lstRows(lstRows)
{
    setObjectName(QStringLiteral("JLoudnessDialog"));
    setWindowTitle(tr("Match Loudness"));

    // The row count is fixed here, and table row r always stands for m_lstRows.at(r); updateGains
    // relies on this index match.
    m_pTable = new QTableWidget(static_cast<int>(m_lstRows.size()), E_COL_COUNT, this);
    m_pTable->setHorizontalHeaderLabels({tr("Loop"), tr("Loudness"), tr("True peak"), tr("Gain")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->horizontalHeader()->setSectionResizeMode(E_COL_LOOP, QHeaderView::Stretch);
    // Only the Loop column stretches; the three figure columns fit their text.
    for (int c = E_COL_LOUDNESS; c < E_COL_COUNT; ++c)
        m_pTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    for (int r = 0; r < m_lstRows.size(); ++r) {
        const stRow& row = m_lstRows.at(r);
        QTableWidgetItem* name = cell(row.strName, Qt::AlignLeft);
        // The name's tooltip carries the reason a loop was not measured.
        if (!row.bMeasured)
            name->setToolTip(row.strError);
        m_pTable->setItem(r, E_COL_LOOP, name);
        const Qt::Alignment right = Qt::AlignRight;
        m_pTable->setItem(r, E_COL_LOUDNESS,
            cell(row.bMeasured ? figure(row.measured.dIntegratedLufs, QStringLiteral("LUFS"))
                               : tr("not measured"),
                right));
        m_pTable->setItem(r, E_COL_PEAK,
            cell(row.bMeasured ? figure(row.measured.dTruePeakDbtp, QStringLiteral("dBTP")) : QString(),
                right));
        // The Gain cell is created empty so that updateGains always finds an item to write into;
        // without it, item() would return null.
        m_pTable->setItem(r, E_COL_GAIN, cell(QString(), right));
    }

    m_pTarget = new QDoubleSpinBox(this);
    m_pTarget->setObjectName(QStringLiteral("JLoudnessDialogTarget"));
    // Values set outside this range, including the defaults below, are clamped by QDoubleSpinBox.
    m_pTarget->setRange(-40.0, -5.0);
    m_pTarget->setDecimals(1);
    m_pTarget->setSingleStep(0.5);
    m_pTarget->setSuffix(QStringLiteral(" LUFS"));
    m_pTarget->setValue(loudness::kDefaultTargetLufs);
    m_pCeiling = new QDoubleSpinBox(this);
    m_pCeiling->setObjectName(QStringLiteral("JLoudnessDialogCeiling"));
    m_pCeiling->setRange(-20.0, 0.0);
    m_pCeiling->setDecimals(1);
    m_pCeiling->setSingleStep(0.5);
    m_pCeiling->setSuffix(QStringLiteral(" dBTP"));
    m_pCeiling->setValue(loudness::kDefaultCeilingDbtp);
    for (QDoubleSpinBox* box : {m_pTarget, m_pCeiling})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-00.0 LUFS")) + 40);

    auto* intro = new QLabel(
        tr("Integrated loudness (EBU R128) and true peak of each loop, with the gain that brings it "
           "to the target without its peaks crossing the ceiling."),
        this);
    intro->setWordWrap(true);

    auto* form = new QFormLayout();
    form->addRow(tr("Target loudness:"), m_pTarget);
    form->addRow(tr("True-peak ceiling:"), m_pCeiling);

    m_pSummary = new QLabel(this);
    m_pSummary->setWordWrap(true);

    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    // The Apply button has ApplyRole, which does not emit accepted(), so its click is wired
    // straight to accept().
    connect(m_pButtons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &QDialog::accept);
    // Cancel has RejectRole, so the box's rejected() signal ends the dialog.
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_pTable, 1);
    auto* settings = new QHBoxLayout();
    settings->addLayout(form);
    settings->addSpacing(16);
    settings->addWidget(m_pSummary, 1);
    layout->addLayout(settings);
    layout->addWidget(m_pButtons);

    // The boxes are connected only after their initial setValue calls, so the table is filled
    // once, explicitly, by the call below.
    connect(m_pTarget, &QDoubleSpinBox::valueChanged, this, &JLoudnessDialog::updateGains);
    connect(m_pCeiling, &QDoubleSpinBox::valueChanged, this, &JLoudnessDialog::updateGains);
    updateGains();
    // The height is 215 plus 30 per row, kept between 300 and 640: 5 rows give 365, 2 rows give
    // 275 and become 300, 15 rows give 665 and become 640.
    resize(620, qBound(300, 215 + 30 * static_cast<int>(m_lstRows.size()), 640));
    m_pButtons->button(QDialogButtonBox::Apply)->setFocus();
}

double JLoudnessDialog::targetLufs() const
{
    return m_pTarget->value();
}

double JLoudnessDialog::ceilingDbtp() const
{
    return m_pCeiling->value();
}

void JLoudnessDialog::setTargetLufs(double dLufs)
{
    // setValue clamps to the range and emits valueChanged when the value differs, which reruns
    // updateGains.
    m_pTarget->setValue(dLufs);
}

void JLoudnessDialog::setCeilingDbtp(double dDbtp)
{
    m_pCeiling->setValue(dDbtp);
}

QList<double> JLoudnessDialog::gains() const
{
    // One entry per row, in row order, so index i matches table row i.
    QList<double> result;
    for (const stRow& row : m_lstRows)
        result << (row.bMeasured && row.strReadOnly.isEmpty()
                ? loudness::matchGainDb(row.measured, targetLufs(), ceilingDbtp())
                : 0.0);
    return result;
}

void JLoudnessDialog::updateGains()
{
    const QList<double> all = gains();
    int held = 0;
    int changed = 0;
    int kept = 0;
    for (int r = 0; r < m_lstRows.size(); ++r) {
        const stRow& row = m_lstRows.at(r);
        QTableWidgetItem* item = m_pTable->item(r, E_COL_GAIN);
        // Rows not measured get an empty cell. Measured rows whose loudness is not finite (silent)
        // read "none", and neither kind is counted anywhere.
        if (!row.bMeasured || !std::isfinite(row.measured.dIntegratedLufs)) {
            item->setText(row.bMeasured ? tr("none") : QString());
            item->setToolTip(QString());
            continue;
        }
        // Said before Apply: a loop whose file cannot be written is left as it is, not failed
        // after the others changed.
        if (!row.strReadOnly.isEmpty()) {
            // gains() gives read-only rows 0, so the gain is recomputed here only to tell whether
            // it would have mattered. It uses the same 0.05 dB threshold as the changed count
            // below.
            const bool wouldChange
                = std::fabs(loudness::matchGainDb(row.measured, targetLufs(), ceilingDbtp())) >= 0.05;
            item->setText(wouldChange ? tr("stays") : QStringLiteral("0.0 dB"));
            item->setToolTip(row.strReadOnly);
            kept += wouldChange ? 1 : 0;
            continue;
        }
        const double gain = all.at(r);
        // A loop that would cross the ceiling gets less than the target asks for.
        const bool limited = gain < targetLufs() - row.measured.dIntegratedLufs - 0.005;
        // Produces texts such as "+3.5 dB", "-2.0 dB" or "+1.2 dB *". A magnitude below 0.005
        // prints as 0.0, so no "-0.0" appears.
        item->setText(QStringLiteral("%1%2 dB%3")
                          .arg(gain > 0.005 ? QStringLiteral("+") : QString())
                          .arg(std::fabs(gain) < 0.005 ? 0.0 : gain, 0, 'f', 1)
                          .arg(limited ? QStringLiteral(" *") : QString()));
        item->setToolTip(limited ? tr("Held back by the true-peak ceiling") : QString());
        held += limited ? 1 : 0;
        // A row counts as changing only at 0.05 dB or more, so a gain such as 0.03 shows "+0.0 dB"
        // and is not counted.
        changed += std::fabs(gain) >= 0.05 ? 1 : 0;
    }
    QString summary = changed == 0 ? tr("No loop needs a change.")
        : changed == 1             ? tr("1 loop will change.")
                                   : tr("%1 loops will change.").arg(changed);
    if (kept == 1)
        summary
            += QLatin1Char('\n') + tr("1 loop cannot be rewritten in its file format and stays as it is.");
    else if (kept > 1)
        summary += QLatin1Char('\n')
            + tr("%1 loops cannot be rewritten in their file format and stay as they are.").arg(kept);
    if (held == 1)
        summary += QLatin1Char('\n') + tr("* Held back: its peaks would cross the ceiling at the target.");
    else if (held > 1)
        summary += QLatin1Char('\n')
            + tr("* Held back: %1 loops would cross the ceiling at the target.").arg(held);
    m_pSummary->setText(summary);
    // Apply is enabled only when at least one writable row changes; rows counted in kept never
    // enable it.
    m_pButtons->button(QDialogButtonBox::Apply)->setEnabled(changed > 0);
}

JLoudnessDialog::Runner JLoudnessDialog::setRunner(Runner r)
{
    // Returns the previous runner. Passing an empty Runner makes run() go back to exec().
    std::swap(runner(), r);
    return r;
}

int JLoudnessDialog::run()
{
    // The runner gets the dialog itself, so it can set the boxes through the setters before
    // answering with a result code.
    if (runner())
        return runner()(*this);
    return exec();
}
