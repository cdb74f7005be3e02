/*
 * Counts requests and documents in memory and writes the totals in the Prometheus text format.
 * Request and Document add to maps and sums under mutex_, from whichever thread calls them. Text
 * takes the same lock, writes each metric's heading and then its samples, and adds the current
 * worker figures, which it asks of the WorkGate. Nothing is reset by reading, so counters keep
 * growing between calls.
 */
#include "server/metrics.h"

#include <cstdio>

#include "server/work_gate.h"

namespace ppt95::server {
namespace {

// Nine significant digits without trailing zeros: 0.5 stays 0.5, and 1234567.891 becomes
// 1234567.89. The longest result fits well within the 32 bytes.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// Called once for each metric, ahead of its samples, because the format keeps them together under
// one HELP and TYPE.
void Family(std::string &out, const char *name, const char *type, const char *help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

void Metrics::Request(const std::string &route, int status, uint64_t bytesIn, uint64_t bytesOut, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    bytesIn_ += bytesIn;
    bytesOut_ += bytesOut;
    Durations &durations = durations_[route];
    for (size_t index = 0; index < kBuckets.size(); ++index) {
        // Buckets are cumulative, as the histogram format wants: if the bounds were 0.1, 0.5 and
        // 1, a request of 0.3 seconds would count in the last two. A time above the highest bound
        // shows only in count and sum.
        if (seconds <= kBuckets[index]) ++durations.buckets[index];
    }
    ++durations.count;
    durations.sum += seconds;
}

void Metrics::Document(const std::string &grade, const std::string &failure) {
    std::lock_guard lock(mutex_);
    ++grades_[grade];
    if (!failure.empty()) ++failures_[failure];
}

std::string Metrics::Text(const WorkGate &gate) const {
    std::string out;
    // Held to the end, so that a route's buckets, sum and count agree with one another. The gate's
    // methods run while it is held.
    std::lock_guard lock(mutex_);
    Family(out, "ppt95_requests_total", "counter", "Requests answered, by route and status.");
    for (const auto &[key, count] : requests_) {
        out += "ppt95_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(count) + "\n";
    }
    Family(out, "ppt95_request_duration_seconds", "histogram", "Time from a request's headers to its answer, by route.");
    for (const auto &[route, durations] : durations_) {
        const std::string label = "route=\"" + route + "\"";
        for (size_t index = 0; index < kBuckets.size(); ++index) {
            out += "ppt95_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBuckets[index]) + "\"} " +
                   std::to_string(durations.buckets[index]) + "\n";
        }
        // The +Inf bucket takes in every request, so it is written from count and not stored among
        // the buckets.
        out += "ppt95_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(durations.count) + "\n";
        out += "ppt95_request_duration_seconds_sum{" + label + "} " + Number(durations.sum) + "\n";
        out += "ppt95_request_duration_seconds_count{" + label + "} " + std::to_string(durations.count) + "\n";
    }
    Family(out, "ppt95_received_bytes_total", "counter", "Bytes of request bodies received.");
    out += "ppt95_received_bytes_total " + std::to_string(bytesIn_) + "\n";
    Family(out, "ppt95_sent_bytes_total", "counter", "Bytes of response bodies sent.");
    out += "ppt95_sent_bytes_total " + std::to_string(bytesOut_) + "\n";
    Family(out, "ppt95_documents_total", "counter", "Documents read, by grade: done, done-with-warnings, failed.");
    // The grades are listed so that each has a sample, 0 included, before its first document. A
    // grade that Document receives under another name is counted but not written, so a new one
    // belongs in this list too.
    for (const char *grade : {"done", "done-with-warnings", "failed"}) {
        const auto found = grades_.find(grade);
        out += std::string("ppt95_documents_total{grade=\"") + grade + "\"} " +
               std::to_string(found == grades_.end() ? 0 : found->second) + "\n";
    }
    Family(out, "ppt95_document_failures_total", "counter", "Documents that failed, by failure.");
    // Unlike the grades, a failure has no sample until it first occurs.
    for (const auto &[failure, count] : failures_) {
        out += "ppt95_document_failures_total{failure=\"" + failure + "\"} " + std::to_string(count) + "\n";
    }
    Family(out, "ppt95_refused_total", "counter", "Requests answered 503 because every worker was busy and the queue full.");
    out += "ppt95_refused_total " + std::to_string(refused_.load()) + "\n";
    Family(out, "ppt95_in_flight_requests", "gauge", "Requests being handled now.");
    out += "ppt95_in_flight_requests " + std::to_string(inFlight_.load()) + "\n";
    Family(out, "ppt95_busy_workers", "gauge", "Workers reading or drawing a document now.");
    out += "ppt95_busy_workers " + std::to_string(gate.busy()) + "\n";
    Family(out, "ppt95_queued_requests", "gauge", "Requests waiting for a worker.");
    out += "ppt95_queued_requests " + std::to_string(gate.waiting()) + "\n";
    Family(out, "ppt95_workers", "gauge", "Workers, as --workers set them.");
    out += "ppt95_workers " + std::to_string(gate.workers()) + "\n";
    return out;
}

}  // namespace ppt95::server
