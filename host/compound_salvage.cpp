#include "host/compound_salvage.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ppt95::host {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr size_t kHeaderSize = 512;
constexpr size_t kSectorShiftAt = 30;
constexpr size_t kFirstDirectorySectorAt = 48;
constexpr size_t kSmallStreamCutoffAt = 56;
constexpr size_t kFirstDifatSectorAt = 68;
constexpr size_t kDifatCountAt = 72;
constexpr size_t kHeaderDifatAt = 76;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kSmallSectorShift = 9, kLargeSectorShift = 12;
constexpr uint32_t kFirstSpecialSector = 0xFFFFFFFAu;  // end of chain, free, allocation and DIFAT sectors

constexpr size_t kEntrySize = 128;
constexpr size_t kNameBytes = 64;
constexpr size_t kNameLengthAt = 64;
constexpr size_t kEntryTypeAt = 66;
constexpr size_t kStartSectorAt = 116;
constexpr size_t kStreamSizeAt = 120;
constexpr uint8_t kStreamEntry = 2;

uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t *p) { return uint32_t{Le16(p)} | uint32_t{Le16(p + 2)} << 16; }
uint64_t Le64(const uint8_t *p) { return uint64_t{Le32(p)} | uint64_t{Le32(p + 4)} << 32; }

class Salvage {
public:
    Salvage(const FileReader &read, uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    bool ReadHeader() {
        if (!read_(0, kHeaderSize, header_) || !std::equal(kSignature.begin(), kSignature.end(), header_.begin(),
                                                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
            return false;
        }
        const uint32_t shift = Le16(&header_[kSectorShiftAt]);
        if (shift != kSmallSectorShift && shift != kLargeSectorShift) return false;
        sectorSize_ = uint32_t{1} << shift;
        // No chain is longer than the file has sectors: every walk below stops there.
        sectors_ = fileSize_ / sectorSize_;
        return true;
    }

    // The stream entry of that name, from the directory as far as it can be read.
    std::optional<SalvagedStream> Find(const std::string &name) {
        Bytes sector;
        Chain chain(*this, Le32(&header_[kFirstDirectorySectorAt]));
        while (chain.Next(sector)) {
            for (size_t at = 0; at + kEntrySize <= sector.size(); at += kEntrySize) {
                const uint8_t *entry = &sector[at];
                if (entry[kEntryTypeAt] != kStreamEntry || NameOf(entry) != name) continue;
                return Read(Le32(entry + kStartSectorAt), StreamSize(entry));
            }
        }
        return std::nullopt;
    }

private:
    // The sectors of one chain in order, up to its end, a loop or the first that cannot be read.
    class Chain {
    public:
        Chain(Salvage &file, uint32_t first) : file_(file), next_(first), seen_(file.sectors_, false) {}

        bool Next(Bytes &sector) {
            if (next_ >= file_.sectors_ || seen_[next_]) return false;
            seen_[next_] = true;
            if (!file_.ReadSector(next_, sector)) return false;
            const std::optional<uint32_t> after = file_.Following(next_);
            next_ = after.value_or(kFirstSpecialSector);
            return true;
        }

    private:
        Salvage &file_;
        uint32_t next_;
        std::vector<bool> seen_;
    };

    std::string NameOf(const uint8_t *entry) const {
        const size_t length = std::min<size_t>(Le16(entry + kNameLengthAt), kNameBytes);
        std::string name;
        // Names are UTF-16; the ones looked for are ASCII, so anything else just fails to match.
        for (size_t at = 0; at + 1 < length; at += 2) {
            const uint16_t unit = Le16(entry + at);
            if (unit == 0) break;
            name += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return name;
    }

    uint64_t StreamSize(const uint8_t *entry) const {
        // Files of small sectors keep the size in 32 bits; the high word may hold anything.
        return sectorSize_ == (uint32_t{1} << kSmallSectorShift) ? Le32(entry + kStreamSizeAt) : Le64(entry + kStreamSizeAt);
    }

    std::optional<SalvagedStream> Read(uint32_t first, uint64_t size) {
        if (size < Le32(&header_[kSmallStreamCutoffAt])) return std::nullopt;
        SalvagedStream stream;
        stream.size = size;
        // What the file can hold at most, whatever the directory says.
        stream.bytes.reserve(static_cast<size_t>(std::min<uint64_t>(size, fileSize_)));
        Bytes sector;
        Chain chain(*this, first);
        while (stream.bytes.size() < size && chain.Next(sector)) {
            const size_t taken = static_cast<size_t>(std::min<uint64_t>(sector.size(), size - stream.bytes.size()));
            stream.bytes.insert(stream.bytes.end(), sector.begin(), sector.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        return stream;
    }

    bool ReadSector(uint32_t index, Bytes &out) const {
        return read_((uint64_t{index} + 1) * sectorSize_, sectorSize_, out);
    }

    // The sector after `index` in its chain, from the allocation table; nothing
    // at the chain's end or where the table cannot be read.
    std::optional<uint32_t> Following(uint32_t index) {
        const uint32_t perSector = sectorSize_ / 4;
        const std::optional<uint32_t> tableSector = AllocationSector(index / perSector);
        if (!tableSector) return std::nullopt;
        Bytes table;
        if (!ReadSector(*tableSector, table)) return std::nullopt;
        const uint32_t next = Le32(&table[(index % perSector) * 4]);
        if (next >= kFirstSpecialSector) return std::nullopt;
        return next;
    }

    // Where the `number`th sector of the allocation table lies: in the header's
    // list for the first ones, in the chain of list sectors after them.
    std::optional<uint32_t> AllocationSector(uint32_t number) {
        if (number < kHeaderDifatEntries) return Valid(Le32(&header_[kHeaderDifatAt + 4 * number]));
        const uint32_t perSector = sectorSize_ / 4 - 1;  // the last entry links to the next list sector
        uint32_t remaining = number - kHeaderDifatEntries;
        uint32_t listSector = Le32(&header_[kFirstDifatSectorAt]);
        const uint32_t listCount = Le32(&header_[kDifatCountAt]);
        Bytes list;
        for (uint32_t step = 0; step < listCount && step < sectors_; ++step) {
            if (listSector >= sectors_ || !ReadSector(listSector, list)) return std::nullopt;
            if (remaining < perSector) return Valid(Le32(&list[remaining * 4]));
            remaining -= perSector;
            listSector = Le32(&list[perSector * 4]);
        }
        return std::nullopt;
    }

    std::optional<uint32_t> Valid(uint32_t sector) const {
        if (sector >= sectors_) return std::nullopt;
        return sector;
    }

    const FileReader &read_;
    uint64_t fileSize_;
    Bytes header_;
    uint32_t sectorSize_ = 0;
    uint64_t sectors_ = 0;
};

}  // namespace

std::optional<SalvagedStream> SalvageStream(const FileReader &read, uint64_t fileSize, const std::string &name) {
    Salvage file(read, fileSize);
    if (!file.ReadHeader()) return std::nullopt;
    return file.Find(name);
}

}  // namespace ppt95::host
