#include "server/tar_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace ppt95::server {
namespace {

struct ArchiveFree {
    void operator()(archive *handle) const { archive_write_free(handle); }
};
struct EntryFree {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;
using EntryHandle = std::unique_ptr<archive_entry, EntryFree>;

// Regular files readable by everyone: what an unpacked picture should be.
constexpr int kFileMode = 0644;

la_ssize_t Append(archive *, void *data, const void *buffer, size_t length) {
    static_cast<std::string *>(data)->append(static_cast<const char *>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

void Check(archive *handle, int status) {
    if (status < ARCHIVE_WARN) {
        const char *why = archive_error_string(handle);
        throw TarError(std::string("the tar archive cannot be written: ") + (why != nullptr ? why : "libarchive failed"));
    }
}

}  // namespace

std::string TarArchive(const std::vector<std::pair<std::string, std::string_view>> &entries) {
    std::string out;
    ArchiveHandle handle(archive_write_new());
    if (!handle) throw TarError("the tar archive cannot be written: out of memory");
    // Pax headers carry names past ustar's 100 bytes and in UTF-8.
    Check(handle.get(), archive_write_set_format_pax_restricted(handle.get()));
    // No padding to a 10 KiB block: the archive ends where its last entry does.
    Check(handle.get(), archive_write_set_bytes_in_last_block(handle.get(), 1));
    Check(handle.get(), archive_write_open(handle.get(), &out, nullptr, Append, nullptr));
    for (const auto &[name, bytes] : entries) {
        EntryHandle entry(archive_entry_new());
        if (!entry) throw TarError("the tar archive cannot be written: out of memory");
        archive_entry_set_pathname_utf8(entry.get(), name.c_str());
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), kFileMode);
        Check(handle.get(), archive_write_header(handle.get(), entry.get()));
        if (!bytes.empty() &&
            archive_write_data(handle.get(), bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size())) {
            Check(handle.get(), ARCHIVE_FATAL);
        }
    }
    Check(handle.get(), archive_write_close(handle.get()));
    return out;
}

}  // namespace ppt95::server
