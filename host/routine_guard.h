// The wall between a host's output routines and the filter: the filter is
// built without exceptions and calls the routines from noexcept code, so an
// exception that left a routine would end the process. A guarded routine
// catches everything, keeps the first failure, and from then on answers at
// once, so that the filter stops at its next break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>

#include "host/deadline.h"
#include "ppt95/filter.h"

namespace ppt95::host {

// Thrown by a routine that would hold more than the host allows it.
class LimitExceeded : public std::bad_alloc {
public:
    // "`lead` 65536 bytes"
    LimitExceeded(const char *lead, size_t limit) noexcept {
        std::snprintf(message_, sizeof(message_), "%s %zu bytes", lead, limit);
    }
    const char *what() const noexcept override { return message_; }

private:
    char message_[128];  // no allocation: it may be thrown when memory is short
};

// The first failure of any routine of one host, kept for the caller.
struct RoutineFailure {
    std::exception_ptr error;

    bool failed() const noexcept { return static_cast<bool>(error); }
};

// How running out of memory is worded, wherever it is met.
inline constexpr const char *kOutOfMemoryReason = "ran out of memory";

// What went wrong, in words ("ran out of memory").
inline std::string DescribeFailure(const RoutineFailure &failure) {
    if (!failure.failed()) return {};
    try {
        std::rethrow_exception(failure.error);
    } catch (const LimitExceeded &error) {
        return error.what();
    } catch (const BudgetExceeded &error) {
        return error.what();
    } catch (const std::bad_alloc &) {
        return kOutOfMemoryReason;
    } catch (const std::exception &error) {
        return std::string("failed (") + error.what() + ")";
    } catch (...) {
    }
    return "failed for an unknown reason";
}

// GuardedRoutine<&OnChar, &FailureOf>::Call has OnChar's signature and never
// throws. `FailureOf` finds the host's record from the first user word;
// `kAnswerOnceFailed` is what every call answers after a failure (for the
// break routine: stop). `Before`, when given, runs first behind the wall (a
// deadline check that may throw).
template <auto Routine, auto FailureOf, int32_t kAnswerOnceFailed = 0, auto Before = nullptr>
struct GuardedRoutine;

template <typename... Args, int32_t (*Routine)(Args...), RoutineFailure &(*FailureOf)(UserWord),
          int32_t kAnswerOnceFailed, auto Before>
struct GuardedRoutine<Routine, FailureOf, kAnswerOnceFailed, Before> {
    static_assert(sizeof...(Args) >= 2, "every output routine ends with the two user words");

    static int32_t Call(Args... args) noexcept {
        // The first of the two user words that close every routine's arguments.
        const UserWord user = std::get<sizeof...(Args) - 2>(std::tie(args...));
        RoutineFailure &failure = FailureOf(user);
        if (failure.failed()) return kAnswerOnceFailed;
        try {
            if constexpr (!std::is_null_pointer_v<decltype(Before)>) Before(user);
            return Routine(args...);
        } catch (...) {
            failure.error = std::current_exception();
            return kAnswerOnceFailed;
        }
    }
};

// The same wall around a file callback (open, read, seek, ...), which the
// filter calls from noexcept code too. A file has no user words to keep a
// failure in, so whatever the callback throws (memory running out, above
// all) is the call's own failure: it answers `kFailed`, as a file that cannot
// be read does, and the filter goes on as it would then.
template <auto Callback, int32_t kFailed>
struct GuardedFileCall;

template <typename... Args, int32_t (*Callback)(Args...), int32_t kFailed>
struct GuardedFileCall<Callback, kFailed> {
    static int32_t Call(Args... args) noexcept {
        try {
            return Callback(args...);
        } catch (...) {
            return kFailed;
        }
    }
};

// The guarded routine as the filter's interface takes it.
template <auto Routine, auto FailureOf, int32_t kAnswerOnceFailed = 0, auto Before = nullptr>
VwRoutine Guarded() {
    return reinterpret_cast<VwRoutine>(&GuardedRoutine<Routine, FailureOf, kAnswerOnceFailed, Before>::Call);
}

}  // namespace ppt95::host
