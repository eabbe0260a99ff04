#pragma once

#include <QMetaType>
#include <QString>
#include <Qt>

// What a table can show besides the library: one of the user's lists or a memory of a connected
// pedal. The resource pane's list entries and device nodes implement these, and the content pane
// keeps its remembered sort and selection in them.
class JContentSource {
public:
    virtual ~JContentSource();
};

// A list entry of the resource pane.
class JListEntryInterface : public JContentSource {
public:
    virtual int& getSetPrimaryKey() = 0;
    virtual QString getTarvoListName() const = 0;
    // Column -1 when no sort was stored.
    virtual void getSortingInfo(int& iColumn, Qt::SortOrder& eOrder) const = 0;
    virtual void setSortingInfo(int iColumn, Qt::SortOrder eOrder) = 0;
    virtual int& getSetLastSelectedRow() = 0;
};

// A connected pedal's node of the resource pane with its internal and external memory.
class JDeviceNodeInterface : public JContentSource {
public:
    // The text of the node's name label.
    virtual QString getDeviceNodeName() const = 0;
    // The serial device path, as stored in `deviceid`.
    virtual QString getDeviceId() const = 0;
    virtual bool hasExternalStorage() const = 0;
    virtual void getSortingInfoInt(int& iColumn, Qt::SortOrder& eOrder) const = 0;
    virtual void getSortingInfoExt(int& iColumn, Qt::SortOrder& eOrder) const = 0;
    virtual void setSortingInfoInt(int iColumn, Qt::SortOrder eOrder) = 0;
    virtual void setSortingInfoExt(int iColumn, Qt::SortOrder eOrder) = 0;
    virtual int& getSetLastSelectedRowInt() = 0;
    virtual int& getSetLastSelectedRowExt() = 0;
};

Q_DECLARE_METATYPE(JContentSource*)
