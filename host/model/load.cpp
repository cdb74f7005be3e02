#include "host/model/load.h"

#include "host/compound_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "host/identify.h"
#include "host/memory_file.h"
#include "host/model/builder.h"
#include "host/model/properties.h"
#include "host/model/rebuild.h"
#include "host/model/slide_map.h"
#include "host/property_sets.h"
#include "host/session.h"
#include "host/stream_records.h"
#include "ppt95/filter.h"

namespace ppt95::model {

namespace {

constexpr const char *kDocumentStream = "PowerPoint Document";
// Bounds the numbers `ParseSlideList` may gather, repeats included, so that a short text of many
// ranges cannot grow without limit.
constexpr size_t kMaxSlideListLength = 65536;

// The result carries a fresh document, so nothing of a half-read one reaches the caller with a
// failure.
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

// How many text frames the slide was given of its own: the master's
// placeholders come from elsewhere and must not stand in for a lost one.
int TextFramesOf(const Slide &slide) {
    return static_cast<int>(std::count_if(slide.items.begin(), slide.items.end(), [](const Item &item) {
        const TextFrame *frame = std::get_if<TextFrame>(&item);
        return frame != nullptr && !frame->fromMaster;
    }));
}

// The slide lost something of what its container holds: the container is
// cut short or its records do not fit it, or fewer frames came than the
// container holds text blocks.
bool LostAnything(const Slide &slide, const SlideContainer *container) {
    if (container == nullptr) return false;
    return !container->whole || TextFramesOf(slide) < container->textBlocks;
}

// The slides asked for, pulled through the session into the builder. Past
// a slide the filter could not finish (or that ends anywhere but where the
// next slide starts), the next slide of the map is begun through the
// filter's resume state.
class Pass {
public:
    Pass(host::FilterSession &session, DocumentBuilder &builder, Document &document, const SlideMap &map)
        : session_(session), builder_(builder), document_(document), map_(map) {}

    void All() {
        while (!sectionCount_) RunSection(true);
    }

    // Walks forward to each slide asked for, dropping the slides between, and
    // goes back to an earlier one through its saved resume state.
    void Selected(const std::vector<int> &numbers) {
        for (int number : numbers) {
            if (builder_.failed() || outOfTime_) return;
            const size_t section = static_cast<size_t>(number - 1);
            if (number < 1 || Beyond(section)) continue;
            if (section < position_ || saved_.count(section) != 0) {
                if (section != position_ && !Restore(section)) continue;
            } else {
                while (position_ < section && !sectionCount_) RunSection(false);
                if (Beyond(section) || position_ != section) continue;
            }
            RunSection(true);
        }
    }

    // The slide a routine of the builder failed in (0 before the first section).
    int failedSlide() const { return failedSlide_; }
    // The deadline passed between two reads of the filter.
    bool outOfTime() const { return outOfTime_; }

private:
    // Until the end has been found the count is empty and no section is known to be beyond it.
    bool Beyond(size_t section) const { return sectionCount_ && section >= *sectionCount_; }

    bool Restore(size_t section) {
        const auto saved = saved_.find(section);
        if (saved == saved_.end() || !session_.Restore(saved->second)) return false;
        position_ = section;
        return true;
    }

    void SaveState() {
        if (saved_.count(position_) == 0) saved_.emplace(position_, session_.Save());
    }

    // Where the section just pulled left the filter, against the map.
    bool OnCourse(const host::SectionResult &pulled, int number, const SlideContainer *next) {
        if (next == nullptr) return true;
        return pulled.end == host::SectionEnd::NextSlide && next->number == number + 1 &&
               session_.nextSlidePosition() == next->position;
    }

    // Goes on with the next slide of the map when the filter did not reach it.
    void KeepCourse(const host::SectionResult &pulled, int number) {
        if (pulled.end == host::SectionEnd::HostFailed || pulled.end == host::SectionEnd::OutOfTime) return;
        const SlideContainer *next = map_.After(number);
        if (OnCourse(pulled, number, next)) return;
        if (!session_.Restore(session_.SlideAt(next->number - 1, next->position))) return;
        position_ = static_cast<size_t>(next->number - 1);
        sectionCount_.reset();
    }

    void MarkDamaged(Slide &slide) {
        slide.damaged = true;
        document_.warnings.damagedSlides.push_back(slide.number);
    }

    // A chain of slides that leads back to a container already read as
    // another slide would give its slides again and again: it ends there.
    bool LoopsBack() {
        uint32_t start = session_.nextSlidePosition();
        // Before the first slide the filter has not said where it starts; the list has.
        const SlideContainer *listed = map_.Numbered(static_cast<int>(position_) + 1);
        if (start == 0 && listed != nullptr) start = listed->position;
        if (start == 0) return false;
        const auto [begun, fresh] = begunAt_.emplace(start, position_);
        return !fresh && begun->second != position_;
    }

    void RunSection(bool keep) {
        if (LoopsBack()) {
            sectionCount_ = position_;
            return;
        }
        SaveState();
        const int number = static_cast<int>(position_) + 1;
        if (keep) {
            builder_.KeepNextSection(number);
        } else {
            builder_.DropNextSection();
        }
        const host::SectionResult pulled = session_.PullSection();
        if (pulled.end == host::SectionEnd::OutOfTime) {
            outOfTime_ = true;
            failedSlide_ = number;
            sectionCount_ = position_;
            return;
        }
        std::optional<Slide> slide;
        if (pulled.end != host::SectionEnd::HostFailed) slide = builder_.TakeSlide();
        if (builder_.failed()) {
            failedSlide_ = number;
            sectionCount_ = position_;
            return;
        }
        if (!pulled.begun) {
            sectionCount_ = position_;
            KeepCourse(pulled, number);
            return;
        }
        position_ += 1;
        if (host::EndsDocument(pulled.end)) sectionCount_ = position_;
        if (slide) {
            const bool cutOff = pulled.end == host::SectionEnd::Damaged || pulled.end == host::SectionEnd::Limit;
            if (cutOff || slide->damaged || LostAnything(*slide, map_.Numbered(number))) MarkDamaged(*slide);
            document_.slides.push_back(std::move(*slide));
        } else if (pulled.end == host::SectionEnd::Damaged || pulled.end == host::SectionEnd::Limit) {
            document_.warnings.damagedSlides.push_back(number);
        }
        KeepCourse(pulled, number);
    }

    host::FilterSession &session_;
    DocumentBuilder &builder_;
    Document &document_;
    const SlideMap &map_;
    std::map<size_t, host::ResumePoint> saved_;  // where the filter stood before each section begun so far
    std::map<uint32_t, size_t> begunAt_;          // the section begun at each slide container's position
    size_t position_ = 0;                        // the section the filter stands before
    // Empty while the end is not known. Once set, `All` stops and `Selected` walks no further
    // forward.
    std::optional<size_t> sectionCount_;
    int failedSlide_ = 0;
    bool outOfTime_ = false;
};

// "65536", "64K", "512M", "1G": a size in bytes, with an optional binary multiple.
std::optional<size_t> SizeOf(const std::string &text) {
    // `from_chars` takes no leading blanks or signs for an unsigned value and reports overflow, so
    // " 64K", "-1" and an empty text are refused.
    size_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc()) return std::nullopt;
    int shift = 0;
    if (stop != end) {
        // Just one letter may follow the digits: "512M" passes, "512MB" does not.
        if (stop + 1 != end) return std::nullopt;
        switch (*stop) {
            case 'K': shift = 10; break;
            case 'M': shift = 20; break;
            case 'G': shift = 30; break;
            default: return std::nullopt;
        }
    }
    // Tested before shifting, since the shift would silently lose the high bits. "64K" is 64
    // shifted by 10, which is 65536.
    if (value > (SIZE_MAX >> shift)) return std::nullopt;
    return value << shift;
}

// The model's memory limit for this load; empty, with `error` set, when the
// environment asks for one that is no size.
std::optional<size_t> MemoryLimitOf(const LoadOptions &options, std::string &error) {
    // A limit in the options wins over the environment variable, which is then not even read. The
    // default applies when neither is given.
    if (options.memoryLimit) return options.memoryLimit;
    const char *asked = std::getenv(kMemoryLimitVariable);
    if (asked == nullptr) return kDefaultMemoryLimit;
    std::optional<size_t> limit = SizeOf(asked);
    if (!limit) {
        error = std::string(kMemoryLimitVariable) + "=\"" + asked +
                "\" is not a size in bytes (such as 536870912 or 512M)";
    }
    return limit;
}

Time Now() {
    using namespace std::chrono;
    // Gives days with a fraction, counted from the start of 1601, which lies 134774 days before
    // 1970. Noon on 2 January 1970 is 129600 seconds, or 1.5 days, and gives 134775.5.
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    constexpr double kDaysTo1970 = 134774.0, kSecondsPerDay = 86400.0;
    return Time{kDaysTo1970 + seconds / kSecondsPerDay};
}

// Date and time fields show when the document was last saved, else made.
Time FieldTime(const Document &document) {
    // A property that is absent, holds something other than a time, or has a time of zero or less
    // is passed over for the next name, and in the end for the current time.
    for (const char *name : {"last saved", "created"}) {
        const Property *stored = document.property(name);
        if (stored == nullptr) continue;
        if (const Time *time = std::get_if<Time>(&stored->value); time != nullptr && time->days > 0) return *time;
    }
    return Now();
}

// Picture bytes straight from their stream in the compound file, a stream
// opened once however many pictures it holds; or, for a document stream
// salvaged from a damaged file, from what was read of it.
class PictureReader {
public:
    // The reader keeps a pointer, so the compound file must outlive it. The other constructor owns
    // its bytes and leaves `storage_` null, which is how `Read` tells the two apart.
    explicit PictureReader(host::CompoundFile &storage) : storage_(&storage) {}
    explicit PictureReader(host::Bytes document) : document_(std::move(document)) {}

    // `length` bytes from `position`, or nothing when they lie outside the stream.
    std::optional<host::Bytes> Read(const std::string &stream, uint32_t position, uint32_t length) {
        if (storage_ == nullptr) return FromDocument(stream, position, length);
        host::CompoundStream &input = StreamNamed(stream);
        // Checked before the bytes are allocated: the length comes from the file.
        if (!input.exists() || uint64_t{position} + length > input.size()) return std::nullopt;
        host::Bytes bytes(length);
        // A zero length has only its bounds checked and gives an empty result, not a failure.
        if (length != 0 && !input.ReadAt(position, bytes.data(), length)) return std::nullopt;
        return bytes;
    }

private:
    std::optional<host::Bytes> FromDocument(const std::string &stream, uint32_t position, uint32_t length) const {
        // The sum is made in 64 bits because it could wrap in 32: position 4294967280 plus length
        // 32 would become 16 and pass. Salvaged data holds the document stream alone, so any other
        // name gives nothing.
        if (stream != kDocumentStream || uint64_t{position} + length > document_.size()) return std::nullopt;
        const auto from = document_.begin() + static_cast<std::ptrdiff_t>(position);
        return host::Bytes(from, from + static_cast<std::ptrdiff_t>(length));
    }

    // A stream that does not exist is kept as well, so it is looked up once. The map holds
    // pointers, and the returned reference stays good as more streams are added.
    host::CompoundStream &StreamNamed(const std::string &name) {
        auto known = streams_.find(name);
        if (known == streams_.end()) {
            known = streams_.emplace(name, std::make_unique<host::CompoundStream>(*storage_, name)).first;
        }
        return *known->second;
    }

    host::CompoundFile *storage_ = nullptr;
    host::Bytes document_;
    std::map<std::string, std::unique_ptr<host::CompoundStream>> streams_;
};

// Enough of a picture to tell its kind (a PICT file's signature follows a 512-byte header).
constexpr uint32_t kSignatureBytes = 1024;

void ReadPictures(Document &document, PictureReader &reader, bool keepData) {
    for (Picture &picture : document.pictures) {
        // When the caller does not want the data, a large picture costs no more than its first
        // bytes, which are used for the kind and then dropped.
        const uint32_t wanted = keepData ? picture.length : std::min(picture.length, kSignatureBytes);
        std::optional<host::Bytes> bytes = reader.Read(picture.stream, picture.position, wanted);
        if (!bytes || !reader.Read(picture.stream, picture.position + picture.length, 0)) {
            // An unreadable picture is counted and left without a kind or data. It does not fail
            // the load.
            ++document.warnings.unreadablePictures;
            continue;
        }
        picture.kind = PictureKindOf(*bytes);
        if (keepData) picture.data = std::move(*bytes);
    }
}

// What the load reads: the document stream as far as it could be read, the
// property streams, and where the pictures come from.
struct Sources {
    std::shared_ptr<const host::Bytes> document;  // shared with the identification that read it
    uint64_t documentSize = 0;  // what the file gives as its size
    host::StreamSet properties;
    std::unique_ptr<PictureReader> pictures;
};

// The storage's streams; its document stream as identification read it, when given.
Sources FromStorage(host::CompoundFile &storage, const identify::DocumentStream *identified) {
    Sources sources;
    if (identified != nullptr) {
        sources.documentSize = identified->size;
        sources.document = identified->bytes;
    } else {
        host::CompoundStream document(storage, kDocumentStream);
        sources.documentSize = document.size();
        sources.document = std::make_shared<const host::Bytes>(document.ReadReadable());
    }
    for (const char *name : host::kPropertySetStreams) {
        if (std::optional<host::Bytes> bytes = host::CompoundStream(storage, name).ReadAll()) {
            sources.properties.emplace(name, std::move(*bytes));
        }
    }
    sources.pictures = std::make_unique<PictureReader>(storage);
    return sources;
}

Sources FromSalvage(const host::SalvagedStream &salvaged) {
    Sources sources;
    sources.document = std::make_shared<const host::Bytes>(salvaged.bytes);
    sources.documentSize = salvaged.size;
    sources.pictures = std::make_unique<PictureReader>(salvaged.bytes);
    return sources;
}

constexpr const char *kDamaged = "a damaged presentation: ";

// Why the filter could not open the document, in words.
std::string OpenFailure(uint16_t status, const Warnings &warnings) {
    // This is the same status that `LoadSources` reports as `Failure::Damaged`, so the wording and
    // the kind of failure must change together.
    if (status != VwStatusEndOfDocument) return "the document stream cannot be opened";
    std::string reason = std::string(kDamaged) + "its document stream cannot be read: it ends or is damaged before its slide list and masters could all be found";
    if (warnings.documentCutShort()) {
        reason += " (only " + std::to_string(warnings.documentReadTo) + " of its " +
                  std::to_string(warnings.documentSize) + " bytes can be read)";
    }
    return reason;
}

// The slides the slide list holds (of those asked for) that the pass did not give.
std::vector<int> UnreadSlides(const Document &document, const std::vector<int> &asked) {
    // The count comes from the file, so it is clamped before it sizes the table below. Without a
    // slide list it is 0 and nothing counts as unread.
    const int listed = std::clamp(document.listedSlides.value_or(0), 0, kMaxSlideNumber);
    // By number, so that a list of many thousand slides costs no more than reading them.
    std::vector<bool> given(static_cast<size_t>(listed) + 1, false);
    for (const Slide &slide : document.slides) {
        if (slide.number >= 1 && slide.number <= listed) given[static_cast<size_t>(slide.number)] = true;
    }
    std::vector<int> unread;
    const auto consider = [&](int number) {
        if (number < 1 || number > listed || given[static_cast<size_t>(number)]) return;
        given[static_cast<size_t>(number)] = true;  // each number once
        unread.push_back(number);
    };
    // With 5 slides listed and 1, 2 and 4 given, a full load reports 3 and 5. If 3, 3 and 9 were
    // asked for, it reports 3 once, and 9 is ignored as not listed.
    if (asked.empty()) {
        for (int number = 1; number <= listed; ++number) consider(number);
    } else {
        for (int number : asked) consider(number);
    }
    return unread;
}

// Nothing of the document could be read: the file is damaged past use.
std::optional<std::string> NothingRead(const Document &document, const LoadOptions &options) {
    // A caller who asked for certain slides gets a document with warnings even if none could be
    // read.
    if (!options.slides.empty() || !document.slides.empty()) return std::nullopt;
    const Warnings &warnings = document.warnings;
    // No slides and no sign of damage is simply an empty presentation, which loads normally.
    if (warnings.unreadSlides.empty() && !warnings.slideListCutShort && !warnings.documentCutShort()) return std::nullopt;
    std::string reason = std::string(kDamaged) + "no slide can be read";
    if (!warnings.unreadSlides.empty()) {
        reason += " of the " + std::to_string(document.listedSlides.value_or(0)) + " its slide list holds";
    }
    if (warnings.documentCutShort()) {
        reason += "; only " + std::to_string(warnings.documentReadTo) + " of the " +
                  std::to_string(warnings.documentSize) + " bytes of its document stream can be read";
    }
    return reason;
}

// The file the filter opens: the property streams and a document stream.
std::unique_ptr<host::MemoryFile> ContainerOf(const host::StreamSet &properties, const host::Bytes &document) {
    host::StreamSet streams = properties;
    streams.emplace(kDocumentStream, document);
    return host::MemoryFile::Container(std::move(streams));
}

LoadResult LoadSources(Sources sources, const LoadOptions &options) {
    LoadResult result;
    Document &model = result.document;
    const host::Bytes &document = *sources.document;
    model.warnings.documentReadTo = document.size();
    model.warnings.documentSize = std::max<uint64_t>(sources.documentSize, document.size());
    const host::records::DocumentFacts facts = host::records::FactsOf(document);
    if (facts.slides) {
        model.listedSlides = facts.slides->slides;
        model.warnings.slideListCutShort = !facts.slides->complete;
    }
    model.byteOrder = facts.order;
    model.masters = facts.masters;
    const SlideMap map = MapSlides(document, model.byteOrder);
    std::vector<Property> stored;
    model.warnings.damagedProperties = !AddStoredProperties(sources.properties, stored);
    std::unique_ptr<host::MemoryFile> container =
        host::MemoryFile::Container(sources.properties, kDocumentStream, sources.document);
    std::string limitError;
    const std::optional<size_t> memoryLimit = MemoryLimitOf(options, limitError);
    if (!memoryLimit) return Failed(Failure::ReadFailed, limitError);
    if (options.deadline.Passed()) return Failed(Failure::TimedOut, options.deadline.Exceeded() + " while opening the presentation");
    DocumentBuilder builder(model, *memoryLimit, options.deadline);
    host::FilterSession session(builder);
    session.SetDeadline(options.deadline);
    if (session.instance() == nullptr) return Failed(Failure::CannotOpen, "no memory for the reader");
    uint16_t status = session.Open(container->file());
    std::optional<RebuiltDocument> rebuilt;
    // Without its slide list, masters or end, the document is put together
    // again from the slide containers that can be read; failing that, with
    // a plain master in place of masters that cannot be opened.
    for (bool plainMasters : {false, true}) {
        if (status != VwStatusEndOfDocument) break;
        rebuilt = Rebuild(document, model.byteOrder, map, plainMasters);
        if (!rebuilt) break;
        session.Close();  // before the file it read goes
        container = ContainerOf(sources.properties, rebuilt->stream);
        status = session.Open(container->file());
    }
    if (status != VwStatusOk) {
        return Failed(status == VwStatusEndOfDocument ? Failure::Damaged : Failure::CannotOpen,
                      OpenFailure(status, model.warnings));
    }
    if (rebuilt) model.warnings.mastersLost = rebuilt->mastersLost;
    Pass pass(session, builder, model, rebuilt ? rebuilt->slides : map);
    if (options.slides.empty()) {
        pass.All();
    } else {
        pass.Selected(options.slides);
    }
    session.Close();
    if (builder.failed() || pass.outOfTime()) {
        const std::string during = builder.failedInProperties() ? " while reading the document properties"
                                   : pass.failedSlide() > 0     ? " while reading slide " + std::to_string(pass.failedSlide())
                                                                : " while opening the presentation";
        if (pass.outOfTime() || builder.outOfTime()) {
            return Failed(Failure::TimedOut, options.deadline.Exceeded() + during);
        }
        return Failed(Failure::ReadFailed, builder.failureReason() + during);
    }
    model.warnings.unreadSlides = UnreadSlides(model, options.slides);
    if (std::optional<std::string> reason = NothingRead(model, options)) return Failed(Failure::Damaged, *reason);

    for (Property &property : stored) {
        if (model.property(property.name) == nullptr) model.properties.push_back(std::move(property));
    }
    ReadPictures(model, *sources.pictures, options.pictureData);
    builder.Finish(FieldTime(model));
    return result;
}

LoadResult LoadStorage(host::CompoundFile &storage, const LoadOptions &options, const std::string &where,
                       const identify::DocumentStream *identified = nullptr) {
    if (identified == nullptr && !host::CompoundStream(storage, kDocumentStream).exists()) {
        return Failed(Failure::NoPresentationStream, std::string("no \"") + kDocumentStream + "\" stream" + StorageNote(where));
    }
    return LoadSources(FromStorage(storage, identified), options);
}

}  // namespace

LoadResult Load(const host::OpenedFile &opened, const LoadOptions &options) {
    if (!opened.readable()) return Failed(opened.failure, opened.reason);
    if (opened.salvaged) {
        if (!options.storage.empty()) return Failed(Failure::NoPresentationStream, "no storage \"" + options.storage + "\"");
        return LoadSources(FromSalvage(*opened.salvaged), options);
    }
    if (options.storage.empty()) {
        return LoadStorage(*opened.presentation(), options, opened.identification.storage,
                           opened.document ? &*opened.document : nullptr);
    }
    host::CompoundFile::OpenResult storage = opened.file->OpenStorage(options.storage);
    if (!storage.file) return Failed(Failure::NoPresentationStream, "no storage \"" + options.storage + "\"");
    return LoadStorage(*storage.file, options, options.storage);
}

// The temporary from `host::Open` lives until the whole call has finished, so the file stays open
// while the load reads from it.
LoadResult Load(const std::filesystem::path &file, const LoadOptions &options) { return Load(host::Open(file), options); }

LoadResult LoadBytes(const std::vector<uint8_t> &bytes, const LoadOptions &options) {
    return Load(host::OpenBytes(bytes), options);
}

namespace {

// Strips spaces and tabs only. A text of nothing else gives an empty string, which the range
// parsing takes as a missing end.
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

// The entire text must be a number in range: "5x" leaves a rest, "0" is too small, and a number
// too long for an `int` is reported by `from_chars`.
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

// Gives the numbers in the order written, repeats included: "5,2-3,2" becomes 5, 2, 3, 2. A text
// that parses gives at least one number, so an empty result comes with `error` set.
std::vector<int> ParseSlideList(const std::string &text, std::string &error, int lastSlide) {
    std::vector<int> numbers;
    error.clear();
    size_t start = 0;
    // The comparison lets one more round run at the very end of the text, so an empty text and the
    // trailing comma of "5," each give an empty item, which is refused.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        // Splits at the first dash, so "1-2-3" leaves "2-3" as its end, which is not a number.
        const size_t dash = item.find('-');
        const std::string from = item.substr(0, dash);
        const std::string to = dash == std::string::npos ? from : item.substr(dash + 1);
        // "-3" starts at slide 1. A lone "-" is open at neither end by these rules and fails as an
        // item without numbers.
        const bool openStart = dash != std::string::npos && Trimmed(from).empty() && !Trimmed(to).empty();
        const bool openEnd = dash != std::string::npos && Trimmed(to).empty() && !Trimmed(from).empty();
        const std::optional<int> first = openStart ? std::optional<int>(1) : SlideNumberOf(from);
        std::optional<int> last = openEnd ? std::optional<int>(std::clamp(lastSlide, 1, kMaxSlideNumber))
                                                : SlideNumberOf(to);
        if (!first || !last) {
            error = QuotedItem("", item, " is not a slide number or range (numbers from 1, such as 5,2-3, 40- or -3)");
            return {};
        }
        // "40-" of a shorter deck asks for slide 40 alone, which the run then reports absent.
        if (openEnd && *last < *first) last = first;
        if (*last < *first) {
            error = QuotedItem("the range ", item, " runs backwards");
            return {};
        }
        // Checked before the range is added, so a huge range is refused without being built. The
        // difference cannot be negative here, as backward ranges have already returned.
        if (numbers.size() + static_cast<size_t>(*last - *first) + 1 > kMaxSlideListLength) {
            error = "the slide list is too long";
            return {};
        }
        for (int number = *first; number <= *last; ++number) numbers.push_back(number);
    }
    return numbers;
}

}  // namespace ppt95::model
