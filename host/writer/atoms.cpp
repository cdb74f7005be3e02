#include "host/writer/atoms.h"

#include "host/writer/record_types.h"

namespace ppt95::writer {

namespace rt = ppt95::writer::record_type;

namespace {

// Saved documents keep the colours in an atom of their own inside the
// colour table, under the table's instance; the filter reads the table's
// payload straight through the inner header.
constexpr uint32_t kColourEntriesAtom = 2031;
constexpr uint32_t kColourTableInstance = 120;
constexpr uint32_t kTextFlagsSkipped = 8;
constexpr uint32_t kTextBoxGap = 12;
constexpr uint32_t kCharacterRunGap = 16;
constexpr uint32_t kParagraphRunGap = 16;
constexpr uint32_t kSwitchMask = 3;
constexpr int kHasFontShift = 2;
constexpr int kHasColourShift = 4;
constexpr int kHasSizeShift = 6;

void PutBox(Payload &p, const Box &box) { p.I32(box.left).I32(box.top).I32(box.right).I32(box.bottom); }

// Coordinates counted from the writer's origin; the extremes that hostile
// plans hold wrap round as the 32-bit fields do.
int32_t Minus(int32_t value, int32_t origin) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(origin));
}
int32_t MovedX(const RecordWriter &w, int32_t x) { return Minus(x, w.originX()); }
int32_t MovedY(const RecordWriter &w, int32_t y) { return Minus(y, w.originY()); }
Box Moved(const RecordWriter &w, const Box &b) {
    return {MovedX(w, b.left), MovedY(w, b.top), MovedX(w, b.right), MovedY(w, b.bottom)};
}

// Little-endian payload for the text data records.
Payload LittlePayload() { return Payload(ByteOrder::kLittle); }

// Only lengthens, never cuts. The test also guards the unsigned subtraction, which would wrap to a
// huge count for a payload already past length.
void PadTo(Payload &p, uint32_t length) {
    if (p.size() < length) p.Zeros(length - p.size());
}

}  // namespace

// The fields add up to kStyleAtomLength, 56 bytes, without a padding step, so any change of width
// must be balanced. Digits in the names are payload offsets: 4 + 8 + 4 + 12 bytes precede kept28.
void EncodeStyle(Payload &p, const StyleFields &s) {
    p.U8(s.lineNone).U8(s.lineDash).U8(s.byteField).U8(s.lineWidthIndex);
    p.U32(s.lineColour).U32(s.dwordField);
    p.U8(s.fillOff).U8(s.fillKind).U16(s.skipped14);
    p.U32(s.fillCode).U32(s.fillColour1).U32(s.fillColour2);
    p.U8(s.kept28[0]).U8(s.kept28[1]).U32(s.kept30).U16(s.skipped34);
    p.U32(s.kept36[0]).U32(s.kept36[1]);
    p.U8(s.kept44).Zeros(3);
    p.U32(s.kept48[0]).U32(s.kept48[1]);
}

// The fields end at byte 38 and two zeros bring them to 40. PadTo measures the whole payload, so p
// must be empty on entry.
void EncodeObject(Payload &p, const ObjectFields &o) {
    p.U32(o.kind).I32(o.adjust).U8(o.flip).Zeros(3);
    PutBox(p, o.box);
    p.I32(o.rotation).U32(o.unusedValue).U8(o.textRotation).U8(o.isPicture);
    PadTo(p, kObjectAtomLength);
}

// Packs four switches of two bits each, hasBullet lowest. With hasBullet 1, font 0, colour 2 and
// size 1 the byte is 1 + 0 + 32 + 64 = 97. The mask keeps a larger value from spilling into its
// neighbour, so 4 is stored as 0.
uint8_t BulletSwitchByte(const ParagraphRunEntry &r) {
    return static_cast<uint8_t>((r.hasBullet & kSwitchMask) | ((r.bulletHasFont & kSwitchMask) << kHasFontShift) |
                                ((r.bulletHasColour & kSwitchMask) << kHasColourShift) |
                                ((r.bulletHasSize & kSwitchMask) << kHasSizeShift));
}

// Each entry takes 44 bytes and no entry count is stored, so two runs give 88 bytes and an empty
// list gives none. The casts keep the bits of negative references: -1 goes out as 0xFFFF.
Bytes EncodeCharacterRuns(const std::vector<CharacterRunEntry> &runs) {
    Payload p = LittlePayload();
    for (const CharacterRunEntry &r : runs) {
        p.U32(r.charCount).Zeros(kCharacterRunGap);
        p.U16(static_cast<uint16_t>(r.fontRef)).U16(static_cast<uint16_t>(r.altFontRef));
        p.U32(r.fontSize).U16(r.styleBits).U32(r.textColour).Zeros(2);
        p.I32(r.baselineShift).U32(r.attr64Value);
    }
    return p.bytes();
}

// Each entry takes 72 bytes. The switch byte sits at offset 20, and the zero after it puts
// bulletColour at 22; the names stored36 to stored68 give their own offsets.
Bytes EncodeParagraphRuns(const std::vector<ParagraphRunEntry> &runs) {
    Payload p = LittlePayload();
    for (const ParagraphRunEntry &r : runs) {
        p.U32(r.charCount).Zeros(kParagraphRunGap);
        p.U8(BulletSwitchByte(r)).Zeros(1);
        p.U32(r.bulletColour).U16(static_cast<uint16_t>(r.bulletChar));
        p.U16(static_cast<uint16_t>(r.bulletFont)).U16(static_cast<uint16_t>(r.bulletFontRef));
        p.I32(r.bulletSize).U32(r.stored36).U32(r.stored40).U32(r.level).U32(r.alignment);
        p.I32(r.lineSpacing).I32(r.spaceBefore).I32(r.spaceAfter).U32(r.stored64);
        for (uint8_t byte : r.stored68) p.U8(byte);
    }
    return p.bytes();
}

void SlideAtom(RecordWriter &w, const SlideAtomFields &f) {
    w.Atom(rt::kSlideAtom, [&](Payload &p) {
        for (uint32_t value : f.unused) p.U32(value);
        // These flags end at byte 21, so three zeros follow.
        p.U8(f.followMasterObjects).U8(f.followMasterScheme).U16(f.skipped).U8(f.followMasterBackground);
        PadTo(p, kSlideAtomLength);
    });
}

void DocumentAtom(RecordWriter &w, const Box &slide) {
    // Hostile frames run from one extreme to the other: the sizes wrap as the fields do.
    const int32_t width = Minus(slide.right, slide.left), height = Minus(slide.bottom, slide.top);
    w.Atom(rt::kDocumentAtom, [&](Payload &p) {
        p.I32(width).I32(height).I32(height).I32(width);
        PadTo(p, kDocumentAtomLength);
    });
}

void SlideIdentity(RecordWriter &w, uint32_t identifier, uint32_t masterIdentifier) {
    w.Atom(rt::kSlideIdentityAtom, [&](Payload &p) { p.U32(identifier).U32(masterIdentifier); });
}

void ColourTable(RecordWriter &w, const std::vector<Rgb> &colours, std::optional<uint32_t> declaredCount) {
    w.Begin(rt::kColourTableAtom, kColourTableInstance);
    w.Atom(
        kColourEntriesAtom,
        [&](Payload &p) {
            p.U32(declaredCount.value_or(static_cast<uint32_t>(colours.size())));
            for (const Rgb &c : colours) p.U8(c.red).U8(c.green).U8(c.blue).U8(0);
        },
        kColourTableInstance);
    w.End();
}

void ListAtom(RecordWriter &w, uint32_t value) {
    w.Atom(rt::kListAtom, [&](Payload &p) { p.U32(value); });
}

void StyleAtom(RecordWriter &w, const StyleFields &style) {
    w.Atom(rt::kStyleAtom, [&](Payload &p) { EncodeStyle(p, style); });
}

void ObjectAtom(RecordWriter &w, const ObjectFields &object) {
    ObjectFields moved = object;
    moved.box = Moved(w, object.box);
    w.Atom(rt::kObjectAtom, [&](Payload &p) { EncodeObject(p, moved); });
}

void PlaceholderAtom(RecordWriter &w, uint8_t kind) {
    w.Atom(rt::kPlaceholderAtom, [&](Payload &p) {
        p.U8(kind);
        PadTo(p, kPlaceholderAtomLength);
    });
}

void LineAtom(RecordWriter &w, const LineFields &l) {
    w.Atom(rt::kLineAtom,
           [&](Payload &p) { p.I32(MovedX(w, l.x1)).I32(MovedY(w, l.y1)).I32(MovedX(w, l.x2)).I32(MovedY(w, l.y2)); });
}

void LineEndsAtom(RecordWriter &w, const LineEndsFields &ends) {
    w.Atom(rt::kLineEndsAtom, [&](Payload &p) { p.U8(ends.start).U8(ends.end); });
}

void PolygonAtom(RecordWriter &w, const PolygonFields &f) {
    w.Atom(rt::kPolygonAtom, [&](Payload &p) {
        PutBox(p, Moved(w, f.frame));
        PutBox(p, Moved(w, f.box));
        p.I32(f.pointCount).U8(f.closed);
        PadTo(p, kPolygonAtomLength);
    });
}

void ArcAtom(RecordWriter &w, const ArcFields &a) {
    w.Atom(rt::kArcAtom, [&](Payload &p) {
        PutBox(p, Moved(w, a.box));
        p.I32(a.start).I32(a.sweep).I32(a.rotation).U8(a.closed);
        PadTo(p, kArcAtomLength);
    });
}

void PolygonPoints(RecordWriter &w, const std::vector<Point> &points, std::optional<uint16_t> ownCount) {
    w.Atom(rt::kPolygonPointsAtom, [&](Payload &p) {
        p.U16(ownCount.value_or(static_cast<uint16_t>(points.size())));
        for (const Point &pt : points) p.I32(MovedX(w, pt.x)).I32(MovedY(w, pt.y));
    });
}

void TextFlags(RecordWriter &w, const TextFlagsFields &f) {
    // The zero word after w keeps d at byte 12.
    w.Atom(rt::kTextFlagsAtom, [&](Payload &p) { p.Zeros(kTextFlagsSkipped).U16(f.w).U16(0).U32(f.d); });
}

void TextBox(RecordWriter &w, const TextBoxFields &b) {
    w.Atom(rt::kTextBoxAtom, [&](Payload &p) {
        p.U32(b.boxCode).Zeros(kTextBoxGap).I32(b.value16);
        PutBox(p, Moved(w, b.rect));
    });
}

void PictureCrop(RecordWriter &w, const PictureCropFields &c) {
    w.Atom(rt::kPictureCropAtom, [&](Payload &p) { p.I32(c.left).I32(c.top).I32(c.right).I32(c.bottom); });
}

void Ruler(RecordWriter &w, const RulerFields &r) {
    w.Atom(rt::kRulerAtom, [&](Payload &p) {
        // Five levels of 8 bytes and three values make 52 bytes. The stops themselves go into a
        // separate TabStopList, which stores no count, so the caller keeps tabStopCount in step.
        for (const auto &level : r.levels) p.I32(level[0]).I32(level[1]);
        p.I32(r.values[0]).I32(r.values[1]).I32(r.tabStopCount);
    });
}

void RulerReference(RecordWriter &w, uint32_t index) {
    w.Atom(rt::kRulerReferenceAtom, [&](Payload &p) { p.U32(index); });
}

void FontEntity(RecordWriter &w, std::string_view name, uint8_t windowsCharSet) {
    w.Atom(rt::kFontEntityAtom, [&](Payload &p) {
        p.Zeros(kFontCharSetOffset).U8(windowsCharSet);
        PadTo(p, kFontNameOffset);
        // Strictly less, so that a fixed field keeps room for a closing zero: 31 characters still
        // fit in 32 bytes. A name of 32 takes the other branch and makes the payload 28 + 32 + 1 =
        // 61 bytes.
        if (name.size() < kFontNameWidth) {
            p.Text(name, kFontNameWidth);
        } else {
            p.Text(name).U8(0);
        }
    });
}

void StringAtom(RecordWriter &w, std::string_view text, uint32_t flags, uint32_t instance) {
    // Atom takes the instance before the flags, the reverse of this function's parameters. Both
    // are uint32_t, so the compiler would not notice a swap.
    w.Atom(rt::kStringAtom, [&](Payload &p) { p.Text(text); }, instance, flags);
}

void PictureReference(RecordWriter &w, uint32_t index) {
    w.Atom(rt::kPictureReferenceAtom, [&](Payload &p) { p.U32(index); });
}

void PlaceholderSettings(RecordWriter &w, const PlaceholderSettingsFields &s) {
    w.Atom(rt::kPlaceholderSettingsAtom, [&](Payload &p) {
        // Six single bytes and the two-byte format, at offset 2, fill the 8 bytes exactly, so no
        // padding is needed.
        p.U8(s.on6).U8(s.auto6).U16(s.format).U8(s.fixed6).U8(s.on7).U8(s.fixed8).U8(s.on8);
    });
}

void TabStopList(RecordWriter &w, const std::vector<TabStopFields> &stops) {
    w.Atom(rt::kTabStopListAtom, [&](Payload &p) {
        for (const TabStopFields &stop : stops) p.U32(stop.position).U32(stop.kind);
    });
}

void PictureRecord(RecordWriter &w, uint32_t type, const Bytes &data) {
    w.Atom(type, [&](Payload &p) { p.Append(data); });
}

void TextData(RecordWriter &w, const Bytes &data, uint32_t instance) {
    w.Atom(rt::kTextDataRecord, [&](Payload &p) { p.Append(data); }, instance);
}

void TextData(RecordWriter &w, std::string_view characters, uint32_t instance) {
    w.Atom(rt::kTextDataRecord, [&](Payload &p) { p.Text(characters); }, instance);
}

void SeparatedTextData(RecordWriter &w, const Bytes &data, uint32_t instance) {
    // The container and the record inside it get the same instance. Begin and End must stay paired
    // around TextData for the record to land inside.
    w.Begin(rt::kTextPartSeparator, instance);
    TextData(w, data, instance);
    w.End();
}

}  // namespace ppt95::writer
