#pragma once

#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"

class DeviceSession;

// The safe slot write for one command: the snapshot store under the library folder and the
// writer bound to the session's pedal.
class SafeWrite {
public:
    explicit SafeWrite(DeviceSession& session, E_VERIFY_WRITES eVerify = E_VERIFY_FULL);

    SafeSlotWriter& writer() { return m_writer; }
    SnapshotStore& store() { return m_store; }
    // A line saying where the replaced loops were kept, when any were. After a failure it is
    // printed under --quiet too: it says where to get them back.
    void reportSnapshot(bool bFailed = false) const;

private:
    SnapshotStore m_store;
    SafeSlotWriter m_writer;
};

namespace devicecli {
// Slots of this pedal that a write left half-written when the pedal went away, each with the
// command that brings its old loop back, on standard error.
void offerInterrupted(const ZentrelClient::sDeviceInfo& info);
// "--verify full|size-only" (empty: full).
bool parseVerify(const QString& strText, E_VERIFY_WRITES& eVerify, QString& strError);
} // namespace devicecli
