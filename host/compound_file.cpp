#include "host/compound_file.h"
#include "host/library_messages.h"
#include "host/routine_guard.h"
#include "host/seek_target.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace ppt95::host {

namespace {

// What the container and its open streams share; the streams keep it alive
// when the container goes first.
struct Shared {
    std::shared_ptr<Shared> outer;  // the storage this one is inside, kept open (and freed after it)
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // backing store of an in-memory file
    GObjectHandle<GsfInfile> infile;  // or, for a file read by its own structures:
    std::shared_ptr<const SalvagedDirectory> salvaged;
    size_t node = 0;  // the storage's entry in `salvaged`
    int openStreams = 0;
    CompoundError lastOpenError = CompoundError::kNone;
};

// The container's side of the callbacks. It lives inside CompoundFile::State, which is why
// ContainerClose has nothing to free.
struct ContainerFile {
    HostFile file;  // first member: the filter's HostFile pointer is this object
    std::shared_ptr<Shared> shared;
};

struct StreamFile {
    HostFile file;  // first member
    std::shared_ptr<Shared> shared;
    GsfInput *input = nullptr;  // not a handle: a handle member would end the standard layout Self needs
    const SalvagedEntry *entry = nullptr;  // instead of `input`, kept alive by `shared`
    uint32_t size = 0;
    uint32_t position = 0;

    // The body runs before the members are destroyed, so the input is released while shared still
    // holds the container it came from.
    ~StreamFile() {
        if (input != nullptr) g_object_unref(input);
    }
};

constexpr int32_t kStreamQueryAnswer = 1;

// Turns the filter's pointer back into the object around it. This holds only while HostFile is the
// first member of a standard-layout T, and nothing checks that the pointer really belongs to a T,
// so each callback must be installed only on its own kind.
template <class T>
T *Self(HostFile *file) noexcept {
    static_assert(std::is_standard_layout_v<T>);
    return reinterpret_cast<T *>(file);
}

// Storages answer a child count; plain streams answer -1.
bool IsStorage(GsfInput *input) { return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0; }

// GLib may leave the error unset, so the fallback keeps the message from being empty or read
// through a null pointer.
std::string ErrorMessage(const ErrorHandle &error, const char *fallback) {
    return error != nullptr && error->message != nullptr ? error->message : fallback;
}

// ---- Operations on the compound file itself ----------------------------------

int32_t ContainerClose(HostFile * /*file*/) { return kCompoundOk; }
// The container has no bytes of its own. The count is still set to zero, so a caller that looks at
// it finds a defined value.
int32_t ContainerRead(HostFile * /*file*/, void * /*buffer*/, uint32_t /*max*/, uint32_t *count) {
    *count = 0;
    return kCompoundFailed;
}
int32_t ContainerSeek(HostFile *, uint32_t, uint32_t) { return kCompoundFailed; }
int32_t ContainerTell(HostFile * /*file*/, uint32_t *position) {
    *position = 0;
    return kCompoundFailed;
}
int32_t ContainerQuery(HostFile *, uint32_t, uint32_t) { return 0; }
// Declared early because InstallContainer takes its address before the definition, which itself
// needs OpenChild.
int32_t ContainerOpen(HostFile **created, uint32_t code, const StreamSpec *request, uint32_t flags);

// ---- Operations on an opened stream ----------------------------------------------

int32_t StreamClose(HostFile *file) {
    StreamFile *self = Self<StreamFile>(file);
    // The count is lowered first, since deleting the stream may drop the last reference to Shared.
    --self->shared->openStreams;
    delete self;
    return kCompoundOk;
}

// What the chain holds of the stream; past it a read fails, as one of a lost sector does.
int32_t SalvagedRead(StreamFile &self, void *buffer, uint32_t wanted, uint32_t *count) {
    const std::vector<uint8_t> &bytes = self.entry->bytes;
    if (self.position >= bytes.size()) return kCompoundFailed;
    const uint32_t taken = static_cast<uint32_t>(std::min<uint64_t>(wanted, bytes.size() - self.position));
    std::memcpy(buffer, bytes.data() + self.position, taken);
    self.position += taken;
    *count = taken;
    return kCompoundOk;
}

int32_t StreamRead(HostFile *file, void *buffer, uint32_t max, uint32_t *count) {
    StreamFile *self = Self<StreamFile>(file);
    *count = 0;
    if (self->position >= self->size || max == 0) return kCompoundOk;
    const uint32_t taken = std::min(max, self->size - self->position);
    if (self->entry != nullptr) return SalvagedRead(*self, buffer, taken, count);
    if (gsf_input_seek(self->input, self->position, G_SEEK_SET)) return kCompoundFailed;  // TRUE is failure
    if (gsf_input_read(self->input, taken, static_cast<guint8 *>(buffer)) == nullptr) return kCompoundFailed;
    self->position += taken;
    *count = taken;
    return kCompoundOk;
}

// Works out the new position from the mode, the current position and the size. A target that
// SeekTarget refuses leaves the position unchanged.
int32_t StreamSeek(HostFile *file, uint32_t mode, uint32_t offset) {
    StreamFile *self = Self<StreamFile>(file);
    const std::optional<uint32_t> target = SeekTarget(mode, offset, self->position, self->size);
    if (!target) return kCompoundFailed;
    self->position = *target;
    return kCompoundOk;
}

int32_t StreamTell(HostFile *file, uint32_t *position) {
    *position = Self<StreamFile>(file)->position;
    return kCompoundOk;
}

int32_t StreamQuery(HostFile *, uint32_t, uint32_t) { return kStreamQueryAnswer; }

// A stream has no children, so opening through it is refused and the created pointer is left
// untouched.
int32_t StreamOpen(HostFile ** /*created*/, uint32_t, const StreamSpec *, uint32_t) { return kCompoundNotContainer; }

// The callbacks as the filter is handed them, behind the wall: the stream's
// open allocates, and a failure to is a stream that cannot be opened.
template <auto Callback>
constexpr auto kGuarded = &GuardedFileCall<Callback, kCompoundFailed>::Call;

void InstallContainer(HostFile &file) {
    file.close = kGuarded<&ContainerClose>;
    file.read = kGuarded<&ContainerRead>;
    file.unused = nullptr;
    file.seek = kGuarded<&ContainerSeek>;
    file.tell = kGuarded<&ContainerTell>;
    file.query = kGuarded<&ContainerQuery>;
    file.open = kGuarded<&ContainerOpen>;
}

void InstallStream(HostFile &file) {
    file.close = kGuarded<&StreamClose>;
    file.read = kGuarded<&StreamRead>;
    file.unused = nullptr;
    file.seek = kGuarded<&StreamSeek>;
    file.tell = kGuarded<&StreamTell>;
    file.query = kGuarded<&StreamQuery>;
    file.open = kGuarded<&StreamOpen>;
}

// The entry of that name directly under the storage, or null.
const SalvagedEntry *SalvagedChild(const Shared &shared, const std::string &name) {
    for (const size_t index : shared.salvaged->entries[shared.node].children) {
        if (shared.salvaged->entries[index].name == name) return &shared.salvaged->entries[index];
    }
    return nullptr;
}

// A child HostFile for the named stream, or null with the reason.
HostFile *OpenChild(const std::shared_ptr<Shared> &shared, const std::string &name, CompoundError *error) {
    GObjectHandle<GsfInput> input;
    const SalvagedEntry *entry = nullptr;
    if (shared->salvaged) {
        entry = SalvagedChild(*shared, name);
    } else {
        input.reset(gsf_infile_child_by_name(shared->infile.get(), name.c_str()));
    }
    // Only a plain stream can be read.
    if (shared->salvaged ? entry == nullptr || entry->storage : input == nullptr || IsStorage(input.get())) {
        shared->lastOpenError = CompoundError::kNoSuchStream;
        if (error != nullptr) *error = CompoundError::kNoSuchStream;
        return nullptr;
    }
    auto *stream = new StreamFile;
    InstallStream(stream->file);
    stream->shared = shared;
    const gsf_off_t size = entry != nullptr ? static_cast<gsf_off_t>(std::min<uint64_t>(entry->size, UINT32_MAX))
                                            : gsf_input_size(input.get());
    stream->input = input.release();
    stream->entry = entry;
    stream->size = static_cast<uint32_t>(std::clamp<gsf_off_t>(size, 0, UINT32_MAX));
    ++shared->openStreams;
    shared->lastOpenError = CompoundError::kNone;
    if (error != nullptr) *error = CompoundError::kNone;
    return &stream->file;
}

int32_t ContainerOpen(HostFile **created, uint32_t /*code*/, const StreamSpec *request, uint32_t /*flags*/) {
    if (created == nullptr) return kCompoundFailed;
    if (request == nullptr || request->parent == nullptr || request->parent->open != kGuarded<&ContainerOpen>) {
        return kCompoundNotContainer;
    }
    ContainerFile *parent = Self<ContainerFile>(request->parent);
    const std::string name(request->name, strnlen(request->name, sizeof(request->name)));
    HostFile *child = OpenChild(parent->shared, name, nullptr);
    if (child == nullptr) return kCompoundNoSuchStream;
    *created = child;
    return kCompoundOk;
}

// Leaves the result's file empty, which is what callers test for failure.
CompoundFile::OpenResult Fail(CompoundError error, std::string message) {
    CompoundFile::OpenResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

}  // namespace

// Held on the heap through state_, so the HostFile address that file() hands out stays the same
// for as long as the State lives.
struct CompoundFile::State {
    ContainerFile container;
};

const char *CompoundErrorText(CompoundError error) {
    switch (error) {
        case CompoundError::kNone:
            return "no error";
        case CompoundError::kCannotRead:
            return "the file cannot be read";
        case CompoundError::kNotCompoundFile:
            return "not a compound file";
        case CompoundError::kNoSuchStream:
            return "no such stream";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new error lacks its text.
    return "unknown error";
}

CompoundFile::CompoundFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here because destroying the unique_ptr needs the complete State. Streams still open keep
// Shared, and with it the libgsf objects, alive.
CompoundFile::~CompoundFile() = default;

namespace {

std::unique_ptr<CompoundFile> MakeCompoundFile(std::shared_ptr<Shared> shared) {
    auto state = std::make_unique<CompoundFile::State>();
    InstallContainer(state->container.file);
    state->container.shared = std::move(shared);
    return std::make_unique<CompoundFile>(std::move(state));
}

// Takes over `input` (and, for memory input, the bytes in `shared`).
CompoundFile::OpenResult FromInput(GObjectHandle<GsfInput> input, std::shared_ptr<Shared> shared) {
    ErrorHandle error;
    // libgsf takes its own hold on the input, so the handle can let go when this function returns,
    // whether or not the open succeeded.
    GObjectHandle<GsfInfile> infile(gsf_infile_msole_new(input.get(), OutParam(error)));
    if (infile == nullptr) return Fail(CompoundError::kNotCompoundFile, ErrorMessage(error, "not a compound file"));
    shared->infile = std::move(infile);
    CompoundFile::OpenResult result;
    result.file = MakeCompoundFile(std::move(shared));
    return result;
}

}  // namespace

// May be called from several threads: the first call does the work and the others wait until it is
// done.
void PrepareCompoundFiles() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        // Comes first so that the routing is already in place when libgsf starts up.
        RouteLibraryMessages();
        // gsf_init's list, and the types it leaves to first use.
        gsf_init();
        // Registering these types inside the once-block means no later thread can be the first to
        // do it.
        g_type_ensure(gsf_timestamp_get_type());
        g_type_ensure(gsf_doc_prop_get_type());
        g_type_ensure(gsf_msole_sorting_key_get_type());
    });
}

// An unopenable path gives kCannotRead, while a file that opens but lacks the compound structure
// gives kNotCompoundFile.
CompoundFile::OpenResult CompoundFile::OpenPath(const std::string &path) {
    PrepareCompoundFiles();
    ErrorHandle error;
    GObjectHandle<GsfInput> input(gsf_input_stdio_new(path.c_str(), OutParam(error)));
    if (input == nullptr) return Fail(CompoundError::kCannotRead, ErrorMessage(error, "cannot open the file"));
    return FromInput(std::move(input), std::make_shared<Shared>());
}

CompoundFile::OpenResult CompoundFile::OpenBytes(std::vector<uint8_t> bytes) {
    return OpenSharedBytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
}

CompoundFile::OpenResult CompoundFile::OpenSharedBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    PrepareCompoundFiles();
    if (bytes == nullptr || bytes->empty()) return Fail(CompoundError::kNotCompoundFile, "no bytes");
    auto shared = std::make_shared<Shared>();
    // Stored before the input is made, because the memory input below neither copies nor frees the
    // bytes; FALSE leaves them with Shared, which must outlive the input.
    shared->bytes = std::move(bytes);
    GObjectHandle<GsfInput> input(
        gsf_input_memory_new(shared->bytes->data(), static_cast<gsf_off_t>(shared->bytes->size()), FALSE));
    if (input == nullptr) return Fail(CompoundError::kCannotRead, "cannot read the bytes");
    return FromInput(std::move(input), std::move(shared));
}

HostFile *CompoundFile::file() noexcept { return &state_->container.file; }

std::vector<std::string> CompoundFile::StreamNames() const {
    std::vector<std::string> names;
    if (const Shared &shared = *state_->container.shared; shared.salvaged) {
        for (const size_t index : shared.salvaged->entries[shared.node].children) {
            names.push_back(shared.salvaged->entries[index].name);
        }
        return names;
    }
    GsfInfile *infile = state_->container.shared->infile.get();
    const int count = gsf_infile_num_children(infile);
    for (int index = 0; index < count; ++index) {
        const char *name = gsf_infile_name_by_index(infile, index);
        if (name != nullptr) names.emplace_back(name);
    }
    return names;
}

std::vector<CompoundFile::Entry> CompoundFile::Children() const {
    std::vector<Entry> entries;
    if (const Shared &shared = *state_->container.shared; shared.salvaged) {
        for (const size_t index : shared.salvaged->entries[shared.node].children) {
            entries.push_back({shared.salvaged->entries[index].name, shared.salvaged->entries[index].storage});
        }
        return entries;
    }
    GsfInfile *infile = state_->container.shared->infile.get();
    const int count = gsf_infile_num_children(infile);
    for (int index = 0; index < count; ++index) {
        const char *name = gsf_infile_name_by_index(infile, index);
        const GObjectHandle<GsfInput> child(gsf_infile_child_by_index(infile, index));
        if (name != nullptr) entries.push_back({name, child != nullptr && IsStorage(child.get())});
    }
    return entries;
}

CompoundFile::OpenResult CompoundFile::OpenStorage(const std::string &name) const {
    if (const std::shared_ptr<Shared> &outer = state_->container.shared; outer->salvaged) {
        const SalvagedEntry *entry = SalvagedChild(*outer, name);
        if (entry == nullptr || !entry->storage) return Fail(CompoundError::kNoSuchStream, "no storage named \"" + name + "\"");
        auto shared = std::make_shared<Shared>();
        shared->salvaged = outer->salvaged;
        shared->node = static_cast<size_t>(entry - outer->salvaged->entries.data());
        shared->outer = outer;
        OpenResult result;
        result.file = MakeCompoundFile(std::move(shared));
        return result;
    }
    GObjectHandle<GsfInput> child(gsf_infile_child_by_name(state_->container.shared->infile.get(), name.c_str()));
    if (child == nullptr || !IsStorage(child.get())) {
        return Fail(CompoundError::kNoSuchStream, "no storage named \"" + name + "\"");
    }
    auto shared = std::make_shared<Shared>();
    shared->infile.reset(GSF_INFILE(child.release()));
    shared->outer = state_->container.shared;
    OpenResult result;
    result.file = MakeCompoundFile(std::move(shared));
    return result;
}

CompoundFile::OpenResult CompoundFile::FromSalvage(SalvagedDirectory directory) {
    if (directory.entries.empty()) return Fail(CompoundError::kNotCompoundFile, "no directory");
    auto shared = std::make_shared<Shared>();
    shared->salvaged = std::make_shared<const SalvagedDirectory>(std::move(directory));
    OpenResult result;
    result.file = MakeCompoundFile(std::move(shared));
    return result;
}

const std::vector<std::string> &CompoundFile::damage() const noexcept {
    static const std::vector<std::string> kNone;
    const Shared &shared = *state_->container.shared;
    return shared.salvaged ? shared.salvaged->damage : kNone;
}

HostFile *CompoundFile::OpenStream(const std::string &name, CompoundError *error) {
    return OpenChild(state_->container.shared, name, error);
}

// Counts streams opened by either route and not yet closed, so a value above zero after a run
// shows which side forgot to close.
int CompoundFile::openStreams() const noexcept { return state_->container.shared->openStreams; }

// Tells how the latest lookup in OpenChild ended, and a success resets it. Requests that
// ContainerOpen turns down before the lookup do not change it.
CompoundError CompoundFile::lastOpenError() const noexcept { return state_->container.shared->lastOpenError; }

CompoundStream::CompoundStream(CompoundFile &file, const std::string &name)
    : stream_(file.OpenStream(name)), sizeChecked_(!file.state_->container.shared->salvaged) {
    if (stream_ == nullptr) return;
    uint32_t end = 0;
    if (stream_->seek(stream_.get(), HostSeekFromEnd, 0) == kCompoundOk && stream_->tell(stream_.get(), &end) == kCompoundOk) {
        size_ = end;
    }
}

CompoundStream::~CompoundStream() = default;

// Delivers the whole range or fails. With a size of 100, asking for 20 bytes at offset 90 returns
// false instead of the last 10.
bool CompoundStream::ReadAt(uint64_t offset, void *out, uint32_t count) {
    if (stream_ == nullptr || offset + count > size_) return false;
    if (stream_->seek(stream_.get(), HostSeekFromStart, static_cast<uint32_t>(offset)) != kCompoundOk) return false;
    auto *cursor = static_cast<uint8_t *>(out);
    while (count > 0) {
        uint32_t got = 0;
        // Success with no bytes counts as failure here, since the loop would otherwise never end.
        if (stream_->read(stream_.get(), cursor, count, &got) != kCompoundOk || got == 0) return false;
        cursor += got;
        count -= got;
    }
    return true;
}

std::optional<std::vector<uint8_t>> CompoundStream::ReadAll() {
    if (stream_ == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes = ReadReadable();
    if (bytes.size() != size_) return std::nullopt;
    return bytes;
}

std::vector<uint8_t> CompoundStream::ReadReadable() {
    // Big pieces while they read, then the smallest sector at a time from the
    // first that fails; a short read is kept. The bytes grow with what is
    // read, never ahead of it to what a damaged directory says; the
    // library's sizes are checked against the file, and taken at once.
    constexpr uint32_t kPiece = 64 * 1024;
    constexpr uint32_t kSmallestSector = 512;
    std::vector<uint8_t> bytes;
    if (stream_ == nullptr || stream_->seek(stream_.get(), HostSeekFromStart, 0) != kCompoundOk) return bytes;
    if (sizeChecked_) bytes.reserve(static_cast<size_t>(size_));
    uint32_t step = kPiece;
    while (bytes.size() < size_) {
        const size_t done = bytes.size();
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(step, size_ - done));
        bytes.resize(done + count);
        uint32_t got = 0;
        const bool read = stream_->read(stream_.get(), bytes.data() + done, count, &got) == kCompoundOk && got != 0;
        bytes.resize(done + (read ? got : 0));
        if (read) continue;
        if (step == kSmallestSector) break;
        step = kSmallestSector;
        if (stream_->seek(stream_.get(), HostSeekFromStart, static_cast<uint32_t>(done)) != kCompoundOk) break;
    }
    return bytes;
}

struct DiskFile::State {
    GObjectHandle<GsfInput> input;
    uint64_t size = 0;
};

DiskFile::DiskFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

DiskFile::~DiskFile() = default;

// Opens the file itself before libgsf sees it, so that the type check runs on the very descriptor
// that is read later, not on a path that could change in between.
std::unique_ptr<DiskFile> DiskFile::Open(const std::string &path, std::string &error) {
    PrepareCompoundFiles();
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Anything but a plain file would be copied into memory whole, however big.
    struct stat facts {};
    if (::fstat(::fileno(file), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        std::fclose(file);
        error = std::make_error_code(std::errc::not_supported).message();  // as the size of one is answered
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->input.reset(gsf_input_stdio_new_FILE(path.c_str(), file, FALSE));  // takes the FILE over
    if (state->input == nullptr) {
        error = "the file cannot be read";
        return nullptr;
    }
    // A negative size becomes 0, after which ReadAt refuses any range that is not empty.
    state->size = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(state->input.get()), 0));
    return std::make_unique<DiskFile>(std::move(state));
}

uint64_t DiskFile::size() const noexcept { return state_->size; }

// The vector has count elements even after a failure, so callers must go by the result and not by
// the length.
bool DiskFile::ReadAt(uint64_t offset, size_t count, std::vector<uint8_t> &out) {
    out.resize(count);
    if (offset + count > state_->size) return false;
    if (count == 0) return true;
    if (gsf_input_seek(state_->input.get(), static_cast<gsf_off_t>(offset), G_SEEK_SET)) return false;  // TRUE is failure
    return gsf_input_read(state_->input.get(), count, out.data()) != nullptr;
}

// Shares one input between the disk file and the compound file. ReadAt seeks before each read, so
// it does not rely on where the compound file left the position.
CompoundFile::OpenResult DiskFile::OpenCompound() {
    // The compound file holds a reference of its own; the disk file keeps its one.
    GObjectHandle<GsfInput> input(GSF_INPUT(g_object_ref(state_->input.get())));
    return FromInput(std::move(input), std::make_shared<Shared>());
}

std::vector<uint8_t> ReadCompoundStream(const std::string &path, const std::string &name) {
    CompoundFile::OpenResult opened = CompoundFile::OpenPath(path);
    if (!opened.file) throw std::runtime_error(path + ": " + opened.message);
    // Declared after opened, so the stream is closed before the compound file goes.
    CompoundStream stream(*opened.file, name);
    if (!stream.exists()) throw std::runtime_error(path + ": " + name + ": " + CompoundErrorText(CompoundError::kNoSuchStream));
    std::optional<std::vector<uint8_t>> bytes = stream.ReadAll();
    if (!bytes) throw std::runtime_error(path + ": " + name + ": " + CompoundErrorText(CompoundError::kCannotRead));
    // Moves the bytes out of the optional; returning the dereferenced value plainly would copy
    // them.
    return std::move(*bytes);
}

}  // namespace ppt95::host
