#include "host/output/info_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/output/file_result.h"
#include "host/output/json_values.h"

namespace ppt95::output {
namespace {

// One property value in both forms: value goes into the JSON with its native type, text into the
// printed list, and type names it for consumers of the JSON.
struct TypedValue {
    const char *type;
    Json value;
    std::string text;
};

TypedValue TypedValueOf(const model::Property::Value &value) {
    struct Visitor {
        std::pair<const char *, Json> operator()(std::monostate) const { return {"empty", nullptr}; }
        std::pair<const char *, Json> operator()(const std::string &text) const { return {"text", text}; }
        std::pair<const char *, Json> operator()(int64_t number) const { return {"integer", number}; }
        std::pair<const char *, Json> operator()(double number) const { return {"number", number}; }
        std::pair<const char *, Json> operator()(bool flag) const { return {"boolean", flag}; }
        std::pair<const char *, Json> operator()(const model::Time &time) const { return {"date", time.Iso8601()}; }
    };
    auto [type, json] = std::visit(Visitor{}, value);
    return {type, std::move(json), model::ValueText(value)};
}

std::string SlideListText(const std::vector<int> &slides) {
    std::string text;
    for (int number : slides) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

void AppendProperties(const model::Document &document, bool userDefined, std::string &out) {
    for (const model::Property &property : document.properties) {
        if (property.userDefined != userDefined) continue;
        out += "  " + property.name + ": " + model::OneLine(TypedValueOf(property.value).text) + "\n";
    }
}

// Standard properties by their JSON keys; user-defined ones keep their
// author's names, so they are listed with them as values.
Json PropertiesJson(const model::Document &document) {
    Json properties = Json::object();
    for (const model::Property &property : document.properties) {
        if (property.userDefined) continue;
        TypedValue typed = TypedValueOf(property.value);
        // Properties that share a key would replace one another here, the last one winning. The
        // user-defined ones go into an array instead, where equal names can stand side by side.
        properties[PropertyKey(property.name)] = Json{{"type", typed.type}, {"value", std::move(typed.value)}};
    }
    return properties;
}

Json UserPropertiesJson(const model::Document &document) {
    Json properties = Json::array();
    for (const model::Property &property : document.properties) {
        if (!property.userDefined) continue;
        TypedValue typed = TypedValueOf(property.value);
        properties.push_back(Json{{"name", property.name}, {"type", typed.type}, {"value", std::move(typed.value)}});
    }
    return properties;
}

Json PicturesJson(const model::Document &document) {
    Json pictures = Json::array();
    for (size_t index = 0; index < document.pictures.size(); ++index) {
        const model::Picture &picture = document.pictures[index];
        // Numbers start at 1, like those in the file names, while the index passed to
        // PictureFileName starts at 0.
        pictures.push_back(Json{{"number", index + 1},
                                {"file", PictureFileName(document, index)},
                                {"kind", model::NameOf(PictureKindShown(picture))},
                                {"size", picture.length},
                                {"stream", picture.stream},
                                {"position", picture.position},
                                {"slides", picture.slides}});
    }
    return pictures;
}

// The slides damaged or not read at all, in order.
std::vector<int> DamagedSlides(const model::Warnings &warnings) {
    // A slide in both lists is counted once: damaged {3, 5} and unread {5, 7} give {3, 5, 7}.
    // Sorting has to come first, as unique removes only neighbouring repeats.
    std::vector<int> damaged = warnings.damagedSlides;
    damaged.insert(damaged.end(), warnings.unreadSlides.begin(), warnings.unreadSlides.end());
    std::sort(damaged.begin(), damaged.end());
    damaged.erase(std::unique(damaged.begin(), damaged.end()), damaged.end());
    return damaged;
}

// Slides that are only damaged count here too, since this decides whether damage is mentioned at
// all.
bool FallsShort(const model::Document &document) {
    const model::Warnings &warnings = document.warnings;
    return !warnings.damagedSlides.empty() || !warnings.unreadSlides.empty() || warnings.slideListCutShort;
}

// "42", or with damage "42 (8 damaged: 35-42, not read)".
std::string SlidesLine(const model::Document &document) {
    const model::Warnings &warnings = document.warnings;
    const int read = static_cast<int>(document.slides.size());
    if (!FallsShort(document)) return std::to_string(read);
    const std::vector<int> damaged = DamagedSlides(warnings);
    // The total is the larger of the slides read and the slides listed. With 34 read, 42 listed
    // and 35 to 42 unread, it gives "42 (8 damaged: 35-42, not read)".
    std::string line = std::to_string(std::max(read, document.listedSlides.value_or(0)));
    if (!damaged.empty()) {
        line += " (" + std::to_string(damaged.size()) + " damaged: " + NumberRanges(damaged);
        // If no slide was merely damaged, one range serves for both. Otherwise the unread ones are
        // named again: damaged {3} and unread {7} of 10 give "10 (2 damaged: 3, 7; 7 not read)".
        if (warnings.unreadSlides == damaged) {
            line += ", not read";
        } else if (!warnings.unreadSlides.empty()) {
            line += "; " + NumberRanges(warnings.unreadSlides) + " not read";
        }
        line += ")";
    }
    if (warnings.slideListCutShort) line += "; the slide list is cut short, so more may be lost";
    return line;
}

}  // namespace

// The stored kind wins; the picture's bytes are consulted only when that kind is Unknown.
model::PictureKind PictureKindShown(const model::Picture &picture) {
    return picture.kind == model::PictureKind::Unknown ? model::PictureKindOf(picture.data) : picture.kind;
}

// Index 0 gives a name that starts with "picture-1.". An index past the end throws, because at()
// checks it.
std::string PictureFileName(const model::Document &document, size_t index) {
    return "picture-" + std::to_string(index + 1) + "." + model::ExtensionOf(PictureKindShown(document.pictures.at(index)));
}

std::string InfoText(const model::Document &document, const std::string &file) {
    std::string out = "File: " + file + "\n";
    out += "Format: " + document.format + ", " + ByteOrderName(document.byteOrder) + "\n";
    out += "Title: " + model::OneLine(document.title()) + "\n";
    out += "Slides: " + SlidesLine(document) + "\n";
    out += "Words: " + std::to_string(document.words()) + "\n";
    out += "Masters: " + std::to_string(document.masters) + "\n";
    std::string fonts;
    for (const std::string &font : document.fonts) fonts += (fonts.empty() ? "" : ", ") + font;
    out += "Fonts: " + fonts + "\n";
    out += "Properties:\n";
    AppendProperties(document, false, out);
    const bool anyUserDefined = std::any_of(document.properties.begin(), document.properties.end(),
                                            [](const model::Property &property) { return property.userDefined; });
    if (anyUserDefined) {
        out += "User-defined properties:\n";
        AppendProperties(document, true, out);
    }
    out += "Pictures: " + std::to_string(document.pictures.size()) + "\n";
    for (size_t index = 0; index < document.pictures.size(); ++index) {
        const model::Picture &picture = document.pictures[index];
        out += "  " + PictureFileName(document, index) + ": " + model::NameOf(PictureKindShown(picture)) + ", " +
               std::to_string(picture.length) + " bytes at " + std::to_string(picture.position) + " in \"" +
               picture.stream + "\"";
        if (!picture.slides.empty()) out += ", slides " + SlideListText(picture.slides);
        out += "\n";
    }
    return out;
}

std::string InfoJson(const model::Document &document, const std::string &file) {
    Json info = VersionedObject();
    info["file"] = file;
    info["format"] = document.format;
    info["byteOrder"] = ByteOrderName(document.byteOrder);
    info["title"] = document.title();
    info["slideCount"] = document.slides.size();
    info["words"] = document.words();
    info["masterCount"] = document.masters;
    // The name of schema version 1, kept for the readers that use it.
    info["masters"] = document.masters;
    info["fonts"] = document.fonts;
    info["properties"] = PropertiesJson(document);
    info["userProperties"] = UserPropertiesJson(document);
    info["pictures"] = PicturesJson(document);
    if (FallsShort(document)) {
        const model::Warnings &warnings = document.warnings;
        info["damage"] = Json{{"listedSlides", document.listedSlides.value_or(0)},
                              {"damagedSlides", DamagedSlides(warnings)},
                              {"unreadSlides", warnings.unreadSlides},
                              {"slideListCutShort", warnings.slideListCutShort}};
    }
    return DumpLine(WithNameBytes(std::move(info), "file", file));
}

}  // namespace ppt95::output
