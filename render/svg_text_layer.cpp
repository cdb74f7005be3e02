#include "render/svg_text_layer.h"

#include <cstdio>
#include <sstream>

#include "render/slide_text.h"

namespace ppt95::render {
namespace {

// Text as XML character data: markup escaped, control characters (which
// XML does not allow) as spaces.
std::string XmlText(const std::string &text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// For a reader without the face, the kind of face it is.
const char *GenericFamily(const std::string &family) {
    if (family.find("Mono") != std::string::npos || family.find("Courier") != std::string::npos) return "monospace";
    if (family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos) return "serif";
    return "sans-serif";
}

void WriteRun(std::ostringstream &out, const DrawnRun &run, const model::Rect &slide, double scale) {
    out << "<tspan x=\"" << Number((run.left - slide.left) * scale) << "\" textLength=\"" << Number(run.width * scale)
        << "\" lengthAdjust=\"spacingAndGlyphs\" font-family=\"" << XmlText(run.family) << ", " << GenericFamily(run.family)
        << "\" font-size=\"" << Number(run.size)
        << "\"";
    if (run.bold) out << " font-weight=\"bold\"";
    if (run.italic) out << " font-style=\"italic\"";
    out << ">" << XmlText(run.text) << "</tspan>";
}

}  // namespace

std::string SvgTextLayer(const model::Slide &slide, const model::Rect &page, double pointsPerUnit) {
    const std::vector<FrameText> frames = SlideTextFrames(slide);
    std::ostringstream out;
    for (const FrameText &frame : frames) {
        if (frame.lines.empty()) continue;
        out << "<g";
        if (frame.turn != 0)
            out << " transform=\"rotate(" << Number(frame.turn) << " " << Number((frame.centre.x - page.left) * pointsPerUnit) << " "
                << Number((frame.centre.y - page.top) * pointsPerUnit) << ")\"";
        out << ">\n";
        for (const LineText &line : frame.lines) {
            if (line.runs.empty()) continue;
            out << "<text xml:space=\"preserve\" y=\"" << Number((line.baseline - page.top) * pointsPerUnit) << "\">";
            for (const DrawnRun &run : line.runs) WriteRun(out, run, page, pointsPerUnit);
            out << "</text>\n";
        }
        out << "</g>\n";
    }
    const std::string lines = out.str();
    if (lines.empty()) return {};
    // Transparent, but there to select, search and read.
    return "<g id=\"text-layer\" fill=\"#000\" fill-opacity=\"0\" stroke=\"none\">\n" + lines + "</g>\n";
}

std::string WithTextLayer(std::string svg, const model::Slide &slide, const model::Rect &page, double pointsPerUnit) {
    const size_t end = svg.rfind("</svg>");
    if (end == std::string::npos) return svg;
    svg.insert(end, SvgTextLayer(slide, page, pointsPerUnit));
    return svg;
}

}  // namespace ppt95::render
