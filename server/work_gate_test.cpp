#include "server/work_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ppt95::server {
namespace {

TEST(WorkGate, RefusesOnlyWhenEveryWorkerIsBusyAndTheQueueIsFull) {
    WorkGate gate(2, 1);
    std::optional<WorkGate::Ticket> first = gate.Enter();
    std::optional<WorkGate::Ticket> second = gate.Enter();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(gate.busy(), 2u);

    // The third waits in the queue until a worker is free.
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        std::optional<WorkGate::Ticket> third = gate.Enter();
        entered = third.has_value();
    });
    while (gate.waiting() != 1) std::this_thread::yield();
    // With the queue full, the next is refused at once.
    EXPECT_FALSE(gate.Enter().has_value());

    first.reset();
    waiter.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(gate.waiting(), 0u);
    EXPECT_EQ(gate.busy(), 1u);
    second.reset();
    EXPECT_EQ(gate.busy(), 0u);
}

TEST(WorkGate, WithoutAQueueRefusesTheFirstBeyondTheWorkers) {
    WorkGate gate(1, 0);
    std::optional<WorkGate::Ticket> only = gate.Enter();
    ASSERT_TRUE(only);
    EXPECT_FALSE(gate.Enter());
    only.reset();
    EXPECT_TRUE(gate.Enter());
}

}  // namespace
}  // namespace ppt95::server
