/*
 * Prints the library's lists, each with its filled slots, as text or as one JSON document. run
 * accepts only --json and opens the library with IfThere, so a missing library is not created and
 * simply shows no lists. It reads the lists with listrows::lists, then the filled slot rows of
 * each list with listrows::slotRows. Slot fields are read from each record by column name.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/library_session.h"
#include "cli/jsonout.h"
#include "library/listrows.h"

#include <QJsonArray>

namespace {
// The column names must match those the slot query returns. A missing column gives an invalid
// value, which reads as 0 or an empty string.
QJsonObject slotJson(const QSqlRecord& row)
{
    return QJsonObject {
        {QStringLiteral("slot"), row.value(QStringLiteral("Loop #")).toInt()},
        {QStringLiteral("name"), row.value(QStringLiteral("Name")).toString()},
        {QStringLiteral("length"), row.value(QStringLiteral("Length")).toString()},
        {QStringLiteral("file"), row.value(QStringLiteral("filepath")).toString()},
    };
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("lists"));
    parser.flag(QStringLiteral("json"));
    if (!parser.parse(args))
        return parser.status();
    // Any positional argument is rejected, and only the first is named.
    if (!parser.positional().isEmpty())
        return parser.fail(
            QStringLiteral("unknown argument '%1'").arg(parser.positional().first()) + parser.seeHelp());
    const bool json = parser.isSet(QStringLiteral("json"));
    LibrarySession library;
    QString error;
    if (!library.open(LibrarySession::E_OPEN::IfThere, error))
        return cli::fail(error);
    QList<listrows::stList> lists;
    // With no library file the query is skipped and the list stays empty, which leads to the
    // no-lists line or an empty JSON array.
    if (library.isOpen() && !listrows::lists(library.database(), lists))
        return cli::fail(
            QStringLiteral("the library cannot be read: %1").arg(library.database().lastError().text()));

    QJsonArray array;
    for (const listrows::stList& list : std::as_const(lists)) {
        // Runs once per list, so a library with n lists makes n slot queries.
        const QList<QSqlRecord> filled = listrows::slotRows(library.database(), list.iKey, true);
        if (json) {
            QJsonArray slots;
            for (const QSqlRecord& row : filled)
                slots.append(slotJson(row));
            array.append(
                QJsonObject {{QStringLiteral("key"), list.iKey}, {QStringLiteral("name"), list.strName},
                    {QStringLiteral("color"), list.iColor}, {QStringLiteral("slots"), slots}});
            continue;
        }
        // Prints a header such as "Drums (3 of N slots filled)", where N is listrows::kListSlots.
        cli::out(QStringLiteral("%1 (%2 of %3 slots filled)")
                     .arg(cli::printable(list.strName))
                     .arg(filled.size())
                     .arg(listrows::kListSlots));
        for (const QSqlRecord& row : filled) {
            // Columns are joined, never substituted: a name may itself contain "%1".
            cli::out(QStringLiteral("  ")
                + QString::number(row.value(QStringLiteral("Loop #")).toInt()).rightJustified(4)
                + QStringLiteral("  ")
                + cli::printable(row.value(QStringLiteral("Name")).toString())
                      .leftJustified(24, QLatin1Char(' '), true)
                + QStringLiteral("  ") + row.value(QStringLiteral("Length")).toString().leftJustified(9)
                + QStringLiteral("  ") + cli::printable(row.value(QStringLiteral("filepath")).toString()));
        }
    }
    // The no-lists line appears only in text mode. JSON prints an empty "lists" array instead.
    if (json)
        jsonout::print(QJsonObject {{QStringLiteral("lists"), array}});
    else if (lists.isEmpty())
        cli::info(QStringLiteral("The library has no lists."));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("lists"),
    QStringLiteral("show the library's lists and their filled slots"),
    QStringLiteral("Usage: loopdesk-cli lists [--json]\n\n"
                   "Shows every list of the library by name, each with its filled slots: number,\n"
                   "name, length and audio file. A library that does not exist is not created.\n\n"
                   "  --json        print one JSON document instead of text\n\n"
                   "Examples:\n"
                   "  loopdesk-cli lists\n"
                   "  loopdesk-cli lists --json")
        + cli::helpEnd(cli::E_ENV_FILES),
    run,
});
} // namespace
