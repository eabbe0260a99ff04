#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The simulated pedal on a pseudo-terminal, started as a child process for one test. Its memories
// live in a private folder that the test can inspect; every wait has a time limit.
class PedalSim {
public:
    static constexpr const char* kInternalBase = "/mnt/nandfs/usr/audio/";
    static constexpr const char* kCardBase = "/mnt/sd/audio/";

    PedalSim();
    ~PedalSim();
    PedalSim(const PedalSim&) = delete;
    PedalSim& operator=(const PedalSim&) = delete;

    // Starts loopdesk-pedal-sim with extra options (e.g. "--model", "Tarvo Kiro", "--seed-internal",
    // "3", "--sysfs", dir); false when it did not print its device path within 5 s.
    bool start(const QStringList& lstArguments = {});
    void stop();
    bool running() const;

    // The client side of the pseudo-terminal (changes on "replug").
    QString devicePath() const { return m_strDevicePath; }
    // Sends one control command and returns its answer line ("ok ..." / "error ..."), or an
    // empty text after the timeout. A "replug" answer updates devicePath().
    QString command(const QString& strLine, int iTimeoutMs = 5000);

    // How many requests the simulator has handled so far (an answer held back by "delay" or
    // "late" counts once the request is handled); -1 when it does not say.
    int answered();
    // Empty when every file change in a trace (the simulator's --trace file) lies between a
    // begin and an end command, every bracket is closed (the last may stay open when
    // bOpenAllowed: the pedal was pulled during it), and there are at least iMinChanges
    // changes; else what is wrong.
    static QString bracketProblem(const QString& strTrace, int iMinChanges = 1, bool bOpenAllowed = false);

    QString rootFolder() const { return m_root.path(); }
    QString internalFolder() const { return m_root.path() + QStringLiteral("/internal"); }
    QString cardFolder() const { return m_root.path() + QStringLiteral("/card"); }
    QString systemFolder() const { return m_root.path() + QStringLiteral("/system"); }
    // Stderr of the simulator so far, for failure messages.
    QString errors();

private:
    QString readLine(int iTimeoutMs);

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_pProcess;
    QString m_strDevicePath;
};
