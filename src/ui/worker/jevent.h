#pragma once

#include <QEvent>

// One request for the background worker: the operation is the event type (a value of
// JBgThread::E_USER_EVENT), the payload an untyped pointer that the poster owns.
class JEvent : public QEvent {
public:
    JEvent(QEvent::Type eType, void* pUserData)
        : QEvent(eType)
        , m_pUserData(pUserData)
    {
    }

    void* userData() const { return m_pUserData; }

private:
    void* m_pUserData;
};
