/*
 * Keeps two versions of a file for undo. keptNameBeside makes a hidden sibling name in the
 * target's folder, so moving between the two names is a rename. swap trades the files at two
 * paths, or moves the only one present. toTrash sends a leftover version to the desktop trash
 * under a readable name.
 */
#include "ui/undo/audioversions.h"

#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace audioversions {

QString keptNameBeside(const QString& strTarget)
{
    const QFileInfo info(strTarget);
    // Eight of the UUID's 32 hex digits keep repeated names apart; /loops/take.wav becomes
    // /loops/.take.<8 hex>.undo.wav, and the leading dot hides it on Unix-like systems.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QLatin1Char('.') + tag
        + QStringLiteral(".undo.") + info.suffix();
}

bool swap(const QString& strA, const QString& strB)
{
    const QByteArray a = QFile::encodeName(strA);
    const QByteArray b = QFile::encodeName(strB);
    const bool hasA = QFileInfo::exists(strA);
    const bool hasB = QFileInfo::exists(strB);
    if (hasA && hasB) {
        // One step: the loop's name never stands without a file.
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
            return true;
        // A file system without the exchange: three renames.
        const QByteArray spare = QFile::encodeName(keptNameBeside(strA));
        // Through a spare name beside A: A to spare, B to A, spare to B; the chain stops at the
        // first rename that fails.
        return std::rename(a.constData(), spare.constData()) == 0
            && std::rename(b.constData(), a.constData()) == 0
            && std::rename(spare.constData(), b.constData()) == 0;
    }
    // With only one file present, it takes the other name; with neither present, the result is
    // false.
    if (hasA)
        return std::rename(a.constData(), b.constData()) == 0;
    if (hasB)
        return std::rename(b.constData(), a.constData()) == 0;
    return false;
}

bool toTrash(const QString& strFile, const QString& strTarget, const QString& strLabel)
{
    if (!QFileInfo::exists(strFile))
        return false;
    const QFileInfo target(strTarget);
    QString named;
    // Example with target /x/take.wav and label "edited": tries /x/take (edited).wav, then /x/take
    // (edited 2).wav, and so on until the name is free.
    for (int i = 1; named.isEmpty() || QFileInfo::exists(named); ++i) {
        named = target.absolutePath() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(" (")
            + strLabel + (i == 1 ? QString() : QStringLiteral(" %1").arg(i)) + QStringLiteral(").")
            + target.suffix();
    }
    // Renamed first, so the trash holds the readable name.
    if (std::rename(QFile::encodeName(strFile).constData(), QFile::encodeName(named).constData()) != 0) {
        J_LOG_WARNING("%s could not be renamed for the trash", qUtf8Printable(strFile));
        return false;
    }
    // The generic data folder is made first because the home trash lives under it on freedesktop
    // systems; on failure the file stays in its folder under the new name.
    if (QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        && QFile::moveToTrash(named))
        return true;
    J_LOG_WARNING("%s could not be moved to the trash", qUtf8Printable(named));
    return false;
}

} // namespace audioversions
