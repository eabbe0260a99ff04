/*
 * Carries one option change of one loop as an undoable command. Redo and undo both run apply,
 * which differs only in whether the new or the old value, tempo text and patch identity are used.
 * apply first re-finds the pedal row. An applier for the option then sets the pane's widget with
 * its signals blocked (only while the pane shows that loop), writes the library row, updates the
 * pane's held copy and rewrites the pedal slot's description. Afterwards the pane relearns its
 * shown values and the row's owner is announced.
 */
#include "ui/options/joptionviewcommand.h"

#include "core/logging.h"
#include "core/rhythm.h"
#include "device/jdeviceinterface.h"
#include "device/pedalmemory.h"
#include "device/slotdescription.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/options/joptionview.h"
#include "ui/services/jshellservices.h"
#include "ui/tables/jloopdetails.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/worker/writesettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlError>

namespace {
// The loop as the row holds it now, so that the pedal's description carries every other change
// made since (a rename, another option); the command's own copy when the row is gone.
stLoop currentLoop(JDatabaseManager& library, int iLibraryId, const stLoop& fallback)
{
    // An empty record is taken to mean the row is gone, which selects the fallback copy.
    const QSqlRecord row = looprows::read(library, iLibraryId);
    return row.isEmpty() ? fallback : loopdetails::loopFromRecord(row);
}
} // namespace

JOptionViewCommand::JOptionViewCommand(JDatabaseManager& library, QObject* pWidget, E_OPTION_VIEW_ID eOption,
    const int& iOldValue, const int& iNewValue, const int& iLibraryId, const stDeviceData* pDeviceData,
    bool bInDevice, QUndoCommand* pParent)
    : QUndoCommand(pParent)
    , m_library(library)
    , m_pWidget(pWidget)
    , m_iOldValue(iOldValue)
    , m_iNewValue(iNewValue)
    , m_iLibraryId(iLibraryId)
    , m_eOption(eOption)
    , m_bInDevice(bInDevice)
{
    // With a null pDeviceData, m_data keeps its default value, and the loop-count checks decide
    // what the command can do.
    if (pDeviceData != nullptr)
        m_data = *pDeviceData;
    if (m_data.listLoops.size() == 1) {
        const stLoop& loop = m_data.listLoops.first();
        // Only rhythm and stop undo use this text. For a rhythm it is the loop's rhythm name; for
        // every other option it is the stop mode. Undo then restores the row's exact wording
        // rather than one derived from an index or a button.
        m_strOldStoredText = eOption == E_OPTION_RHYTHM_TYPE ? loop.strRhythmType : loop.strStopMode;
    }
    // The Edit menu says what Undo takes back, and on a pedal which slot it writes: "Undo Change
    // stop mode of “Bass 1” on slot 3 of the internal memory".
    const QString name = m_data.listLoops.size() == 1 ? m_data.listLoops.first().strName : QString();
    QString text = name.isEmpty() ? QObject::tr("Change %1").arg(optionName(eOption))
                                  : QObject::tr("Change %1 of “%2”").arg(optionName(eOption), name);
    // The slot suffix is added only for a single loop on the pedal; library loops and multi-loop
    // data keep the plain text.
    if (m_bInDevice && m_data.listLoops.size() == 1)
        text = QObject::tr("%1 on %2")
                   .arg(text, pedalmemory::slotWords(m_data.bInternal, m_data.listLoops.first().iLoopNumber));
    setText(text);
}

// The fallback after the switch serves any value outside the six listed options.
QString JOptionViewCommand::optionName(E_OPTION_VIEW_ID eOption)
{
    switch (eOption) {
    case E_OPTION_RHYTHM_TYPE:
        return QObject::tr("rhythm guide");
    case E_OPTION_REVERSE:
        return QObject::tr("reverse");
    case E_OPTION_STOP_MODE:
        return QObject::tr("stop mode");
    case E_OPTION_NATIVE_TEMPO:
        return QObject::tr("tempo");
    case E_OPTION_TIME_SIGNATURE:
        return QObject::tr("time signature");
    case E_OPTION_REPEAT_MODE:
        return QObject::tr("single or loop playback");
    }
    return QObject::tr("loop option");
}

// Runs at each redo and undo, so a command made before a replug still reaches the pedal slot's
// current row.
void JOptionViewCommand::findRow()
{
    if (!m_bInDevice || m_data.listLoops.size() != 1)
        return;
    // After a replug the pedal's rows are new: the slot's row now is the one to change and show.
    const int current = looprows::currentPedalSlotRow(m_library, m_iLibraryId, m_data.strDeviceName,
        m_data.bInternal, m_data.listLoops.first().iLoopNumber);
    // A negative result means no current row was found, and the stored id is kept.
    if (current >= 0)
        m_iLibraryId = current;
}

JOptionViewCommand::~JOptionViewCommand() = default;

void JOptionViewCommand::setUuid(const QString& strNewUuid, const QString& strOldUuid)
{
    m_strNewUuid = strNewUuid;
    m_strOldUuid = strOldUuid;
}

void JOptionViewCommand::setTextForTempo(const QString& strNewText, const QString& strOldText)
{
    m_strNewTempo = strNewText;
    m_strOldTempo = strOldText;
}

// Maps button ids to the text stored in the row: stop ids to the stop-mode words, and the repeat
// ids to "false" and "true" for the isLoop column. Any other id yields an empty string, which
// applyStopOrRepeat treats as nothing to do in repeat mode.
QString JOptionViewCommand::buttonText(int iId)
{
    switch (iId) {
    case E_BUTTON_FINISH:
        return QStringLiteral("Finish");
    case E_BUTTON_FADE:
        return QStringLiteral("Fade");
    case E_BUTTON_INSTANT:
        return QStringLiteral("StopInstantly");
    case E_BUTTON_SINGLE:
        return QStringLiteral("false");
    case E_BUTTON_LOOP:
        return QStringLiteral("true");
    default:
        return {};
    }
}

void JOptionViewCommand::redo()
{
    apply(true);
}

void JOptionViewCommand::undo()
{
    apply(false);
}

void JOptionViewCommand::apply(bool bRedo)
{
    J_TRACE();
    // Busy is set here and cleared at the end of apply; without current services neither happens.
    if (JShellServices* pServices = JShellServices::current())
        pServices->setBusy(true);
    findRow();
    // With no loop or with several loops nothing is written, but the owner is still announced
    // below.
    if (m_data.listLoops.size() == 1) {
        switch (m_eOption) {
        case E_OPTION_RHYTHM_TYPE:
            applyRhythm(bRedo);
            break;
        case E_OPTION_REVERSE:
            applyReverse(bRedo);
            break;
        case E_OPTION_STOP_MODE:
        case E_OPTION_REPEAT_MODE:
            applyStopOrRepeat(bRedo);
            break;
        case E_OPTION_NATIVE_TEMPO:
            applyTempo(bRedo);
            break;
        case E_OPTION_TIME_SIGNATURE:
            applyTimeSignature(bRedo);
            break;
        }
        // A choice equal to what the pane now shows makes no command; one that differs does.
        if (paneShowsLoop()) {
            // When no identity was set for this direction, the pane keeps the one it holds.
            const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
            if (!uuid.isEmpty())
                JOptionView::existing()->setHeldPatchGuid(uuid);
            JOptionView::existing()->rememberShownValues();
        }
    }
    // Announced even when no loop was changed, with the owner looked up from the possibly re-found
    // row id.
    m_library.announce(looprows::owner(m_library, m_iLibraryId));
    if (JShellServices* pServices = JShellServices::current())
        pServices->setBusy(false);
}

bool JOptionViewCommand::paneShowsLoop() const
{
    const JOptionView* pPane = JOptionView::existing();
    return pPane != nullptr && pPane->isShowing(m_iLibraryId, m_bInDevice);
}

// The lists are taken by value, so adding the identity column leaves the caller's lists untouched.
void JOptionViewCommand::writeRow(QStringList lstColumns, QVariantList lstValues, const QString& strUuid)
{
    const stLoop& loop = m_data.listLoops.first();
    // A pedal row keeps its identity: the new one goes to the pedal's descriptions only.
    if (!m_bInDevice && loop.bInLibrary && !loop.strPatchGuid.isEmpty() && !strUuid.isEmpty()) {
        lstColumns.prepend(QStringLiteral("guidpatch"));
        lstValues.prepend(strUuid);
    }
    // A failed update is only logged; the pane and the pedal are still updated after it.
    if (!m_library.updateRow(JDatabaseManager::E_TABLE_LOOPS, m_iLibraryId, lstColumns, lstValues)) {
        const QSqlError error = m_library.lastError();
        J_LOG_WARNING("SqlError: %d %d", error.nativeErrorCode().toInt(), static_cast<int>(error.type()));
    }
}

// Does nothing for library loops. The loop is a copy, so setting its identity here leaves m_data
// unchanged.
void JOptionViewCommand::writeToPedal(stLoop loop, const QString& strUuid, bool bPhrase)
{
    if (!m_bInDevice)
        return;
    if (!strUuid.isEmpty())
        loop.strPatchGuid = strUuid;
    // The description is rewritten from the command's device data, narrowed to this one loop.
    stDeviceData memory = m_data;
    memory.listLoops = {loop};
    // Option changes in a row on one slot share the snapshot set of the first: each keeps the
    // slot's whole loop (its audio too), and a dozen tweaks must not push real snapshots out.
    static struct {
        QString strDevice;
        bool bInternal = true;
        int iSlot = 0;
        QString strSet;
    } previous;
    SnapshotStore store = writesettings::snapshotStore(QStringLiteral("options"));
    // Example: two tempo changes on slot 3 of one pedal's internal memory match here, so the
    // second resumes the first one's set. A change on slot 4 starts a new set.
    const bool sameSlot = previous.strDevice == m_data.strDeviceId && previous.bInternal == m_data.bInternal
        && previous.iSlot == loop.iLoopNumber;
    if (sameSlot && !previous.strSet.isEmpty())
        store.resume(previous.strSet);
    // bPhrase chooses which description is rewritten: the rhythm and stop-mode appliers pass
    // false, and the others pass true.
    if (!slotdescription::rewrite(JDeviceInterface::GetInstance(), memory, loop,
            bPhrase ? slotdescription::E_PHRASE : slotdescription::E_PATCH, store,
            writesettings::verifyMode()))
        J_LOG_WARNING("The options of slot %d were not written to the pedal", loop.iLoopNumber);
    // Recorded even when the rewrite failed, so the next change on this slot resumes the same set.
    previous = {m_data.strDeviceId, m_data.bInternal, loop.iLoopNumber, store.currentId()};
}

void JOptionViewCommand::applyRhythm(bool bRedo)
{
    const int index = bRedo ? m_iNewValue : m_iOldValue;
    // Redo turns the index into a name through gAppRhythmList, whose value() gives an empty string
    // for an index outside it. Undo writes the text the row held when the command was made.
    const QString text = bRedo ? gAppRhythmList.value(index) : m_strOldStoredText;
    const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
    // m_pWidget becomes null once its widget is deleted; the cast then fails, and only the row,
    // the held copy and the pedal are changed.
    if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data()); pCombo != nullptr && paneShowsLoop()) {
        const QSignalBlocker block(pCombo);
        pCombo->setCurrentIndex(index);
    }
    writeRow({QStringLiteral("RhythmType")}, {text}, uuid);
    if (paneShowsLoop())
        JOptionView::existing()->updateDeviceData(E_OPTION_RHYTHM_TYPE, text, 0);
    // Read after writeRow, so the row already carries the new text; setting it again covers the
    // fallback copy used when the row is gone.
    stLoop loop = currentLoop(m_library, m_iLibraryId, m_data.listLoops.first());
    loop.strRhythmType = text;
    writeToPedal(loop, uuid, false);
}

void JOptionViewCommand::applyReverse(bool bRedo)
{
    // Any non-zero value counts as reversed.
    const bool reversed = (bRedo ? m_iNewValue : m_iOldValue) != 0;
    const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
    if (auto* pButton = qobject_cast<QAbstractButton*>(m_pWidget.data());
        pButton != nullptr && paneShowsLoop()) {
        const QSignalBlocker block(pButton);
        pButton->setChecked(reversed);
    }
    writeRow(
        {QStringLiteral("isReversed")}, {reversed ? QStringLiteral("true") : QStringLiteral("false")}, uuid);
    if (paneShowsLoop())
        JOptionView::existing()->updateDeviceData(E_OPTION_REVERSE, QString(), reversed ? 1 : 0);
    stLoop loop = currentLoop(m_library, m_iLibraryId, m_data.listLoops.first());
    loop.bIsReversed = reversed;
    writeToPedal(loop, uuid, true);
}

void JOptionViewCommand::applyStopOrRepeat(bool bRedo)
{
    const int id = bRedo ? m_iNewValue : m_iOldValue;
    const bool repeat = m_eOption == E_OPTION_REPEAT_MODE;
    // Undo writes back the stop mode exactly as the row held it, in whichever vocabulary.
    const QString text = !bRedo && !repeat ? m_strOldStoredText : buttonText(id);
    // An unknown repeat id ends the step before anything is written; an empty stop-mode text still
    // goes through.
    if (text.isEmpty() && repeat)
        return;
    const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
    if (auto* pGroup = qobject_cast<QButtonGroup*>(m_pWidget.data()); pGroup != nullptr && paneShowsLoop()) {
        if (QAbstractButton* pButton = pGroup->button(id)) {
            const QSignalBlocker block(pButton);
            pButton->setChecked(true);
        } else {
            // No button for a stop mode none of the three stands for.
            pGroup->setExclusive(false);
            for (QAbstractButton* pOther : pGroup->buttons()) {
                const QSignalBlocker block(pOther);
                pOther->setChecked(false);
            }
            pGroup->setExclusive(true);
        }
    }
    const QString column = repeat ? QStringLiteral("isLoop") : QStringLiteral("StopMode");
    writeRow({column}, {text}, uuid);
    if (paneShowsLoop())
        JOptionView::existing()->updateDeviceData(
            repeat ? E_OPTION_REPEAT_MODE : E_OPTION_STOP_MODE, text, 0);
    stLoop loop = currentLoop(m_library, m_iLibraryId, m_data.listLoops.first());
    if (repeat)
        loop.bIsLoop = text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
    else
        loop.strStopMode = text;
    writeToPedal(loop, uuid, repeat);
}

void JOptionViewCommand::applyTempo(bool bRedo)
{
    const QString& text = bRedo ? m_strNewTempo : m_strOldTempo;
    const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
    // With no tempo text for this direction, the step writes nothing, not even the row.
    if (text.isEmpty())
        return;
    if (auto* pField = qobject_cast<QLineEdit*>(m_pWidget.data()); pField != nullptr && paneShowsLoop()) {
        const QSignalBlocker block(pField);
        pField->setText(text);
    }
    const int bpm = static_cast<int>(text.toDouble());
    writeRow({QStringLiteral("bpMinute")}, {bpm}, uuid);
    if (paneShowsLoop())
        JOptionView::existing()->updateDeviceData(E_OPTION_NATIVE_TEMPO, text, 0);
    stLoop loop = currentLoop(m_library, m_iLibraryId, m_data.listLoops.first());
    loop.sBeatsPerMinute = static_cast<qint16>(bpm);
    writeToPedal(loop, uuid, true);
}

void JOptionViewCommand::applyTimeSignature(bool bRedo)
{
    // 0, the measureless value that the spin box shows blank, is written like any other count.
    const int beats = bRedo ? m_iNewValue : m_iOldValue;
    const QString& uuid = bRedo ? m_strNewUuid : m_strOldUuid;
    if (auto* pField = qobject_cast<QSpinBox*>(m_pWidget.data()); pField != nullptr && paneShowsLoop()) {
        const QSignalBlocker block(pField);
        pField->setValue(beats);
    }
    writeRow({QStringLiteral("bpMeasure")}, {beats}, uuid);
    if (paneShowsLoop())
        JOptionView::existing()->updateDeviceData(E_OPTION_TIME_SIGNATURE, QString(), beats);
    stLoop loop = currentLoop(m_library, m_iLibraryId, m_data.listLoops.first());
    loop.sBeatsPerMeasure = static_cast<qint16>(beats);
    writeToPedal(loop, uuid, true);
}
