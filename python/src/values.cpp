#include "values.h"

#include "outputs.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include <pybind11/stl.h>

#include "host/output/json_values.h"
#include "host/output/slide_geometry.h"

namespace ppt95::python {

namespace py = pybind11;

namespace {

// 24 * 60 * 60 * 1000 = 86,400,000.
constexpr double kMillisecondsPerDay = 86400e3;

py::tuple BoxValue(const output::PointBox &box) { return py::make_tuple(box.left, box.top, box.right, box.bottom); }

// Days since 1 January 1601 UTC, to the millisecond: the clock that stamps
// documents counts milliseconds, and a day count of this size as a double is
// exact to a few microseconds, so finer digits would be noise.
py::object DateTimeOf(const model::Time &time) {
    const py::module_ datetime = py::module_::import("datetime");
    // Carries a time zone, because Python refuses to order datetimes with a zone against those
    // without one.
    const py::object start = datetime.attr("datetime")(1601, 1, 1, 0, 0, 0, 0, datetime.attr("timezone").attr("utc"));
    // Rounded to whole milliseconds before Python adds them: 1.5 days is 129,600,000 ms, which
    // gives noon on 2 January 1601.
    const double milliseconds = std::round(time.days * kMillisecondsPerDay);
    return start + datetime.attr("timedelta")(py::arg("milliseconds") = milliseconds);
}

py::object PropertyValueOf(const model::Property::Value &value) {
    // The branches compare exact types, so a bool does not leave as an int. The last branch takes
    // what remains, the time; another alternative that is no time would fail to compile there.
    return std::visit(
        [](const auto &held) -> py::object {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return py::none();
            } else if constexpr (std::is_same_v<Held, std::string>) {
                return py::str(held);
            } else if constexpr (std::is_same_v<Held, int64_t>) {
                return py::int_(held);
            } else if constexpr (std::is_same_v<Held, double>) {
                return py::float_(held);
            } else if constexpr (std::is_same_v<Held, bool>) {
                return py::bool_(held);
            } else {
                return DateTimeOf(held);
            }
        },
        value);
}

py::dict ShapeValue(const output::ShapeEntry &entry) {
    py::dict value;
    value["kind"] = entry.kind;
    value["bounds"] = BoxValue(entry.bounds);
    value["text"] = entry.text ? py::object(py::str(*entry.text)) : py::object(py::none());
    value["picture"] = entry.picture ? py::object(py::int_(*entry.picture)) : py::object(py::none());
    value["master"] = entry.master;
    py::list members;
    for (const output::ShapeEntry &member : entry.shapes) members.append(ShapeValue(member));
    value["shapes"] = members;
    return value;
}

py::dict ItemValue(const model::Item &item, const model::Slide &slide) {
    return ShapeValue(output::ShapeEntryOf(item, slide));
}

// The slide's own paragraphs, not the master's.
py::list ParagraphsValue(const model::Slide &slide) {
    py::list paragraphs;
    for (const model::Paragraph *paragraph : slide.ownParagraphs()) {
        paragraphs.append(py::make_tuple(paragraph->text(), paragraph->level, paragraph->bullet.has_value()));
    }
    return paragraphs;
}

// Indexes into the document's pictures of every picture the slide shows.
py::list SlidePictures(const model::Slide &slide) {
    py::list pictures;
    for (int index : slide.pictures()) pictures.append(index);
    return pictures;
}

}  // namespace

std::string PythonName(const std::string &jsonKey) {
    std::string name;
    for (const char c : jsonKey) {
        // Each capital becomes an underscore and its small letter, so "lastAuthor" gives
        // "last_author", but "URL" would give "_u_r_l": keys should start small and have no runs
        // of capitals. Only ASCII capitals are changed, so the bytes of other UTF-8 characters
        // pass through whole.
        if (c >= 'A' && c <= 'Z') {
            name += '_';
            name += static_cast<char>(c - 'A' + 'a');
        } else {
            name += c;
        }
    }
    return name;
}

namespace {

py::object OptionalInt(const std::optional<int> &value) {
    // Tests for presence, not value, so a count of 0 stays 0 and does not become None.
    if (!value) return py::none();
    return py::int_(*value);
}

}  // namespace

const char *ByteOrderName(model::ByteOrder order) {
    return order == model::ByteOrder::BigEndian ? "big-endian" : "little-endian";
}

py::dict IdentificationValue(const identify::Identification &identification) {
    py::dict value;
    value["kind"] = identify::NameOf(identification.kind);
    value["name"] = identification.name;
    value["pronom"] = identification.pronom;
    // Both branches are wrapped as py::object because a conditional expression needs one common
    // type.
    value["byte_order"] = identification.byteOrder ? py::object(py::str(ByteOrderName(*identification.byteOrder)))
                                                   : py::object(py::none());
    value["slide_count"] = OptionalInt(identification.slides);
    value["code_page"] = OptionalInt(identification.codePage);
    value["storage"] = identification.storage;
    value["detail"] = identification.detail;
    value["readable"] = identification.readable();
    value["failure"] = FailureNameOf(FailureOf(identification));
    value["reason"] = IdentificationReason(identification);
    return value;
}

py::list PropertiesValue(const model::Document &document) {
    py::list properties;
    for (const model::Property &property : document.properties) {
        // User-defined names are kept as written and may equal a standard one. The flag in the
        // tuple tells the two apart, and a list keeps both where a dict would lose one.
        const std::string name = property.userDefined ? property.name : PythonName(output::PropertyKey(property.name));
        properties.append(py::make_tuple(name, property.userDefined, PropertyValueOf(property.value)));
    }
    return properties;
}

py::dict SlideValue(const model::Slide &slide) {
    py::dict value;
    value["number"] = slide.number;
    value["title"] = slide.title();
    // Taken once, so that the word count belongs to exactly the text given.
    const std::string text = slide.text();
    value["text"] = text;
    value["words"] = model::CountWords(text);
    value["paragraphs"] = ParagraphsValue(slide);
    const output::PointSize size = output::PageSizeOf(slide);
    value["size"] = py::make_tuple(size.width, size.height);
    py::list shapes;
    for (const model::Item &item : slide.items) shapes.append(ItemValue(item, slide));
    value["shapes"] = shapes;
    value["pictures"] = SlidePictures(slide);
    value["damaged"] = slide.damaged;
    return value;
}

py::dict PictureValue(const model::Picture &picture) {
    py::dict value;
    value["kind"] = model::NameOf(picture.kind);
    value["extension"] = model::ExtensionOf(picture.kind);
    value["data"] = py::bytes(reinterpret_cast<const char *>(picture.data.data()), picture.data.size());
    // The conversion comes from pybind11/stl.h, included above; Python gets a copy.
    value["slides"] = py::cast(picture.slides);
    value["stream"] = picture.stream;
    value["position"] = picture.position;
    value["length"] = picture.length;
    return value;
}


}  // namespace ppt95::python
