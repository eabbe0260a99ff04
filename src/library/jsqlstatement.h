#pragma once

#include <QString>
#include <QVariantList>

// A statement text with its values bound by position ("?"). Values never become SQL text:
// a name such as O'Brien or a hostile identifier is stored and matched exactly.
struct JSqlStatement {
    QString strText;
    QVariantList lstValues;

    JSqlStatement() = default;
    JSqlStatement(QString text, QVariantList values = {})
        : strText(std::move(text))
        , lstValues(std::move(values))
    {
    }
    bool isEmpty() const { return strText.trimmed().isEmpty(); }
};

// A NULL value for binding.
inline QVariant sqlNull()
{
    return QVariant();
}

// Device rows never survive a run: removed at start-up and at close.
inline JSqlStatement deleteDeviceRowsStatement()
{
    return JSqlStatement(QStringLiteral("DELETE FROM loops WHERE deviceid IS NOT NULL"));
}
