#!/usr/bin/env python3
"""What a presentation program made of a deck, as JSON on standard output.

Reads the OpenDocument presentation LibreOffice saved (from ppt95's PPTX or
ODP) with python3-odf and gives, for every slide, what an editor would meet:
each paragraph's text, size in force at its end and tab stops, the groups and
their members, the shapes that draw nothing and hold nothing, the
placeholders by class, the bullets' distances and each frame's pictures.
"""
import json
import sys

from odf import teletype
from odf.namespaces import DRAWNS, FONS, PRESENTATIONNS, STYLENS, TEXTNS, XLINKNS
from odf.opendocument import load

SHAPES = {"custom-shape", "rect", "ellipse", "path", "polygon", "polyline", "line", "circle", "frame", "connector", "g"}


def local(element):
    return element.qname[1] if element.qname else None


def attribute(element, ns, name):
    return element.attributes.get((ns, name))


def children(element):
    return [child for child in element.childNodes if child.nodeType == child.ELEMENT_NODE]


def walk(element):
    for child in children(element):
        yield child
        yield from walk(child)


class Styles:
    def __init__(self, document):
        self.by_name = {}
        self.lists = {}
        for root in (document.styles, document.automaticstyles, document.masterstyles):
            for style in children(root):
                name = attribute(style, STYLENS, "name")
                if local(style) == "style" and name:
                    self.by_name[(attribute(style, STYLENS, "family"), name)] = style
                elif local(style) == "list-style" and name:
                    self.lists[name] = style

    def chain(self, family, name):
        seen = set()
        while name and (family, name) in self.by_name and name not in seen:
            seen.add(name)
            style = self.by_name[(family, name)]
            yield style
            name = attribute(style, STYLENS, "parent-style-name")

    def property(self, family, name, properties, ns, key):
        for style in self.chain(family, name):
            for child in children(style):
                if local(child) == properties and attribute(child, ns, key) is not None:
                    return attribute(child, ns, key)
        return None

    def tabs(self, family, name):
        for style in self.chain(family, name):
            for child in children(style):
                if local(child) != "paragraph-properties":
                    continue
                for stops in children(child):
                    if local(stops) == "tab-stops":
                        return [[attribute(stop, STYLENS, "position"), attribute(stop, STYLENS, "type") or "left"]
                                for stop in children(stops)]
        return None


def points(length):
    if length is None or not length.endswith("pt"):
        return None
    return float(length[:-2])


def list_depth(paragraph):
    """How many lists the paragraph lies in: its outline level in an outline frame."""
    depth, node = 0, paragraph.parentNode
    while node is not None and getattr(node, "qname", None) and local(node) != "text-box":
        depth += local(node) == "list"
        node = node.parentNode
    return depth


def paragraph_facts(paragraph, styles, frame_text_style):
    name = attribute(paragraph, TEXTNS, "style-name")
    spans = [child for child in walk(paragraph) if local(child) == "span"]
    size = None
    if spans:
        size = points(styles.property("text", attribute(spans[-1], TEXTNS, "style-name"), "text-properties", FONS, "font-size"))
    if size is None:
        size = points(styles.property("paragraph", name, "text-properties", FONS, "font-size"))
    if size is None and frame_text_style:
        size = points(styles.property("paragraph", frame_text_style, "text-properties", FONS, "font-size"))
    tabs = styles.tabs("paragraph", name)
    if tabs is None and frame_text_style:
        tabs = styles.tabs("paragraph", frame_text_style)
    return {"text": teletype.extractText(paragraph), "size": size, "tabs": tabs or [], "depth": list_depth(paragraph)}


def list_facts(shape, styles):
    """Each list level's distances from the frame's edge to the bullet and the text."""
    found = []
    for element in walk(shape):
        if local(element) != "list" or not attribute(element, TEXTNS, "style-name"):
            continue
        style = styles.lists.get(attribute(element, TEXTNS, "style-name"))
        if style is None:
            continue
        for level in children(style):
            for placement in children(level):
                if local(placement) == "list-level-properties":
                    found.append({"level": attribute(level, TEXTNS, "level"),
                                  "minLabelWidth": attribute(placement, TEXTNS, "min-label-width"),
                                  "spaceBefore": attribute(placement, TEXTNS, "space-before")})
    return found


def draws_nothing(shape, styles):
    if local(shape) in ("frame", "g"):
        return False
    name = attribute(shape, DRAWNS, "style-name")
    fill = styles.property("graphic", name, "graphic-properties", DRAWNS, "fill")
    stroke = styles.property("graphic", name, "graphic-properties", DRAWNS, "stroke")
    return fill == "none" and stroke == "none" and not teletype.extractText(shape).strip()


def shape_facts(shape, styles):
    facts = {"kind": local(shape), "name": attribute(shape, DRAWNS, "name")}
    if local(shape) == "g":
        facts["members"] = [shape_facts(child, styles) for child in children(shape) if local(child) in SHAPES]
        return facts
    facts["class"] = attribute(shape, PRESENTATIONNS, "class")
    facts["drawsNothing"] = draws_nothing(shape, styles)
    text_style = attribute(shape, DRAWNS, "text-style-name")
    facts["paragraphs"] = [paragraph_facts(p, styles, text_style) for p in walk(shape) if local(p) in ("p", "h")]
    facts["lists"] = list_facts(shape, styles)
    facts["images"] = [attribute(image, XLINKNS, "href") for image in children(shape) if local(image) == "image"]
    return facts


def main():
    document = load(sys.argv[1])
    styles = Styles(document)
    slides = []
    for page in walk(document.presentation):
        if local(page) == "page":
            slides.append({"shapes": [shape_facts(shape, styles) for shape in children(page) if local(shape) in SHAPES]})
    json.dump({"slides": slides}, sys.stdout)


if __name__ == "__main__":
    main()
