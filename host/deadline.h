// A time budget for one file: the moment its reading and drawing must end,
// so that one pathological file cannot stall a run over an archive. Work
// that may run long looks at it between steps and gives up cleanly.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace ppt95::host {

// The failure's words, the timed-out failure's message (host/opener.h) and
// the start of every reason given for it.
inline constexpr const char kTimedOutMessage[] = "took longer than its time budget";

// Thrown by a step that finds the budget spent; what() says so in words.
class BudgetExceeded : public std::exception {
public:
    explicit BudgetExceeded(double seconds) noexcept {
        std::snprintf(message_, sizeof(message_), "%s of %g s", kTimedOutMessage, seconds);
    }
    const char *what() const noexcept override { return message_; }

private:
    char message_[64];
};

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    // No budget: never passes.
    Deadline() = default;

    // `seconds` from now; a budget that is no finite positive number is none.
    static Deadline In(double seconds) {
        Deadline deadline;
        if (!(seconds > 0) || !std::isfinite(seconds)) return deadline;
        deadline.seconds_ = seconds;
        deadline.at_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        return deadline;
    }
    // A budget of `seconds` of which `left` remain (none or less: spent), for
    // work that continues what an earlier step began under the same budget.
    static Deadline Remaining(double seconds, double left) {
        Deadline deadline = In(seconds);
        if (!deadline.set()) return deadline;
        deadline.at_ = left > 0 ? In(left).at_ : Clock::time_point::min();
        return deadline;
    }
    // In(seconds), or none for an empty budget.
    static Deadline In(const std::optional<double> &seconds) { return seconds ? In(*seconds) : Deadline(); }

    bool set() const noexcept { return at_.has_value(); }
    double seconds() const noexcept { return seconds_; }  // the budget given
    bool Passed() const noexcept { return at_ && Clock::now() >= *at_; }
    // Seconds until it passes (none when no budget is set, 0 once passed).
    std::optional<double> Left() const {
        if (!at_) return std::nullopt;
        return std::max(0.0, std::chrono::duration<double>(*at_ - Clock::now()).count());
    }
    // Throws BudgetExceeded when the budget is spent.
    void Check() const {
        if (Passed()) throw BudgetExceeded(seconds_);
    }
    // "took longer than its time budget of 120 s"
    std::string Exceeded() const { return BudgetExceeded(seconds_).what(); }

private:
    std::optional<Clock::time_point> at_;
    double seconds_ = 0;
};

// Looks at the clock only every kStepsPerLook steps, for checks in code that
// runs millions of times on a real file.
class DeadlineCheck {
public:
    static constexpr int kStepsPerLook = 1024;

    explicit DeadlineCheck(const Deadline &deadline) : deadline_(deadline) {}

    void Step() {
        if (!deadline_.set() || --countdown_ > 0) return;
        countdown_ = kStepsPerLook;
        deadline_.Check();
    }
    const Deadline &deadline() const noexcept { return deadline_; }

private:
    Deadline deadline_;
    int countdown_ = kStepsPerLook;
};

}  // namespace ppt95::host
