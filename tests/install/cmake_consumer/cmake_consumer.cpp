// An outside C++ program built against the installed filter through
// find_package(ppt95 CONFIG). Its host file reads the presentation's streams
// with libgsf; it pulls every section out of the document and prints how many
// there were.
//
// usage: cmake_consumer PRESENTATION
#include <gsf/gsf.h>
#include <ppt95/filter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Counts a presentation's sections through the filter's public interface. main opens the compound
// file with libgsf and wraps it in a PresentationFile, whose Open hands the filter a StreamFile
// for each stream it asks for. CountSections then alternates between starting a section and
// reading until Host::Break reports its end. The filter sees only HostFile pointers, and the
// callbacks turn them back into the objects around them.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;
constexpr int kMaxReadCalls = 1000000;  // far more than any real presentation needs

// The cast holds only while HostFile is the first member of T and T has standard layout. The
// assertion checks the layout but not the member order, so keep file first.
template <class T>
T *Self(HostFile *file) {
    static_assert(std::is_standard_layout_v<T>);
    return reinterpret_cast<T *>(file);
}

struct GObjectUnref {
    void operator()(void *object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// One stream read whole; it frees itself when the filter closes it.
struct StreamFile {
    HostFile file;  // first member: the filter's HostFile pointer is this object
    std::vector<guint8> bytes;
    uint32_t position = 0;

    // Pairs with the new in PresentationFile::Open; the pointer is dead after this call.
    static int32_t Close(HostFile *file) {
        delete Self<StreamFile>(file);
        return kOk;
    }
    // The end of the data is a count of 0 with kOk, not a failure. With 10 bytes, position 8 and
    // max 4, two bytes are given and the next read gives none.
    static int32_t Read(HostFile *file, void *buffer, uint32_t max, uint32_t *count) {
        StreamFile *self = Self<StreamFile>(file);
        // A seek may leave the position beyond the end; the inner minimum keeps this unsigned
        // subtraction from wrapping.
        const size_t left = self->bytes.size() - std::min<size_t>(self->position, self->bytes.size());
        const uint32_t taken = static_cast<uint32_t>(std::min<size_t>(max, left));
        std::memcpy(buffer, self->bytes.data() + self->position, taken);
        self->position += taken;
        *count = taken;
        return kOk;
    }
    // In the two relative modes offset is a signed number in unsigned form: 0xFFFFFFFC from the
    // end of 100 bytes means -4 and gives 96.
    static int32_t Seek(HostFile *file, uint32_t mode, uint32_t offset) {
        StreamFile *self = Self<StreamFile>(file);
        int64_t target = 0;
        switch (mode) {
            case HostSeekFromStart:
                target = offset;
                break;
            case HostSeekRelative:
                target = int64_t{self->position} + static_cast<int32_t>(offset);
                break;
            case HostSeekFromEnd:
                target = static_cast<int64_t>(self->bytes.size()) + static_cast<int32_t>(offset);
                break;
            default:
                return kFailed;
        }
        // The sum is made in 64 bits, so a result below zero or above the 32-bit range is seen
        // before it is narrowed. A refused seek leaves the position as it was.
        if (target < 0 || target > int64_t{UINT32_MAX}) return kFailed;
        self->position = static_cast<uint32_t>(target);
        return kOk;
    }
    static int32_t Tell(HostFile *file, uint32_t *position) {
        *position = Self<StreamFile>(file)->position;
        return kOk;
    }
    static int32_t Query(HostFile *, uint32_t, uint32_t) { return 1; }
    static int32_t Open(HostFile **, uint32_t, const StreamSpec *, uint32_t) { return kFailed; }

    explicit StreamFile(std::vector<guint8> content)
        : file{&Close, &Read, nullptr, &Seek, &Tell, &Query, &Open}, bytes(std::move(content)) {}
};

std::optional<std::vector<guint8>> ReadStream(GsfInfile *infile, const std::string &name) {
    GObjectPtr<GsfInput> input(gsf_infile_child_by_name(infile, name.c_str()));
    if (!input) return std::nullopt;
    const gsf_off_t size = gsf_input_size(input.get());
    // Positions and counts in HostFile are 32 bits wide, so a longer stream could not be
    // addressed.
    if (size < 0 || size > gsf_off_t{UINT32_MAX}) return std::nullopt;
    std::vector<guint8> bytes(static_cast<size_t>(size));
    // An empty stream skips the read and comes back as an empty vector, which is distinct from
    // nullopt.
    if (!bytes.empty() && gsf_input_read(input.get(), bytes.size(), bytes.data()) == nullptr) return std::nullopt;
    return bytes;
}

// The compound file: no document stream itself, it opens its streams.
struct PresentationFile {
    HostFile file;  // first member
    GsfInfile *infile;  // kept by the caller

    // Nothing is freed, since the object lives on main's stack and infile belongs to main.
    static int32_t Close(HostFile *) { return kOk; }
    static int32_t Read(HostFile *, void *, uint32_t, uint32_t *count) {
        *count = 0;
        return kFailed;
    }
    static int32_t Seek(HostFile *, uint32_t, uint32_t) { return kFailed; }
    static int32_t Tell(HostFile *, uint32_t *position) {
        *position = 0;
        return kFailed;
    }
    static int32_t Query(HostFile *, uint32_t, uint32_t) { return 0; }
    static int32_t Open(HostFile **created, uint32_t, const StreamSpec *request, uint32_t) {
        if (created == nullptr || request == nullptr || request->parent == nullptr) return kFailed;
        // The name is a fixed-size array that may be filled to its last character, so the length
        // is bounded instead of relying on a terminator.
        const std::string name(request->name, strnlen(request->name, sizeof(request->name)));
        std::optional<std::vector<guint8>> bytes = ReadStream(Self<PresentationFile>(request->parent)->infile, name);
        if (!bytes) return kFailed;
        *created = &(new StreamFile(std::move(*bytes)))->file;
        return kOk;
    }

    explicit PresentationFile(GsfInfile *compound)
        : file{&Close, &Read, nullptr, &Seek, &Tell, &Query, &Open}, infile(compound) {}
};

struct Host {
    uint32_t lastBreak = 0;

    // self is the first word given to VwSetUser. Only the two breaks that end a slide stop the
    // read; others are recorded and passed over.
    static int32_t Break(uint32_t code, uint32_t, UserWord self, UserWord) {
        reinterpret_cast<Host *>(self)->lastBreak = code;
        return code == VwBreakSlidesOver || code == VwBreakNextSlide ? VwBreakStop : VwBreakGoOn;
    }
};

struct InstanceFree {
    void operator()(FilterInstance *instance) const { VwFreeProc(instance); }
};

// The number of sections the filter gives for the document, or nothing.
std::optional<int> CountSections(HostFile *file, const std::string &path) {
    std::unique_ptr<FilterInstance, InstanceFree> instance(VwAllocProc());
    if (!instance) {
        std::cerr << "cmake_consumer: " << path << ": no filter instance\n";
        return std::nullopt;
    }
    Host host;
    VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&Host::Break), instance.get());
    VwSetUser(reinterpret_cast<UserWord>(&host), 0, instance.get());
    OpenInfo info{};
    const uint16_t status = VwStreamOpen(file, 0, 0, &info, instance.get());
    // Declared after instance, so it is destroyed first: the stream closes while the instance
    // still exists. It stands before the status check, so a failed open is closed as well.
    struct Closer {
        HostFile *file;
        FilterInstance *instance;
        ~Closer() { VwStreamClose(file, instance); }
    } closer{file, instance.get()};
    if (status != VwStatusOk) {
        std::cerr << "cmake_consumer: " << path << ": the filter cannot open it (status " << status << ")\n";
        return std::nullopt;
    }
    int sections = 0;
    // Counted across all sections, not restarted for each.
    int reads = 0;
    while (VwStreamSection(file, instance.get()) == VwStatusOk) {
        ++sections;
        for (;;) {
            if (++reads > kMaxReadCalls) {
                std::cerr << "cmake_consumer: " << path << ": the filter does not come to an end\n";
                return std::nullopt;
            }
            // Without the reset, a read that reports no break would seem to repeat the break of an
            // earlier one.
            host.lastBreak = 0;
            // The section being read is already counted. Three slides give two next-slide breaks,
            // then an end during the third section, and the result is 3.
            if (VwStreamRead(file, instance.get()) == VwStatusEndOfDocument) return sections;
            if (host.lastBreak == VwBreakSlidesOver) return sections;
            if (host.lastBreak == VwBreakNextSlide) break;
        }
    }
    return sections;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: cmake_consumer PRESENTATION\n";
        return 2;
    }
    const std::string path = argv[1];
    GError *error = nullptr;
    GObjectPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &error));
    // Without an input libgsf is not called again, so error still holds the reason for the first
    // failure. compound is declared before the PresentationFile that borrows it and so outlives
    // it.
    GObjectPtr<GsfInfile> compound(input ? gsf_infile_msole_new(input.get(), &error) : nullptr);
    if (!compound) {
        std::cerr << "cmake_consumer: " << path << ": " << (error != nullptr ? error->message : "cannot read it") << "\n";
        g_clear_error(&error);
        return 1;
    }
    PresentationFile presentation(compound.get());
    const std::optional<int> sections = CountSections(&presentation.file, path);
    if (!sections) return 1;
    std::cout << *sections << "\n";
    return 0;
}
