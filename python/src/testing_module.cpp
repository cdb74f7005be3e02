// _ppt95_testing: makers of the inputs the package's tests need, built from
// the project's document writer. Not installed.
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"

namespace {

namespace py = pybind11;
using ppt95::writer::Bytes;

py::bytes BytesObject(const Bytes &bytes) { return py::bytes(reinterpret_cast<const char *>(bytes.data()), bytes.size()); }

// Every stream of a little-endian compound file, with the document stream in
// the other byte order.
py::bytes BigEndianTwin(const std::string &path) {
    auto opened = ppt95::host::CompoundFile::OpenPath(path);
    if (opened.file == nullptr) throw std::runtime_error(path + ": " + opened.message);
    ppt95::writer::StreamSet streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = ppt95::host::ReadCompoundStream(path, name);
    Bytes &document = streams[ppt95::writer::kDocumentStreamName];
    document = ppt95::writer::ConvertByteOrder(document, ppt95::writer::ByteOrder::kLittle);
    return BytesObject(ppt95::writer::CompoundFileBytes(streams));
}

// A compound file of the given streams.
py::bytes CompoundFile(const py::dict &streams) {
    ppt95::writer::StreamSet set;
    for (const auto &[name, data] : streams) {
        const std::string_view view = py::cast<py::bytes>(data);
        set[py::cast<std::string>(name)] = Bytes(view.begin(), view.end());
    }
    return BytesObject(ppt95::writer::CompoundFileBytes(set));
}

}  // namespace

PYBIND11_MODULE(_ppt95_testing, module) {
    module.doc() = "Test inputs for the ppt95 package's tests.";
    module.def("big_endian_twin", &BigEndianTwin, py::arg("path"),
               "The bytes of the presentation at `path` with its document stream in big-endian order.");
    module.def("compound_file", &CompoundFile, py::arg("streams"), "A compound file of {name: bytes} streams.");
}
