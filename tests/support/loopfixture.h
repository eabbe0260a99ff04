#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class JDatabaseManager;

// A fresh library database in the test's private home, with helpers to add rows of each kind.
// Audio "files" are small files in a temporary folder: only their existence matters here.
class LoopFixture {
public:
    LoopFixture();
    ~LoopFixture();
    LoopFixture(const LoopFixture&) = delete;
    LoopFixture& operator=(const LoopFixture&) = delete;

    // Empties the loops table.
    void clear();
    // A file that exists, in the fixture's folder.
    QString makeFile(const QString& strName);
    // A path in the fixture's folder where no file is.
    QString missingPath(const QString& strName) const;

    // Inserts a row; `values` by column name, everything else NULL. Returns its id.
    int insert(const QHash<QString, QVariant>& values);
    int addLibraryLoop(
        const QString& strName, const QString& strPath, int iRating = 0, const QString& strGuid = QString());
    int addListSlot(
        int iListId, int iSlot, const QString& strName = QString(), const QString& strPath = QString());
    int addDeviceSlot(const QString& strDeviceId, const QString& strDeviceName, bool bInternal, int iSlot,
        const QString& strName = QString());
    QVariant value(int iId, const QString& strColumn) const;
    int count(const QString& strWhere = QStringLiteral("1=1")) const;
    // Closes `manager`'s library, deletes the library folder and opens a new one with both
    // tables, as a test of the library itself starts each case; a failure fails the test.
    static void reopenEmpty(JDatabaseManager& manager);
    // Every row of the tables, every column, in id order: what "the same database" means to a
    // test that compares it before and after.
    static QStringList snapshot(const QStringList& lstTables = {QStringLiteral("loops")});

private:
    QTemporaryDir m_dir;
};
