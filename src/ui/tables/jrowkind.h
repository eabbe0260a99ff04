#pragma once

#include <QString>

class QSqlRecord;

// What a row of the loops table is, as the tables need to know it for flags, colours and pictures.
struct stRowKind {
    bool bDeviceRow = false;
    bool bListRow = false;
    // The slot holds a loop ("true" in isvalid).
    bool bValid = false;
    QString strFilePath;
    // A pedal row's working copy on this computer, once its audio was read (empty before).
    QString strWorkingCopy;

    bool isLibraryRow() const { return !bDeviceRow && !bListRow; }
    // An empty list or pedal slot.
    bool isEmptySlot() const { return (bDeviceRow || bListRow) && !bValid; }
    // Rows whose audio lives on this computer and must be there to be used; a pedal row's path is
    // on the pedal and is never checked here.
    bool needsLocalFile() const { return !bDeviceRow && (isLibraryRow() || (bListRow && bValid)); }
    // The file whose join the row's mark tells of: the loop's own file, or for a filled pedal
    // slot the copy of its audio read from the pedal; empty when there is none here.
    QString joinFile() const;

    static stRowKind fromRecord(const QSqlRecord& record);
};

// A file exists at the path; an empty path never does.
bool localFileExists(const QString& strPath);
