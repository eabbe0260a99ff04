#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

class JCancelToken;

// The library folder as a list of entries, and the path helpers the move needs.
namespace librarymove::listing {

QString native(const QString& strPath);
QString absoluteClean(const QString& strPath);
// The nearest folder at or above `strPath` that exists.
QString existingAncestor(const QString& strPath);
// `strPath` with every link resolved, also when its last parts do not exist yet.
QString canonicalOf(const QString& strPath);
bool isAtOrBelow(const QString& strPath, const QString& strFolder);

struct stEntry {
    QString strRelative;
    bool bFolder = false;
    qint64 iSize = 0; // as listed
    qint64 iModifiedMs = 0;
    QFileDevice::Permissions permissions;
    // What was read from the original while copying: what the copy must hold.
    qint64 iCopiedSize = 0;
    QByteArray sha256;
};

// Lists the library folder, parents before their children, without following links. Anything
// but plain files and folders stops the move: a link copied as a link may point into the old
// folder, and a link followed may reach anything.
bool scan(const QString& strRoot, const QStringList& lstSkipped, const JCancelToken& cancel,
    QList<stEntry>& entries, QString& strWhy);

// What a second listing must equal for the copy to be the library as it is now.
bool sameListing(const QList<stEntry>& a, const QList<stEntry>& b, QString& strFirstDifference);

} // namespace librarymove::listing
