#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>

namespace sim {

using Clock = std::chrono::steady_clock;

// Faults of the line and of the answers' timing, set by options or control commands.
struct Faults {
    int iDelayMs = 0;
    bool bNoWhoAmI = false;
    int iDropAt = 0; // drop the k-th response counted from when this was set; 0 = none
    int iSinceDrop = 0;
    bool bTwice = false;
    bool bGarbage = false;
    bool bAsync = false;
    // Bytes go out in pieces of this size, iPieceGapUs apart (0: each message in one write).
    int iPieceBytes = 0;
    int iPieceGapUs = 0;
    int iDropAnswerTo = -1; // drop the answer to the next request with this identifier
    int iLateTo = -1; // hold back the answer to the next request with this identifier
    int iLateMs = 0;
    int iFlood = 0; // after the next response, send this many stray answers (then 0)
    // "at": a command run just before the iAtCount-th request that opens, reads or writes a file
    // whose pedal path ends with strAtSuffix, or reads the property it names ("prop:15").
    QString strAtSuffix;
    int iAtCount = 0;
    QString strAtCommand;

    void setPieces(int iBytes, int iGapUs)
    {
        iPieceBytes = qMax(0, iBytes);
        iPieceGapUs = qMax(0, iGapUs);
    }
};

// Bytes for the line and the earliest time they may be written.
struct Chunk {
    QByteArray bytes;
    Clock::time_point due;
};

// Appends a message to the outgoing bytes, cut into the pieces the faults ask for.
void queueMessage(
    std::deque<Chunk>& out, const Faults& faults, const QByteArray& message, Clock::time_point due);

// Applies a fault command ("delay 300", "chunk 7 1", ...) and returns its answer; nothing when
// the command is not about faults.
std::optional<QString> setFault(Faults& faults, const QStringList& words);

} // namespace sim
