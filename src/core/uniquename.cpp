/*
 * Finds the next free numbered name by counting up a name's trailing number. Each candidate is
 * checked against the base names of the folder's WAV files plus the names a caller adds. The first
 * candidate free under both checks wins. Also strips the characters a loop file name may not hold.
 */
#include "core/uniquename.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace uniquename {
namespace {
bool containsIgnoringCase(const QStringList& lstNames, const QString& strName)
{
    return std::any_of(lstNames.cbegin(), lstNames.cend(),
        [&](const QString& n) { return n.compare(strName, Qt::CaseInsensitive) == 0; });
}
} // namespace

void getUniqueName(QString& strName, const QString& strFolder)
{
    getUniqueName(strName, strFolder, {});
}

void getUniqueName(QString& strName, const QString& strFolder, const QStringList& lstAlsoTaken)
{
    // Extra names come first. A folder that does not exist adds nothing, so only the extra names
    // count then.
    QStringList taken = lstAlsoTaken;
    const QDir folder(strFolder);
    if (folder.exists()) {
        for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.wav")}, QDir::Files))
            taken << info.completeBaseName();
    }
    qsizetype digits = 0;
    // The trailing digit run is split off as the start number: "take07" gives prefix "take" and
    // start 7, so the first candidate is "take08". "take" starts at 0 and gives "take01".
    while (digits < strName.size() && strName.at(strName.size() - 1 - digits).isDigit())
        ++digits;
    const QString prefix = strName.left(strName.size() - digits);
    const qint64 start = digits == 0 ? 0 : strName.right(digits).toLongLong();
    // There is no upper bound; the loop ends at the first free number.
    for (qint64 n = start + 1;; ++n) {
        const QString number = QString::number(n);
        QString candidate;
        bool bFree = false;
        if (n >= 10) {
            candidate = prefix + number;
            // With an empty prefix the name is digits only, so case plays no part and an exact
            // match suffices.
            bFree = prefix.isEmpty() ? !taken.contains(candidate) : !containsIgnoringCase(taken, candidate);
        } else {
            // Numbers below 10 are padded to two digits. "take5" also blocks "take05", ignoring
            // case. For digits-only names, "05" is matched ignoring case and "5" exactly.
            candidate = prefix + QLatin1Char('0') + number;
            bFree = !containsIgnoringCase(taken, prefix.isEmpty() ? candidate : prefix + number)
                && !taken.contains(prefix.isEmpty() ? number : candidate);
        }
        if (bFree) {
            strName = candidate;
            return;
        }
    }
}
QString cleanLoopName(const QString& strName)
{
    QString name = strName;
    // Each listed character is removed wherever it occurs; nothing else is changed.
    name.remove(QRegularExpression(QStringLiteral("[|?*<\">:+\\[\\]/]")));
    return name;
}
} // namespace uniquename
