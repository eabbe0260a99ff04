#include "pedalwrite/pedalwrite.h"

#include "core/logging.h"
#include "core/pedalmodels.h"
#include "device/jdeviceinterface.h"
#include "device/localslot.h"
#include "device/pedalmemory.h"
#include "device/slotfolders.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "pedalwrite/loopsource.h"
#include "pedalwrite/slotwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <future>
#include <optional>
namespace pedalwrite {
namespace {
// The texts of this file, in the "pedalwrite" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pedalwrite)
};

const QString kAudioInSlot = QStringLiteral("PhraseA/phrase.wav");

} // namespace

E_PHASE phaseOf(SafeSlotWriter::E_STEP eStep)
{
    switch (eStep) {
    case SafeSlotWriter::E_STEP::KeepingOldLoop:
        return E_PHASE::KeepingOldLoop;
    case SafeSlotWriter::E_STEP::Writing:
        return E_PHASE::Writing;
    case SafeSlotWriter::E_STEP::Checking:
        return E_PHASE::Checking;
    case SafeSlotWriter::E_STEP::PuttingBack:
        break;
    }
    return E_PHASE::PuttingBack;
}

// One run of a request: the items in order, with everything it found out on the way.
class PedalWrite::Run {
public:
    Run(PedalWrite& op, const stMemory& memory, const QList<stItem>& lstItems, const stHooks& hooks,
        const JCancelToken* pCancel)
        : m_op(op)
        , m_facade(op.m_facade)
        , m_writer(op.m_writer)
        , m_memory(op.resolved(memory))
        , m_items(lstItems)
        , m_hooks(hooks)
        , m_pCancel(pCancel)
        , m_iGeneration(op.m_iGeneration)
        , m_iChannels(pedalmodels::channelsOf(m_memory.strDeviceName))
        , m_work(slotwork::tempRoot() + QStringLiteral("/pedalwrite-XXXXXX"))
    {
    }

    stResult go();

private:
    bool cancelled() const { return m_pCancel != nullptr && m_pCancel->isCancelRequested(); }
    bool gone() const { return m_op.pedalGone(); }
    // The pedal answers that no memory card is in.
    bool cardTakenOut() const
    {
        qint32 card = 0;
        return m_facade.client()->GetProperty({}, JDeviceInterface::kPropCard, &card) == 0 && card != 1;
    }
    // The outcome of a failed step: the pedal's absence is told apart from a refusal.
    E_OUTCOME failure(stSlotResult& result, const QString& strWhy) const
    {
        result.strWhy = strWhy;
        return gone() ? E_OUTCOME::Interrupted : E_OUTCOME::Failed;
    }
    void fetchPedalSources();
    // The memory's folders, read once for a run that empties slots: most of them are empty already.
    void listFolders();
    E_OUTCOME writeLoop(int iItem, stSlotResult& result);
    E_OUTCOME clearSlot(const stItem& item, stSlotResult& result);
    E_OUTCOME replaceAudio(int iItem, const stItem& item, stSlotResult& result);
    E_OUTCOME restoreFolder(int iItem, const stItem& item, stSlotResult& result);
    // The memory's free bytes, in whole megabytes as the pedal's memory figures show the user
    // what is free, plus what the slot's loop frees.
    static qint64 room(const SafeSlotWriter::stSlotLook& look);
    SafeSlotWriter::Progress progressOf(int iItem, const QString& strName);
    QString remoteSlot(int iSlot);
    void changed();
    slotrows::stOwner owner() const
    {
        return slotrows::stOwner::device(m_memory.strDeviceId, m_memory.strDeviceName, m_memory.bInternal);
    }
    bool hasRows() const { return m_op.m_pLibrary != nullptr && !m_memory.strDeviceId.isEmpty(); }

    PedalWrite& m_op;
    JDeviceInterface& m_facade;
    SafeSlotWriter& m_writer;
    const stMemory m_memory;
    const QList<stItem>& m_items;
    const stHooks& m_hooks;
    const JCancelToken* m_pCancel;
    const quint64 m_iGeneration;
    const int m_iChannels;
    QTemporaryDir m_work;
    QMap<int, QString> m_fetched; // item -> its pedal source's audio, copied before any write
    QMap<int, QString> m_fetchErrors;
    std::optional<QSet<QString>> m_listed; // the memory's folders when the run began, for its Clear items
    stResult m_result;

    // The next loop's slot files, made ready on another thread while this slot goes over the
    // line (one at a time, so that the line's own threads keep a core), in a folder of the run's
    // own: a slot's working copy changes only when the slot is written.
    struct stAhead {
        int iItem = -1;
        std::future<slotwork::stSlotFiles> done;
    };
    slotwork::stSlotFiles prepare(int iItem, const loopsource::stSource& source,
        const pedalplan::stAudioPlan& plan, const QString& strDone) const;
    void prepareAhead(qsizetype iItem, const QString& strDone);
    // The files of item iItem: those made ahead, or made now.
    slotwork::stSlotFiles slotFiles(
        int iItem, loopsource::stSource& source, const pedalplan::stAudioPlan& plan);
    stAhead m_ahead; // last: its thread, which asks whether the run was cancelled, ends first
};

QString PedalWrite::Run::remoteSlot(int iSlot)
{
    QString base;
    QString ignored;
    m_writer.baseFolder(m_memory.bInternal, base, ignored);
    return slotfolder::joinRemote(base, slotfolder::remoteName(iSlot));
}

SafeSlotWriter::Progress PedalWrite::Run::progressOf(int iItem, const QString& strName)
{
    if (!m_hooks.progress)
        return nullptr;
    const auto items = static_cast<int>(m_items.size());
    const int slot = m_items.at(iItem).iSlot;
    return [this, iItem, items, slot, strName, last = -1](qint64 iDone, qint64 iTotal) mutable {
        const int percent = iTotal > 0 ? static_cast<int>(iDone * 100 / iTotal) : 100;
        if (percent == last)
            return;
        last = percent;
        m_hooks.progress(iItem, items, slot, strName, percent);
    };
}

void PedalWrite::Run::changed()
{
    if (!m_hooks.figures)
        return;
    stMemoryFigures figures;
    if (m_facade.readMemoryFigures(figures))
        m_hooks.figures(figures);
}

qint64 PedalWrite::Run::room(const SafeSlotWriter::stSlotLook& look)
{
    return usableFreeBytes(look.iFreeBytes) + look.iBytes;
}

slotwork::stSlotFiles PedalWrite::Run::prepare(int iItem, const loopsource::stSource& source,
    const pedalplan::stAudioPlan& plan, const QString& strDone) const
{
    // What the slot before left aside goes first, off the line's thread.
    if (!strDone.isEmpty())
        QDir(strDone).removeRecursively();
    return slotwork::prepareSlot(source.loop, m_memory.strDeviceName,
        m_work.filePath(QStringLiteral("slot-%1").arg(iItem)), source.strAudio, plan, m_iChannels,
        [this] { return !cancelled(); });
}

void PedalWrite::Run::prepareAhead(qsizetype iItem, const QString& strDone)
{
    if (iItem >= m_items.size() || m_ahead.iItem == iItem)
        return;
    const stItem& item = m_items.at(iItem);
    QString why;
    if (item.eKind != stItem::E_KIND::Loop || m_fetchErrors.contains(static_cast<int>(iItem))
        || !m_writer.checkSlot(item.iSlot, why))
        return;
    loopsource::stSource source = loopsource::resolve(
        m_op.m_pLibrary, m_op.m_bNewLoopsLoop, item, m_memory, m_fetched.value(static_cast<int>(iItem)));
    if (source.bSelf)
        return;
    const pedalplan::stAudioPlan plan = pedalplan::plan(source.strAudio, m_iChannels);
    // The descriptions carry the loop's identifiers: given here, on the run's own thread, which
    // owns the library's connection. A failure is told at the loop's turn.
    if (plan.eKind == pedalplan::E_KIND::Cannot || !loopsource::giveIdentity(m_op.m_pLibrary, source, why))
        return;
    if (m_ahead.done.valid())
        m_ahead.done.wait(); // a loop prepared and then not written
    m_ahead.iItem = static_cast<int>(iItem);
    m_ahead.done
        = std::async(std::launch::async, [this, iItem = static_cast<int>(iItem), source, plan, strDone] {
              return prepare(iItem, source, plan, strDone);
          });
}

slotwork::stSlotFiles PedalWrite::Run::slotFiles(
    int iItem, loopsource::stSource& source, const pedalplan::stAudioPlan& plan)
{
    if (m_ahead.iItem == iItem && m_ahead.done.valid()) {
        m_ahead.iItem = -1;
        return m_ahead.done.get();
    }
    slotwork::stSlotFiles files;
    if (!loopsource::giveIdentity(m_op.m_pLibrary, source, files.strWhy)) {
        files.bFolderFailed = true;
        return files;
    }
    return prepare(iItem, source, plan, QString());
}

void PedalWrite::Run::fetchPedalSources()
{
    // A loop of this pedal may come from a slot the run writes over before its turn: its audio
    // is taken first.
    for (qsizetype i = 0; i < m_items.size() && !cancelled() && !gone(); ++i) {
        const stItem& item = m_items.at(i);
        if (item.eKind != stItem::E_KIND::Loop || !loopsource::isPedalRow(item.row))
            continue;
        const loopsource::stSource source
            = loopsource::resolve(m_op.m_pLibrary, m_op.m_bNewLoopsLoop, item, m_memory, QString());
        if (source.bSelf)
            continue;
        const QString local = m_work.filePath(QStringLiteral("source-%1.wav").arg(i));
        QString why;
        if (loopsource::fetch(m_facade, item.row, local, why))
            m_fetched.insert(static_cast<int>(i), local);
        else
            m_fetchErrors.insert(static_cast<int>(i), why);
    }
}

void PedalWrite::Run::listFolders()
{
    const bool clears = std::any_of(m_items.cbegin(), m_items.cend(),
        [](const stItem& item) { return item.eKind == stItem::E_KIND::Clear; });
    QSet<QString> names;
    QString why;
    // Without the listing each slot is asked on its own, as before.
    if (clears && !cancelled() && !gone() && m_writer.slotFolders(m_memory.bInternal, names, why))
        m_listed = names;
}

E_OUTCOME PedalWrite::Run::writeLoop(int iItem, stSlotResult& result)
{
    const stItem& item = m_items.at(iItem);
    loopsource::stSource source
        = loopsource::resolve(m_op.m_pLibrary, m_op.m_bNewLoopsLoop, item, m_memory, m_fetched.value(iItem));
    result.strName = source.loop.strName;
    result.strFile = source.strShownFile;
    if (source.bSelf)
        return E_OUTCOME::Unchanged;
    if (m_fetchErrors.contains(iItem)) {
        result.strWhy = m_fetchErrors.value(iItem);
        return gone() ? E_OUTCOME::Interrupted : E_OUTCOME::Skipped;
    }
    // What the loop becomes is known from its header: a loop that cannot be written costs no
    // conversion.
    const pedalplan::stAudioPlan plan = pedalplan::plan(source.strAudio, m_iChannels);
    if (plan.eKind == pedalplan::E_KIND::Cannot) {
        result.strWhy = plan.strWhat;
        return E_OUTCOME::Skipped;
    }
    if (plan.eKind == pedalplan::E_KIND::Converted && m_hooks.phase)
        m_hooks.phase(iItem, E_PHASE::Converting);
    slotwork::stSlotFiles files = slotFiles(iItem, source, plan);
    switch (files.eAudio) {
    case slotwork::E_AUDIO::Done:
        break;
    case slotwork::E_AUDIO::Cancelled:
        return E_OUTCOME::NotReached;
    case slotwork::E_AUDIO::Failed:
        if (files.bFolderFailed)
            return failure(result, files.strWhy);
        result.strWhy = files.strWhy;
        return E_OUTCOME::Skipped;
    }
    // The room is weighed on the slot as it is read right before the write, which then takes
    // that reading: the slot's files are listed once.
    SafeSlotWriter::stSlotLook look;
    QString why;
    if (!m_writer.look(m_memory.bInternal, item.iSlot, look, why))
        return failure(result, why);
    if (const qint64 free = room(look); plan.iBytes > free) {
        result.strWhy = pedalmemory::notEnoughRoom(m_memory.bInternal, plan.iBytes, free);
        return E_OUTCOME::NoRoom;
    }
    const QString folder = slotwork::takeWorkingFolder(files.strFolder, m_memory.bInternal, item.iSlot,
        m_work.filePath(QStringLiteral("done-%1").arg(iItem)), why);
    stSlotSource sent;
    if (folder.isEmpty() || !SafeSlotWriter::sourceFromFolder(folder, sent, why, false))
        return failure(result, why);
    // The next loop is made ready while this one goes over the line.
    prepareAhead(iItem + 1, m_work.filePath(QStringLiteral("done-%1").arg(iItem)));
    stLoop& loop = files.loop;
    if (!m_writer.writeSlot(
            m_memory.bInternal, item.iSlot, sent, progressOf(iItem, loop.strName), why, &look))
        return failure(result, why);

    loop.strFilePath = slotfolder::joinRemote(look.strRemote, kAudioInSlot);
    loop.strTempPath = folder + QLatin1Char('/') + kAudioInSlot;
    result.loop = loop;
    m_facade.updateLoopInfoForSynch(loop, m_memory.bInternal);
    if (hasRows())
        slotrows::storeSlot(*m_op.m_pLibrary, owner(), item.iSlot, &loop);
    changed();
    return E_OUTCOME::Written;
}

E_OUTCOME PedalWrite::Run::clearSlot(const stItem& item, stSlotResult& result)
{
    bool filled = false;
    qint64 bytes = 0;
    QString why;
    // A slot the run's first listing did not show is left alone: one filled meanwhile keeps its
    // loop rather than lose it unseen.
    if ((!m_listed || m_listed->contains(slotfolder::remoteName(item.iSlot)))
        && !m_writer.slotBytes(m_memory.bInternal, item.iSlot, filled, bytes, why))
        return failure(result, why);
    if (filled && !m_writer.eraseSlot(m_memory.bInternal, item.iSlot, why))
        return failure(result, why);
    // The row follows the pedal, which may hold nothing there whatever the row said.
    if (hasRows())
        slotrows::storeSlot(*m_op.m_pLibrary, owner(), item.iSlot, nullptr);
    if (!filled)
        return E_OUTCOME::Unchanged;
    changed();
    return E_OUTCOME::Emptied;
}

E_OUTCOME PedalWrite::Run::replaceAudio(int iItem, const stItem& item, stSlotResult& result)
{
    result.strFile = item.strFile;
    // The loop as the listing knows it: its name for the user, its values for the listing.
    stLoop loop;
    stDeviceData listing;
    if (m_facade.cachedListing(m_memory.bInternal, listing)) {
        for (const stLoop& listed : std::as_const(listing.listLoops)) {
            if (listed.iLoopNumber == item.iSlot)
                loop = listed;
        }
    }
    loop.iLoopNumber = item.iSlot;
    result.strName = loop.strName;
    const pedalplan::stAudioPlan plan = pedalplan::plan(item.strFile, m_iChannels);
    if (plan.eKind == pedalplan::E_KIND::Cannot) {
        result.strWhy = plan.strWhat;
        return E_OUTCOME::Skipped;
    }
    const QString folder = m_work.filePath(QStringLiteral("audio-%1").arg(iItem));
    const QString audio = folder + QLatin1Char('/') + kAudioInSlot;
    if (!QDir().mkpath(folder + QStringLiteral("/PhraseA"))) {
        result.strWhy = Texts::tr("cannot create the working folder %1").arg(folder);
        return E_OUTCOME::Failed;
    }
    QString why;
    switch (slotwork::pedalAudio(
        item.strFile, plan, m_iChannels, audio, [this] { return !cancelled(); }, why)) {
    case slotwork::E_AUDIO::Done:
        break;
    case slotwork::E_AUDIO::Cancelled:
        return E_OUTCOME::NotReached;
    case slotwork::E_AUDIO::Failed:
        result.strWhy = why;
        return E_OUTCOME::Skipped;
    }
    // Only the audio goes: the slot's descriptions, with the loop's identifiers, stay.
    stSlotSource files;
    if (!SafeSlotWriter::sourceFromFolder(folder, files, why, false))
        return failure(result, why);
    if (!m_writer.replaceFiles(m_memory.bInternal, item.iSlot, files, why))
        return failure(result, why);
    loop.fLength = slotwork::seconds(audio);
    loop.strFilePath = slotfolder::joinRemote(remoteSlot(item.iSlot), kAudioInSlot);
    result.loop = loop;
    if (!loop.strName.isEmpty() || !loop.strPatchGuid.isEmpty())
        m_facade.updateLoopInfoForSynch(loop, m_memory.bInternal);
    if (hasRows())
        slotrows::storeLength(*m_op.m_pLibrary, owner(), item.iSlot, loop.fLength);
    changed();
    return E_OUTCOME::Written;
}

E_OUTCOME PedalWrite::Run::restoreFolder(int iItem, const stItem& item, stSlotResult& result)
{
    result.strFile = item.strFile;
    stLoop loop = localslot::read(item.strFile, item.iSlot);
    result.strName = loop.strName;
    // Only what a slot folder holds goes onto the pedal, and only as its manifest promised it.
    QString why;
    for (const stBackupFile& file : item.files) {
        if (!slotfolder::slotFiles().contains(file.strPath)) {
            result.strWhy
                = Texts::tr("its folder holds %1, which a slot folder never holds").arg(file.strPath);
            return E_OUTCOME::Skipped;
        }
    }
    if (item.files.isEmpty() || !localslot::check(item.strFile, item.files, why)) {
        result.strWhy = why.isEmpty() ? Texts::tr("its folder holds no files")
                                      : Texts::tr("its copy is damaged: %1").arg(why);
        return E_OUTCOME::Skipped;
    }
    qint64 bytes = 0;
    for (const stBackupFile& file : item.files)
        bytes += file.iSize;
    SafeSlotWriter::stSlotLook look;
    if (!m_writer.look(m_memory.bInternal, item.iSlot, look, why))
        return failure(result, why);
    if (const qint64 free = room(look); bytes > free) {
        result.strWhy = pedalmemory::notEnoughRoom(m_memory.bInternal, bytes, free);
        return E_OUTCOME::NoRoom;
    }
    const stSlotSource source {item.strFile, item.files};
    if (!m_writer.writeSlot(
            m_memory.bInternal, item.iSlot, source, progressOf(iItem, loop.strName), why, &look))
        return failure(result, why);

    // The waveform plays a working copy, as it does for every loop written.
    const QString folder = slotwork::workingFolder(m_memory.bInternal, item.iSlot, why);
    const QString working = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kAudioInSlot;
    if (!working.isEmpty() && QFile::copy(localslot::audioFile(item.strFile), working))
        loop.strTempPath = working;
    loop.strFilePath = slotfolder::joinRemote(look.strRemote, kAudioInSlot);
    result.loop = loop;
    m_facade.updateLoopInfoForSynch(loop, m_memory.bInternal);
    if (hasRows())
        slotrows::storeSlot(*m_op.m_pLibrary, owner(), item.iSlot, &loop);
    changed();
    return E_OUTCOME::Written;
}

stResult PedalWrite::Run::go()
{
    J_TRACE();
    m_result.bInternalMemory = m_memory.bInternal;
    for (const stItem& item : m_items) {
        stSlotResult slot;
        slot.iSlot = item.iSlot;
        if (item.eKind == stItem::E_KIND::Loop)
            slot.strName = item.row.isEmpty() ? QFileInfo(item.strFile).completeBaseName()
                                              : item.row.value(QStringLiteral("Name")).toString();
        m_result.slots << slot;
    }
    if (!m_work.isValid()) {
        for (stSlotResult& slot : m_result.slots) {
            slot.eOutcome = E_OUTCOME::Failed;
            slot.strWhy = Texts::tr("there is no working folder for the loop's files");
        }
        return m_result;
    }
    fetchPedalSources();
    listFolders();
    qsizetype current = 0;
    if (m_hooks.phase) {
        m_writer.setStepHook([this, &current](SafeSlotWriter::E_STEP eStep) {
            m_hooks.phase(static_cast<int>(current), phaseOf(eStep));
        });
    }
    const auto unhook = qScopeGuard([this] { m_writer.setStepHook(nullptr); });
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        current = i;
        if (cancelled()) {
            m_result.bCancelled = true;
            break;
        }
        if (gone()) {
            m_result.bPedalGone = true;
            break;
        }
        const stItem& item = m_items.at(i);
        stSlotResult& slot = m_result.slots[i];
        if (m_hooks.progress)
            m_hooks.progress(
                static_cast<int>(i), static_cast<int>(m_items.size()), item.iSlot, slot.strName, 0);
        QString why;
        if (!m_writer.checkSlot(item.iSlot, why)) {
            slot.eOutcome = E_OUTCOME::Skipped;
            slot.strWhy = why;
            continue;
        }
        switch (item.eKind) {
        case stItem::E_KIND::Loop:
            slot.eOutcome = writeLoop(static_cast<int>(i), slot);
            break;
        case stItem::E_KIND::Clear:
            slot.eOutcome = clearSlot(item, slot);
            break;
        case stItem::E_KIND::Audio:
            slot.eOutcome = replaceAudio(static_cast<int>(i), item, slot);
            break;
        case stItem::E_KIND::SlotFolder:
            slot.eOutcome = restoreFolder(static_cast<int>(i), item, slot);
            break;
        }
        if (slot.eOutcome == E_OUTCOME::Written && m_listed)
            m_listed->insert(slotfolder::remoteName(item.iSlot));
        m_result.strSnapshotId = m_op.m_store.currentId();
        m_result.strSnapshotFolder = m_op.m_store.currentFolder();
        if (slot.eOutcome == E_OUTCOME::NotReached) {
            m_result.bCancelled = true;
            break;
        }
        if (slot.eOutcome == E_OUTCOME::Interrupted) {
            m_result.bPedalGone = true;
            break;
        }
        // A write to the card that failed while the pedal still answers: the card may have been
        // taken out, and then every slot after it would fail the same way, in the pedal's words.
        if (slot.eOutcome == E_OUTCOME::Failed && !m_memory.bInternal && cardTakenOut()) {
            m_result.bCardGone = true;
            slot.eOutcome = E_OUTCOME::Interrupted;
            // What became of the slot stays (the safe write's last clause: emptied as it was,
            // its old loop restored, or a part to be removed once the card is back); the pedal's
            // own words for the failed read do not.
            const qsizetype clause = slot.strWhy.lastIndexOf(QStringLiteral("); "));
            slot.strWhy = Texts::tr("the memory card was taken out while it was written")
                + (clause < 0 ? QString() : QStringLiteral("; ") + slot.strWhy.mid(clause + 3));
            break;
        }
        if (slot.eOutcome == E_OUTCOME::NoRoom) {
            m_result.bNoRoom = true;
            break;
        }
    }
    return m_result;
}

PedalWrite::PedalWrite(JDeviceInterface& facade, const stSettings& settings)
    : m_facade(facade)
    , m_pLibrary(settings.pLibrary)
    , m_bNewLoopsLoop(settings.bNewLoopsLoop)
    , m_iGeneration(facade.connectionGeneration())
    , m_store(settings.strSnapshotRoot, settings.iMaxSnapshotSets, settings.iMaxSnapshotBytes)
    , m_writer(facade, m_store, settings.eVerify)
{
    m_store.setReason(settings.strReason);
}

PedalWrite::~PedalWrite() = default;

bool PedalWrite::pedalGone() const
{
    return m_facade.connectionGeneration() != m_iGeneration || !m_facade.isConnected();
}

stMemory PedalWrite::resolved(const stMemory& memory) const
{
    stMemory result = memory;
    if (result.strDeviceName.isEmpty())
        result.strDeviceName = m_facade.deviceInfo().name;
    return result;
}

bool PedalWrite::slotOfAudio(const QString& strRemote, bool& bInternal, int& iSlot, QString& strError)
{
    // "<base>/PatchNN/PhraseA/phrase.wav": the slot is the folder two levels up.
    const QString tail = QLatin1Char('/') + kAudioInSlot;
    QString folder = strRemote;
    int slot = 0;
    if (folder.endsWith(tail)) {
        folder.chop(tail.size());
        const QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
        if (slotfolder::isSlotName(name, &slot)) {
            for (const bool internal : {true, false}) {
                QString base;
                QString why;
                if (m_writer.baseFolder(internal, base, why)
                    && slotfolder::joinRemote(base, name) == folder) {
                    bInternal = internal;
                    iSlot = slot;
                    return true;
                }
                if (!why.isEmpty())
                    strError = why;
            }
        }
    }
    if (strError.isEmpty())
        strError = Texts::tr("“%1” is not a loop of the pedal").arg(strRemote);
    return false;
}

bool PedalWrite::replaceAudio(const QString& strRemote, const QString& strLocal, QString& strError)
{
    stMemory memory;
    int slot = 0;
    if (!slotOfAudio(strRemote, memory.bInternal, slot, strError))
        return false;
    const stResult result = run(memory, {stItem::audio(slot, strLocal)}, {}, nullptr);
    if (result.allDone())
        return true;
    strError = result.slots.isEmpty() || result.slots.first().strWhy.isEmpty()
        ? result.problems().join(QLatin1Char(' '))
        : result.slots.first().strWhy;
    return false;
}

const QString& PedalWrite::snapshotId() const
{
    return m_store.currentId();
}

const QString& PedalWrite::snapshotFolder() const
{
    return m_store.currentFolder();
}

stResult PedalWrite::run(
    const stMemory& memory, const QList<stItem>& lstItems, const stHooks& hooks, const JCancelToken* pCancel)
{
    return Run(*this, memory, lstItems, hooks, pCancel).go();
}

stResult write(
    JDeviceInterface& facade, const stRequest& request, const stHooks& hooks, const JCancelToken* pCancel)
{
    PedalWrite operation(facade, request.settings);
    return operation.run(request.memory, request.items, hooks, pCancel);
}

} // namespace pedalwrite
