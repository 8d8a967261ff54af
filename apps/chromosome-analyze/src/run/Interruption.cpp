#include "run/Interruption.hpp"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace chromosome_analyze {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;
// Lock-free, so that the handler may set it; the analyses under way watch it.
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noteSignal(int signal)
{
    receivedSignal = signal;
    stopAsked.store(signal != 0, std::memory_order_relaxed);
}

} // namespace

void stopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls; the next signal of the kind takes its default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        // A signal ignored from the start (a background job of a shell) stays ignored.
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

int stopSignal() { return receivedSignal; }

void requestStop(int signal) { noteSignal(signal); }

const std::atomic<bool>& stopFlag() { return stopAsked; }

} // namespace chromosome_analyze
