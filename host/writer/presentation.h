// Whole presentations: a description of a document (environment, slide list,
// master list) and the builder that writes its "PowerPoint Document" stream in
// either byte order, alone or with the other streams of a compound file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/writer/atoms.h"
#include "host/writer/record_writer.h"

namespace ppt95::writer {

using StreamSet = std::map<std::string, Bytes>;

inline constexpr const char *kDocumentStreamName = "PowerPoint Document";

// ---- Environment -------------------------------------------------------------

struct FontPlan {
    std::string name;
    uint8_t windowsCharSet = 0;
};

struct PicturePlan {
    uint32_t type = 4033;  // 2012 or 4033
    Bytes data;
};

struct RulerPlan {
    RulerFields ruler;
    std::vector<TabStopFields> tabStops;  // an empty list still writes its (empty) atom
};

// std::nullopt entries are written as empty list entries (2018).
template <class T>
using ListEntries = std::vector<std::optional<T>>;

struct EnvironmentPlan {
    ListEntries<FontPlan> fonts;
    ListEntries<PicturePlan> pictures;
    ListEntries<RulerPlan> rulers;
};

// ---- Slide content -----------------------------------------------------------

// One text container: flags, box, ruler reference and the three text data
// records (characters, character runs, paragraph runs).
struct TextPlan {
    TextFlagsFields flags;
    TextBoxFields box;
    uint32_t ruler = 0;
    Bytes characters;
    std::vector<CharacterRunEntry> characterRuns;
    std::vector<ParagraphRunEntry> paragraphRuns;
};

// A shape drawn from its object atom; a text frame may follow its style atom.
struct ShapeItem {
    ObjectFields object;
    StyleFields style;
    std::optional<TextPlan> text;
};
struct LineItem {
    LineFields line;
    StyleFields style;
};
struct ArcItem {
    ArcFields arc;
    StyleFields style;
};
struct PolygonItem {
    PolygonFields polygon;
    std::vector<Point> points;
    StyleFields style;
};
// A picture object: object atom (marked as picture), style atom, then a
// container with the crop atom and the picture reference.
struct PictureItem {
    ObjectFields object;
    StyleFields style;
    PictureCropFields crop;
    uint32_t pictureIndex = 0;
};
struct TextItem {
    TextPlan text;
};
// A placeholder container (3010): its kind atom, then the shape it holds.
struct PlaceholderItem {
    uint8_t kind = 0;
    ShapeItem shape;
};
// Records written as the caller likes.
struct CustomItem {
    std::function<void(RecordWriter &)> write;
};

using ContentItem =
    std::variant<ShapeItem, LineItem, ArcItem, PolygonItem, PictureItem, TextItem, PlaceholderItem, CustomItem>;

struct PlaceholderStrings {
    PlaceholderSettingsFields settings;
    std::vector<std::string> strings;
    uint32_t stringFlags = 0;  // saved documents mark them 0xFFFF
};

// The leading records of a slide or master and where its content goes.
enum class SlidePart {
    kIdentity,             // 1007
    kSlideAtom,            // 1005
    kSkippedContainer,     // 1008, empty
    kPlaceholderSettings,  // 4057 with its atom and strings, when given
    kColourTable,          // 1012
    kFrame,                // 3008 holding the frame's object atom and style atom
    kContent,              // 3000 holding the content items
};

std::vector<SlidePart> DefaultSlideOrder();
std::vector<SlidePart> DefaultMasterOrder();

constexpr int32_t kDefaultSlideWidth = 5760;
constexpr int32_t kDefaultSlideHeight = 4320;
// The shape kind saved documents give a slide's frame.
constexpr uint32_t kFrameShapeKind = 0xFFFFFFFD;

struct SlidePlan {
    uint32_t identifier = 0;
    uint32_t masterIdentifier = 0;
    SlideAtomFields slideAtom;
    std::vector<Rgb> colours;
    ObjectFields frame{.kind = kFrameShapeKind, .box = {0, 0, kDefaultSlideWidth, kDefaultSlideHeight}};
    StyleFields frameStyle;
    std::optional<PlaceholderStrings> placeholders;
    std::vector<ContentItem> content;
    std::optional<std::vector<SlidePart>> order;  // default by role
};

// ---- The document --------------------------------------------------------------

enum class DocumentPart { kEnvironment, kSlideList, kMasterList };

struct DocumentPlan {
    EnvironmentPlan environment;
    std::vector<SlidePlan> slides;
    std::optional<uint32_t> slideListValue;  // the slide list's list atom; default: the slide count
    bool slideListAtom = true;               // false: a slide list without its list atom
    std::optional<SlidePlan> master;         // master container (1016)
    std::optional<SlidePlan> secondMaster;   // master-list slide container (1006)
    std::vector<DocumentPart> order = {DocumentPart::kEnvironment, DocumentPart::kSlideList,
                                       DocumentPart::kMasterList};
    bool rootContainer = true;      // 3 around everything
    bool documentContainer = true;  // 1000 inside the root
    bool documentAtom = true;       // 1001 first in the document container: the slide size other readers take
    // The plan's coordinates count from the slide's top left corner. Saved
    // documents count from the centre of the slide (SlideSizeOf), and other
    // readers place the objects so: when set, the atoms are written so.
    bool centredCoordinates = false;
    // An empty 1002 atom after the three parts, where saved documents end
    // their document container: the master list is then not the last record.
    bool documentEndAtom = false;
    // The user name and storage directory streams a saved file holds beside
    // its document stream, without which other readers refuse the file.
    bool savedStreams = true;
    StreamSet extraStreams;  // stored beside the document stream; replace the saved streams of their names
};

// ---- Builders -------------------------------------------------------------------

Bytes BuildDocumentStream(const DocumentPlan &plan, ByteOrder order);
// The size of the master's frame, else the first slide's, else the default.
Box SlideSizeOf(const DocumentPlan &plan);
// The document stream under its name, the saved streams unless the plan
// leaves them out, and every extra stream of the plan.
StreamSet BuildStreamSet(const DocumentPlan &plan, ByteOrder order);

void WriteEnvironment(RecordWriter &w, const EnvironmentPlan &environment);
void WriteSlideList(RecordWriter &w, const DocumentPlan &plan);
void WriteMasterList(RecordWriter &w, const DocumentPlan &plan);
// A slide container (1006) in slide order, or a master container (1016).
void WriteSlide(RecordWriter &w, const SlidePlan &slide, bool isMaster = false);
void WriteContentItem(RecordWriter &w, const ContentItem &item);
void WriteTextFrame(RecordWriter &w, const TextPlan &text);

// ---- Conveniences ------------------------------------------------------------------

// Text with paragraphs ended by '\r': one character run over all of it and one
// paragraph run per paragraph (each counting its '\r').
TextPlan MakeText(std::string_view characters, const Box &rect, const CharacterRunEntry &characterStyle = {},
                  const ParagraphRunEntry &paragraphStyle = {});
// A polygon atom whose frame and box enclose the points.
PolygonItem MakePolygon(const std::vector<Point> &points, bool closed, const StyleFields &style = {});
Bytes CharacterBytes(std::string_view text);

}  // namespace ppt95::writer
