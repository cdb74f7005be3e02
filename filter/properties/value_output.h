// Reading property values and sending them to the host: the helpers that the
// property-set reader shares with the exported value routines.
#pragma once

#include <cstdint>

#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "properties/work_budget.h"

namespace ppt95::properties {

// Property value types of the property-set format.
enum ValueType : uint32_t {
    kTypeInteger = 3,
    kTypeDouble = 5,
    kTypeBoolean = 11,
    kTypeByteString = 30,
    kTypeWideString = 31,
    kTypeTime = 64,
};

constexpr uint32_t kTypeFieldSize = 4;

// Bytes that a value of `type` holds after its type field before any string
// characters: the part that must lie inside the stream for the value to be
// read at all.
uint32_t FixedValueSize(uint32_t type) noexcept;

// One byte; 0xFF past the end of the stream.
uint32_t ReadStreamByte(BufferedReader &reader) noexcept;

// Little-endian reads in which a byte past the end of the stream counts as
// 0xFF; `complete` (when given) turns false if any byte was missing.
uint32_t ReadLittleWord(BufferedReader &reader, bool *complete = nullptr) noexcept;
uint32_t ReadLittleDword(BufferedReader &reader, bool *complete = nullptr) noexcept;

// The value of a user-defined property whose type field has just been read.
// A fixed-size value the budget cannot pay for is left out whole.
void SendUserValue(BufferedReader &reader, uint32_t type, uint32_t charSet, FilterInstance &instance,
                   WorkBudget &budget) noexcept;

// A byte string of `count` bytes; it ends early when the budget is used up.
void SendByteString(BufferedReader &reader, uint32_t count, uint32_t charSet, FilterInstance &instance,
                    WorkBudget &budget) noexcept;

// The characters of a wide string alone; they end early when the budget is
// used up.
void SendWideCharacters(BufferedReader &reader, uint32_t count, FilterInstance &instance,
                        WorkBudget &budget) noexcept;

// A wide string wrapped in the Unicode set, then back to `charSet`; its
// characters end early when the budget is used up.
void SendWideString(BufferedReader &reader, uint32_t count, uint32_t charSet, FilterInstance &instance,
                    WorkBudget &budget) noexcept;

}  // namespace ppt95::properties
