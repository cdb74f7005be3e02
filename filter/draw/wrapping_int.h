// 32-bit signed arithmetic as the drawing formulas define it: products and
// sums wrap at 32 bits, divisions truncate toward zero. Written so that no
// input coordinate can make the arithmetic undefined.
#pragma once

#include <cstdint>
#include <limits>

namespace ppt95::draw {

class Int32 {
public:
    constexpr Int32(int32_t value = 0) noexcept : value_(value) {}  // NOLINT: literals mix in freely

    constexpr int32_t value() const noexcept { return value_; }

    friend constexpr Int32 operator+(Int32 a, Int32 b) noexcept { return Wrap(Bits(a) + Bits(b)); }
    friend constexpr Int32 operator-(Int32 a, Int32 b) noexcept { return Wrap(Bits(a) - Bits(b)); }
    friend constexpr Int32 operator*(Int32 a, Int32 b) noexcept { return Wrap(Bits(a) * Bits(b)); }
    friend constexpr Int32 operator-(Int32 a) noexcept { return Wrap(0u - Bits(a)); }
    // A zero divisor gives 0; the one overflowing quotient wraps.
    friend constexpr Int32 operator/(Int32 a, Int32 b) noexcept {
        if (b.value_ == 0) return 0;
        if (b.value_ == -1) return -a;
        return a.value_ / b.value_;
    }
    // Remainder with the sign of the dividend.
    friend constexpr Int32 operator%(Int32 a, Int32 b) noexcept {
        if (b.value_ == 0 || b.value_ == -1) return 0;
        return a.value_ % b.value_;
    }
    Int32 &operator+=(Int32 other) noexcept { return *this = *this + other; }

    friend constexpr bool operator==(Int32 a, Int32 b) noexcept { return a.value_ == b.value_; }
    friend constexpr bool operator!=(Int32 a, Int32 b) noexcept { return a.value_ != b.value_; }
    friend constexpr bool operator<(Int32 a, Int32 b) noexcept { return a.value_ < b.value_; }
    friend constexpr bool operator>(Int32 a, Int32 b) noexcept { return a.value_ > b.value_; }
    friend constexpr bool operator<=(Int32 a, Int32 b) noexcept { return a.value_ <= b.value_; }
    friend constexpr bool operator>=(Int32 a, Int32 b) noexcept { return a.value_ >= b.value_; }

private:
    static constexpr uint32_t Bits(Int32 a) noexcept { return static_cast<uint32_t>(a.value_); }
    static constexpr Int32 Wrap(uint32_t bits) noexcept { return static_cast<int32_t>(bits); }

    int32_t value_;
};

constexpr Int32 Abs(Int32 a) noexcept { return a < 0 ? -a : a; }
constexpr Int32 Min(Int32 a, Int32 b) noexcept { return b < a ? b : a; }
constexpr Int32 Max(Int32 a, Int32 b) noexcept { return a < b ? b : a; }

static_assert((Int32(-7) / 2).value() == -3);
static_assert((Int32(-7) % 2).value() == -1);
static_assert((Int32(std::numeric_limits<int32_t>::max()) + 1).value() == std::numeric_limits<int32_t>::min());

}  // namespace ppt95::draw
