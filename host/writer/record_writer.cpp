/*
 * Serialises records as a 16-byte header and a payload, appended to one buffer. Payload gathers an
 * atom's bytes first, so its length is known when the header is written. A container's length is
 * not: Begin writes zero and remembers the header's position on a stack, and End patches the
 * innermost open one. So Begin and End must pair up before bytes() hands out the stream.
 */
#include "host/writer/record_writer.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace ppt95::writer {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kLengthOffset = 8;

void PutBytes(Bytes &out, uint32_t value, int count, ByteOrder order) {
    for (int index = 0; index < count; ++index) {
        // For two bytes of 0x1234, big-endian shifts by 8 and then 0, giving 12 34; bits above the
        // count are dropped.
        const int shift = order == ByteOrder::kLittle ? 8 * index : 8 * (count - 1 - index);
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

}  // namespace

Payload &Payload::U8(uint32_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    return *this;
}
Payload &Payload::U16(uint32_t value) {
    PutBytes(bytes_, value, 2, order_);
    return *this;
}
Payload &Payload::U32(uint32_t value) {
    PutBytes(bytes_, value, 4, order_);
    return *this;
}
Payload &Payload::LE16(uint32_t value) {
    PutBytes(bytes_, value, 2, ByteOrder::kLittle);
    return *this;
}
Payload &Payload::LE32(uint32_t value) {
    PutBytes(bytes_, value, 4, ByteOrder::kLittle);
    return *this;
}
Payload &Payload::Zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}
Payload &Payload::Append(const Bytes &bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}
Payload &Payload::Text(std::string_view text, size_t width) {
    // A width of 8 turns "Arial" into five bytes and three zeros. Text that fills the width gets
    // no terminating zero.
    const size_t taken = width == 0 ? text.size() : std::min(text.size(), width);
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(taken));
    if (width > taken) Zeros(width - taken);
    return *this;
}

void RecordWriter::Put32(uint32_t value) { PutBytes(bytes_, value, 4, order_); }

void RecordWriter::Patch32(size_t at, uint32_t value) {
    Bytes patch;
    PutBytes(patch, value, 4, order_);
    std::copy(patch.begin(), patch.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

RecordWriter &RecordWriter::Begin(uint32_t type, uint32_t instance, uint32_t flags) {
    // Taken before the header is appended, so it points at the header's first byte.
    open_.push_back(bytes_.size());
    return Header(type, flags, 0, instance);
}

RecordWriter &RecordWriter::End() {
    if (open_.empty()) throw std::logic_error("RecordWriter::End without Begin");
    const size_t header = open_.back();
    open_.pop_back();
    // The header itself is not counted, but child headers are: a container at 0 holding one atom
    // of 4 bytes ends at 36 and gets length 20.
    Patch32(header + kLengthOffset, static_cast<uint32_t>(bytes_.size() - header - kHeaderSize));
    return *this;
}

RecordWriter &RecordWriter::Atom(uint32_t type, const PayloadFill &fill, uint32_t instance, uint32_t flags) {
    Payload payload(order_);
    fill(payload);
    return Atom(type, payload, instance, flags);
}

RecordWriter &RecordWriter::Atom(uint32_t type, const Payload &payload, uint32_t instance, uint32_t flags) {
    Header(type, flags, static_cast<uint32_t>(payload.size()), instance);
    return Raw(payload.bytes());
}

RecordWriter &RecordWriter::Header(uint32_t type, uint32_t flags, uint32_t length, uint32_t instance) {
    Put32(type);
    Put32(flags);
    Put32(length);
    Put32(instance);
    return *this;
}

RecordWriter &RecordWriter::Raw(const Bytes &bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

const Bytes &RecordWriter::bytes() const {
    // A container that is still open has a length field of zero, so the stream cannot be read yet.
    if (!open_.empty()) throw std::logic_error("RecordWriter: a container is still open");
    return bytes_;
}

}  // namespace ppt95::writer
