// ppt95_big_endian_twin IN OUT: writes OUT, the presentation IN with its
// document stream turned into big-endian byte order by the document writer
// and every other stream as it is: the recovery benchmark's big-endian copy
// of the real presentation, which no big-endian machine saved for us.
#include <cstdio>
#include <string>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ppt95_big_endian_twin IN OUT\n");
        return 2;
    }
    auto opened = ppt95::host::CompoundFile::OpenPath(argv[1]);
    if (!opened.file) {
        std::fprintf(stderr, "ppt95_big_endian_twin: %s is not a compound file that can be read\n", argv[1]);
        return 1;
    }
    namespace writer = ppt95::writer;
    writer::StreamSet streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = ppt95::host::ReadCompoundStream(argv[1], name);
    std::vector<uint8_t> &document = streams[writer::kDocumentStreamName];
    if (document.empty() || document[0] != 3) {
        std::fprintf(stderr, "ppt95_big_endian_twin: %s has no little-endian document stream\n", argv[1]);
        return 1;
    }
    document = writer::ConvertByteOrder(document, writer::ByteOrder::kLittle);
    writer::SaveCompoundFile(argv[2], streams);
    return 0;
}
