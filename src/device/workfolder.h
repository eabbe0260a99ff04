#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The folder on this computer where the pedal's files are worked on.
namespace workfolder {

// The program's working folder; created on first use when start-up has not set it (the
// command-line tool, tests). Empty when there is none: callers refuse to work then, rather than
// writing beside the filesystem root.
QString path();

// A private folder below the working folder for one call, removed when it ends, so that two
// callers never read each other's files; null without a working folder.
std::unique_ptr<QTemporaryDir> callFolder();

// Deletes any old file and leaves an empty one, so that a failed download never leaves the
// previous slot's content behind to be parsed as this one's.
bool prepareLocalFile(const QString& strPath);

} // namespace workfolder
