// What a presentation can be converted to: the one table that the command's
// options and help, the conversion's choice of writer and the Python package
// read. Header only, so that a front end can name the targets without
// linking the writers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ppt95::convert {

enum class Target { Pdf, Pdfa, Png, Svg, Html, Pptx, Odp };

// Which sibling writes a target.
enum class Writer {
    Renderer,  // drawn (render/)
    Archival,  // drawn as PDF, then made archival (pdfa/)
    Package,   // packaged as editable slides (pptx/, odp/)
};

struct TargetInfo {
    Target target;
    const char *name;         // as the user gives it: "pdf"
    const char *extension;    // of the files written, with its dot: ".pdf"
    Writer writer;
    bool perSlide;            // a file per slide, not one for the deck
    const char *description;  // one line for a person
};

inline constexpr std::array kTargets{
    TargetInfo{Target::Pdf, "pdf", ".pdf", Writer::Renderer, false, "one PDF file, a page per slide"},
    TargetInfo{Target::Pdfa, "pdfa", ".pdf", Writer::Archival, false,
               "one PDF/A-2b file for archives, a page per slide, every font embedded"},
    TargetInfo{Target::Png, "png", ".png", Writer::Renderer, true, "a PNG picture per slide"},
    TargetInfo{Target::Svg, "svg", ".svg", Writer::Renderer, true, "an SVG drawing per slide"},
    TargetInfo{Target::Html, "html", ".html", Writer::Renderer, false,
               "one self-contained web page (a folder of files with --html-folder)"},
    TargetInfo{Target::Pptx, "pptx", ".pptx", Writer::Package, false, "an editable Office Open XML presentation"},
    TargetInfo{Target::Odp, "odp", ".odp", Writer::Package, false, "an editable OpenDocument presentation"},
};

constexpr const TargetInfo &InfoOf(Target target) {
    for (const TargetInfo &info : kTargets) {
        if (info.target == target) return info;
    }
    return kTargets.front();
}

constexpr std::optional<Target> TargetNamed(std::string_view name) {
    for (const TargetInfo &info : kTargets) {
        if (name == info.name) return info.target;
    }
    return std::nullopt;
}

// "pdf, pdfa, png, svg, html, pptx or odp"
inline std::string TargetNames() {
    std::string names;
    for (size_t index = 0; index < kTargets.size(); ++index) {
        if (index != 0) names += index + 1 == kTargets.size() ? " or " : ", ";
        names += kTargets[index].name;
    }
    return names;
}

}  // namespace ppt95::convert
