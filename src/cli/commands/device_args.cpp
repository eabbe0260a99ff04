#include "cli/commands/device_args.h"

#include <QSet>

namespace devicecli {

bool parseArgs(
    const QStringList& args, int iOptions, int iPositional, stDeviceArgs& parsed, QString& strError)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto value = [&](QString& target) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                strError = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            target = args.at(++i);
            return true;
        };
        if (arg == QLatin1StringView("--port")) {
            if (!value(parsed.strPort))
                return false;
        } else if (arg == QLatin1StringView("--memory") && (iOptions & E_OPT_MEMORY) != 0) {
            QString memory;
            if (!value(memory))
                return false;
            if (memory != QLatin1StringView("internal") && memory != QLatin1StringView("external")) {
                strError = QStringLiteral("--memory takes 'internal' or 'external', not '%1'").arg(memory);
                return false;
            }
            parsed.bInternal = memory == QLatin1StringView("internal");
            parsed.bMemoryGiven = true;
        } else if (arg == QLatin1StringView("--json") && (iOptions & E_OPT_JSON) != 0) {
            parsed.bJson = true;
        } else if (arg == QLatin1StringView("--slots") && (iOptions & E_OPT_SLOTS) != 0) {
            if (!value(parsed.strSlots))
                return false;
        } else if (arg == QLatin1StringView("--verify") && (iOptions & E_OPT_VERIFY) != 0) {
            if (!value(parsed.strVerify))
                return false;
        } else if (arg == QLatin1StringView("--from-slot") && (iOptions & E_OPT_FROM_SLOT) != 0) {
            if (!value(parsed.strFromSlot))
                return false;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            strError = QStringLiteral("unknown option '%1' (see --help)").arg(arg);
            return false;
        } else {
            parsed.positional.append(arg);
        }
    }
    // A pedal named once in the environment serves every command; --port still picks another.
    if (parsed.strPort.isEmpty()) {
        parsed.strPort = qEnvironmentVariable("LOOPDESK_PORT");
        parsed.bPortFromEnvironment = !parsed.strPort.isEmpty();
    }
    if (iPositional >= 0 && parsed.positional.size() != iPositional) {
        strError = iPositional == 0
            ? QStringLiteral("unexpected argument '%1' (see --help)").arg(parsed.positional.first())
            : QStringLiteral("expected %1 argument(s), got %2 (see --help)")
                  .arg(iPositional)
                  .arg(parsed.positional.size());
        return false;
    }
    return true;
}

bool parseSlot(const QString& strText, int& iSlot, QString& strError)
{
    bool ok = false;
    iSlot = strText.toInt(&ok);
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
        for (int slot = first; slot <= last; ++slot)
            chosen.insert(slot);
    }
    slots = QList<int>(chosen.cbegin(), chosen.cend());
    std::sort(slots.begin(), slots.end());
    return true;
}

} // namespace devicecli
