#pragma once

#include <QDir>
#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <functional>

// Audio files becoming library rows, without any window: which files are taken, how long they
// are, and the row each one makes. The import service runs this on the GUI thread or, for many
// files, on the worker.
namespace audioimport {
// wav, aif, aiff, ogg, flac and mp3 (compared in small letters).
const QStringList& acceptedSuffixes();
// "*.wav *.aif *.aiff *.ogg *.flac *.mp3"
QString fileFilter();
bool isAccepted(const QString& strPath);

// Adds the accepted files below the folder (symbolic links and hidden entries are not
// followed) and sets the flag when it meets one that is not accepted.
void filesInDirRecursive(const QDir& dir, QStringList& lstFiles, bool& bNotAccepted);
// The files of dropped addresses in order: files as they are, folders searched.
QStringList filesOfUrls(const QList<QUrl>& urls, bool& bNotAccepted);

// A file of 601 whole seconds or more is refused.
constexpr int kRefusedSeconds = 601;

enum class E_VERDICT { Accepted, TooLong, NotAudio, BadSamples, Truncated };
struct stMeasure {
    E_VERDICT eVerdict = E_VERDICT::NotAudio;
    float fSeconds = 0.0F;
    // BadSamples: the first sample that is not a number; Truncated: the frames announced and
    // found ("truncated, its header announces 5292000 frames, the file holds 4989").
    QString strWhy;
};
// Opens the file once and reads its frame count and rate from the header.
stMeasure measure(const QString& strPath);

// The new library row of an imported file. `templ` is an empty record of the loops table.
QSqlRecord makeRecord(
    const QSqlRecord& templ, const QString& strPath, float fSeconds, const QString& strRhythm);

struct stPlan {
    QList<QSqlRecord> lstRecords; // the rows to add, in file order
    QStringList lstTooLong; // absolute paths
    QStringList lstNotAudio; // absolute paths
    QStringList lstBadSamples; // "absolute path: the first sample that is not a number"
    QStringList lstTruncated; // "absolute path (truncated, its header announces … frames, …)"
    bool bCancelled = false;
};
// Called before each file with the count done so far; false stops the import.
using StepCallback = std::function<bool(int iDone, const QString& strPath)>;
stPlan plan(const QStringList& lstFiles, const QString& strRhythm, const QSqlRecord& templ,
    const StepCallback& step = {});
} // namespace audioimport
