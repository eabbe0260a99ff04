/*
 * Persists the program's preferences with QSettings in two groups of one store: "Settings" for
 * what readSettings and writeSettings copy as a whole to and from the singleton's fields, and
 * "State" for window, export folder and library sort. The static stored* readers open a store of
 * their own on each call and read what was last stored, not unsaved changes to an instance.
 * Integer limits pass through boundedInt, and the verify mode is kept as text. The singleton is
 * created on first use by instance() and released by destroyInstance().
 */
#include "update/csettings.h"

#include "core/logging.h"

#include <QSettings>

namespace {
// Store opens this group on construction, so every key below is read and written inside it.
const QString kGroup = QStringLiteral("Settings");
const QString kAutoSync = QStringLiteral("AutoSync");
const QString kLanguage = QStringLiteral("Language");
// The window's language by code ("de"); empty or missing: the system's. "Language" keeps its
// index, which other versions read, and is no longer what chooses.
const QString kUiLanguage = QStringLiteral("UiLanguage");
const QString kManualUpdate = QStringLiteral("ManualUpdate");
const QString kPreserveLoop = QStringLiteral("PreserveLoop");
// Kept as the text of verifyWritesText and read back through verifyWritesFromText.
const QString kVerifyWrites = QStringLiteral("VerifyWrites");
const QString kSnapshotSets = QStringLiteral("SnapshotSets");
// In MiB; storedSnapshotBytes turns it into bytes.
const QString kSnapshotMiB = QStringLiteral("SnapshotMiB");
const QString kAutoBackup = QStringLiteral("AutoBackup");
const QString kNewLoopsLoop = QStringLiteral("NewLoopsLoop");

// The organization and application names are given here rather than taken from the
// application object, so that the CLI and a worker thread reach the same store as the GUI.
class Store : public QSettings {
public:
    // Both store classes name the same organization and application, so they reach one store and
    // differ only in the group they open.
    Store()
        : QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"))
    {
        beginGroup(kGroup);
    }
};

// Remembered state, kept apart from the preferences the dialog shows.
class StateStore : public QSettings {
public:
    StateStore()
        : QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"))
    {
        beginGroup(QStringLiteral("State"));
    }
};

// An integer key inside [iMin, iMax]; anything else (missing, text, out of range) gives iDefault.
int boundedInt(const QSettings& settings, const QString& strKey, int iDefault, int iMin, int iMax)
{
    // ok is false for a missing or non-numeric value; with iMin 1 and iMax 10, a stored 25 also
    // gives iDefault.
    bool ok = false;
    const int value = settings.value(strKey).toInt(&ok);
    return ok && value >= iMin && value <= iMax ? value : iDefault;
}
} // namespace

std::unique_ptr<CSettings> CSettings::m_Instance;

CSettings* CSettings::instance()
{
    // Created on the first call; after destroyInstance the next call creates a new instance.
    if (!m_Instance)
        m_Instance = std::make_unique<CSettings>();
    return m_Instance.get();
}

void CSettings::destroyInstance()
{
    m_Instance.reset();
}

void CSettings::readSettings()
{
    J_TRACE();
    const Store settings;
    bAutoSync = settings.value(kAutoSync, false).toBool();
    iLanguage = settings.value(kLanguage, 0).toInt();
    strUiLanguage = settings.value(kUiLanguage).toString();
    bManualUpdate = settings.value(kManualUpdate, false).toBool();
    bPreserveLoop = settings.value(kPreserveLoop, false).toBool();
    // Missing or unknown text reads as E_VERIFY_FULL.
    eVerifyWrites = verifyWritesFromText(settings.value(kVerifyWrites).toString());
    iSnapshotSets
        = boundedInt(settings, kSnapshotSets, kDefaultSnapshotSets, kMinSnapshotSets, kMaxSnapshotSets);
    iSnapshotMiB = boundedInt(settings, kSnapshotMiB, kDefaultSnapshotMiB, kMinSnapshotMiB, kMaxSnapshotMiB);
    bAutoBackup = settings.value(kAutoBackup, false).toBool();
    bNewLoopsLoop = settings.value(kNewLoopsLoop, false).toBool();
}

void CSettings::writeSettings() const
{
    J_TRACE();
    Store settings;
    settings.setValue(kAutoSync, bAutoSync);
    settings.setValue(kLanguage, iLanguage);
    settings.setValue(kUiLanguage, strUiLanguage);
    settings.setValue(kManualUpdate, bManualUpdate);
    settings.setValue(kPreserveLoop, bPreserveLoop);
    settings.setValue(kVerifyWrites, verifyWritesText(eVerifyWrites));
    settings.setValue(kSnapshotSets, iSnapshotSets);
    settings.setValue(kSnapshotMiB, iSnapshotMiB);
    settings.setValue(kAutoBackup, bAutoBackup);
    settings.setValue(kNewLoopsLoop, bNewLoopsLoop);
    // Flushed now so status() reflects the write; a failure is only logged, never reported to the
    // caller.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        J_LOG_WARNING("Preferences could not be stored in %s", qUtf8Printable(settings.fileName()));
}

// Only the fields change; nothing reaches the store until writeSettings.
void CSettings::resetToDefaults()
{
    bAutoSync = false;
    iLanguage = 0;
    strUiLanguage.clear();
    bManualUpdate = false;
    bPreserveLoop = true;
    eVerifyWrites = kDefaultVerifyWrites;
    iSnapshotSets = kDefaultSnapshotSets;
    iSnapshotMiB = kDefaultSnapshotMiB;
    bAutoBackup = false;
    bNewLoopsLoop = false;
}

QByteArray CSettings::storedWindowGeometry()
{
    // The saved bytes as they were stored; empty when nothing was stored.
    return StateStore().value(QStringLiteral("WindowGeometry")).toByteArray();
}

QByteArray CSettings::storedWindowLayout()
{
    return StateStore().value(QStringLiteral("WindowLayout")).toByteArray();
}

void CSettings::storeWindow(const QByteArray& geometry, const QByteArray& layout)
{
    // No explicit sync: unlike writeSettings, no write error is checked here.
    StateStore settings;
    settings.setValue(QStringLiteral("WindowGeometry"), geometry);
    settings.setValue(QStringLiteral("WindowLayout"), layout);
}

QString CSettings::storedExportFolder()
{
    return StateStore().value(QStringLiteral("ExportFolder")).toString();
}

void CSettings::storeExportFolder(const QString& strFolder)
{
    StateStore().setValue(QStringLiteral("ExportFolder"), strFolder);
}

void CSettings::storedLibrarySort(QString& strColumn, bool& bDescending)
{
    const StateStore settings;
    // An empty column when none was stored; descending defaults to false.
    strColumn = settings.value(QStringLiteral("LibrarySortColumn")).toString();
    bDescending = settings.value(QStringLiteral("LibrarySortDescending"), false).toBool();
}

void CSettings::storeLibrarySort(const QString& strColumn, bool bDescending)
{
    StateStore settings;
    settings.setValue(QStringLiteral("LibrarySortColumn"), strColumn);
    settings.setValue(QStringLiteral("LibrarySortDescending"), bDescending);
}

QString CSettings::storedUiLanguage()
{
    return Store().value(kUiLanguage).toString();
}

bool CSettings::storedAutoBackup()
{
    return Store().value(kAutoBackup, false).toBool();
}

bool CSettings::storedNewLoopsLoop()
{
    return Store().value(kNewLoopsLoop, false).toBool();
}

E_VERIFY_WRITES CSettings::storedVerifyWrites()
{
    return verifyWritesFromText(Store().value(kVerifyWrites).toString());
}

int CSettings::storedSnapshotSets()
{
    return boundedInt(Store(), kSnapshotSets, kDefaultSnapshotSets, kMinSnapshotSets, kMaxSnapshotSets);
}

qint64 CSettings::storedSnapshotBytes()
{
    // Widened to qint64 before multiplying so the product cannot overflow int: a stored 64 MiB
    // gives 64 × 1024 × 1024 = 67108864 bytes.
    return qint64(boundedInt(Store(), kSnapshotMiB, kDefaultSnapshotMiB, kMinSnapshotMiB, kMaxSnapshotMiB))
        * 1024 * 1024;
}

QString CSettings::verifyWritesText(E_VERIFY_WRITES eMode)
{
    // E_VERIFY_FULL, and any value outside the three cases, falls through to "full".
    switch (eMode) {
    case E_VERIFY_SIZE_ONLY:
        return QStringLiteral("size-only");
    case E_VERIFY_NONE:
        return QStringLiteral("none");
    case E_VERIFY_FULL:
        break;
    }
    return QStringLiteral("full");
}

E_VERIFY_WRITES CSettings::verifyWritesFromText(const QString& strText, bool* pOk)
{
    if (pOk != nullptr)
        *pOk = true;
    if (strText == QLatin1String("size-only"))
        return E_VERIFY_SIZE_ONLY;
    if (strText == QLatin1String("none"))
        return E_VERIFY_NONE;
    // *pOk turns false for any text other than the three known ones, while the result is still
    // E_VERIFY_FULL; the comparison is exact, so "Full" counts as unknown.
    if (pOk != nullptr && strText != QLatin1String("full"))
        *pOk = false;
    return E_VERIFY_FULL;
}
