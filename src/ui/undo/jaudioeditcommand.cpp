#include "ui/undo/jaudioeditcommand.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/backupmanifest.h"
#include "device/jdeviceinterface.h"
#include "device/slotfolders.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/undo/audioversions.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QUuid>

namespace {
// The texts of this file, in the "JAudioEditCommand" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(JAudioEditCommand)
};
} // namespace

JAudioEditCommand::JAudioEditCommand(
    JDatabaseManager& library, const QString& strText, QList<stChange> lstChanges, Changed changed)
    : m_library(library)
    , m_lstChanges(std::move(lstChanges))
    , m_changed(std::move(changed))
{
    setText(strText);
}

JAudioEditCommand::~JAudioEditCommand()
{
    // The version not in use leaves with the step: a library file to the trash, where it can
    // still be found; a pedal loop's copies were only working files.
    for (const stChange& change : std::as_const(m_lstChanges)) {
        if (change.bPedal) {
            if (change.strOther.startsWith(keepFolder()))
                QFile::remove(change.strOther);
            if (change.strWorking.startsWith(keepFolder()))
                QFile::remove(change.strWorking);
        } else if (!change.strKept.isEmpty()) {
            audioversions::toTrash(
                change.strKept, change.strFile, m_bDone ? Texts::tr("before edit") : Texts::tr("edited"));
        }
    }
}

QString JAudioEditCommand::keepFolder()
{
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    return strTempDirPath + QStringLiteral("/undo");
}

QSqlRecord JAudioEditCommand::editedColumns(const QSqlRecord& row)
{
    QSqlRecord columns;
    for (const char* name : {"id", "Name", "filepath", "Length", "guidpatch"}) {
        const int index = row.indexOf(QString::fromLatin1(name));
        if (index >= 0)
            columns.append(row.field(index));
    }
    return columns;
}

bool JAudioEditCommand::pedalChange(stChange& change, const QSqlRecord& before, const QSqlRecord& after,
    const QString& strSnapshotFolder, const QString& strWorking)
{
    change.bPedal = true;
    change.strName = before.value(QStringLiteral("Name")).toString();
    change.strDeviceName = before.value(QStringLiteral("devicename")).toString();
    change.bInternal = before.value(QStringLiteral("storagepath")).toString() == QLatin1String("internal");
    change.iSlot = before.value(QStringLiteral("Loop #")).toInt();
    change.before = editedColumns(before);
    change.after = editedColumns(after);
    if (strSnapshotFolder.isEmpty())
        return false;
    stBackupSlot slot;
    slot.bInternal = change.bInternal;
    slot.iSlot = change.iSlot;
    slot.strFolder = slotfolder::remoteName(change.iSlot);
    const QString old
        = backupmanifest::slotFolder(strSnapshotFolder, slot) + QStringLiteral("/PhraseA/phrase.wav");
    const QString keep = keepFolder();
    QDir().mkpath(keep);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    change.strOther = keep + QLatin1Char('/') + tag + QStringLiteral("-other.wav");
    if (!QFile::copy(old, change.strOther))
        return false;
    // The loop's own working copy follows undo and redo; a shared one is copied first.
    const bool own = !after.value(QStringLiteral("temppath")).toString().isEmpty();
    change.strWorking = strWorking;
    if (!own) {
        change.strWorking = keep + QLatin1Char('/') + tag + QStringLiteral("-working.wav");
        if (!QFile::copy(strWorking, change.strWorking)) {
            QFile::remove(change.strOther);
            return false;
        }
    }
    return true;
}

void JAudioEditCommand::redo()
{
    // Pushing the step finds the edit done already.
    if (std::exchange(m_bFirstRedo, false))
        return;
    apply(true);
}

void JAudioEditCommand::undo()
{
    apply(false);
}

void JAudioEditCommand::apply(bool bForward)
{
    J_TRACE();
    QStringList failed;
    QString why;
    for (stChange& change : m_lstChanges) {
        const bool ok = change.bPedal ? applyPedal(change, bForward, why) : applyLibrary(change, bForward);
        if (!ok)
            failed << change.strName;
    }
    m_bDone = bForward;
    const QString status = failed.isEmpty()
        ? (bForward ? Texts::tr("Redone: %1").arg(text()) : Texts::tr("Undone: %1").arg(text()))
        : Texts::tr("Could not take back “%1” for %2.").arg(text(), failed.join(QStringLiteral(", ")));
    if (!failed.isEmpty()) {
        JPrompter::warning(shellservices::dialogParent(), Texts::tr("Undo"),
            status + (why.isEmpty() ? QString() : QLatin1Char('\n') + why)
                + Texts::tr(
                    "\nThe step is taken off the Edit menu; what was not taken back stays as it is."));
        // The stack must not pretend: a step that did not go through leaves it.
        setObsolete(true);
    }
    if (m_changed)
        m_changed(status);
}

bool JAudioEditCommand::applyLibrary(stChange& change, bool bForward)
{
    // The two versions change places; the row follows.
    if (!change.strKept.isEmpty() && !audioversions::swap(change.strFile, change.strKept)) {
        J_LOG_WARNING("The versions of %s could not be swapped", qUtf8Printable(change.strFile));
        return false;
    }
    const QSqlRecord& row = bForward ? change.after : change.before;
    const int id = change.after.value(QStringLiteral("id")).toInt();
    if (change.before.isEmpty()) {
        // A loop the edit added: it leaves the library and comes back under the same id.
        return bForward ? looprows::insert(m_library, change.after) >= 0
                        : looprows::removeById(m_library, id);
    }
    return looprows::update(m_library, row, looprows::whereId(id));
}

bool JAudioEditCommand::applyPedal(stChange& change, bool bForward, QString& strWhy)
{
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected()) {
        strWhy = Texts::tr("The pedal is not connected.");
        return false;
    }
    // The pedal may have been detected again since (its rows are new then).
    const int id = looprows::currentPedalSlotRow(m_library, change.after.value(QStringLiteral("id")).toInt(),
        change.strDeviceName, change.bInternal, change.iSlot);
    const QSqlRecord row = looprows::read(m_library, id);
    if (row.isEmpty() || !QFileInfo(change.strOther).isFile()) {
        strWhy = Texts::tr("The loop is no longer on the pedal as it was.");
        return false;
    }
    // Through the snapshot like any write: the slot's audio as it is now is kept first.
    const auto pSend = std::make_shared<JBgThread::stWriteToPedal>();
    JBgThread::stWriteToPedal& send = *pSend;
    send.request.memory.strDeviceName = change.strDeviceName;
    send.request.memory.bInternal = change.bInternal;
    send.request.items = {pedalwrite::stItem::audio(change.iSlot, change.strOther)};
    send.request.settings = writesettings::pedalSettings(QStringLiteral("undo of an audio edit"), &m_library);
    int sent = -1;
    {
        JProgressDialog dialog(JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY, pSend, shellservices::dialogParent());
        dialog.showProgessDialog();
        dialog.getResult(sent);
    }
    if (sent != 0)
        return false; // the dialog has said why
    // The working copy holds what the pedal has now; the other copy what it had.
    if (!audioversions::swap(change.strWorking, change.strOther))
        J_LOG_WARNING("The working copy of slot %d could not follow", change.iSlot);
    QSqlRecord columns = bForward ? change.after : change.before;
    columns.remove(columns.indexOf(QStringLiteral("id")));
    columns.remove(columns.indexOf(QStringLiteral("filepath")));
    columns.remove(columns.indexOf(QStringLiteral("Name")));
    QSqlField working(QStringLiteral("temppath"), QMetaType(QMetaType::QString));
    working.setValue(change.strWorking);
    columns.append(working);
    change.after.setValue(QStringLiteral("id"), id);
    if (!change.before.isEmpty())
        change.before.setValue(QStringLiteral("id"), id);
    return looprows::update(m_library, columns, looprows::whereId(id));
}
