// ppt95._ppt95: the extension under the `ppt95` package. It hands the
// pure-Python layer plain values; the classes people use live there.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deck.h"
#include "host/compound_file.h"
#include "host/output/file_result.h"
#include "host/output/json_values.h"
#include "outputs.h"
#include "values.h"

#include "convert/targets.h"

#ifdef PPT95_PYTHON_RENDER
#include "convert/conversion.h"
#include "render/resolution.h"
#endif

namespace ppt95::python {
namespace {

namespace py = pybind11;

#ifdef PPT95_PYTHON_RENDER
// Exported as `has_renderer`. `Document.convert` is bound under the same macro, so the flag is
// true exactly when that method exists.
constexpr bool kHasRenderer = true;
#else
constexpr bool kHasRenderer = false;
#endif

// A loaded document, shared by every Python object that reads from it; it
// never changes once loaded, so threads may read it together.
struct DocumentHandle {
    // Copies of the handle share one document, which is freed with the last of them.
    std::shared_ptr<const model::Document> document;

    // Takes a position among the slides read, not a slide number. A vector's operator[] does not
    // check its index, so the check comes first; a negative index is refused, not counted from the
    // end as in Python. With 3 slides read, 0 to 2 pass, while -1 and 3 raise IndexError.
    const model::Slide &slide(int index) const {
        if (index < 0 || index >= static_cast<int>(document->slides.size())) {
            throw py::index_error("slide index out of range");
        }
        return document->slides[static_cast<size_t>(index)];
    }
};

// Copies the bytes, so that the vector no longer depends on the Python object and can be read with
// the interpreter lock released. The view only borrows from `data`, which outlives it here.
std::vector<uint8_t> BytesOf(const py::bytes &data) {
    const std::string_view view(data);
    return std::vector<uint8_t>(view.begin(), view.end());
}

// A file opened once, which every load of the presentation reads.
struct OpenedHandle {
    Source source;
    std::shared_ptr<host::OpenedFile> opened;  // null once closed
};

// The identification's fields with the opener's failure and reason.
py::dict IdentificationOf(const host::OpenedFile &opened) {
    py::dict value = IdentificationValue(opened.identification);
    // These two keys are already set by IdentificationValue, which derives them from the kind
    // alone. They are overwritten with what the opener recorded, so these lines must come after
    // that call.
    value["failure"] = FailureNameOf(opened.failure);
    value["reason"] = opened.reason;
    return value;
}

// Does not look at the opened file's failure: a failure the opener records is told by
// `identification`, not raised here.
OpenedHandle Open(const Source &source) { return OpenedHandle{source, OpenSource(source)}; }

// (failure name, reason, Document or None), as the command's reader gives them.
// `timeout`: seconds for the load, none when empty.
py::tuple Load(const OpenedHandle &handle, const std::vector<int> &slides, bool pictureData,
               std::optional<double> timeout) {
    // A closed handle is a mistake of the caller and raises ValueError, whereas a file that fails
    // to read is reported in the returned tuple.
    if (!handle.opened) throw py::value_error(handle.source.name + ": the presentation is closed");
    output::ReadFile read = ReadSource(handle.source, *handle.opened, slides, pictureData, host::Deadline::In(timeout));
    if (read.result.failed()) {
        return py::make_tuple(FailureNameOf(read.result.failure), read.result.reason, py::none());
    }
    // The document is moved, not copied, and is const from here on, which is what lets several
    // Python objects share it.
    DocumentHandle document{std::make_shared<const model::Document>(std::move(read.document))};
    return py::make_tuple(FailureNameOf(host::Failure::None), "", document);
}

// The arguments are already C++ objects and the result becomes a Python str only after the return,
// when `released` has taken the lock back. Nothing in between may touch a Python object.
std::string Formatted(const DocumentHandle &handle, const std::string &file, const char *format) {
    py::gil_scoped_release released;
    return FormatText(*handle.document, file, format);
}

// Makes Python objects at each step, so unlike Formatted it keeps the interpreter lock throughout.
py::list WarningsOf(const DocumentHandle &handle) {
    py::list lines;
    for (const output::Warning &warning : output::WarningsOf(handle.document->warnings)) {
        lines.append(py::make_tuple(output::NameOf(warning.kind), warning.count, warning.slide, warning.text));
    }
    return lines;
}

std::string ReportOf(const std::filesystem::path &file) {
    py::gil_scoped_release released;
    return ReportRecord(file);
}

#ifdef PPT95_PYTHON_RENDER
// ([files written], failure name or "", reason); of a budget of `timeout`
// seconds, `left` remain for the drawing.
py::tuple Convert(const DocumentHandle &handle, const std::filesystem::path &folder, const std::string &stem,
                  const std::string &target, double dpi, std::optional<double> timeout, double left) {
    convert::Options options;
    const std::optional<convert::Target> named = convert::TargetNamed(target);
    if (!named) throw py::value_error("no conversion to " + target);
    options.target = *named;
    if (const std::string problem = render::ResolutionProblem(dpi); !problem.empty()) {
        throw py::value_error("dpi " + problem);
    }
    options.dpi = dpi;
    if (timeout) options.deadline = host::Deadline::Remaining(*timeout, left);
    convert::Result result;
    {
        py::gil_scoped_release released;
        result = convert::ConvertToFolder(*handle.document, folder, stem, options);
    }
    std::vector<std::string> files;
    for (const std::filesystem::path &file : result.files) files.push_back(file.string());
    return py::make_tuple(files, FailureNameOf(result.failure), result.reason);
}
#endif

// No constructor is bound, so Python gets a Source only from the two factories.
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

// Has no constructor either: the module's `open` makes these. One handle can be loaded several
// times, with other slides each time. A `timeout` of None arrives as an empty optional, which
// pybind11/stl.h takes care of. Closing drops only this handle's pointer; documents loaded before
// hold their own.
void BindOpened(py::module_ &module) {
    py::class_<OpenedHandle>(module, "Opened", "A file opened once: what it is, and its reading.")
        .def("identification", [](const OpenedHandle &handle) { return IdentificationOf(*handle.opened); })
        .def("load", &Load, py::arg("slides"), py::arg("picture_data"), py::arg("timeout") = py::none(),
             "Loads the slides asked for (all when empty): (failure, reason, Document or None).")
        .def("close", [](OpenedHandle &handle) { handle.opened.reset(); });
}

// (name, extension, description) of each conversion target.
py::list Targets() {
    py::list targets;
    for (const convert::TargetInfo &target : convert::kTargets) {
        targets.append(py::make_tuple(target.name, target.extension, target.description));
    }
    return targets;
}

void BindDocument(py::module_ &module) {
    py::class_<DocumentHandle> document(module, "Document", "A loaded presentation, read-only.");
    document.def_property_readonly("format", [](const DocumentHandle &handle) { return handle.document->format; })
        .def_property_readonly("byte_order",
                               [](const DocumentHandle &handle) { return ByteOrderName(handle.document->byteOrder); })
        .def_property_readonly("slide_count",
                               [](const DocumentHandle &handle) { return handle.document->slides.size(); })
        .def_property_readonly("listed_slides",
                               [](const DocumentHandle &handle) {
                                   const model::Document &loaded = *handle.document;
                                   return std::max<size_t>(static_cast<size_t>(loaded.listedSlides.value_or(0)),
                                                           loaded.slides.size());
                               },
                               "the slides the presentation lists, read or not (never fewer than were read)")
        .def("slide_numbers",
             [](const DocumentHandle &handle) {
                 std::vector<int> numbers;
                 for (const model::Slide &slide : handle.document->slides) numbers.push_back(slide.number);
                 return numbers;
             },
             "the numbers of the slides read, in the order read")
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
        .def("slide_texts",
             [](const DocumentHandle &handle) {
                 py::list slides;
                 for (const model::Slide &slide : handle.document->slides) {
                     const std::string text = slide.text();
                     slides.append(py::make_tuple(slide.number, slide.title(), text, model::CountWords(text)));
                 }
                 return slides;
             },
             "[(number, title, text, words)] of every slide")
        .def("warnings_json", [](const DocumentHandle &handle) { return output::ReadingWarningsJson(handle.document->warnings); })
        .def("warning_lines", &WarningsOf, "[(kind, count, slide, line)]: the command's warning lines")
        .def(
            "text", [](const DocumentHandle &handle, const std::string &file) { return Formatted(handle, file, "text"); },
            py::arg("file"))
        .def(
            "markdown",
            [](const DocumentHandle &handle, const std::string &file) { return Formatted(handle, file, "markdown"); },
            py::arg("file"))
        .def(
            "json", [](const DocumentHandle &handle, const std::string &file) { return Formatted(handle, file, "json"); },
            py::arg("file"));
#ifdef PPT95_PYTHON_RENDER
    document.def("convert", &Convert, py::arg("folder"), py::arg("stem"), py::arg("target"), py::arg("dpi"),
                 py::arg("timeout") = py::none(), py::arg("left") = 0.0);
#endif
}

}  // namespace
}  // namespace ppt95::python

PYBIND11_MODULE(_ppt95, module) {
    namespace py = pybind11;
    using namespace ppt95::python;
    module.doc() = "The ppt95 extension: loading and identifying presentations. Use the ppt95 package instead.";
    ppt95::host::PrepareCompoundFiles();  // before threads read files at once
    BindSource(module);
    BindOpened(module);
    BindDocument(module);
    module.def(
        "identify", [](const Source &source) { return IdentificationOf(*OpenSource(source)); }, py::arg("source"),
        "What the file is, by its content: a dict of the identification's fields, the failure and its reason.");
    module.def("open", &Open, py::arg("source"), "Opens the file once, for identifying and loading it.");
    module.attr("targets") = Targets();
    module.def("report_record", &ReportOf, py::arg("path"),
               "The line `ppt95 text --report jsonl` prints for the file.");
    module.attr("has_renderer") = py::bool_(kHasRenderer);
    module.attr("failures") = FailureTable();
    module.attr("SCHEMA_VERSION") = ppt95::output::kSchemaVersion;
}
