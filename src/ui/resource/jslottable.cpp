#include "ui/resource/jslottable.h"

#include <QHash>
#include <QMutex>

namespace slottable {
namespace {
// Built once; unknown names are remembered with 0 as they are asked for. Read from the GUI
// thread and from the worker that stores a memory's rows.
struct Table {
    QMutex mutex;
    QHash<QString, int> counts {{QStringLiteral("tarvo kiro"), 99}, {QStringLiteral("tarvo dabo"), 99},
        {QStringLiteral("tarvo temi"), 99}, {QStringLiteral("tarvo kiro zr"), 200}};
};

Table& table()
{
    static Table t;
    return t;
}
} // namespace

int slotsPerMemory(const QString& strDeviceName)
{
    Table& t = table();
    const QMutexLocker lock(&t.mutex);
    const QString key = strDeviceName.toLower();
    auto it = t.counts.find(key);
    if (it == t.counts.end())
        it = t.counts.insert(key, 0);
    return it.value();
}
} // namespace slottable
