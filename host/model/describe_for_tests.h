// Slides of the document model written out in full as text, so that tests
// can compare two models (byte orders, selected slides) and show where they
// differ.
#pragma once

#include <sstream>
#include <string>

#include "host/model/document.h"

namespace ppt95::model::testing {

// An absent colour is written as "none", so it never looks the same as black, which is "#0.0.0".
inline void Put(std::ostringstream &out, const Colour &colour) {
    if (!colour) {
        out << "none";
        return;
    }
    // The braces widen each uint8_t to int: a stream would otherwise write the byte as a
    // character. Red 255, green 0, blue 16 gives "#255.0.16".
    out << '#' << int{colour->red} << '.' << int{colour->green} << '.' << int{colour->blue};
}

inline void Put(std::ostringstream &out, const Rect &r) {
    out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

// Pictures by where they are stored: their indexes depend on which slides were read.
inline std::string PictureName(const Document &document, int index) {
    // Brush and PictureRef hold -1 when they have no picture. That and an index past the end both
    // come out as "none".
    if (index < 0 || static_cast<size_t>(index) >= document.pictures.size()) return "none";
    const Picture &picture = document.pictures[static_cast<size_t>(index)];
    // Data at position 1200 with length 345 gives the stream's name followed by "@1200+345". The
    // picture's bytes and kind take no part in the comparison.
    return picture.stream + "@" + std::to_string(picture.position) + "+" + std::to_string(picture.length);
}

// Writes the pattern, gradient and picture whatever the brush kind is, so a value left in a field
// that the kind does not use still shows up as a difference.
inline void Put(std::ostringstream &out, const Brush &brush, const Document &document) {
    out << "brush " << static_cast<int>(brush.kind) << ' ';
    Put(out, brush.colour);
    out << ' ';
    Put(out, brush.background);
    for (uint8_t row : brush.pattern) out << ' ' << int{row};
    out << " g" << static_cast<int>(brush.gradient.kind) << ',' << brush.gradient.focusX << ',' << brush.gradient.focusY << ','
        << brush.gradient.angle << ' ';
    Put(out, brush.gradient.from);
    Put(out, brush.gradient.to);
    out << " p" << PictureName(document, brush.picture);
}

// Keeps the list's order, because transforms are applied in order and swapping two can change the
// result. A rotation by 90 degrees about (10,20) gives " t0@10,20:900"; an empty list writes
// nothing.
inline void Put(std::ostringstream &out, const std::vector<Transform> &transforms) {
    for (const Transform &t : transforms) {
        out << " t" << static_cast<int>(t.kind) << '@' << t.centre.x << ',' << t.centre.y << ':' << t.angle;
    }
}

// Calls the overloads for rectangles, colours, brushes and transforms. They are in a different
// namespace from the model's types, so a new overload has to be declared above the functions that
// call it.
inline void Put(std::ostringstream &out, const Shape &shape, const Document &document) {
    out << "shape " << static_cast<int>(shape.kind) << ' ';
    Put(out, shape.bounds);
    for (const Point &p : shape.points) out << ' ' << p.x << ',' << p.y;
    out << " corner " << shape.corner.x << ',' << shape.corner.y << " angles " << shape.startAngle << ','
        << shape.endAngle << " pen " << static_cast<int>(shape.pen.style) << ',' << shape.pen.width << ' ';
    Put(out, shape.pen.colour);
    out << ' ';
    Put(out, shape.brush, document);
    Put(out, shape.transforms);
    out << '\n';
}

// The letter keeps the two units apart: "x1" is one line, "p1" is one point.
inline void Put(std::ostringstream &out, const Spacing &spacing) {
    out << (spacing.proportional ? 'x' : 'p') << spacing.value;
}

inline void Put(std::ostringstream &out, const TextFrame &frame) {
    out << "frame ";
    Put(out, frame.bounds);
    out << " wrap" << frame.wrap << " anchor" << static_cast<int>(frame.anchor) << " master" << frame.fromMaster;
    // Wrapped in a list of one to reuse the transform format. A frame that is not turned writes
    // nothing here.
    if (frame.rotation) Put(out, std::vector<Transform>{*frame.rotation});
    for (const TabStop &tab : frame.tabs) out << " tab" << static_cast<int>(tab.kind) << '@' << tab.position;
    out << '\n';
    for (const Paragraph &p : frame.paragraphs) {
        out << "  para a" << static_cast<int>(p.alignment) << " i" << p.firstIndent << '/' << p.indent << " l"
            << p.level << ' ';
        Put(out, p.lineSpacing);
        out << ' ';
        Put(out, p.spaceBefore);
        out << ' ';
        Put(out, p.spaceAfter);
        // No bullet writes nothing, while a bullet with an empty character writes "bullet[]", so
        // the two states stay distinct.
        if (p.bullet) {
            out << " bullet[" << p.bullet->character << "] " << p.bullet->font << ' ' << p.bullet->size << ' '
                << p.bullet->indent << ' ';
            Put(out, p.bullet->colour);
        }
        out << '\n';
        for (const Run &run : p.runs) {
            // The brackets make blanks at either end of the text visible. The four flags run
            // together as digits: bold and underline alone give "1010". std::hex stays in force
            // until changed, so without std::dec the field and colour numbers after it would be
            // hexadecimal too.
            out << "    run [" << run.text << "] " << run.font << ' ' << run.size << ' ' << run.bold << run.italic
                << run.underline << run.shadow << ' ' << run.baseline << ' ' << std::hex << run.charSet << std::dec
                << " f" << static_cast<int>(run.field) << ' ';
            Put(out, run.colour);
            out << '\n';
        }
    }
}

// Takes the document as well as the slide because brushes and picture items hold only an index
// into the document's pictures.
inline std::string Describe(const Document &document, const Slide &slide) {
    std::ostringstream out;
    out << "slide " << slide.number << ' ';
    Put(out, slide.bounds);
    out << ' ' << slide.unitsPerInch << " damaged" << slide.damaged << " palette";
    for (const Rgb &c : slide.palette) Put(out, Colour{c});
    out << "\nbackground ";
    Put(out, slide.backgroundColour);
    out << ' ';
    Put(out, slide.background, document);
    out << '\n';
    // Items are written in drawing order, so the same objects stacked differently compare as
    // different. A variant holds one alternative at a time, so one of the four tests matches; a
    // type added to Item writes nothing until it gets a branch here.
    for (const Item &item : slide.items) {
        if (const auto *shape = std::get_if<Shape>(&item)) Put(out, *shape, document);
        if (const auto *group = std::get_if<Group>(&item)) {
            out << "group ";
            Put(out, group->bounds);
            out << '\n';
            for (const Shape &s : group->shapes) Put(out, s, document);
        }
        if (const auto *frame = std::get_if<TextFrame>(&item)) Put(out, *frame);
        if (const auto *picture = std::get_if<PictureRef>(&item)) {
            out << "picture " << PictureName(document, picture->picture) << ' ';
            Put(out, picture->frame);
            Put(out, picture->crop);
            Put(out, picture->transforms);
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace ppt95::model::testing
