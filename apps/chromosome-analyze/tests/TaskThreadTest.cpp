/*
 * Posts numbered tasks from the test's thread and checks that they ran in posting order and on
 * another thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "run/TaskThread.hpp"

using chromosome_analyze::TaskThread;

TEST(TaskThread, RunsEveryTaskInOrderOffThePostersThread)
{
    constexpr int kTasks = 200;
    std::vector<int> order;
    bool offThread = true;
    const std::thread::id poster = std::this_thread::get_id();
    {
        // Destroyed before the checks, which rely on each posted task having finished and read
        // `order` without a lock.
        TaskThread tasks;
        for (int i = 0; i < kTasks; ++i)
            tasks.post([&, i] {
                order.push_back(i);
                offThread = offThread && std::this_thread::get_id() != poster;
            });
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(offThread);
}
