// What the document builder keeps while the filter's calls arrive, split by
// concern like the filter's own: a core that every routine shares, and the
// text, graphic, property and picture states, each with its own helpers.
// Internal to the builder's sources.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/deadline.h"
#include "host/model/builder.h"
#include "host/model/charset.h"
#include "host/model/document.h"
#include "host/model/groups.h"
#include "host/routine_guard.h"
#include "ppt95/filter.h"

namespace ppt95::model::builder {

inline constexpr uint32_t kByte = 0xFF;

// A record of the filter's, or what of it `size` covers; zeros past it.
template <class T>
T Read(const void *record, uint32_t size) {
    T value{};
    if (record != nullptr) std::memcpy(&value, record, std::min<size_t>(size, sizeof(T)));
    return value;
}

// The document, the limits and the section: what every routine shares.
struct Core {
    Core(Document &target, size_t limit, const host::Deadline &until)
        : document(target), memoryLimit(limit), deadline(until) {}

    Document &document;
    TextDecoder decoder;

    // What the builder may hold of the growing parts, and the first failure of a routine.
    size_t memoryLimit;
    size_t held = 0;
    host::RoutineFailure failure;
    // Looked at in every routine: one read of the filter can run a whole slide.
    host::DeadlineCheck deadline;

    // Section control.
    bool keepNext = false;
    int nextNumber = 0;
    bool keeping = false;
    bool started = false;
    uint32_t lastBreak = host::SessionHost::kNoBreak;
    std::optional<Slide> slide;

    // Counts `bytes` more that the builder keeps; past the limit the routine fails.
    void Hold(size_t bytes) {
        if (bytes > memoryLimit - held) {
            throw host::LimitExceeded("the presentation needs more memory than the limit of", memoryLimit);
        }
        held += bytes;
    }

    // Appends the character and counts what it added.
    void AppendCharacter(uint32_t charSet, uint32_t code, std::string &target) {
        const size_t before = target.size();
        decoder.Append(charSet, code, target);
        Hold(target.size() - before);
    }

    void AddItem(Item item) {
        if (!slide) return;
        Hold(sizeof(Item));
        slide->items.push_back(std::move(item));
    }

    Colour Resolve(uint32_t hostColour) const;
};

struct CharacterFormat {
    std::string font;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool shadow = false;
    int baseline = 0;
    Colour colour;
    uint32_t charSet = kDefaultCharSet;
};

// The text frame being read, and the formats in force in it.
struct TextState {
    explicit TextState(Core &shared) : core(shared) {}

    Core &core;
    std::optional<Transform> pendingRotation;
    std::optional<TextFrame> frame;
    bool inText = false;
    bool frameHasSpacing = false;
    bool seenOwnFrame = false;
    Paragraph paragraphFormat;
    std::optional<Bullet> pendingBullet;
    CharacterFormat format;
    bool formatChanged = true;
    bool inBullet = false;
    Bullet bullet;
    uint32_t bulletCharSet = kDefaultCharSet;

    void BeginSection();
    Paragraph NewParagraph();

    // The paragraph attributes hold from here on; the paragraph that has not
    // begun its text takes them too.
    template <class Apply>
    void SetParagraph(Apply apply) {
        apply(paragraphFormat);
        if (frame && inText && !frame->paragraphs.empty() && frame->paragraphs.back().runs.empty()) {
            apply(frame->paragraphs.back());
        }
    }

    Run &RunFor(FieldKind field);
    bool Writing() const { return core.slide && frame && inText && !frame->paragraphs.empty(); }
    void EndParagraph();
    void EndText();
    void EndFrame();
    void AddFont(const std::string &name);
};

// The document properties: they come once, before the first palette; a
// second pass over the first section sends them again and they are not
// taken twice.
struct PropertyState {
    explicit PropertyState(Core &shared) : core(shared) {}

    Core &core;
    bool propertiesClosed = false;
    int property = -1;
    bool inPropertyName = false;
    uint32_t propertyCharSet = kDefaultCharSet;
    int32_t fieldFormat = 0;
    int formatDepth = 0;

    bool InProperty() const { return property >= 0; }
    Property &CurrentProperty() { return core.document.properties[static_cast<size_t>(property)]; }
    void BeginProperty(uint32_t number);
    void EndProperty();
    void PropertyChar(uint32_t code);
};

// Pictures by (stream, position, length), and picture fills by number.
struct PictureState {
    std::map<std::tuple<std::string, uint32_t, uint32_t>, int> pictureIndex;
    std::map<uint32_t, int> fillPictures;
    bool inPictureObject = false;
    std::optional<uint32_t> pictureFill;
    std::optional<PictureRef> pendingPicture;

    void BeginSection() { pendingPicture.reset(); }
};

// The graphic state in force, and the shapes and groups under construction.
struct GraphicState {
    GraphicState(Core &shared, const PictureState &pictureFills) : core(shared), pictures(pictureFills) {}

    Core &core;
    const PictureState &pictures;  // a picture brush's picture

    // Answers to the pattern and gradient calls, by identifier - 1.
    std::vector<std::array<uint8_t, 8>> patterns;
    std::vector<Gradient> gradients;

    Pen pen;
    LineEnds lineEnds;  // sent after the pen, for the line drawn with it
    Brush brush;
    std::vector<Transform> transforms;
    uint32_t backMode = 1;
    Colour backColour;

    std::optional<Shape> pointList;
    std::optional<Group> group;
    std::optional<GroupRecord> groupFrame;  // a polygon's frame-to-box mapping
    int lastGroupItem = -1;
    GroupCollector fileGroups;  // the author's groups of whole objects

    void BeginSection();
    Brush MakeBrush(const BrushRecord &record, bool section) const;
    void AddShape(Shape shape);
    Point MapToBox(Point point) const;
};

}  // namespace ppt95::model::builder

namespace ppt95::model {

struct DocumentBuilder::State : builder::Core {
    State(Document &target, size_t limit, const host::Deadline &until)
        : Core(target, limit, until), text(*this), properties(*this), graphics(*this, pictures) {}

    builder::TextState text;
    builder::PropertyState properties;
    builder::PictureState pictures;
    builder::GraphicState graphics;

    void BeginSection();
};

}  // namespace ppt95::model

namespace ppt95::model::builder {

using State = DocumentBuilder::State;

inline State &S(UserWord word) { return *reinterpret_cast<State *>(word); }

// ---- Routines by concern, each defined in builder_<concern>.cpp ----------------------

// Text.
int32_t OnChar(uint32_t code, UserWord u1, UserWord);
int32_t OnSpecialChar(uint32_t code, UserWord u1, UserWord);
int32_t OnTabStop(const void *record, UserWord u1, UserWord);
int32_t OnFontName(uint32_t, const char *name, UserWord u1, UserWord);
int32_t OnBulletInfo(uint32_t, uint32_t, const void *record, UserWord u1, UserWord);
int32_t OnTextColor(uint32_t, uint32_t colour, UserWord u1, UserWord);
int32_t OnCharSet(uint32_t charSet, UserWord u1, UserWord);
int32_t OnTextAttr(uint32_t code, uint32_t a, uint32_t b, uint32_t c, UserWord u1, UserWord);
// Text frames come among the graphic objects.
void OnRotatedFrame(State &s, const void *record, uint32_t size);
void OnTextFrame(State &s, const void *record, uint32_t size);
void OnTextBegin(State &s);

// Graphics.
int32_t OnGraphicObject(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord);
int32_t OnGraphicAttr(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord);
int32_t OnPattern(uint32_t, uint32_t, uint32_t, const void *bitmap, uint32_t *identifier, UserWord u1, UserWord);
int32_t OnGradient(const void *record, uint32_t *identifier, UserWord u1, UserWord);
int32_t OnLineEnds(const void *record, UserWord u1, UserWord);
int32_t OnLineWidth(uint32_t width, UserWord u1, UserWord);
int32_t OnGroupBeginOfFile(uint32_t, UserWord u1, UserWord);
int32_t OnGroupEndOfFile(const void *record, UserWord u1, UserWord);

// Properties.
int32_t OnFieldType(uint32_t, uint32_t, uint32_t tagIndex, UserWord u1, UserWord);
int32_t OnFieldValue(uint32_t kind, uint32_t, const void *value, UserWord u1, UserWord);
int32_t OnBoolean(uint32_t code, UserWord u1, UserWord);

// Pictures.
int32_t OnEmbeddedObject(const void *record, UserWord u1, UserWord);
int32_t OnObjectInfo(uint32_t, uint32_t, const void *record, UserWord u1, UserWord);

}  // namespace ppt95::model::builder
