/*
 * Passes tasks from a poster to one worker thread through a single slot guarded by the mutex.
 * post() fills the slot and run() empties it, and both signal the same condition variable because
 * either side may be asleep on it.
 */
#include "run/TaskThread.hpp"

#include <system_error>

namespace chromosome_analyze {

TaskThread::TaskThread()
{
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without a thread of its own, post() runs each task at once.
    }
}

TaskThread::~TaskThread()
{
    if (!thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        closing = true;
    }
    changed.notify_all();
    thread.join();
}

void TaskThread::post(std::function<void()> task)
{
    if (!thread.joinable()) {
        task();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !waiting; });
    waiting = std::move(task);
    lock.unlock();
    changed.notify_all();
}

void TaskThread::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting || closing; });
        // Closing alone does not end the loop: a task still in the slot is run first.
        if (!waiting)
            return;
        std::function<void()> task = std::move(waiting);
        // A moved-from std::function need not be empty, so the slot is cleared explicitly.
        waiting = nullptr;
        lock.unlock();
        changed.notify_all();
        task();
        lock.lock();
    }
}

} // namespace chromosome_analyze
