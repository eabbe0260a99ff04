#include "ui/widgets/boxtextfit.h"

#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace boxtextfit {

void grow(QWidget* pBox, QLabel* pLabel)
{
    if (pBox == nullptr || pLabel == nullptr || !pLabel->wordWrap() || pBox->layout() == nullptr)
        return;
    // The layout hands the added height to any row that stretches, not only the label's: look
    // again after each step.
    for (int step = 0; step < 8; ++step) {
        pBox->layout()->activate();
        const int deficit = pLabel->heightForWidth(pLabel->width()) - pLabel->height();
        if (deficit <= 0)
            return;
        const int height = pBox->height() + deficit;
        // A message box fixes its size; a dialog only needs room to grow.
        if (pBox->minimumHeight() == pBox->maximumHeight())
            pBox->setFixedHeight(height);
        else
            pBox->setMinimumHeight(height);
        pBox->resize(pBox->width(), height);
    }
}

stSplit split(const QString& strText, int iMaxLines)
{
    static const QRegularExpression breaks(QStringLiteral("\n|<br\\s*/?>"));
    const QStringList lines = strText.split(breaks);
    if (lines.size() <= iMaxLines)
        return {strText, QString()};
    const bool rich = Qt::mightBeRichText(strText);
    const QString separator = rich ? QStringLiteral("<br>") : QStringLiteral("\n");
    stSplit result;
    result.strShown = lines.mid(0, iMaxLines).join(separator);
    const QString rest = lines.mid(iMaxLines).join(separator);
    result.strDetails = rich ? QTextDocumentFragment::fromHtml(rest).toPlainText() : rest;
    result.strShown += separator
        + (rich ? QStringLiteral("<i>%1</i>") : QStringLiteral("%1"))
              .arg(QObject::tr("%n more line(s) under Show Details.", nullptr,
                  static_cast<int>(lines.size() - iMaxLines)));
    return result;
}

} // namespace boxtextfit
