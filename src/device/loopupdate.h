#pragma once

#include "link/zentrelclient.h"

// The loop-update bracket around every change of slot files. A write goes ahead only when the
// pedal accepted the begin command (begun()); the end command is sent on every way out after it.
class LoopUpdate {
public:
    explicit LoopUpdate(ZentrelClient& client)
        : m_client(client)
        , m_bBegun(client.IssueCommand(CommandIDs::eBeginLoopUpdate, 0) == 0)
    {
    }
    ~LoopUpdate()
    {
        if (m_bBegun)
            m_client.IssueCommand(CommandIDs::eEndLoopUpdate, 0);
    }
    LoopUpdate(const LoopUpdate&) = delete;
    LoopUpdate& operator=(const LoopUpdate&) = delete;

    bool begun() const { return m_bBegun; }

private:
    ZentrelClient& m_client;
    const bool m_bBegun;
};
