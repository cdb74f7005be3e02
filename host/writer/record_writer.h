// The core of the project's document writer: record trees of containers and
// atoms in either byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ppt95::writer {

using Bytes = std::vector<uint8_t>;

enum class ByteOrder { kLittle, kBig };

constexpr uint32_t kContainerFlags = 0xFFFF;

// Payload bytes; multi-byte values in the payload's byte order unless the
// method says little-endian (text data records and property sets always are).
class Payload {
public:
    explicit Payload(ByteOrder order) : order_(order) {}

    Payload &U8(uint32_t value);
    Payload &U16(uint32_t value);
    Payload &U32(uint32_t value);
    Payload &I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    Payload &LE16(uint32_t value);
    Payload &LE32(uint32_t value);
    Payload &Zeros(size_t count);
    Payload &Append(const Bytes &bytes);
    // The text's bytes, then zeros up to `width` when given (truncated to it).
    Payload &Text(std::string_view text, size_t width = 0);

    ByteOrder order() const noexcept { return order_; }
    const Bytes &bytes() const noexcept { return bytes_; }
    size_t size() const noexcept { return bytes_.size(); }

private:
    ByteOrder order_;
    Bytes bytes_;
};

using PayloadFill = std::function<void(Payload &)>;

class RecordWriter {
public:
    explicit RecordWriter(ByteOrder order = ByteOrder::kLittle) : order_(order) {}

    ByteOrder order() const noexcept { return order_; }

    // A container whose length is patched when it ends.
    RecordWriter &Begin(uint32_t type, uint32_t instance = 0, uint32_t flags = kContainerFlags);
    RecordWriter &End();
    // A record with the given payload (an atom unless flags say otherwise).
    RecordWriter &Atom(uint32_t type, const PayloadFill &fill, uint32_t instance = 0, uint32_t flags = 0);
    RecordWriter &Atom(uint32_t type, const Payload &payload, uint32_t instance = 0, uint32_t flags = 0);
    // A header whose length field says what the caller wants, whatever follows.
    RecordWriter &Header(uint32_t type, uint32_t flags, uint32_t length, uint32_t instance = 0);
    RecordWriter &Raw(const Bytes &bytes);

    // The point of the plan's coordinates that the atoms' coordinates count
    // from: saved documents count from the slide's centre, and other readers
    // place the objects so, where plans count from its top left corner.
    void SetOrigin(int32_t x, int32_t y) noexcept {
        originX_ = x;
        originY_ = y;
    }
    int32_t originX() const noexcept { return originX_; }
    int32_t originY() const noexcept { return originY_; }

    Payload NewPayload() const { return Payload(order_); }
    size_t position() const noexcept { return bytes_.size(); }
    int depth() const noexcept { return static_cast<int>(open_.size()); }
    // The stream; every container must have ended.
    const Bytes &bytes() const;

private:
    void Put32(uint32_t value);
    void Patch32(size_t at, uint32_t value);

    ByteOrder order_;
    Bytes bytes_;
    std::vector<size_t> open_;  // header positions of the open containers
    int32_t originX_ = 0;
    int32_t originY_ = 0;
};

}  // namespace ppt95::writer
