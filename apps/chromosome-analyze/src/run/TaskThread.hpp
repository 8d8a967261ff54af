#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace chromosome_analyze {

/// Runs the tasks posted to it one at a time, in the order posted, on a thread of its own, so
/// that the poster goes on while a task encodes or waits on the disk. Holds at most one task
/// waiting; runs them on the poster's thread when no thread could be started.
class TaskThread {
public:
    TaskThread();
    /// Runs what was posted, then ends the thread.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    /// Queues `task` (which must not throw), waiting first while another is waiting.
    void post(std::function<void()> task);

private:
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> waiting;
    bool closing = false;
    std::thread thread;
};

} // namespace chromosome_analyze
