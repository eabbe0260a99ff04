/*
 * Implements the fault controls. setFault turns one control command into fields of a Faults value.
 * queueMessage reads the piece size and gap from that value and splits each outgoing message into
 * timed Chunks. setFault returns nothing for a command it does not know, so a caller can try other
 * command sets. A command it accepts answers "ok" or an error text.
 */
#include "simfaults.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int kTrickleGapUs = 300;

bool isOn(const QString& arg)
{
    // A bare command counts as on, so "twice" alone enables it; any other word, "off" included,
    // turns the fault off.
    return arg.isEmpty() || arg == QLatin1String("on") || arg == QLatin1String("1");
}

int identifierOrNone(const QString& arg)
{
    bool ok = false;
    // Base 0 accepts 0x-prefixed hex as well as decimal; an unparsable argument gives -1, the
    // Faults value for none.
    const int id = arg.toInt(&ok, 0);
    return ok ? id : -1;
}
} // namespace

void queueMessage(
    std::deque<Chunk>& out, const Faults& faults, const QByteArray& message, Clock::time_point due)
{
    if (faults.iPieceBytes <= 0) {
        out.push_back({message, due});
        return;
    }
    // Each piece a write of its own, so that the reader sees every fragment alone. The pace holds
    // across messages, as on a slow line: a message queued behind another starts after it.
    const std::chrono::microseconds gap(faults.iPieceGapUs);
    // Example: 3-byte pieces with a 300 µs gap turn a 7-byte message due at T, on an empty queue,
    // into pieces of 3, 3 and 1 bytes due at T, T+300 µs and T+600 µs.
    Clock::time_point at = out.empty() ? due : std::max(due, out.back().due + gap);
    for (qsizetype i = 0; i < message.size(); i += faults.iPieceBytes, at += gap)
        out.push_back({message.mid(i, faults.iPieceBytes), at});
}

std::optional<QString> setFault(Faults& faults, const QStringList& words)
{
    if (words.isEmpty())
        return std::nullopt;
    const QString cmd = words.first().toLower();
    const QString arg = words.value(1);
    if (cmd == QLatin1String("delay")) {
        faults.iDelayMs = qMax(0, arg.toInt());
    } else if (cmd == QLatin1String("no-whoami")) {
        faults.bNoWhoAmI = isOn(arg);
    } else if (cmd == QLatin1String("drop")) {
        faults.iDropAt = qMax(0, arg.toInt());
        // The counter restarts so the k-th response is counted from this command, not from an
        // earlier one.
        faults.iSinceDrop = 0;
    } else if (cmd == QLatin1String("drop-answer")) {
        faults.iDropAnswerTo = identifierOrNone(arg);
    } else if (cmd == QLatin1String("late") && words.size() >= 3) {
        faults.iLateTo = identifierOrNone(arg);
        faults.iLateMs = qMax(0, words.at(2).toInt());
    } else if (cmd == QLatin1String("at") && words.size() >= 4) {
        bool ok = false;
        const int count = words.at(2).toInt(&ok);
        if (!ok || count < 1)
            return QStringLiteral("error at takes a suffix, a count from 1 and a command");
        faults.strAtSuffix = arg;
        faults.iAtCount = count;
        // Everything after the count is kept as one command string, rejoined with single spaces.
        faults.strAtCommand = QStringList(words.mid(3)).join(QLatin1Char(' '));
    } else if (cmd == QLatin1String("twice")) {
        faults.bTwice = isOn(arg);
    } else if (cmd == QLatin1String("trickle")) {
        faults.setPieces(isOn(arg) ? 1 : 0, kTrickleGapUs);
    } else if (cmd == QLatin1String("chunk")) {
        // "chunk BYTES [MS]": a slow line; "chunk 0" (or "off") writes whole messages again.
        faults.setPieces(arg.toInt(), words.value(2).toInt() * 1000);
    } else if (cmd == QLatin1String("garbage")) {
        faults.bGarbage = isOn(arg);
    } else if (cmd == QLatin1String("async")) {
        faults.bAsync = isOn(arg);
    } else if (cmd == QLatin1String("flood")) {
        // The flood size is clamped to between 0 and a million stray answers.
        faults.iFlood = qBound(0, arg.toInt(), 1000000);
    } else {
        return std::nullopt;
    }
    return QStringLiteral("ok");
}

} // namespace sim
