#pragma once

#include "cli/commands/device_args.h"
#include "core/stdevicedata.h"

#include <QString>

class JDeviceInterface;
class CliProgressBar;

// One connection to a pedal for the length of a command: found by discovery or named with
// --port, identified, and released (the facade torn down) when the session ends.
class DeviceSession {
public:
    DeviceSession() = default;
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // False with one clear sentence in strError when no pedal can be used (the command then ends
    // with cli::E_EXIT_NO_PEDAL).
    bool open(const stDeviceArgs& args, QString& strError);
    // Whether the pedal stopped answering during the command: an exchange got no answer, the line
    // is gone, or the pedal does not answer a question now. Asked once something failed.
    bool stoppedAnswering();
    // Prints a failure of the work with the pedal and returns its exit status: the pedal that
    // stopped answering is told apart from a pedal that refused or a file that failed.
    int fail(const QString& strMessage);

    JDeviceInterface& facade() { return *m_pFacade; }
    stDeviceData& data() { return m_data; }

private:
    // What the detection removed of interrupted writes, on standard error.
    void reportCleanup();

    JDeviceInterface* m_pFacade = nullptr;
    stDeviceData m_data;
};
