/*
 * Stamps the object with "format", replacing any value the caller put there. It then turns the
 * object into compact or indented JSON, trims the trailing newline and prints it through cli::out.
 */
#include "cli/jsonout.h"

#include "cli/clicommand.h"

#include <QJsonDocument>

namespace jsonout {

void print(QJsonObject document, E_LAYOUT eLayout)
{
    document.insert(QStringLiteral("format"), kFormat);
    const QJsonDocument::JsonFormat layout
        = eLayout == E_LAYOUT::OneLine ? QJsonDocument::Compact : QJsonDocument::Indented;
    cli::out(QString::fromUtf8(QJsonDocument(document).toJson(layout)).trimmed());
}

} // namespace jsonout
