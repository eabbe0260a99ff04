/*
 * Takes SIGINT, SIGTERM and SIGHUP on one detached thread that waits for them with sigwait. A
 * Guard sets how a caught signal is handled; the waiting thread records the first signal and
 * cancels the shared token. finish turns that record into an exit status or a death by the signal.
 * start must run before other threads exist, since it blocks the signals in the calling thread and
 * new threads inherit that mask.
 */
#include "cli/stopsignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace stopsignals {
namespace {
constexpr std::array kSignals {SIGINT, SIGTERM, SIGHUP};

enum E_MODE { E_NONE, E_EXIT_STATUS, E_RERAISE };
std::atomic<int> gMode {E_NONE};
std::atomic<int> gCaught {0};
std::atomic<int> gCaughtMode {E_NONE};

JCancelToken& token()
{
    static JCancelToken cancel;
    return cancel;
}

// Ends the process by `sig` as if nothing had caught it.
[[noreturn]] void dieOf(int sig)
{
    // Restores the default action and unblocks the signal in this thread, since start blocked it;
    // _exit covers a raise that returns.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void waitForSignals(sigset_t set)
{
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            continue;
        const int mode = gMode.load();
        // No guard is held, so the process dies of the signal at once.
        if (mode == E_NONE)
            dieOf(sig);
        int none = 0;
        // Only the first signal is recorded and announced; later ones only cancel the token again.
        if (gCaught.compare_exchange_strong(none, sig)) {
            gCaughtMode.store(mode);
            if (mode == E_EXIT_STATUS) {
                static constexpr char kNote[]
                    = "\nloopdesk-cli: stopping once the slot being written is whole; a pedal slot is never "
                      "left half-written\n";
                [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kNote, sizeof(kNote) - 1);
            }
        }
        token().requestCancel();
    }
}
} // namespace

void start()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kSignals) {
        struct sigaction current { };
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&set, sig);
    }
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForSignals, set).detach();
}

Guard::Guard(E_AFTER eAfter)
{
    gMode.store(eAfter == E_AFTER::ExitStatus ? E_EXIT_STATUS : E_RERAISE);
}

Guard::~Guard()
{
    gMode.store(E_NONE);
}

int caught()
{
    return gCaught.load();
}

const JCancelToken& cancelToken()
{
    return token();
}

int finish(int status)
{
    const int sig = gCaught.load();
    if (sig == 0)
        return status;
    if (gCaughtMode.load() == E_RERAISE)
        dieOf(sig);
    return 128 + sig;
}

} // namespace stopsignals
