#pragma once

#include "device/safeslotwrite.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The user's preferences, held in memory and loaded and stored through the native settings
// store (organization "Velmora", application "Loopdesk ZR", group "Settings").
//
// The process-wide instance belongs to the GUI thread. Other threads (a worker writing to the
// pedal) read what is stored with the static readers, which open the store themselves.
class CSettings {
public:
    // Defaults of the write-safety preferences (the "Verify writes" mode and the snapshot limits).
    static constexpr E_VERIFY_WRITES kDefaultVerifyWrites = E_VERIFY_FULL;
    static constexpr int kDefaultSnapshotSets = 50;
    static constexpr int kDefaultSnapshotMiB = 2048;
    static constexpr int kMinSnapshotSets = 1;
    static constexpr int kMaxSnapshotSets = 1000;
    static constexpr int kMinSnapshotMiB = 64;
    static constexpr int kMaxSnapshotMiB = 1024 * 1024;

    bool bAutoSync = false;
    qint32 iLanguage = 0;
    // The window's language ("de", "es", "en"); empty: the system's. Applies at the next start.
    QString strUiLanguage;
    bool bManualUpdate = false;
    bool bPreserveLoop = false;
    E_VERIFY_WRITES eVerifyWrites = kDefaultVerifyWrites;
    qint32 iSnapshotSets = kDefaultSnapshotSets;
    qint32 iSnapshotMiB = kDefaultSnapshotMiB;
    // A backup of the pedal at its first connection of a day (kept with the history's backups,
    // under the same limits as the snapshots).
    bool bAutoBackup = false;
    // How a loop made from an audio file plays on the pedal: looped, or once (the default).
    bool bNewLoopsLoop = false;

    // The instance, created on first use.
    static CSettings* instance();
    // Drops the instance (tests start from a fresh one).
    static void destroyInstance();

    // Loads every key; a missing or unusable key gives its "missing" value (PreserveLoop: off).
    void readSettings();
    void writeSettings() const;
    // The in-memory defaults (PreserveLoop on); nothing is stored.
    void resetToDefaults();

    // What is stored now, read from any thread: the verify mode for SafeSlotWriter and the
    // snapshot limits for SnapshotStore.
    static E_VERIFY_WRITES storedVerifyWrites();
    static int storedSnapshotSets();
    static qint64 storedSnapshotBytes();
    static bool storedAutoBackup();
    static bool storedNewLoopsLoop();
    static QString storedUiLanguage();

    // What the program remembers between runs beside the preferences (group "State"): the main
    // window's geometry and dock layout, and the folder of the last export. Empty when unset.
    static QByteArray storedWindowGeometry();
    static QByteArray storedWindowLayout();
    static void storeWindow(const QByteArray& geometry, const QByteArray& layout);
    static QString storedExportFolder();
    // The library table's sort: the column's field name and whether it descends.
    static void storedLibrarySort(QString& strColumn, bool& bDescending);
    static void storeLibrarySort(const QString& strColumn, bool bDescending);
    static void storeExportFolder(const QString& strFolder);

    // "full", "size-only", "none" (the words of loopdesk-cli's --verify); unknown text: full.
    static QString verifyWritesText(E_VERIFY_WRITES eMode);
    static E_VERIFY_WRITES verifyWritesFromText(const QString& strText, bool* pOk = nullptr);

private:
    static std::unique_ptr<CSettings> m_Instance;
};
