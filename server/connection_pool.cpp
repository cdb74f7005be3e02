#include "server/connection_pool.h"

#include <malloc.h>

namespace ppt95::server {
namespace {

// A connection thread parses heads, reads bodies into memory and writes
// answers; its deepest frames are the HTTP library's, well under this. The
// sanitizers' frames are several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackBytes = size_t{1} << 20;
#else
constexpr size_t kStackBytes = size_t{256} << 10;
#endif

thread_local bool refusing = false;

}  // namespace

ConnectionPool::ConnectionPool(size_t maxThreads, size_t maxPending)
    : maxThreads_(maxThreads), maxPending_(maxPending) {
    threads_.reserve(maxThreads_);
}

ConnectionPool::~ConnectionPool() { Shutdown(); }

bool ConnectionPool::Refusing() noexcept { return refusing; }

size_t ConnectionPool::StackBytes() noexcept { return kStackBytes; }

void *ConnectionPool::Start(void *pool) {
    static_cast<ConnectionPool *>(pool)->Work();
    return nullptr;
}

bool ConnectionPool::StartThread() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread{};
    const bool started = ::pthread_attr_setstacksize(&attributes, kStackBytes) == 0 &&
                         ::pthread_create(&thread, &attributes, &ConnectionPool::Start, this) == 0;
    ::pthread_attr_destroy(&attributes);
    if (started) threads_.push_back(thread);  // reserved: never allocates
    return started;
}

void ConnectionPool::Enqueue(std::function<void()> connection) noexcept {
    bool queued = false;
    try {
        std::lock_guard lock(mutex_);
        if (!shutdown_ && pending_.size() < maxPending_) {
            if (idle_ <= pending_.size() && threads_.size() < maxThreads_) StartThread();
            // Without a thread free or busy to take it, it would wait for nothing.
            if (idle_ > pending_.size() || !threads_.empty()) {
                pending_.push_back(std::move(connection));
                queued = true;
            }
        }
    } catch (...) {
        // No memory for its place in the queue: it is refused like one beyond it.
    }
    if (queued) {
        ready_.notify_one();
        return;
    }
    refusing = true;
    try {
        connection();
    } catch (...) {
    }
    refusing = false;
}

void ConnectionPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return shutdown_ || !pending_.empty(); });
        --idle_;
        if (pending_.empty()) return;
        std::function<void()> connection = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        try {
            connection();
        } catch (...) {
            // A connection ends alone, whatever escaped it; the socket's owner closed it.
        }
        connection = nullptr;
        lock.lock();
        servedSinceTrim_ = true;
    }
}

void ConnectionPool::OnIdle() {
    {
        std::lock_guard lock(mutex_);
        // A thread that is busy, or started but not yet waiting, keeps the two counts apart and
        // puts the trim off.
        if (!servedSinceTrim_ || !pending_.empty() || idle_ != threads_.size()) return;
        servedSinceTrim_ = false;
    }
    // Each thread's allocator arena keeps the bodies it held; an idle server returns them.
    ::malloc_trim(0);
}

void ConnectionPool::Shutdown() {
    std::vector<pthread_t> threads;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (pthread_t thread : threads) ::pthread_join(thread, nullptr);
    // Pending work with no thread left (none was ever started) runs here.
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        std::function<void()> connection = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        try {
            connection();
        } catch (...) {
        }
        lock.lock();
    }
}

}  // namespace ppt95::server
