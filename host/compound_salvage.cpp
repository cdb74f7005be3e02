#include "host/compound_salvage.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace ppt95::host {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr size_t kHeaderSize = 512;
constexpr size_t kMajorVersionAt = 26;
constexpr uint16_t kVersion3 = 3, kVersion4 = 4;
constexpr size_t kSectorShiftAt = 30;
constexpr size_t kMiniSectorShiftAt = 32;
constexpr size_t kFatSectorCountAt = 44;
constexpr size_t kFirstDirectorySectorAt = 48;
constexpr size_t kMiniStreamCutoffAt = 56;
constexpr size_t kFirstMiniFatSectorAt = 60;
constexpr size_t kMiniFatSectorCountAt = 64;
constexpr size_t kFirstDifatSectorAt = 68;
constexpr size_t kDifatCountAt = 72;
constexpr size_t kHeaderDifatAt = 76;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kSmallSectorShift = 9, kLargeSectorShift = 12;
constexpr uint32_t kMiniSectorShift = 6;
constexpr uint32_t kMiniStreamCutoff = 4096;  // fixed by the format, whatever a header says
constexpr uint32_t kFirstSpecialSector = 0xFFFFFFFAu;  // end of chain, free, allocation and DIFAT sectors
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;

constexpr size_t kEntrySize = 128;
constexpr size_t kNameBytes = 64;
constexpr size_t kNameLengthAt = 64;
constexpr size_t kEntryTypeAt = 66;
constexpr size_t kLeftAt = 68;
constexpr size_t kRightAt = 72;
constexpr size_t kChildAt = 76;
constexpr size_t kStartSectorAt = 116;
constexpr size_t kStreamSizeAt = 120;
constexpr uint8_t kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5;
// Far more than any program nests; it bounds the walk's recursion.
constexpr int kMaxNesting = 32;

// A stream is taken to be at most this many times as long as the file that
// holds it (a copy cut to a small part of itself still gives the sizes of
// the whole): a size beyond that is damage, which a reader of the stream
// must not allocate for.
constexpr uint64_t kMaxStreamPerFileSize = 64;
// What all streams read hold together at most, for chains that cross.
constexpr uint64_t kMaxReadPerFileSize = 2;
// A file without a directory is read as its sectors up to this much.
constexpr uint64_t kMostSectorsAsTheyLie = uint64_t{256} << 20;

uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t *p) { return uint32_t{Le16(p)} | uint32_t{Le16(p + 2)} << 16; }
uint64_t Le64(const uint8_t *p) { return uint64_t{Le32(p)} | uint64_t{Le32(p + 4)} << 32; }

std::string Quoted(const std::string &name) {
    std::string text = "\"";
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kDigits[] = "01234567";
            text += '\\';
            text += kDigits[(c >> 6) & 7];
            text += kDigits[(c >> 3) & 7];
            text += kDigits[c & 7];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// Why a chain stopped before the size its entry gives.
enum class ChainEnd { Complete, EndsEarly, Loops, PastTheFile, Unreadable, TableLost, OverBudget };

const char *ChainEndText(ChainEnd end) {
    switch (end) {
        case ChainEnd::Complete: return "";
        case ChainEnd::EndsEarly: return "its sector chain ends there";
        case ChainEnd::Loops: return "its sector chain loops back there";
        case ChainEnd::PastTheFile: return "the file is cut short there";
        case ChainEnd::Unreadable: return "the sector there cannot be read";
        case ChainEnd::TableLost: return "the allocation table that continues its chain cannot be read";
        case ChainEnd::OverBudget: return "the streams read before it hold more than the file twice over";
    }
    return "";
}

struct RawEntry {
    std::string name;
    uint8_t type = 0;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint32_t start = 0;
    uint64_t size = 0;
};

// How the stream of a name starts, for finding it among the sectors when
// the directory is lost: a writer that puts the property sets and the
// current user first puts the document stream after them.
constexpr std::string_view kDocumentStreamName = "PowerPoint Document";
constexpr uint32_t kRootRecordType = 3;
constexpr uint32_t kContainerFlags = 0xFFFF;

uint32_t Be32(const uint8_t *p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The document's root container header, in either byte order.
bool StartsDocument(const Bytes &sector) {
    if (sector.size() < 8) return false;
    const bool little = Le32(sector.data()) == kRootRecordType && Le32(sector.data() + 4) == kContainerFlags;
    const bool big = Be32(sector.data()) == kRootRecordType && Be32(sector.data() + 4) == kContainerFlags;
    return little || big;
}

std::function<bool(const Bytes &)> StartTestOf(const std::string &name) {
    if (name == kDocumentStreamName) return StartsDocument;
    return nullptr;
}

class Reader {
public:
    Reader(const FileReader &read, uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    bool ReadHeader() {
        if (!read_(0, kHeaderSize, header_) || !std::equal(kSignature.begin(), kSignature.end(), header_.begin(),
                                                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
            return false;
        }
        uint32_t shift = Le16(&header_[kSectorShiftAt]);
        if (shift != kSmallSectorShift && shift != kLargeSectorShift) {
            // The version fixes the sector size: 512 bytes for version 3, 4096 for version 4.
            const uint16_t version = Le16(&header_[kMajorVersionAt]);
            if (version != kVersion3 && version != kVersion4) return false;
            const uint32_t read = version == kVersion3 ? kSmallSectorShift : kLargeSectorShift;
            damage_.push_back("its header gives sectors of 2^" + std::to_string(shift) + " bytes; as a version " +
                              std::to_string(version) + " file its sectors are read as " + std::to_string(1u << read));
            shift = read;
        }
        sectorSize_ = uint32_t{1} << shift;
        // No chain is longer than the file has sectors (the last may be cut
        // part way): every walk below stops there.
        sectors_ = fileSize_ > sectorSize_ ? (fileSize_ - 1) / sectorSize_ : 0;
        const uint32_t cutoff = Le32(&header_[kMiniStreamCutoffAt]);
        if (cutoff != kMiniStreamCutoff) {
            damage_.push_back("its header gives " + std::to_string(cutoff) +
                              " bytes as the size below which streams are kept in small sectors, which is always " +
                              std::to_string(kMiniStreamCutoff) + "; it is read as " + std::to_string(kMiniStreamCutoff));
        }
        if (Le16(&header_[kMiniSectorShiftAt]) != kMiniSectorShift) {
            damage_.push_back("its header gives small sectors of 2^" + std::to_string(Le16(&header_[kMiniSectorShiftAt])) +
                              " bytes, which are always 64; they are read as 64");
        }
        return true;
    }

    bool DirectoryStartsInFile() const {
        const uint32_t first = Le32(&header_[kFirstDirectorySectorAt]);
        Bytes sector;
        return ReadWholeSector(first, sector);
    }

    // The sectors of the file after the header, in the order they lie, from
    // the first that `starts` the stream (the first of all when none does)
    // up to the first that cannot be read.
    SalvagedStream SectorsAsTheyLie(const std::function<bool(const Bytes &)> &starts) const {
        SalvagedStream stream;
        stream.directoryLost = true;
        Bytes sector;
        const uint64_t count = std::min<uint64_t>(sectors_, kMostSectorsAsTheyLie / sectorSize_);
        uint64_t first = 0;
        while (starts && first < count && ReadSector(static_cast<uint32_t>(first), sector) && !starts(sector)) ++first;
        if (!starts || first == count || sector.empty() || !starts(sector)) first = 0;
        for (uint64_t index = first; index < count && ReadSector(static_cast<uint32_t>(index), sector); ++index) {
            stream.bytes.insert(stream.bytes.end(), sector.begin(), sector.end());
            if (sector.size() < sectorSize_) break;
        }
        stream.size = stream.bytes.size();
        return stream;
    }

    std::optional<SalvagedDirectory> Directory(bool withData) {
        LoadAllocationTable();
        if (!LoadEntries()) return std::nullopt;
        LoadMiniAllocationTable();
        SalvagedDirectory directory;
        BuildTree(directory);
        budget_ = kMaxReadPerFileSize * fileSize_;
        if (withData) LoadMiniStream();
        for (size_t index = 0; index < directory.entries.size(); ++index) {
            SalvagedEntry &entry = directory.entries[index];
            if (!entry.storage) ReadStream(rawOf_[index], entry, withData);
        }
        directory.damage = std::move(damage_);
        return directory;
    }

private:
    // A sector, or what there is of the last one where the file is cut part way through it.
    bool ReadSector(uint32_t index, Bytes &out) const {
        if (index >= sectors_) return false;
        const uint64_t offset = (uint64_t{index} + 1) * sectorSize_;
        return read_(offset, static_cast<size_t>(std::min<uint64_t>(sectorSize_, fileSize_ - offset)), out);
    }
    // Tables and directory sectors are read whole or not at all.
    bool ReadWholeSector(uint32_t index, Bytes &out) const { return ReadSector(index, out) && out.size() == sectorSize_; }

    // ---- Allocation tables --------------------------------------------------------

    // The sectors of the allocation table, from the header's list and the chain of list sectors after it.
    std::vector<uint32_t> AllocationSectors() {
        uint32_t count = Le32(&header_[kFatSectorCountAt]);
        // The header's own list, up to its first free entry, is the table's start whatever the count says.
        uint32_t listed = 0;
        while (listed < kHeaderDifatEntries && Le32(&header_[kHeaderDifatAt + 4 * listed]) < kFirstSpecialSector) ++listed;
        // Without list sectors, a count past the header's list names sectors that are nowhere.
        const bool beyond = count > listed && listed < kHeaderDifatEntries;
        if ((count < listed || beyond) && Le32(&header_[kDifatCountAt]) == 0) {
            damage_.push_back("its header gives " + std::to_string(count) + " allocation table sectors but lists " +
                              std::to_string(listed) + "; the " + std::to_string(listed) + " listed are read");
            count = listed;
        }
        std::vector<uint32_t> found;
        tableSector_.assign(static_cast<size_t>(sectors_), false);
        for (uint32_t number = 0; number < kHeaderDifatEntries && found.size() < count; ++number) {
            found.push_back(Le32(&header_[kHeaderDifatAt + 4 * number]));
        }
        const uint32_t perSector = sectorSize_ / 4 - 1;  // the last entry links to the next list sector
        uint32_t listSector = Le32(&header_[kFirstDifatSectorAt]);
        const uint32_t listCount = Le32(&header_[kDifatCountAt]);
        Bytes list;
        std::vector<bool> seen(static_cast<size_t>(sectors_), false);
        for (uint32_t step = 0; step < listCount && found.size() < count; ++step) {
            if (listSector >= sectors_ || seen[listSector] || !ReadWholeSector(listSector, list)) break;
            seen[listSector] = true;
            tableSector_[listSector] = true;
            for (uint32_t at = 0; at < perSector && found.size() < count; ++at) found.push_back(Le32(&list[at * 4]));
            listSector = Le32(&list[perSector * 4]);
        }
        return found;
    }

    // Entries of a table sector that cannot be read are unknown: a chain through them ends there.
    void LoadAllocationTable() {
        const std::vector<uint32_t> tableSectors = AllocationSectors();
        const uint32_t perSector = sectorSize_ / 4;
        // Entries past the file's sectors would name sectors that are not there.
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(uint64_t{tableSectors.size()} * perSector, sectors_));
        fat_.assign(wanted, kUnknown);
        for (const uint32_t table : tableSectors) {
            if (table < tableSector_.size()) tableSector_[table] = true;
        }
        Bytes table;
        for (size_t number = 0; number < tableSectors.size() && number * perSector < wanted; ++number) {
            if (!ReadWholeSector(tableSectors[number], table)) continue;
            for (uint32_t at = 0; at < perSector && number * perSector + at < wanted; ++at) {
                fat_[number * perSector + at] = Le32(&table[at * 4]);
            }
        }
        // What a chain of the whole table could hold: no stream is longer.
        chainable_ = uint64_t{tableSectors.size()} * perSector * sectorSize_;
    }

    void LoadMiniAllocationTable() {
        const uint32_t count = Le32(&header_[kMiniFatSectorCountAt]);
        Walk walk = Start(Le32(&header_[kFirstMiniFatSectorAt]));
        Bytes sector;
        for (uint32_t number = 0; number < count && Step(walk, &sector, true, true); ++number) {
            for (uint32_t at = 0; at + 4 <= sector.size(); at += 4) miniFat_.push_back(Le32(&sector[at]));
        }
    }

    void LoadMiniStream() {
        if (rawOf_.empty() || rawOf_[0].type != kRootEntry) return;
        const RawEntry &root = rawOf_[0];
        const uint64_t wanted = std::min<uint64_t>({root.size, uint64_t{miniFat_.size()} << kMiniSectorShift, fileSize_});
        Walk walk = Start(root.start);
        Bytes sector;
        while (miniStream_.size() < wanted && Step(walk, &sector, false, true)) {
            miniStream_.insert(miniStream_.end(), sector.begin(), sector.end());
            if (sector.size() < sectorSize_) break;
        }
        miniStream_.resize(static_cast<size_t>(std::min<uint64_t>(miniStream_.size(), wanted)));
    }

    // An entry of a table sector that could not be read (no sector has this number).
    static constexpr uint32_t kUnknown = 0xFFFFFFFAu;

    // One walk along a chain of big sectors; each sector belongs to one chain only.
    struct Walk {
        uint32_t next = 0;
        uint32_t id = 0;
        ChainEnd end = ChainEnd::Complete;
        uint32_t last = kNoEntry;  // the sector stepped to last
        bool guessed = false;      // the table was lost part way, and the sectors after taken in order
    };

    Walk Start(uint32_t first) {
        Walk walk;
        walk.next = first;
        walk.id = ++walkId_;
        return walk;
    }

    // A link no chain of data can hold: a free or table sector's mark, or a
    // table sector itself (a table sector overwritten with 0 or FF reads so);
    // and, for a stream that its size says goes on, its end.
    bool Implausible(uint32_t next, bool sized) const {
        if (next == kEndOfChain) return sized;
        if (next >= kFirstSpecialSector) return true;
        return next < tableSector_.size() && tableSector_[next];
    }

    // The next sector of the chain (read into `sector` when given, whole
    // when `whole`); false at its end, with why it ended in the walk. A
    // `sized` chain is one whose length its entry gives.
    bool Step(Walk &walk, Bytes *sector, bool whole, bool sized = false) {
        if (sized && walk.last != kNoEntry && Implausible(walk.next, true)) walk.next = kUnknown;
        if (walk.next == kUnknown) {
            // Writers lay a stream's sectors one after another, around the
            // table's own: where the table is lost, the next is taken to be
            // the next sector that holds no table.
            if (walk.last == kNoEntry) {
                walk.end = ChainEnd::TableLost;
                return false;
            }
            uint32_t guess = walk.last + 1;
            while (guess < tableSector_.size() && tableSector_[guess]) ++guess;
            walk.next = guess;
            walk.guessed = true;
        }
        if (walk.next >= kFirstSpecialSector) {
            walk.end = ChainEnd::EndsEarly;
            return false;
        }
        if (walk.next >= sectors_) {
            walk.end = ChainEnd::PastTheFile;
            return false;
        }
        if (chainOf_.empty()) chainOf_.assign(static_cast<size_t>(sectors_), 0);
        if (chainOf_[walk.next] == walk.id) {
            walk.end = ChainEnd::Loops;
            return false;
        }
        if (sector != nullptr && !(whole ? ReadWholeSector(walk.next, *sector) : ReadSector(walk.next, *sector))) {
            walk.end = ChainEnd::Unreadable;
            return false;
        }
        chainOf_[walk.next] = walk.id;
        walk.last = walk.next;
        walk.next = walk.next < fat_.size() ? fat_[walk.next] : kUnknown;
        return true;
    }

    // ---- The directory -----------------------------------------------------------

    // The directory's chain has no size to check it by, but it ends only on
    // its end mark: a free or table sector's mark means its table entry was
    // lost, and the directory goes on in the sectors after, as long as they
    // hold entries.
    bool LoadEntries() {
        Walk walk = Start(Le32(&header_[kFirstDirectorySectorAt]));
        Bytes sector;
        bool lost = false;
        for (;;) {
            const bool guessed = walk.last != kNoEntry && walk.next != kEndOfChain && Implausible(walk.next, false);
            if (guessed) walk.next = kUnknown;
            const uint32_t after = walk.last;
            if (!Step(walk, &sector, true) || (guessed && !HoldsEntries(sector))) break;
            if (guessed && !lost) {
                damage_.push_back("its directory's sector chain is lost after sector " + std::to_string(after) +
                                  "; the sectors after it are read as the directory's");
                lost = true;
            }
            for (size_t at = 0; at + kEntrySize <= sector.size(); at += kEntrySize) raw_.push_back(ParseEntry(&sector[at]));
        }
        if (walk.end == ChainEnd::Loops) damage_.push_back("its directory's sector chain loops back on itself");
        return !raw_.empty();
    }

    // A sector of directory entries, at least one of them in use, each of a
    // known type and colour and with a name length the name field holds.
    static bool HoldsEntries(const Bytes &sector) {
        constexpr size_t kColourAt = 67;
        bool used = false;
        for (size_t at = 0; at + kEntrySize <= sector.size(); at += kEntrySize) {
            const uint8_t type = sector[at + kEntryTypeAt];
            const uint16_t length = Le16(&sector[at + kNameLengthAt]);
            if (type != 0 && type != kStorageEntry && type != kStreamEntry && type != kRootEntry) return false;
            if (sector[at + kColourAt] > 1 || length > kNameBytes || length % 2 != 0) return false;
            used |= type != 0;
        }
        return used;
    }

    RawEntry ParseEntry(const uint8_t *entry) const {
        RawEntry raw;
        const size_t length = std::min<size_t>(Le16(entry + kNameLengthAt), kNameBytes);
        // Names are UTF-16; kept as UTF-8.
        for (size_t at = 0; at + 1 < length; at += 2) {
            const uint16_t unit = Le16(entry + at);
            if (unit == 0) break;
            if (unit < 0x80) {
                raw.name += static_cast<char>(unit);
            } else if (unit < 0x800) {
                raw.name += static_cast<char>(0xC0 | unit >> 6);
                raw.name += static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                raw.name += static_cast<char>(0xE0 | unit >> 12);
                raw.name += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                raw.name += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        raw.type = entry[kEntryTypeAt];
        raw.left = Le32(entry + kLeftAt);
        raw.right = Le32(entry + kRightAt);
        raw.child = Le32(entry + kChildAt);
        raw.start = Le32(entry + kStartSectorAt);
        // Files of small sectors keep the size in 32 bits; the high word may hold anything.
        raw.size = sectorSize_ == (uint32_t{1} << kSmallSectorShift) ? Le32(entry + kStreamSizeAt)
                                                                     : Le64(entry + kStreamSizeAt);
        return raw;
    }

    bool InUse(uint32_t index) const {
        return index < raw_.size() && (raw_[index].type == kStorageEntry || raw_[index].type == kStreamEntry);
    }

    // The entries of each storage from its tree of siblings, each entry once.
    // Where the tree is damaged, the entries it no longer reaches are put
    // under the root, so that a broken link loses no stream.
    void BuildTree(SalvagedDirectory &directory) {
        std::vector<bool> reached(raw_.size(), false);
        reached[0] = true;
        bool broken = raw_[0].type != kRootEntry;
        if (broken) damage_.push_back("its directory's first entry is not the root");
        directory.entries.push_back(Made(raw_[0], true));
        rawOf_.push_back(raw_[0]);
        broken |= Gather(0, raw_[0].child, directory, reached, 0);
        NoteLinks(linksPast_, ", past the entries it has");
        NoteLinks(linksUnused_, ", which are not in use");
        NoteLinks(linksBack_, ", which it has reached before");
        if (!broken) return;
        size_t orphans = 0;
        for (uint32_t index = 1; index < raw_.size(); ++index) {
            if (reached[index] || !InUse(index)) continue;
            ++orphans;
            AddEntry(0, index, directory, reached, 0);
        }
        if (orphans != 0) {
            damage_.push_back("its directory's tree is damaged; " + std::to_string(orphans) +
                              (orphans == 1 ? " entry it no longer reaches is read" : " entries it no longer reaches are read") +
                              " as if in the root");
        }
    }

    // Walks a sibling tree into storage `parent`; true when it is damaged.
    bool Gather(size_t parent, uint32_t top, SalvagedDirectory &directory, std::vector<bool> &reached, int depth) {
        bool broken = false;
        std::vector<uint32_t> pending;
        if (top != kNoEntry) pending.push_back(top);
        // Depth first, each entry once.
        std::vector<uint32_t> order;
        while (!pending.empty()) {
            const uint32_t index = pending.back();
            pending.pop_back();
            if (index >= raw_.size() || !InUse(index) || reached[index]) {
                broken = true;
                (index >= raw_.size() ? linksPast_ : !InUse(index) ? linksUnused_ : linksBack_).push_back(index);
                continue;
            }
            reached[index] = true;
            order.push_back(index);
            if (raw_[index].right != kNoEntry) pending.push_back(raw_[index].right);
            if (raw_[index].left != kNoEntry) pending.push_back(raw_[index].left);
        }
        for (const uint32_t index : order) broken |= AddEntry(parent, index, directory, reached, depth);
        return broken;
    }

    // One sentence for the links of one kind: "its directory's tree links to entries 5, 6, 7, past ...".
    void NoteLinks(const std::vector<uint32_t> &links, const char *why) {
        constexpr size_t kListed = 8;
        if (links.empty()) return;
        std::string text = links.size() == 1 ? "its directory's tree links to entry " : "its directory's tree links to entries ";
        for (size_t at = 0; at < links.size() && at < kListed; ++at) {
            text += (at == 0 ? "" : ", ") + std::to_string(links[at]);
            if (links[at] < raw_.size() && InUse(links[at])) text += " (" + Quoted(raw_[links[at]].name) + ")";
        }
        if (links.size() > kListed) text += ", ...";
        damage_.push_back(text + why);
    }

    // Adds one entry (a storage with what it holds) under `parent`; true when a storage's tree is damaged.
    bool AddEntry(size_t parent, uint32_t index, SalvagedDirectory &directory, std::vector<bool> &reached, int depth) {
        reached[index] = true;
        const size_t at = directory.entries.size();
        directory.entries.push_back(Made(raw_[index], raw_[index].type == kStorageEntry));
        rawOf_.push_back(raw_[index]);
        directory.entries[parent].children.push_back(at);
        if (raw_[index].type != kStorageEntry) return false;
        if (depth >= kMaxNesting) {
            damage_.push_back("its storages nest deeper than " + std::to_string(kMaxNesting) + " levels; the deeper ones are not read");
            return false;
        }
        return Gather(at, raw_[index].child, directory, reached, depth + 1);
    }

    SalvagedEntry Made(const RawEntry &raw, bool storage) const {
        SalvagedEntry entry;
        entry.name = raw.name;
        entry.storage = storage;
        return entry;
    }

    // ---- Streams -------------------------------------------------------------------

    uint64_t MostAStreamHolds(bool mini) const {
        const uint64_t chained = mini ? uint64_t{miniFat_.size()} << kMiniSectorShift : chainable_;
        return std::min(chained, fileSize_ * kMaxStreamPerFileSize);
    }

    void ReadStream(const RawEntry &raw, SalvagedEntry &entry, bool withData) {
        const bool mini = raw.size < kMiniStreamCutoff;
        entry.size = std::min(raw.size, MostAStreamHolds(mini));
        if (raw.size == 0) return;
        // Whether it is kept in small sectors or big ones is known only from its size: not from this one.
        if (entry.size < raw.size) {
            damage_.push_back("the " + Quoted(raw.name) + " stream cannot be read: its directory entry gives it " +
                              std::to_string(raw.size) + " bytes, more than the file can hold");
            entry.size = 0;
            return;
        }
        uint64_t readable = 0;
        ChainEnd end = ChainEnd::Complete;
        // Walked or read, chains that cross are bounded all the same.
        const uint64_t limit = std::min(entry.size, budget_);
        guessedFrom_.reset();
        readable = mini ? MiniChain(raw.start, limit, entry, withData, end) : BigChain(raw.start, limit, entry, withData, end);
        if (guessedFrom_) {
            damage_.push_back("the allocation table that continues the " + Quoted(raw.name) +
                              " stream's chain is lost or damaged after byte " + std::to_string(*guessedFrom_) +
                              "; its sectors after that are taken to follow one another");
        }
        if (readable == limit && limit < entry.size) end = ChainEnd::OverBudget;
        budget_ -= std::min(budget_, readable);
        if (readable == 0) {
            std::string why = ChainEndText(end);
            if (const size_t there = why.find("there"); there != std::string::npos) why.replace(there, 5, "at its start");
            damage_.push_back("the " + Quoted(raw.name) + " stream cannot be read: " + why);
        } else if (readable < entry.size) {
            damage_.push_back("the " + Quoted(raw.name) + " stream can be read to byte " + std::to_string(readable) +
                              " of its " + std::to_string(raw.size) + ": " + ChainEndText(end));
        }
    }

    // The chain from `first`, up to `limit` bytes.
    uint64_t BigChain(uint32_t first, uint64_t limit, SalvagedEntry &entry, bool withData, ChainEnd &end) {
        Walk walk = Start(first);
        Bytes sector;
        uint64_t done = 0;
        guessedFrom_.reset();
        if (withData) entry.bytes.reserve(static_cast<size_t>(std::min<uint64_t>(limit, fileSize_)));
        while (done < limit && Step(walk, withData ? &sector : nullptr, false, true)) {
            if (walk.guessed && !guessedFrom_) guessedFrom_ = done;
            const uint64_t held = withData ? sector.size() : sectorSize_;
            const uint64_t taken = std::min<uint64_t>(held, limit - done);
            if (withData) entry.bytes.insert(entry.bytes.end(), sector.begin(), sector.begin() + static_cast<std::ptrdiff_t>(taken));
            done += taken;
            if (held < sectorSize_ && done < limit) {
                walk.end = ChainEnd::PastTheFile;
                break;
            }
        }
        end = walk.end;
        return done;
    }

    uint64_t MiniChain(uint32_t first, uint64_t limit, SalvagedEntry &entry, bool withData, ChainEnd &end) {
        constexpr uint32_t kMiniSector = uint32_t{1} << kMiniSectorShift;
        if (miniChainOf_.size() != miniFat_.size()) miniChainOf_.assign(miniFat_.size(), 0);
        const uint32_t id = ++walkId_;
        uint32_t next = first;
        uint64_t done = 0;
        end = ChainEnd::Complete;
        while (done < limit) {
            if (next >= kFirstSpecialSector || next >= miniFat_.size()) {
                end = next >= kFirstSpecialSector ? ChainEnd::EndsEarly : ChainEnd::PastTheFile;
                break;
            }
            if (miniChainOf_[next] == id) {
                end = ChainEnd::Loops;
                break;
            }
            const uint64_t from = uint64_t{next} << kMiniSectorShift;
            const uint64_t taken = std::min<uint64_t>(kMiniSector, limit - done);
            // Without data the small-sector store is not read; its length is known from the root.
            const uint64_t held = withData ? miniStream_.size() : std::min<uint64_t>(rawOf_[0].size, fileSize_);
            if (from + taken > held) {
                end = ChainEnd::PastTheFile;
                break;
            }
            miniChainOf_[next] = id;
            if (withData) {
                const auto begin = miniStream_.begin() + static_cast<std::ptrdiff_t>(from);
                entry.bytes.insert(entry.bytes.end(), begin, begin + static_cast<std::ptrdiff_t>(taken));
            }
            done += taken;
            next = miniFat_[next];
        }
        return done;
    }

    const FileReader &read_;
    uint64_t fileSize_;
    Bytes header_;
    uint32_t sectorSize_ = 0;
    uint64_t sectors_ = 0;
    uint64_t chainable_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<bool> tableSector_;  // sectors that hold the allocation table or its list
    std::optional<uint64_t> guessedFrom_;  // where the stream read last was read on past a lost table
    std::vector<uint32_t> miniFat_;
    Bytes miniStream_;
    std::vector<uint32_t> chainOf_;  // the walk each sector was last met in, 0 for none
    std::vector<uint32_t> miniChainOf_;
    uint64_t budget_ = 0;            // what the streams read may still hold
    uint32_t walkId_ = 0;
    std::vector<RawEntry> raw_;
    std::vector<RawEntry> rawOf_;  // the raw entry of each entry of the directory built
    std::vector<uint32_t> linksPast_, linksUnused_, linksBack_;  // links of the tree that are damaged
    std::vector<std::string> damage_;
};

}  // namespace

std::optional<SalvagedDirectory> SalvageDirectory(const FileReader &read, uint64_t fileSize, bool withData) {
    Reader file(read, fileSize);
    if (!file.ReadHeader()) return std::nullopt;
    return file.Directory(withData);
}

std::optional<SalvagedStream> SalvageStream(const FileReader &read, uint64_t fileSize, const std::string &name) {
    Reader file(read, fileSize);
    if (!file.ReadHeader()) return std::nullopt;
    if (!file.DirectoryStartsInFile()) return file.SectorsAsTheyLie(StartTestOf(name));
    std::optional<SalvagedDirectory> directory = file.Directory(true);
    if (!directory) return std::nullopt;
    for (SalvagedEntry &entry : directory->entries) {
        if (entry.storage || entry.name != name) continue;
        SalvagedStream stream;
        stream.size = entry.size;
        stream.bytes = std::move(entry.bytes);
        return stream;
    }
    return std::nullopt;
}

}  // namespace ppt95::host
