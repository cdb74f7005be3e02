#include "host/writer/presentation.h"

#include <algorithm>
#include <climits>

#include "host/writer/record_types.h"
#include "host/writer/saved_streams.h"

namespace ppt95::writer {

namespace rt = ppt95::writer::record_type;

namespace {

// Containers that saved documents put around parts of a slide and a text
// frame; the filter enters them like any other container.
constexpr uint32_t kDocumentContainer = 1000;
constexpr uint32_t kDocumentEndAtom = 1002;
constexpr uint32_t kFrameContainer = 3008;
constexpr uint32_t kContentContainer = 3000;
constexpr uint32_t kTextInnerContainer = 4002;
constexpr uint32_t kTextDataContainer = 4064;
constexpr uint32_t kPictureContainer = 4014;
// Each drawing object in a container of its kind; other readers find the
// objects only so.
constexpr uint32_t kShapeContainer = 3008;
constexpr uint32_t kLineContainer = 3014;
constexpr uint32_t kPolygonContainer = 3016;
constexpr uint32_t kArcContainer = 3018;

// Instances that saved documents give these records.
constexpr uint32_t kSlideInstance = 16;
constexpr uint32_t kContentInstance = 20;
constexpr uint32_t kFrameInstance = 28;
constexpr uint32_t kObjectInstance = 19;
constexpr uint32_t kCharactersInstance = 53;
constexpr uint32_t kCharacterRunsInstance = 47;
constexpr uint32_t kParagraphRunsInstance = 48;

constexpr char kParagraphEnd = '\r';

// An absent entry still takes a place, so the entries behind it keep their position: {A, none, B}
// leaves B third. The callback may write more than one record for an entry, as the ruler list
// does.
template <class T, class Write>
void WriteEntries(RecordWriter &w, const ListEntries<T> &entries, Write write) {
    for (const std::optional<T> &entry : entries) {
        if (entry) {
            write(*entry);
        } else {
            w.Atom(rt::kEmptyListEntry, Payload(w.order()));
        }
    }
}

// All strings share one flags value. Without strings the container holds the settings atom alone.
void WritePlaceholderStrings(RecordWriter &w, const PlaceholderStrings &strings) {
    w.Begin(rt::kPlaceholderSettingsContainer);
    PlaceholderSettings(w, strings.settings);
    for (const std::string &text : strings.strings) StringAtom(w, text, strings.stringFlags);
    w.End();
}

void WriteFrame(RecordWriter &w, const SlidePlan &slide) {
    w.Begin(kFrameContainer, kFrameInstance);
    ObjectAtom(w, slide.frame);
    StyleAtom(w, slide.frameStyle);
    w.End();
}

void WriteSlidePart(RecordWriter &w, const SlidePlan &slide, SlidePart part) {
    switch (part) {
        case SlidePart::kIdentity:
            SlideIdentity(w, slide.identifier, slide.masterIdentifier);
            break;
        case SlidePart::kSlideAtom:
            SlideAtom(w, slide.slideAtom);
            break;
        case SlidePart::kSkippedContainer:
            w.Begin(rt::kSkippedContainer1008).End();
            break;
        case SlidePart::kPlaceholderSettings:
            if (slide.placeholders) WritePlaceholderStrings(w, *slide.placeholders);
            break;
        case SlidePart::kColourTable:
            ColourTable(w, slide.colours);
            break;
        case SlidePart::kFrame:
            WriteFrame(w, slide);
            break;
        case SlidePart::kContent:
            w.Begin(kContentContainer, kContentInstance);
            for (const ContentItem &item : slide.content) WriteContentItem(w, item);
            w.End();
            break;
    }
}

// The text frame becomes a sibling behind the style atom, not a child of the shape, so the
// caller's container decides where the shape ends.
void WriteShape(RecordWriter &w, const ShapeItem &shape) {
    ObjectAtom(w, shape.object);
    StyleAtom(w, shape.style);
    if (shape.text) WriteTextFrame(w, *shape.text);
}

struct ItemWriter {
    RecordWriter &w;

    void operator()(const ShapeItem &shape) const {
        w.Begin(kShapeContainer, kObjectInstance);
        WriteShape(w, shape);
        w.End();
    }
    void operator()(const LineItem &line) const {
        w.Begin(kLineContainer, kObjectInstance);
        LineAtom(w, line.line);
        StyleAtom(w, line.style);
        w.End();
    }
    void operator()(const ArcItem &arc) const {
        w.Begin(kArcContainer, kObjectInstance);
        ArcAtom(w, arc.arc);
        StyleAtom(w, arc.style);
        w.End();
    }
    void operator()(const PolygonItem &polygon) const {
        // The points follow the style atom: drawing at the style atom reads on to them.
        w.Begin(kPolygonContainer, kObjectInstance);
        PolygonAtom(w, polygon.polygon);
        StyleAtom(w, polygon.style);
        PolygonPoints(w, polygon.points);
        w.End();
    }
    void operator()(const PictureItem &picture) const {
        ObjectFields object = picture.object;
        object.isPicture = 1;
        w.Begin(kShapeContainer, kObjectInstance);
        ObjectAtom(w, object);
        StyleAtom(w, picture.style);
        w.Begin(kPictureContainer);
        PictureCrop(w, picture.crop);
        PictureReference(w, picture.pictureIndex);
        w.End();
        w.End();
    }
    void operator()(const TextItem &text) const { WriteTextFrame(w, text.text); }
    void operator()(const PlaceholderItem &placeholder) const {
        w.Begin(rt::kPlaceholderContainer);
        PlaceholderAtom(w, placeholder.kind);
        WriteShape(w, placeholder.shape);
        w.End();
    }
    void operator()(const CustomItem &custom) const {
        if (custom.write) custom.write(w);
    }
};

void WriteDocumentPart(RecordWriter &w, const DocumentPlan &plan, DocumentPart part) {
    switch (part) {
        case DocumentPart::kEnvironment:
            WriteEnvironment(w, plan.environment);
            break;
        case DocumentPart::kSlideList:
            WriteSlideList(w, plan);
            break;
        case DocumentPart::kMasterList:
            WriteMasterList(w, plan);
            break;
    }
}

// The box starts inside out, so the first point replaces all four edges and later ones only widen
// it: (5, 9), (-3, 4), (7, -2) give left -3, top -2, right 7, bottom 9. No points would leave the
// inverted extremes in place, hence the early return of a default box.
Box Enclosing(const std::vector<Point> &points) {
    if (points.empty()) return {};
    Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Point &p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

Box SlideSizeOf(const DocumentPlan &plan) {
    const SlidePlan *first = plan.master ? &*plan.master : plan.slides.empty() ? nullptr : &plan.slides.front();
    return first != nullptr ? first->frame.box : Box{0, 0, kDefaultSlideWidth, kDefaultSlideHeight};
}

std::vector<SlidePart> DefaultSlideOrder() {
    return {SlidePart::kIdentity,    SlidePart::kSlideAtom, SlidePart::kSkippedContainer,
            SlidePart::kPlaceholderSettings, SlidePart::kColourTable, SlidePart::kFrame,
            SlidePart::kContent};
}

std::vector<SlidePart> DefaultMasterOrder() {
    return {SlidePart::kIdentity,    SlidePart::kSlideAtom, SlidePart::kPlaceholderSettings,
            SlidePart::kColourTable, SlidePart::kFrame,     SlidePart::kContent};
}

// The environment container is always written, but a list without entries gets no marker. A list
// holding nothing but absent entries is not empty and does get one.
void WriteEnvironment(RecordWriter &w, const EnvironmentPlan &environment) {
    w.Begin(rt::kEnvironmentContainer);
    if (!environment.pictures.empty()) {
        w.Begin(rt::kPictureListMarker);
        WriteEntries(w, environment.pictures, [&](const PicturePlan &p) { PictureRecord(w, p.type, p.data); });
        w.End();
    }
    if (!environment.rulers.empty()) {
        w.Begin(rt::kRulerListMarker);
        // A ruler entry is two sibling records, the ruler and its tab stops, while an absent entry
        // is one, so records and entries do not count alike in this list.
        WriteEntries(w, environment.rulers, [&](const RulerPlan &r) {
            Ruler(w, r.ruler);
            TabStopList(w, r.tabStops);
        });
        w.End();
    }
    if (!environment.fonts.empty()) {
        w.Begin(rt::kFontListMarker);
        WriteEntries(w, environment.fonts, [&](const FontPlan &f) { FontEntity(w, f.name, f.windowsCharSet); });
        w.End();
    }
    w.End();
}

void WriteSlideList(RecordWriter &w, const DocumentPlan &plan) {
    w.Begin(rt::kListContainer, rt::kSlideListInstance);
    // Three slides write 3 unless slideListValue overrides it, which lets a plan state a count
    // that disagrees with its slides. With slideListAtom false the override has no effect.
    if (plan.slideListAtom) ListAtom(w, plan.slideListValue.value_or(static_cast<uint32_t>(plan.slides.size())));
    for (const SlidePlan &slide : plan.slides) WriteSlide(w, slide);
    w.End();
}

void WriteMasterList(RecordWriter &w, const DocumentPlan &plan) {
    w.Begin(rt::kListContainer, rt::kMasterListInstance);
    // Each optional adds 0 or 1, so the atom holds 0, 1 or 2, the number of containers written
    // below it.
    ListAtom(w, static_cast<uint32_t>(plan.master.has_value()) + static_cast<uint32_t>(plan.secondMaster.has_value()));
    if (plan.master) WriteSlide(w, *plan.master, true);
    // Passing false gives the second master a slide container and the default slide order,
    // although it sits in the master list.
    if (plan.secondMaster) WriteSlide(w, *plan.secondMaster, false);
    w.End();
}

void WriteSlide(RecordWriter &w, const SlidePlan &slide, bool isMaster) {
    w.Begin(isMaster ? rt::kMasterContainer : rt::kSlideContainer, kSlideInstance);
    // The role picks both the container type and the default order. An order given in the plan
    // replaces the default as a whole, so an empty one yields a container without children.
    const std::vector<SlidePart> order = slide.order.value_or(isMaster ? DefaultMasterOrder() : DefaultSlideOrder());
    for (SlidePart part : order) WriteSlidePart(w, slide, part);
    w.End();
}

void WriteContentItem(RecordWriter &w, const ContentItem &item) { std::visit(ItemWriter{w}, item); }

// Three containers nest here: the flags lie in the outer one, the box and ruler reference in the
// middle one, and the text data in the innermost. The three data records differ by instance and
// order, characters first.
void WriteTextFrame(RecordWriter &w, const TextPlan &text) {
    w.Begin(rt::kTextContainer);
    TextFlags(w, text.flags);
    w.Begin(kTextInnerContainer);
    TextBox(w, text.box);
    RulerReference(w, text.ruler);
    w.Begin(kTextDataContainer);
    TextData(w, text.characters, kCharactersInstance);
    SeparatedTextData(w, EncodeCharacterRuns(text.characterRuns), kCharacterRunsInstance);
    SeparatedTextData(w, EncodeParagraphRuns(text.paragraphRuns), kParagraphRunsInstance);
    w.End();
    w.End();
    w.End();
}

Bytes BuildDocumentStream(const DocumentPlan &plan, ByteOrder order) {
    RecordWriter w(order);
    if (plan.rootContainer) w.Begin(rt::kRootContainer);
    if (plan.documentContainer) w.Begin(kDocumentContainer);
    const Box slide = SlideSizeOf(plan);
    if (plan.centredCoordinates) {
        w.SetOrigin(static_cast<int32_t>((int64_t{slide.left} + slide.right) / 2),
                    static_cast<int32_t>((int64_t{slide.top} + slide.bottom) / 2));
    }
    if (plan.documentContainer && plan.documentAtom) DocumentAtom(w, slide);
    for (DocumentPart part : plan.order) WriteDocumentPart(w, plan, part);
    if (plan.documentEndAtom) w.Atom(kDocumentEndAtom, Payload(order));
    if (plan.documentContainer) w.End();
    if (plan.rootContainer) w.End();
    return w.bytes();
}

StreamSet BuildStreamSet(const DocumentPlan &plan, ByteOrder order) {
    StreamSet streams = plan.savedStreams ? SavedStreams() : StreamSet{};
    for (const auto &[name, bytes] : plan.extraStreams) streams[name] = bytes;
    streams[kDocumentStreamName] = BuildDocumentStream(plan, order);
    return streams;
}

// Copies the characters byte for byte, with no code page conversion and no terminator.
Bytes CharacterBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The charCount of both style arguments is ignored and computed from the text. "One\rTwo\rThree"
// has 13 characters and gets paragraph runs of 4, 4 and 5, which add up to the single character
// run. Empty text still gets its character run, with count 0, but no paragraph run.
TextPlan MakeText(std::string_view characters, const Box &rect, const CharacterRunEntry &characterStyle,
                  const ParagraphRunEntry &paragraphStyle) {
    TextPlan text;
    text.box.rect = rect;
    text.characters = CharacterBytes(characters);
    CharacterRunEntry run = characterStyle;
    run.charCount = static_cast<uint32_t>(characters.size());
    text.characterRuns.push_back(run);
    size_t start = 0;
    while (start < characters.size()) {
        const size_t end = characters.find(kParagraphEnd, start);
        // The end mark belongs to the paragraph it closes, so next lies beyond start and the loop
        // advances. A final mark brings next to the size, so "Ends\r" gets one run of 5 and no
        // empty one after it.
        const size_t next = end == std::string_view::npos ? characters.size() : end + 1;
        ParagraphRunEntry paragraph = paragraphStyle;
        paragraph.charCount = static_cast<uint32_t>(next - start);
        text.paragraphRuns.push_back(paragraph);
        start = next;
    }
    return text;
}

PolygonItem MakePolygon(const std::vector<Point> &points, bool closed, const StyleFields &style) {
    PolygonItem item;
    item.points = points;
    item.style = style;
    item.polygon.frame = Enclosing(points);
    item.polygon.box = item.polygon.frame;
    // Must match the points written behind the style atom, so set it again if the points are
    // changed later.
    item.polygon.pointCount = static_cast<int32_t>(points.size());
    item.polygon.closed = closed ? 1 : 0;
    return item;
}

}  // namespace ppt95::writer
