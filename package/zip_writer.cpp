#include "package/zip_writer.h"

#include <zip.h>

#include <ctime>

#include "host/handles.h"

namespace ppt95::package {
namespace {

// One fixed time for every entry (1 January 1980, the earliest a ZIP entry
// can state), so that the same document gives the same bytes.
constexpr time_t kEntryTime = 315532800;
// The fastest deflate: metafiles and XML shrink nearly as much as at the
// default level, in a fraction of the time.
constexpr zip_uint32_t kDeflateLevel = 1;

using Source = host::Handle<zip_source_t, zip_source_free>;

[[noreturn]] void Fail(const std::string &what, zip_error_t *error) {
    const std::string reason = error != nullptr ? zip_error_strerror(error) : "unknown error";
    throw ZipError("cannot make the package: " + what + ": " + reason);
}

// zip_discard, unlike zip_close, frees the archive without writing it.
using Archive = host::Handle<zip_t, zip_discard>;

std::string ReadAll(zip_source_t *source) {
    if (zip_source_open(source) < 0) Fail("reading it back", zip_source_error(source));
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::string bytes;
    if (zip_source_stat(source, &stat) < 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        zip_source_close(source);
        Fail("reading it back", zip_source_error(source));
    }
    bytes.resize(size_t(stat.size));
    const zip_int64_t read = bytes.empty() ? 0 : zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read < 0 || zip_uint64_t(read) != stat.size) Fail("reading it back", zip_source_error(source));
    return bytes;
}

// libzip asks between the pieces it compresses whether to stop.
int Cancelled(zip_t *, void *deadline) { return static_cast<const host::Deadline *>(deadline)->Passed() ? 1 : 0; }

}  // namespace

void ZipWriter::Add(std::string name, std::string bytes, Compression compression) {
    entries_.push_back(Entry{std::move(name), std::move(bytes), {}, compression});
}

void ZipWriter::AddView(std::string name, std::string_view bytes, Compression compression) {
    // An empty view still marks the entry as a view.
    static constexpr char kNothing = 0;
    entries_.push_back(Entry{std::move(name), {}, bytes.data() != nullptr ? bytes : std::string_view(&kNothing, 0), compression});
}

bool ZipWriter::Has(std::string_view name) const {
    for (const Entry &entry : entries_) {
        if (entry.name == name) return true;
    }
    return false;
}

std::string ZipWriter::Finish(const host::Deadline &deadline) const {
    zip_error_t error;
    zip_error_init(&error);
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) Fail("a buffer", &error);
    Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) Fail("opening it", &error);
    // The archive holds the buffer now; one reference more keeps it past zip_close.
    zip_source_keep(buffer.get());
    for (const Entry &entry : entries_) {
        const std::string_view bytes = entry.bytes();
        zip_source_t *data = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        if (data == nullptr) Fail(entry.name, zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            Fail(entry.name, zip_get_error(archive.get()));
        }
        const zip_int32_t method = entry.compression == Compression::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        const zip_uint32_t level = entry.compression == Compression::Stored ? 0 : kDeflateLevel;
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), method, level) < 0 ||
            zip_file_set_mtime(archive.get(), zip_uint64_t(index), kEntryTime, 0) < 0) {
            Fail(entry.name, zip_get_error(archive.get()));
        }
    }
    if (deadline.set()) zip_register_cancel_callback_with_state(archive.get(), Cancelled, nullptr, const_cast<host::Deadline *>(&deadline));
    if (zip_close(archive.get()) < 0) {
        deadline.Check();
        Fail("writing it", zip_get_error(archive.get()));
    }
    archive.release();  // zip_close freed it
    return ReadAll(buffer.get());
}

}  // namespace ppt95::package
