#pragma once

#include <any>
#include <cstddef>
#include <memory>

// What one background operation works on: the poster's record, shared between the poster (who
// reads the results once the dialog has returned) and the worker (until its operation ends), so
// that it lives as long as either holds it. The operation asks for the type it expects and gets
// nothing for any other: a record of the wrong kind is refused, never reinterpreted.
class JJobPayload {
public:
    JJobPayload() = default;
    JJobPayload(std::nullptr_t) { }
    template <typename T> JJobPayload(std::shared_ptr<T> pRecord)
    {
        if (pRecord)
            m_record = std::move(pRecord);
    }

    bool isEmpty() const { return !m_record.has_value(); }
    // The record when it is a T, else null.
    template <typename T> T* get() const
    {
        const auto* pShared = std::any_cast<std::shared_ptr<T>>(&m_record);
        return pShared != nullptr ? pShared->get() : nullptr;
    }

private:
    std::any m_record; // a non-null std::shared_ptr<T>, or nothing
};
