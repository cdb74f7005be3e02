#include "host/model/load.h"

#include "host/compound_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "host/memory_file.h"
#include "host/model/builder.h"
#include "host/model/master_count.h"
#include "host/model/properties.h"
#include "ppt95/filter.h"

namespace ppt95::model {

namespace {

constexpr const char *kDocumentStream = "PowerPoint Document";
constexpr const char *kSummaryStream = "\005SummaryInformation";
constexpr const char *kDocumentSummaryStream = "\005DocumentSummaryInformation";
constexpr uint8_t kLittleEndianMark = 3;  // the document stream's first byte in little-endian order
constexpr uint16_t kStatusEndOfDocument = VwStatusEndOfDocument;
constexpr uint16_t kStatusSeekFailed = VwStatusSeekFailed;
// One read call runs a whole slide (the builder lets every object break
// pass); more than this means the filter makes no progress.
constexpr int kMaxReadsPerSection = 10000;
constexpr int kMaxSlideNumber = 65535;    // sections are counted in 16 bits
constexpr size_t kMaxSlideListLength = 65536;

LoadResult Failed(Failure failure, std::string reason) {
    LoadResult result;
    result.failure = failure;
    result.reason = std::move(reason);
    return result;
}

std::string StorageNote(const std::string &storage) {
    return storage.empty() ? std::string() : " in storage \"" + storage + "\"";
}

// ---- The filter's pass -----------------------------------------------------------------

enum class Outcome { NextSlide, LastSlide, Damaged, NoSection };

class Pass {
public:
    Pass(FilterInstance *instance, HostFile *file, DocumentBuilder &builder, Document &document)
        : instance_(instance), file_(file), builder_(builder), document_(document) {}

    void All() {
        while (!sectionCount_) RunSection(true);
    }

    // Walks forward to each slide asked for, dropping the slides between, and
    // goes back to an earlier one through its saved resume state and reader
    // position.
    void Selected(const std::vector<int> &numbers) {
        for (int number : numbers) {
            const size_t section = static_cast<size_t>(number - 1);
            if (number < 1 || Beyond(section)) continue;
            if (section < saved_.size()) {
                if (section != position_ && !Restore(section)) continue;
            } else {
                while (position_ < section && !sectionCount_) RunSection(false);
                if (Beyond(section)) continue;
            }
            RunSection(true);
        }
    }

private:
    using SavedState = std::array<uint8_t, VwResumeStateSize>;

    bool Beyond(size_t section) const { return sectionCount_ && section >= *sectionCount_; }

    bool Restore(size_t section) {
        VwSetData(saved_[section].data(), instance_);
        if (VwStreamSeek(file_, instance_) == kStatusSeekFailed) return false;
        position_ = section;
        return true;
    }

    void SaveState() {
        if (position_ != saved_.size()) return;
        VwStreamTell(file_, instance_);  // the reader position goes into the resume state
        SavedState state{};
        VwGetData(state.data(), instance_);
        saved_.push_back(state);
    }

    void RunSection(bool keep) {
        SaveState();
        const int number = static_cast<int>(position_) + 1;
        if (keep) {
            builder_.KeepNextSection(number);
        } else {
            builder_.DropNextSection();
        }
        builder_.ForgetBreak();
        if (VwStreamSection(file_, instance_) != VwStatusOk) {
            builder_.TakeSlide();
            sectionCount_ = position_;
            return;
        }
        const Outcome outcome = ReadSection();
        std::optional<Slide> slide = builder_.TakeSlide();
        position_ += 1;
        if (outcome != Outcome::NextSlide) sectionCount_ = position_;
        if (outcome == Outcome::Damaged) {
            document_.warnings.damagedSlides.push_back(number);
            if (slide) slide->damaged = true;
        }
        if (slide) document_.slides.push_back(std::move(*slide));
    }

    Outcome ReadSection() {
        for (int reads = 0; reads < kMaxReadsPerSection; ++reads) {
            builder_.ForgetBreak();
            const uint16_t status = VwStreamRead(file_, instance_);
            if (builder_.lastBreak() == kBreakNext) return Outcome::NextSlide;
            if (builder_.lastBreak() == kBreakOver) return Outcome::LastSlide;
            if (status == kStatusEndOfDocument) return Outcome::Damaged;
        }
        return Outcome::Damaged;
    }

    static constexpr uint32_t kBreakNext = 3;
    static constexpr uint32_t kBreakOver = 2;

    FilterInstance *instance_;
    HostFile *file_;
    DocumentBuilder &builder_;
    Document &document_;
    std::vector<SavedState> saved_;  // the state before each section met so far
    size_t position_ = 0;            // the section the filter stands before
    std::optional<size_t> sectionCount_;
};

Time Now() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    constexpr double kDaysTo1970 = 134774.0, kSecondsPerDay = 86400.0;
    return Time{kDaysTo1970 + seconds / kSecondsPerDay};
}

// Date and time fields show when the document was last saved, else made.
Time FieldTime(const Document &document) {
    for (const char *name : {"last saved", "created"}) {
        const Property *stored = document.property(name);
        if (stored == nullptr) continue;
        if (const Time *time = std::get_if<Time>(&stored->value); time != nullptr && time->days > 0) return *time;
    }
    return Now();
}

// Picture bytes straight from their stream in the compound file, a stream
// opened once however many pictures it holds.
class PictureReader {
public:
    explicit PictureReader(host::CompoundFile &storage) : storage_(storage) {}

    // `length` bytes from `position`, or nothing when they lie outside the stream.
    std::optional<host::Bytes> Read(const std::string &stream, uint32_t position, uint32_t length) {
        host::CompoundStream &input = StreamNamed(stream);
        // Checked before the bytes are allocated: the length comes from the file.
        if (!input.exists() || uint64_t{position} + length > input.size()) return std::nullopt;
        host::Bytes bytes(length);
        if (length != 0 && !input.ReadAt(position, bytes.data(), length)) return std::nullopt;
        return bytes;
    }

private:
    host::CompoundStream &StreamNamed(const std::string &name) {
        auto known = streams_.find(name);
        if (known == streams_.end()) {
            known = streams_.emplace(name, std::make_unique<host::CompoundStream>(storage_, name)).first;
        }
        return *known->second;
    }

    host::CompoundFile &storage_;
    std::map<std::string, std::unique_ptr<host::CompoundStream>> streams_;
};

// Enough of a picture to tell its kind (a PICT file's signature follows a 512-byte header).
constexpr uint32_t kSignatureBytes = 1024;

void ReadPictures(Document &document, PictureReader &reader, bool keepData) {
    for (Picture &picture : document.pictures) {
        const uint32_t wanted = keepData ? picture.length : std::min(picture.length, kSignatureBytes);
        std::optional<host::Bytes> bytes = reader.Read(picture.stream, picture.position, wanted);
        if (!bytes || !reader.Read(picture.stream, picture.position + picture.length, 0)) {
            ++document.warnings.unreadablePictures;
            continue;
        }
        picture.kind = PictureKindOf(*bytes);
        if (keepData) picture.data = std::move(*bytes);
    }
}

LoadResult LoadStorage(host::CompoundFile &storage, const LoadOptions &options, const std::string &where) {
    std::optional<host::Bytes> document = host::CompoundStream(storage, kDocumentStream).ReadAll();
    if (!document) {
        return Failed(Failure::NoPresentationStream, std::string("no \"") + kDocumentStream + "\" stream" + StorageNote(where));
    }
    host::StreamSet streams;
    for (const char *name : {kSummaryStream, kDocumentSummaryStream}) {
        if (std::optional<host::Bytes> bytes = host::CompoundStream(storage, name).ReadAll()) {
            streams.emplace(name, std::move(*bytes));
        }
    }
    LoadResult result;
    Document &model = result.document;
    model.byteOrder = !document->empty() && (*document)[0] == kLittleEndianMark ? ByteOrder::LittleEndian
                                                                                : ByteOrder::BigEndian;
    model.masters = CountMasters(*document, model.byteOrder);
    std::vector<Property> stored;
    AddStoredProperties(streams, stored);
    streams.emplace(kDocumentStream, std::move(*document));
    std::unique_ptr<host::MemoryFile> container = host::MemoryFile::Container(std::move(streams));
    DocumentBuilder builder(model);
    FilterInstance *instance = VwAllocProc();
    if (instance == nullptr) return Failed(Failure::CannotOpen, "no memory for the reader");
    builder.Install(instance);
    OpenInfo info{};
    const uint16_t status = VwStreamOpen(container->file(), 0, 0, &info, instance);
    if (status != VwStatusOk) {
        VwStreamClose(container->file(), instance);
        VwFreeProc(instance);
        char code[8];
        std::snprintf(code, sizeof(code), "%04X", status);
        return Failed(Failure::CannotOpen, std::string("the presentation stream cannot be read (status 0x") + code + ")");
    }
    Pass pass(instance, container->file(), builder, model);
    if (options.slides.empty()) {
        pass.All();
    } else {
        pass.Selected(options.slides);
    }
    VwStreamClose(container->file(), instance);
    VwFreeProc(instance);

    for (Property &property : stored) {
        if (model.property(property.name) == nullptr) model.properties.push_back(std::move(property));
    }
    PictureReader pictures(storage);
    ReadPictures(model, pictures, options.pictureData);
    builder.Finish(FieldTime(model));
    return result;
}

}  // namespace

LoadResult Load(const host::OpenedFile &opened, const LoadOptions &options) {
    if (!opened.readable()) return Failed(opened.failure, opened.reason);
    if (options.storage.empty()) return LoadStorage(*opened.presentation(), options, opened.identification.storage);
    host::CompoundFile::OpenResult storage = opened.file->OpenStorage(options.storage);
    if (!storage.file) return Failed(Failure::NoPresentationStream, "no storage \"" + options.storage + "\"");
    return LoadStorage(*storage.file, options, options.storage);
}

LoadResult Load(const std::filesystem::path &file, const LoadOptions &options) { return Load(host::Open(file), options); }

LoadResult LoadBytes(const std::vector<uint8_t> &bytes, const LoadOptions &options) {
    return Load(host::OpenBytes(bytes), options);
}

namespace {

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// `before` + the item in quotes + `after`, built in place (GCC 12 at -O3
// misreads the prepending string operators).
std::string QuotedItem(const char *before, const std::string &item, const char *after) {
    std::string message(before);
    message += '"';
    message += Trimmed(item);
    message += '"';
    message += after;
    return message;
}

std::optional<int> SlideNumberOf(const std::string &text) {
    const std::string digits = Trimmed(text);
    int value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, code] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || code != std::errc() || stop != end || value < 1 || value > kMaxSlideNumber) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::vector<int> ParseSlideList(const std::string &text, std::string &error) {
    std::vector<int> numbers;
    error.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        const size_t dash = item.find('-');
        const std::optional<int> first = SlideNumberOf(item.substr(0, dash));
        const std::optional<int> last = dash == std::string::npos ? first : SlideNumberOf(item.substr(dash + 1));
        if (!first || !last) {
            error = QuotedItem("", item, " is not a slide number or range (numbers from 1, such as 5,2-3)");
            return {};
        }
        if (*last < *first) {
            error = QuotedItem("the range ", item, " runs backwards");
            return {};
        }
        if (numbers.size() + static_cast<size_t>(*last - *first) + 1 > kMaxSlideListLength) {
            error = "the slide list is too long";
            return {};
        }
        for (int number = *first; number <= *last; ++number) numbers.push_back(number);
    }
    return numbers;
}

}  // namespace ppt95::model
