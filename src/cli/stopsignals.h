#pragma once

#include "core/jcanceltoken.h"

// Ctrl+C, a terminal closing and a polite kill (SIGINT, SIGHUP, SIGTERM) while a command runs.
// A command that writes to the pedal must never stop in the middle of a slot: it takes the signal
// as a request to stop after the slot in hand, says what it did, and exits with 128 + the signal.
// A command on files stops at once, removes its partial output and then dies of the same signal,
// so that a shell loop around it stops too. Commands that hold neither guard end as they always
// did. A signal the command was started with ignored (nohup) stays ignored.
namespace stopsignals {

// Called first in main, before any thread starts: the signals are taken by one thread of their
// own from then on, so no other thread is ever interrupted in a system call.
void start();

enum class E_AFTER {
    ExitStatus, // finish the step in hand, then exit with 128 + the signal
    Reraise, // stop at once, clean up, then die of the signal
};

// For the life of a command's work.
class Guard {
public:
    explicit Guard(E_AFTER eAfter);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// The first signal caught under a guard; 0 when none.
int caught();
// Cancelled once a signal is caught under a guard: hand it to operations that stop between
// their steps.
const JCancelToken& cancelToken();

// What main returns once the command has cleaned up: `status` when no signal was caught, 128 +
// the signal under ExitStatus; under Reraise it does not return.
int finish(int status);

} // namespace stopsignals
