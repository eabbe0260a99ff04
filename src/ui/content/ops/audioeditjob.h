#pragma once

#include "audio/loudness.h"
#include "device/safeslotwrite.h"
#include "pedalwrite/pedalwrite.h"

#include <QList>
#include <QString>

// The audio edits of loops as the worker runs them (E_NORMALIZE for levelling, loudness and the
// loop join; E_MULTIPLY for multiplying), and the swap of a finished result into place. Every
// result is written under a working name beside its target; only a complete result replaces
// the target, by a rename, so an interrupted edit never leaves a half-written loop.
namespace audioeditjob {

enum class E_EDIT {
    Normalize, // peak to dValue dBFS
    Attenuate, // fixed gain of dValue dB
    Gain, // loudness matching: dValue dB
    SmoothJoin,
    Measure, // loudness and true peak only: nothing is written
};

// One loop's edit. Values only: the step crosses to the worker and back.
struct stStep {
    E_EDIT eEdit = E_EDIT::Normalize;
    double dValue = 0.0;
    QString strName; // the loop's name, for the progress text
    QString strSource;
    QString strResult; // where the result is written (a working name)
    // A pedal loop: read from here into strSource first when bReadFirst, and the result sent
    // back here through the safe slot write.
    QString strDevicePath;
    bool bReadFirst = false;
    bool bSendToPedal = false;
    E_VERIFY_WRITES eVerify = E_VERIFY_FULL;

    // Filled in by the worker.
    bool bDone = false;
    loudness::stLoudness measured;
    QString strError;
};

// The payload of E_NORMALIZE: the steps run in order; the job stops at a cancel request.
struct stJob {
    QList<stStep> lstSteps;
    bool bCancelled = false; // set by the worker when a cancel request stopped it
    QString strSnapshotFolder; // set by the worker: the set that keeps the pedal slots changed
};

// Plugs the edits into the worker (E_NORMALIZE, E_MULTIPLY).
void install();

// Runs one step on the calling thread; false with strError set when it failed or was stopped.
// A result for the pedal goes through `pWrite` when given (one snapshot set for a job's loops).
bool runStep(stStep& step, const NormLibProgress& progress, pedalwrite::PedalWrite* pWrite = nullptr);

// A working name for the result of editing `strTarget`: beside it, hidden, with its extension
// (which picks the format the result is written in).
QString workingNameBeside(const QString& strTarget);

// Puts a finished result in place of `strTarget` by a rename. When `bKeepOld` and the target
// exists, the old file is kept first: under a hidden name beside the target, given back in
// `pKept`, for an undo step to bring back; without `pKept` it goes to the desktop's trash as
// "<name> (before edit).<ext>". False (and the result removed) when the rename failed.
bool replaceWith(const QString& strResult, const QString& strTarget, bool bKeepOld, QString* pKept = nullptr);

} // namespace audioeditjob
