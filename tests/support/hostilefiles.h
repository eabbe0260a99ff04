#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <functional>

// What a folder handed over by someone else may hold in place of a file, and a guard that turns a
// read that hangs into a failed test instead of a test that never ends.
namespace hostilefiles {

enum class E_KIND { Fifo, ZeroLink, Folder, Oversize, Good };

// Puts an entry of that kind at strPath, making its folders: a FIFO without a writer, a link to
// /dev/zero, a folder, a sparse file of iCap + 1 bytes, or a file holding `good`.
void make(const QString& strPath, E_KIND eKind, const QByteArray& good = {}, qint64 iCap = 0);

// Runs `read` on a thread of its own; false when it has not returned within 5 s (scaled for
// sanitizer builds). The FIFOs below strRoot are then given a writer, so that a reader stuck in
// their open ends and the test can report.
bool returnsPromptly(const std::function<void()>& read, const QString& strRoot);

} // namespace hostilefiles

Q_DECLARE_METATYPE(hostilefiles::E_KIND)
