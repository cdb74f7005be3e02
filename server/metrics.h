// The service's counters in the Prometheus text format: requests by route
// and status, bytes in and out, durations by route, documents by grade and
// failures by kind, and what is in flight.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace ppt95::server {

class WorkGate;

class Metrics {
public:
    // Upper bounds of the duration histogram's buckets, in seconds.
    static constexpr std::array<double, 12> kBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,   0.25,   0.5,   1,    2.5,   10};

    void Request(const std::string &route, int status, uint64_t bytesIn, uint64_t bytesOut, double seconds);
    // grade: "done", "done-with-warnings" or "failed"; failure: its name when failed.
    void Document(const std::string &grade, const std::string &failure);
    void Refused() { refused_.fetch_add(1, std::memory_order_relaxed); }

    // Requests being handled now; held for the duration of a handler.
    class InFlight {
    public:
        explicit InFlight(Metrics &metrics) : metrics_(metrics) { metrics_.inFlight_.fetch_add(1); }
        ~InFlight() { metrics_.inFlight_.fetch_sub(1); }
        InFlight(const InFlight &) = delete;
        InFlight &operator=(const InFlight &) = delete;

    private:
        Metrics &metrics_;
    };

    std::string Text(const WorkGate &gate) const;

private:
    struct Durations {
        std::array<uint64_t, kBuckets.size()> buckets{};
        uint64_t count = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::map<std::string, Durations> durations_;
    std::map<std::string, uint64_t> grades_;
    std::map<std::string, uint64_t> failures_;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
    std::atomic<int64_t> inFlight_{0};
    std::atomic<uint64_t> refused_{0};
};

}  // namespace ppt95::server
