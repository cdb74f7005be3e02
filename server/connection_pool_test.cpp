#include "server/connection_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace ppt95::server {
namespace {

TEST(ConnectionPool, RunsAConnectionBeyondItsBoundsAtOnceAsOneToRefuse) {
    ConnectionPool pool(1, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    std::atomic<int> served{0};
    std::atomic<bool> pooledRefusing{false};
    // The only thread, held busy.
    pool.Enqueue([&] {
        started = true;
        pooledRefusing = ConnectionPool::Refusing();
        released.wait();
        ++served;
    });
    while (!started) std::this_thread::yield();
    // Waits for the thread: the queue holds one.
    pool.Enqueue([&] { ++served; });
    // Beyond both: run here, now, to be refused.
    bool refusedHere = false;
    const std::thread::id caller = std::this_thread::get_id();
    pool.Enqueue([&] { refusedHere = ConnectionPool::Refusing() && std::this_thread::get_id() == caller; });
    EXPECT_TRUE(refusedHere);
    EXPECT_FALSE(ConnectionPool::Refusing());

    release.set_value();
    pool.Shutdown();
    EXPECT_EQ(served, 2) << "the pending connection runs before the pool ends";
    EXPECT_FALSE(pooledRefusing);
}

}  // namespace
}  // namespace ppt95::server
