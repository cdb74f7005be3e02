#include "host/writer/compound_writer.h"

#include <gsf/gsf.h>

#include <stdexcept>

namespace ppt95::writer {

namespace {

std::string TakeMessage(GError *error, const std::string &fallback) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : fallback;
    if (error != nullptr) g_error_free(error);
    return message;
}

// Writes every stream into `sink` as a compound file and closes it; takes
// over the caller's reference to `sink`.
void WriteStreams(GsfOutput *sink, const StreamSet &streams) {
    GsfOutfile *outfile = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool written = true;
    for (const auto &[name, bytes] : streams) {
        GsfOutput *child = gsf_outfile_new_child(outfile, name.c_str(), FALSE);
        if (child == nullptr) {
            written = false;
            break;
        }
        if (!bytes.empty() && !gsf_output_write(child, bytes.size(), bytes.data())) written = false;
        if (!gsf_output_close(child)) written = false;
        g_object_unref(child);
        if (!written) break;
    }
    if (!gsf_output_close(GSF_OUTPUT(outfile))) written = false;
    g_object_unref(outfile);
    if (!written) throw std::runtime_error("the compound file could not be written");
}

}  // namespace

void SaveCompoundFile(const std::string &path, const StreamSet &streams) {
    GError *error = nullptr;
    GsfOutput *sink = gsf_output_stdio_new(path.c_str(), &error);
    if (sink == nullptr) throw std::runtime_error(path + ": " + TakeMessage(error, "cannot create the file"));
    WriteStreams(sink, streams);
}

Bytes CompoundFileBytes(const StreamSet &streams) {
    GsfOutput *memory = gsf_output_memory_new();
    g_object_ref(memory);  // kept past the compound file's close to take the bytes
    try {
        WriteStreams(memory, streams);
    } catch (...) {
        g_object_unref(memory);
        throw;
    }
    const guint8 *data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    const gsf_off_t size = gsf_output_size(memory);
    Bytes bytes(data, data + size);
    g_object_unref(memory);
    return bytes;
}

}  // namespace ppt95::writer
