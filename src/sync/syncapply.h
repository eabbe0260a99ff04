/*
 * Holds the types a sync run passes around: each stChoice pairs one pedal loop with the actions
 * chosen for it, stRequest lists the choices with internal rows first, and stResult collects the
 * loops added from each memory, one text per row done or failed, and whether the pedal went away
 * or the run was stopped.
 */
#pragma once
// PLACEHOLDER until the engine's branch is merged; removed at that merge.
#include "core/jcanceltoken.h"
#include "core/stloop.h"
#include "device/jdeviceinterface.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace syncapply {
struct stChoice {
    stLoop loop;
    bool bInternal = true;
    bool bNewGuid = false;
    bool bAddToLibrary = false, bReplaceOnTarvo = false, bReplaceInLibrary = false;
};
struct stRequest {
    QList<stChoice> choices; /* internal rows first */
    QString strLibraryFolder;
};
struct stResult {
    QList<stLoop> addedInternal, addedExternal;
    QStringList failures;
    QStringList done;
    bool bPedalGone = false;
    bool bCancelled = false;
};
using Progress = std::function<void(int iPercent, const QString& strStep)>;
inline stResult apply(JDeviceInterface&, const stRequest&, const Progress&, const JCancelToken*)
{
    stResult r;
    r.failures << QStringLiteral("placeholder");
    return r;
}
inline bool addLoopsToLibrary(const QList<stLoop>&, QString* pError)
{
    if (pError != nullptr)
        *pError = QStringLiteral("placeholder");
    return false;
}
} // namespace syncapply
