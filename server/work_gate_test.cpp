#include "server/work_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace ppt95::server {
namespace {

TEST(WorkGate, RefusesOnlyWhenEveryWorkerIsBusyAndTheQueueIsFull) {
    WorkGate gate(2, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    const std::function<void()> held = [&] {
        ++ran;
        released.wait();
    };
    std::thread first([&] { EXPECT_TRUE(gate.Run(held)); });
    std::thread second([&] { EXPECT_TRUE(gate.Run(held)); });
    while (gate.busy() != 2) std::this_thread::yield();

    // The third waits in the queue until a worker is free.
    std::thread third([&] { EXPECT_TRUE(gate.Run([&] { ++ran; })); });
    while (gate.waiting() != 1) std::this_thread::yield();
    // With the queue full, the next is refused at once, not run.
    bool refusedRan = false;
    EXPECT_FALSE(gate.Run([&] { refusedRan = true; }));
    EXPECT_FALSE(refusedRan);

    release.set_value();
    for (std::thread *thread : {&first, &second, &third}) thread->join();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(gate.waiting(), 0u);
    EXPECT_EQ(gate.busy(), 0u);
}

TEST(WorkGate, RunsTheWorkOnAWorkerAndHandsBackWhatItThrows) {
    WorkGate gate(1, 0);
    std::thread::id where;
    EXPECT_TRUE(gate.Run([&] { where = std::this_thread::get_id(); }));
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_THROW(gate.Run([] { throw std::bad_alloc(); }), std::bad_alloc);
    // The worker goes on after a failure.
    EXPECT_TRUE(gate.Run([] {}));
}

}  // namespace
}  // namespace ppt95::server
