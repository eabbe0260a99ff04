/*
 * Argument handling shared by the pedal commands. parseArgs declares --port and the options picked
 * by bit flags, parses, validates --memory, copies the values into stDeviceArgs, falls back to
 * LOOPDESK_PORT and checks the count of positional arguments. parseSlot and parseSlotList turn
 * slot text into numbers. Each function signals failure by returning false. parseArgs has then
 * already reported through the parser, and the other two leave the message in strError.
 */
#include "cli/commands/device_args.h"

#include "cli/cliparser.h"

#include <QSet>

namespace devicecli {

bool parseArgs(
    CliParser& parser, const QStringList& args, int iOptions, int iPositional, stDeviceArgs& parsed)
{
    parser.option(QStringLiteral("port"), QStringLiteral("PATH"));
    // An option is declared only when its bit is set, so a command without that bit treats the
    // option as unknown.
    if ((iOptions & E_OPT_MEMORY) != 0)
        parser.option(QStringLiteral("memory"), QStringLiteral("M"));
    if ((iOptions & E_OPT_JSON) != 0)
        parser.flag(QStringLiteral("json"));
    if ((iOptions & E_OPT_SLOTS) != 0)
        parser.option(QStringLiteral("slots"), QStringLiteral("LIST"));
    if ((iOptions & E_OPT_VERIFY) != 0)
        parser.option(QStringLiteral("verify"), QStringLiteral("V"));
    if ((iOptions & E_OPT_FROM_SLOT) != 0)
        parser.option(QStringLiteral("from-slot"), QStringLiteral("N"));
    if (!parser.parse(args))
        return false;
    parsed.strPort = parser.value(QStringLiteral("port"));
    if ((iOptions & E_OPT_MEMORY) != 0 && parser.isSet(QStringLiteral("memory"))) {
        const QString memory = parser.value(QStringLiteral("memory"));
        // Only the exact lowercase words are accepted.
        if (memory != QLatin1StringView("internal") && memory != QLatin1StringView("external")) {
            parser.fail(QStringLiteral("--memory takes 'internal' or 'external', not '%1'").arg(memory));
            return false;
        }
        // Without --memory, bInternal keeps its default of true; bMemoryGiven lets a command tell
        // that default from an explicit choice.
        parsed.bInternal = memory == QLatin1StringView("internal");
        parsed.bMemoryGiven = true;
    }
    // The bit is tested first, so isSet is asked only about a flag that was declared.
    parsed.bJson = (iOptions & E_OPT_JSON) != 0 && parser.isSet(QStringLiteral("json"));
    if ((iOptions & E_OPT_SLOTS) != 0)
        parsed.strSlots = parser.value(QStringLiteral("slots"));
    if ((iOptions & E_OPT_VERIFY) != 0)
        parsed.strVerify = parser.value(QStringLiteral("verify"));
    if ((iOptions & E_OPT_FROM_SLOT) != 0)
        parsed.strFromSlot = parser.value(QStringLiteral("from-slot"));
    parsed.positional = parser.positional();
    // A pedal named once in the environment serves every command; --port still picks another.
    if (parsed.strPort.isEmpty()) {
        // The environment is read only when --port was empty, and bPortFromEnvironment records
        // where the port came from.
        parsed.strPort = qEnvironmentVariable("LOOPDESK_PORT");
        parsed.bPortFromEnvironment = !parsed.strPort.isEmpty();
    }
    // A negative iPositional skips this check. With 0 expected, the first stray argument is named;
    // otherwise the counts are given, for example "expected 1 argument(s), got 2".
    if (iPositional >= 0 && parsed.positional.size() != iPositional) {
        parser.fail(iPositional == 0
                ? QStringLiteral("unexpected argument '%1'").arg(parsed.positional.first()) + parser.seeHelp()
                : QStringLiteral("expected %1 argument(s), got %2")
                        .arg(iPositional)
                        .arg(parsed.positional.size())
                    + parser.seeHelp());
        return false;
    }
    return true;
}

bool parseSlot(const QString& strText, int& iSlot, QString& strError)
{
    bool ok = false;
    iSlot = strText.toInt(&ok);
    // Text that is not a number, or any number outside 1..999 such as "0" or "1000", is rejected.
    if (!ok || iSlot < 1 || iSlot > 999) {
        strError = QStringLiteral("'%1' is not a slot number").arg(strText);
        return false;
    }
    return true;
}

bool parseSlotList(const QString& strList, int iMaxSlot, QList<int>& slots, QString& strError)
{
    QSet<int> chosen;
    for (const QString& part : strList.split(QLatin1Char(','))) {
        // Each comma part is trimmed and split on '-'. "7-9" covers 7..9 and "3" covers 3..3. A
        // part such as "9-7", "1-2-3", "", "-3", or one past iMaxSlot fails the whole list.
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = range.first().toInt(&okFirst);
        const int last = range.size() == 2 ? range.last().toInt(&okLast) : first;
        if (range.size() > 2 || !okFirst || (range.size() == 2 && !okLast) || first < 1 || last < first
            || last > iMaxSlot) {
            strError = QStringLiteral("'%1' is not a slot list such as 1,4,7-9 (slots 1 to %2)")
                           .arg(strList)
                           .arg(iMaxSlot);
            return false;
        }
        // Ranges may overlap; the set keeps each slot once.
        for (int slot = first; slot <= last; ++slot)
            chosen.insert(slot);
    }
    slots = QList<int>(chosen.cbegin(), chosen.cend());
    // Set order is not sorted, so the list is sorted: "5,1-3,2" gives 1,2,3,5.
    std::sort(slots.begin(), slots.end());
    return true;
}

} // namespace devicecli
