#include "Interruption.hpp"

#include <csignal>

namespace chromosome_analyze {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

void noteSignal(int signal) { receivedSignal = signal; }

} // namespace

void stopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls; the next signal of the kind takes its default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return receivedSignal; }

void requestStop(int signal) { receivedSignal = signal; }

} // namespace chromosome_analyze
