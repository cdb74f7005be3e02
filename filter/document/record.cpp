#include "document/record.h"

// Not built yet.
namespace ppt95 {
bool IsKnownRecordType(uint32_t) noexcept { return false; }
RecordInfo ReadRecord(FilterInstance &, DecodeMode) noexcept { return RecordInfo{}; }
}  // namespace ppt95
