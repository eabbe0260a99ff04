#include "sync/syncapply.h"

#include "audio/audioformats.h"
#include "audio/wavheader.h"
#include "core/logging.h"
#include "core/looplength.h"
#include "core/paths.h"
#include "core/uniquename.h"
#include "device/jdeviceinterface.h"
#include "device/slotdescription.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace syncapply {
namespace {

// The texts of this file, in the "syncapply" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(syncapply)
};

// "slot 12 'Bass'", "card slot 12 'Bass'"
QString rowWords(const stChoice& choice)
{
    return (choice.bInternal ? Texts::tr("slot %1 '%2'") : Texts::tr("card slot %1 '%2'"))
        .arg(choice.loop.iLoopNumber)
        .arg(choice.loop.strName);
}

// What a file system keeps back beyond the free space it reports, for its own blocks.
constexpr qint64 kDiskReserve = 1024 * 1024;

// The facade's transfer progress is a plain function: the running row's share of the whole is
// kept per thread for it.
struct stTransferShare {
    const Progress* pProgress = nullptr;
    int iFrom = 0;
    int iSpan = 0;
    QString strStep;
};
thread_local stTransferShare* t_pShare = nullptr;

void transferProgress(int iPercent, const char* /*szText*/)
{
    const stTransferShare* pShare = t_pShare;
    if (pShare != nullptr && pShare->pProgress != nullptr && *pShare->pProgress)
        (*pShare->pProgress)(pShare->iFrom + pShare->iSpan * qBound(0, iPercent, 100) / 100, pShare->strStep);
}

class Applier {
public:
    Applier(JDeviceInterface& facade, const stRequest& request, const Progress& progress,
        const JCancelToken* pCancel)
        : m_facade(facade)
        , m_request(request)
        , m_progress(progress)
        , m_pCancel(pCancel)
        , m_iGeneration(facade.connectionGeneration())
        , m_strFolder(request.strLibraryFolder.isEmpty() ? paths::libraryAudioFolder()
                                                         : QDir::cleanPath(request.strLibraryFolder))
    {
    }

    stResult run();

private:
    enum class E_STEP { E_DONE, E_FAILED, E_GONE };

    E_STEP addToLibrary(stChoice& choice);
    E_STEP replaceOnTarvo(const stChoice& choice);
    E_STEP replaceInLibrary(const stChoice& choice);

    // Copies the pedal's file into a temporary file beside `strTarget` and checks it: the byte
    // count the pedal reports and that it opens as audio. On success `pTemp` holds it.
    E_STEP fetchVerified(const stChoice& choice, const QString& strTarget,
        std::unique_ptr<QTemporaryFile>& pTemp, float& fSeconds);
    bool gone() const { return m_facade.connectionGeneration() != m_iGeneration || !m_facade.isConnected(); }
    // This run's folder below the library folder, made on first use.
    libraryincoming::Run& incoming();
    E_STEP failed(const stChoice& choice, const QString& strWhy);
    stDeviceData memory(bool bInternal) const;
    // The one write of loops into pedal slots for this run: every slot it changes, a loop
    // replaced or a description given identifiers, is kept in one snapshot set.
    pedalwrite::PedalWrite& pedal();
    SafeSlotWriter& writer() { return pedal().slotWriter(); }
    void step(int iRow, const QString& strStep);

    JDeviceInterface& m_facade;
    const stRequest& m_request;
    const Progress& m_progress;
    const JCancelToken* m_pCancel;
    const quint64 m_iGeneration;
    const QString m_strFolder;
    stResult m_result;
    // Names (without ".wav") of the files this run has put into the library folder.
    QStringList m_written;
    QSet<QString> m_addedIdentities; // patch/origin identifiers of the loops added so far
    std::unique_ptr<pedalwrite::PedalWrite> m_pPedal;
    stTransferShare m_share;
};

void Applier::step(int iRow, const QString& strStep)
{
    const auto count = static_cast<int>(m_request.choices.size());
    m_share.pProgress = &m_progress;
    m_share.iFrom = count > 0 ? iRow * 100 / count : 0;
    m_share.iSpan = count > 0 ? 100 / count : 0;
    m_share.strStep = strStep;
    if (m_progress)
        m_progress(m_share.iFrom, strStep);
}

Applier::E_STEP Applier::failed(const stChoice& choice, const QString& strWhy)
{
    if (gone()) {
        m_result.bPedalGone = true;
        m_result.failures << Texts::tr("%1: the pedal went away (%2)").arg(rowWords(choice), strWhy);
        return E_STEP::E_GONE;
    }
    m_result.failures << rowWords(choice) + QStringLiteral(": ") + strWhy;
    return E_STEP::E_FAILED;
}

stDeviceData Applier::memory(bool bInternal) const
{
    stDeviceData data;
    m_facade.cachedListing(bInternal, data);
    data.listLoops.clear();
    data.bInternal = bInternal;
    if (data.strDeviceName.isEmpty())
        data.strDeviceName = m_facade.deviceInfo().name;
    return data;
}

libraryincoming::Run& Applier::incoming()
{
    if (!m_result.pIncoming)
        m_result.pIncoming = std::make_shared<libraryincoming::Run>(m_strFolder, m_request.pLibrary);
    return *m_result.pIncoming;
}

pedalwrite::PedalWrite& Applier::pedal()
{
    if (!m_pPedal) {
        pedalwrite::stSettings settings;
        settings.eVerify = m_request.eVerify;
        settings.strReason = QStringLiteral("sync");
        settings.strSnapshotRoot = m_request.strSnapshotRoot;
        settings.iMaxSnapshotSets = m_request.iMaxSnapshotSets;
        settings.iMaxSnapshotBytes = m_request.iMaxSnapshotBytes;
        settings.pLibrary = m_request.pLibrary;
        m_pPedal = std::make_unique<pedalwrite::PedalWrite>(m_facade, settings);
    }
    return *m_pPedal;
}

Applier::E_STEP Applier::fetchVerified(
    const stChoice& choice, const QString& strTarget, std::unique_ptr<QTemporaryFile>& pTemp, float& fSeconds)
{
    const QString remote = choice.loop.strFilePath;
    // In the run's own folder below the library folder: the rename that puts it in place never
    // crosses file systems, and a killed run leaves nothing among the library's files.
    if (!incoming().isValid())
        return failed(choice, Texts::tr("cannot create a folder in %1").arg(m_strFolder));
    pTemp = std::make_unique<QTemporaryFile>(incoming().path() + QLatin1Char('/')
        + QFileInfo(strTarget).fileName() + QStringLiteral(".XXXXXX.part"));
    if (!pTemp->open())
        return failed(choice, Texts::tr("cannot create a file in %1").arg(incoming().path()));
    pTemp->close();
    const QString temp = pTemp->fileName();
    const int read = m_facade.ReadRemoteFile(remote, temp, &transferProgress);
    if (read != 0) {
        // A pedal that still answers, with a loop larger than the room left here, did not fail
        // the read: the copy could not be written.
        FileSystemEntryInfo size;
        const QStorageInfo disk(incoming().path());
        if (!gone() && m_facade.client()->GetInfo(remote, false, &size) == 0 && disk.isValid()
            && disk.bytesAvailable() + QFileInfo(temp).size() < size.size + kDiskReserve)
            return failed(choice, Texts::tr("the disk holding %1 is full").arg(m_strFolder));
        return failed(choice, Texts::tr("the loop could not be read from the pedal"));
    }
    FileSystemEntryInfo info;
    if (m_facade.client()->GetInfo(remote, false, &info) != 0 || !info.exists)
        return failed(choice, Texts::tr("the pedal did not tell the size of the loop's file"));
    const qint64 local = QFileInfo(temp).size();
    if (info.size != local)
        return failed(
            choice, Texts::tr("the copy holds %1 bytes, the pedal's file %2").arg(local).arg(info.size));
    const std::unique_ptr<AudioReader> reader = AudioReader::open(temp);
    if (!reader || reader->sampleRate() <= 0)
        return failed(choice, Texts::tr("the copy read from the pedal is not audio"));
    // The length of the audio that arrived, never the header's word for it: a header that lies
    // about its data size would give the library a loop of no length.
    // A header that says its data is shorter than the file (0, say) reads as that much: the
    // frames the file holds count.
    long long frames = reader->frames();
    if (wavheader::stFrames held; wavheader::frames(temp, held))
        frames = std::max<long long>(frames, held.iInFile);
    fSeconds = static_cast<float>(static_cast<double>(frames) / reader->sampleRate());
    return E_STEP::E_DONE;
}

Applier::E_STEP Applier::addToLibrary(stChoice& choice)
{
    if (!QDir().mkpath(m_strFolder))
        return failed(choice, Texts::tr("cannot create the library folder %1").arg(m_strFolder));
    const QString name = libraryFileName(choice.loop.strName, m_strFolder, m_written);
    const QString target = m_strFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
    std::unique_ptr<QTemporaryFile> pTemp;
    float seconds = 0.0F;
    const E_STEP fetched = fetchVerified(choice, target, pTemp, seconds);
    if (fetched != E_STEP::E_DONE)
        return fetched;

    // The loop keeps its name; only its file is named to be valid and free.
    stLoop added = choice.loop;
    added.strFilePath = target;
    added.fLength = seconds;
    if (choice.bNewGuid) {
        // The slot's description, read now, takes the identifiers the library gives the loop: a library loop
        // whose identifiers the pedal lacks would come back as new. Its other values stay the pedal's, and
        // the library takes them as read.
        const QString patch = choice.loop.strPatchGuid;
        const QString origin = choice.loop.strOriginalGuid;
        stLoop described;
        QString error;
        if (!slotdescription::rewrite(
                m_facade, writer(), memory(choice.bInternal), choice.loop.iLoopNumber,
                slotdescription::E_PATCH,
                [&](stLoop& loop) {
                    loop.strPatchGuid = patch;
                    loop.strOriginalGuid = origin;
                },
                error, &described))
            return failed(choice,
                error.startsWith(QLatin1StringView("left as it is"))
                    ? error
                    : Texts::tr(
                        "not added to the library: its identifier could not be written to the pedal (%1)")
                          .arg(error));
        m_result.strSnapshotId = pedal().snapshotId();
        added.strRhythmType = described.strRhythmType;
        added.strStopMode = described.strStopMode;
        added.sSettingsVersion = described.sSettingsVersion;
        added.strDescription = described.strDescription;
        added.strArtist = described.strArtist;
        added.strGenre = described.strGenre;
        added.iRating = described.iRating;
        added.strTags = described.strTags;
        added.strPatchGuid = patch;
        added.strOriginalGuid = origin;
    }
    // The name is free (unique above); the rename never overwrites, so nothing is lost if it was
    // taken meanwhile.
    if (!incoming().place(pTemp->fileName(), target))
        return failed(choice, Texts::tr("cannot put the copy in place as %1").arg(target));
    pTemp->setAutoRemove(false);
    m_written << name;
    (choice.bInternal ? m_result.addedInternal : m_result.addedExternal) << added;
    m_result.done
        << Texts::tr("%1: added to the library as %2").arg(rowWords(choice), QFileInfo(target).fileName());
    return E_STEP::E_DONE;
}

Applier::E_STEP Applier::replaceOnTarvo(const stChoice& choice)
{
    QString error;
    const QSqlRecord row = m_request.pLibrary != nullptr
        ? libraryloops::libraryRowOfOrigin(*m_request.pLibrary, choice.loop.strOriginalGuid)
        : QSqlRecord();
    if (row.isEmpty())
        return failed(choice, Texts::tr("the library has no loop of the same origin"));
    // The library's loop in the pedal's slot, its identifiers on the pedal and in the library,
    // the pedal's row following, as every write of a loop into a slot does.
    pedalwrite::stMemory target;
    target.strDeviceName = memory(choice.bInternal).strDeviceName;
    target.strDeviceId = m_facade.devicePath();
    target.bInternal = choice.bInternal;
    pedalwrite::stHooks hooks;
    hooks.progress = [](int, int, int, const QString&, int iPercent) { transferProgress(iPercent, nullptr); };
    const pedalwrite::stResult result
        = pedal().run(target, {pedalwrite::stItem::loop(choice.loop.iLoopNumber, row)}, hooks, m_pCancel);
    m_result.strSnapshotId = pedal().snapshotId();
    const pedalwrite::stSlotResult& slot = result.slots.first();
    if (slot.eOutcome != pedalwrite::E_OUTCOME::Written) {
        if (result.bCancelled && slot.strWhy.isEmpty())
            return failed(choice, Texts::tr("not replaced on the pedal: stopped before it was written"));
        return failed(choice, Texts::tr("not replaced on the pedal: %1").arg(slot.strWhy));
    }
    ++m_result.iReplacedOnPedal;
    m_result.done << Texts::tr("%1: replaced on the pedal by the library's '%2'")
                         .arg(rowWords(choice), slot.loop.strName);
    return E_STEP::E_DONE;
}

Applier::E_STEP Applier::replaceInLibrary(const stChoice& choice)
{
    QString error;
    const QSqlRecord row = m_request.pLibrary != nullptr
        ? libraryloops::libraryRowOfOrigin(*m_request.pLibrary, choice.loop.strOriginalGuid)
        : QSqlRecord();
    if (row.isEmpty())
        return failed(choice, Texts::tr("the library has no loop of the same origin"));
    if (!QDir().mkpath(m_strFolder))
        return failed(choice, Texts::tr("cannot create the library folder %1").arg(m_strFolder));
    // Only the row's own file is replaced: a file of the same name that another loop uses, or
    // that this run has just written, makes way for a new name.
    QString name = uniquename::cleanLoopName(choice.loop.strName);
    QString target = m_strFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
    const QString own = QFileInfo(row.value(QStringLiteral("filepath")).toString()).absoluteFilePath();
    const bool writtenNow = std::any_of(m_written.cbegin(), m_written.cend(),
        [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (name.isEmpty() || writtenNow
        || (QFileInfo::exists(target) && QFileInfo(target).absoluteFilePath() != own)) {
        uniquename::getUniqueName(name, m_strFolder, m_written);
        target = m_strFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
    }
    std::unique_ptr<QTemporaryFile> pTemp;
    float seconds = 0.0F;
    const E_STEP fetched = fetchVerified(choice, target, pTemp, seconds);
    if (fetched != E_STEP::E_DONE)
        return fetched;

    // The row and the file change together: the row is written in a transaction that is
    // committed only once the verified copy is in place.
    JDatabaseManager* pLibrary = m_request.pLibrary;
    if (pLibrary == nullptr)
        return failed(choice, Texts::tr("the library is not open"));
    JTransaction transaction(pLibrary);
    QString why = Texts::tr("no transaction");
    if (!transaction.isActive()
        || !libraryloops::takeOverPedalLoop(*pLibrary, row.value(QStringLiteral("id")).toInt(), choice.loop,
            choice.loop.strName, looplength::toText(seconds), target, &why))
        return failed(choice, Texts::tr("the library's row could not be updated: %1").arg(why));
    // rename(2) swaps the file in whole: readers see the old or the new audio, never a part.
    if (std::rename(QFile::encodeName(pTemp->fileName()).constData(), QFile::encodeName(target).constData())
        != 0)
        return failed(choice, Texts::tr("cannot put the copy in place as %1").arg(target));
    pTemp->setAutoRemove(false);
    if (!transaction.commit())
        return failed(choice,
            Texts::tr("the library's row could not be updated: %1").arg(pLibrary->lastError().text()));
    m_written << name;
    ++m_result.iReplacedInLibrary;
    m_result.done << Texts::tr("%1: replaced the library's loop (%2)")
                         .arg(rowWords(choice), QFileInfo(target).fileName());
    return E_STEP::E_DONE;
}

stResult Applier::run()
{
    J_TRACE();
    const auto count = static_cast<int>(m_request.choices.size());
    struct ShareInUse {
        explicit ShareInUse(stTransferShare* pShare) { t_pShare = pShare; }
        ~ShareInUse() { t_pShare = nullptr; }
        ShareInUse(const ShareInUse&) = delete;
        ShareInUse& operator=(const ShareInUse&) = delete;
    } shareInUse(&m_share);
    // What a run that did not end left below the library folder goes before any name is chosen.
    libraryincoming::settle(m_strFolder, m_request.pLibrary);
    if (gone()) {
        m_result.bPedalGone = true;
        if (count > 0)
            m_result.failures << Texts::tr("the pedal is not connected: nothing was applied");
        return m_result;
    }
    for (int i = 0; i < count; ++i) {
        stChoice choice = m_request.choices.at(i);
        if (m_pCancel != nullptr && m_pCancel->isCancelRequested()) {
            m_result.bCancelled = true;
            break;
        }
        if (gone()) {
            m_result.bPedalGone = true;
            m_result.failures << Texts::tr("%1 and the rows after it were not applied: the pedal went away")
                                     .arg(rowWords(choice));
            break;
        }
        // A loop without identifiers gets them now: a library row without any would never be
        // matched again.
        if (choice.loop.strPatchGuid.isEmpty()) {
            const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            choice.loop.strPatchGuid = guid;
            choice.loop.strOriginalGuid = guid;
            choice.bNewGuid = true;
        }
        E_STEP outcome = E_STEP::E_DONE;
        // A slot read without its description is shown with stand-ins for its values: nothing
        // is taken from it or written over it.
        if (choice.loop.strUnreadable.contains(QLatin1StringView("description"))) {
            outcome = failed(choice, Texts::tr("left as it is: its description could not be read"));
        } else {
            const QString identity
                = choice.loop.strPatchGuid + QLatin1Char('/') + choice.loop.strOriginalGuid;
            if (choice.bAddToLibrary && !choice.bNewGuid && m_addedIdentities.contains(identity)) {
                // The same loop in both memories: one loop, one library row.
                m_result.done << Texts::tr("%1: already added to the library from the other memory")
                                     .arg(rowWords(choice));
            } else if (choice.bAddToLibrary) {
                step(i, Texts::tr("Adding '%1' to the library").arg(choice.loop.strName));
                outcome = addToLibrary(choice);
                if (outcome == E_STEP::E_DONE && !choice.bNewGuid)
                    m_addedIdentities.insert(identity);
            }
            if (outcome != E_STEP::E_GONE && choice.bReplaceOnTarvo) {
                step(i, Texts::tr("Replacing '%1' on the pedal").arg(choice.loop.strName));
                outcome = replaceOnTarvo(choice);
            } else if (outcome != E_STEP::E_GONE && choice.bReplaceInLibrary && !choice.bAddToLibrary) {
                step(i, Texts::tr("Replacing '%1' in the library").arg(choice.loop.strName));
                outcome = replaceInLibrary(choice);
            }
        }
        if (outcome == E_STEP::E_GONE || gone()) {
            m_result.bPedalGone = true;
            if (i + 1 < count)
                m_result.failures << Texts::tr(
                    "%1 and the rows after it were not applied: the pedal went away")
                                         .arg(rowWords(m_request.choices.at(i + 1)));
            break;
        }
    }
    if (m_progress && !m_result.bCancelled && !m_result.bPedalGone)
        m_progress(100, QString());
    return m_result;
}

} // namespace

QString libraryFileName(const QString& strLoopName, const QString& strFolder, const QStringList& lstWritten)
{
    QString name = uniquename::cleanLoopName(strLoopName);
    const bool writtenNow = std::any_of(lstWritten.cbegin(), lstWritten.cend(),
        [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    // An empty name would make a hidden ".wav"; it gets a number like any taken name.
    if (name.isEmpty() || writtenNow
        || QFileInfo::exists(strFolder + QLatin1Char('/') + name + QStringLiteral(".wav")))
        uniquename::getUniqueName(name, strFolder, lstWritten);
    return name;
}

stResult apply(
    JDeviceInterface& facade, const stRequest& request, const Progress& progress, const JCancelToken* pCancel)
{
    return Applier(facade, request, progress, pCancel).run();
}

bool addLoopsToLibrary(JDatabaseManager& library, const QList<stLoop>& loops, QString* pError)
{
    return libraryloops::insert(library, loops, nullptr, pError);
}

} // namespace syncapply
