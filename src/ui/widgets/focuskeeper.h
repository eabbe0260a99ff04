#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

// Puts the keyboard focus back where it was when it goes out of scope: greying the window for a
// box or a long operation takes it from the focused widget, and Qt hands it to the next one
// that takes focus (the search field), where the next key then lands.
class FocusKeeper {
public:
    FocusKeeper()
        : m_pFocused(QApplication::focusWidget())
    {
    }
    ~FocusKeeper()
    {
        // Read once: each read of a guarded pointer may be null to the compiler.
        if (QWidget* pFocused = m_pFocused.data(); pFocused && pFocused->isVisible() && pFocused->isEnabled())
            pFocused->setFocus(Qt::OtherFocusReason);
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    QPointer<QWidget> m_pFocused;
};
