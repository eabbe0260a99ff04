/*
 * Builds and reads the names of slot folders, on the pedal and in the local working folders, and
 * checks names and paths before they are used. Remote names are built from a slot number, and
 * folder names are turned back into slot numbers. Names that come from the pedal are checked as
 * single safe path elements, and joined paths must stay inside a root. New local folder names are
 * made so that they collide with no existing folder, with letter case ignored.
 */
#include "device/slotfolders.h"

#include <QDir>
#include <QRegularExpression>

namespace slotfolder {

QString twoDigits(int iSlot)
{
    // Pads with '0' to a width of two; longer numbers are not cut, so 123 stays "123".
    return QStringLiteral("%1").arg(iSlot, 2, 10, QLatin1Char('0'));
}

QString remoteName(int iSlot)
{
    return QStringLiteral("Patch") + twoDigits(iSlot);
}

int numberFromName(const QString& strFolder)
{
    // Works on a copy, so the caller's name is not changed.
    QString mapped = strFolder;
    for (QChar& c : mapped) {
        switch (c.unicode()) {
        case 'P':
            c = QLatin1Char('L');
            break;
        case 'a':
        case 't':
            c = QLatin1Char('o');
            break;
        case 'c':
            c = QLatin1Char('p');
            break;
        case 'h':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    // Without a "_", lastIndexOf gives -1, so the tail is the whole mapped name.
    const QString tail = mapped.mid(mapped.lastIndexOf(QLatin1Char('_')) + 1);
    int value = 0;
    for (const QChar c : tail) {
        // Only the leading digits count: the tail "07x9" gives 7.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Stops adding digits once the value passes a million, so a long run of digits cannot
        // overflow int.
        if (value > 1000000)
            break;
    }
    return value;
}

bool isSlotName(const QString& strFolder, int* piSlot)
{
    // \A and \z anchor the whole name, so a trailing newline or extra text fails. At most three
    // digits means the highest slot is 999.
    static const QRegularExpression pattern(QStringLiteral("\\A(?:Patch|Loop_)([0-9]{1,3})\\z"));
    const QRegularExpressionMatch match = pattern.match(strFolder);
    if (!match.hasMatch())
        return false;
    // Leading zeros are allowed ("Patch007" gives 7). "Patch00" gives 0 and is refused below.
    const int slot = match.captured(1).toInt();
    if (slot < 1)
        return false;
    if (piSlot != nullptr)
        *piSlot = slot;
    return true;
}

bool isSafeName(const QString& strName)
{
    if (strName.isEmpty() || strName == QLatin1StringView(".") || strName == QLatin1StringView("..")
        || strName.size() > 255)
        return false;
    for (const QChar c : strName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString pathInside(const QString& strRoot, const QString& strRelative)
{
    if (strRoot.isEmpty() || strRelative.isEmpty() || strRelative.contains(QChar(0)))
        return QString();
    const QString root = QDir::cleanPath(strRoot);
    // cleanPath resolves "..", so "a/../../x" ends outside the root and is refused.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + strRelative);
    // Comparing with root plus "/" refuses the root itself and any sibling such as "/x/rootB" for
    // the root "/x/root".
    if (!path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

bool isSlotFolderIn(const QString& strBase, const QString& strPath, int iSlot)
{
    if (!strBase.startsWith(QLatin1Char('/')) || iSlot < 1)
        return false;
    QString base = strBase;
    // Trailing slashes are dropped, but a lone "/" is kept as the root.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const qsizetype slash = strPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    int slot = 0;
    // A path directly under the root, "/Patch07", has "/" as its parent.
    const QString parent = slash == 0 ? QStringLiteral("/") : strPath.left(slash);
    return parent == base && isSlotName(strPath.mid(slash + 1), &slot) && slot == iSlot;
}

const QStringList& slotFiles()
{
    static const QStringList files {QStringLiteral("patch.xml"), QStringLiteral("PhraseA/phrase.xml"),
        QStringLiteral("PhraseA/phrase.wav")};
    return files;
}

QString joinRemote(const QString& strBase, const QString& strName)
{
    if (strBase.endsWith(QLatin1Char('/')))
        return strBase + strName;
    return strBase + QLatin1Char('/') + strName;
}

QString memoryFolderName(bool bInternal)
{
    return bInternal ? QStringLiteral("Internal") : QStringLiteral("External");
}

void uniqueFolderName(QString& strName, const QString& strMemoryFolder, const QString& strTempRoot)
{
    // Hidden folders are listed as well, so they are also counted as taken.
    const QStringList existing = QDir(strTempRoot + QLatin1Char('/') + strMemoryFolder)
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const auto taken
        = [&existing](const QString& candidate) { return existing.contains(candidate, Qt::CaseInsensitive); };
    qsizetype digitsStart = strName.size();
    // Splits off the trailing digits: "Loop_07" gives the prefix "Loop_" and the number 7. A name
    // with no digits starts from 0, so it gets "01".
    while (digitsStart > 0 && strName.at(digitsStart - 1).isDigit())
        --digitsStart;
    const QString prefix = strName.left(digitsStart);
    const qint64 number = strName.mid(digitsStart).toLongLong();
    // Ends at the first free name, which exists because the list of folders is finite.
    for (qint64 t = number + 1;; ++t) {
        if (t >= 10) {
            const QString candidate = prefix + QString::number(t);
            if (!taken(candidate)) {
                strName = candidate;
                return;
            }
            continue;
        }
        // "Loop_7" next to "Loop_07" would name the same slot.
        if (taken(prefix + QString::number(t)))
            continue;
        // Numbers below 10 are padded: for "Loop_07", "Loop_8" is checked first, then "Loop_08" is
        // returned if it is free.
        const QString candidate = prefix + QLatin1Char('0') + QString::number(t);
        if (!taken(candidate)) {
            strName = candidate;
            return;
        }
    }
}

} // namespace slotfolder
