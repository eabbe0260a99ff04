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

    // False with one clear sentence in strError when no pedal can be used.
    bool open(const stDeviceArgs& args, QString& strError);

    JDeviceInterface& facade() { return *m_pFacade; }
    stDeviceData& data() { return m_data; }

private:
    // What the detection removed of interrupted writes, on standard error.
    void reportCleanup();

    JDeviceInterface* m_pFacade = nullptr;
    stDeviceData m_data;
};

namespace devicecli {
// Identifies the pedal on one serial device; false when it cannot be opened or does not answer.
bool probe(const QString& strPath, QString& strLine, QString& strError);
} // namespace devicecli
