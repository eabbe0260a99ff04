#pragma once

#include "ui/worker/jobpayload.h"

#include <QEvent>

// One request for the background worker: the operation is the event type (a value of
// JBgThread::E_USER_EVENT), the payload the record it works on.
class JEvent : public QEvent {
public:
    JEvent(QEvent::Type eType, JJobPayload payload)
        : QEvent(eType)
        , m_payload(std::move(payload))
    {
    }

    const JJobPayload& payload() const { return m_payload; }

private:
    JJobPayload m_payload;
};
