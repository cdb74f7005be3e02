// ppt95._ppt95: the extension under the `ppt95` package. It hands the
// pure-Python layer plain values; the classes people use live there.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deck.h"
#include "values.h"

namespace ppt95::python {
namespace {

namespace py = pybind11;

#ifdef PPT95_PYTHON_RENDER
constexpr bool kHasRenderer = true;
#else
constexpr bool kHasRenderer = false;
#endif

// A loaded document, shared by every Python object that reads from it; it
// never changes once loaded, so threads may read it together.
struct DocumentHandle {
    std::shared_ptr<const model::Document> document;

    const model::Slide &slide(int index) const {
        if (index < 0 || index >= static_cast<int>(document->slides.size())) throw py::index_error("slide index out of range");
        return document->slides[static_cast<size_t>(index)];
    }
};

std::vector<uint8_t> BytesOf(const py::bytes &data) {
    const std::string_view view(data);
    return std::vector<uint8_t>(view.begin(), view.end());
}

// (failure name, reason, document or None)
py::tuple Load(const Source &source, const std::vector<int> &slides, bool pictureData, const std::string &storage) {
    model::LoadOptions options;
    options.slides = slides;
    options.pictureData = pictureData;
    options.storage = storage;
    model::LoadResult result = LoadSource(source, options);
    if (result.failure != model::Failure::None) {
        return py::make_tuple(FailureName(result.failure), result.reason, py::none());
    }
    DocumentHandle handle{std::make_shared<const model::Document>(std::move(result.document))};
    return py::make_tuple(FailureName(result.failure), result.reason, handle);
}

void BindSource(py::module_ &module) {
    py::class_<Source>(module, "Source", "Where a presentation comes from: a path, or the bytes of a whole file.")
        .def_static("from_path", &SourceFromPath, py::arg("path"))
        .def_static(
            "from_bytes",
            [](const py::bytes &data, std::string name) { return SourceFromBytes(BytesOf(data), std::move(name)); },
            py::arg("data"), py::arg("name"))
        .def_readonly("name", &Source::name)
        .def_property_readonly("is_path", [](const Source &source) { return source.path.has_value(); });
}

void BindDocument(py::module_ &module) {
    py::class_<DocumentHandle>(module, "Document", "A loaded presentation, read-only.")
        .def_property_readonly("format", [](const DocumentHandle &handle) { return handle.document->format; })
        .def_property_readonly("byte_order",
                               [](const DocumentHandle &handle) { return ByteOrderName(handle.document->byteOrder); })
        .def_property_readonly("slide_count",
                               [](const DocumentHandle &handle) { return handle.document->slides.size(); })
        .def_property_readonly("masters", [](const DocumentHandle &handle) { return handle.document->masters; })
        .def_property_readonly("fonts", [](const DocumentHandle &handle) { return handle.document->fonts; })
        .def_property_readonly("title", [](const DocumentHandle &handle) { return handle.document->title(); })
        .def_property_readonly("words", [](const DocumentHandle &handle) { return handle.document->words(); })
        .def("properties", [](const DocumentHandle &handle) { return PropertiesValue(*handle.document); })
        .def("slide", [](const DocumentHandle &handle, int index) { return SlideValue(handle.slide(index)); })
        .def("pictures",
             [](const DocumentHandle &handle) {
                 py::list pictures;
                 for (const model::Picture &picture : handle.document->pictures) pictures.append(PictureValue(picture));
                 return pictures;
             })
        .def("warnings", [](const DocumentHandle &handle) { return WarningsValue(handle.document->warnings); });
}

}  // namespace
}  // namespace ppt95::python

PYBIND11_MODULE(_ppt95, module) {
    namespace py = pybind11;
    using namespace ppt95::python;
    module.doc() = "The ppt95 extension: loading and identifying presentations. Use the ppt95 package instead.";
    BindSource(module);
    BindDocument(module);
    module.def(
        "identify", [](const Source &source) { return IdentificationValue(IdentifySource(source)); },
        py::arg("source"), "What the file is, by its content: a dict of the identification's fields.");
    module.def("load", &Load, py::arg("source"), py::arg("slides"), py::arg("picture_data"), py::arg("storage"),
               "Loads the slides asked for (all when empty): (failure, reason, Document or None).");
    module.attr("has_renderer") = py::bool_(kHasRenderer);
}
