// The per-document instance block. Its leading ResumeState is the byte-packed,
// pointer-free value that hosts save and restore to return to a slide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/atoms.h"
#include "platform/global_memory.h"
#include "ppt95/filter.h"

namespace ppt95 {

using platform::Handle;

using WordReader = uint32_t (*)(BufferedReader *reader) noexcept;

#pragma pack(push, 1)

struct ResumeState {
    uint32_t SlideContentPos;
    uint32_t SlideListPos;
    uint32_t SlideListLength;
    uint16_t SectionNumber;
    uint16_t FirstMasterPaletteBase;
    uint16_t SecondMasterPaletteBase;
    uint32_t FirstMasterRef;
    uint32_t SecondMasterRef;
    uint32_t slideAtomValues[4];
    uint8_t FollowMasterObjects;
    uint8_t FollowMasterScheme;
    uint16_t reserved1;
    uint8_t FollowMasterBackground;
    uint32_t SlideMasterRef;
    uint32_t SavedPosition;
    uint32_t SchemeSelector;
    uint32_t SchemeSelectorCopy;
    uint32_t MasterPass;
    uint32_t MasterEndPos;
    uint32_t NextSlidePos;
    uint32_t SkipFirstStyle;
    uint32_t PlaceholderOn6;
    uint32_t PlaceholderAuto6;
    uint16_t PlaceholderFormat;
    uint32_t PlaceholderFixed6;
    uint32_t PlaceholderOn7;
    uint32_t PlaceholderFixed8;
    uint32_t PlaceholderOn8;
    uint32_t PlaceholderText6Pos;
    uint32_t PlaceholderText6;
    uint32_t PlaceholderText8Pos;
    uint32_t PlaceholderText8;
    uint8_t PlaceholderKind;
    ColourTable SlideColourTable;
    uint16_t readCounter;
    uint32_t TextRotationPending;
    uint32_t ShapeKind;
    int32_t ShapeAdjust;
    uint8_t ShapeFlip;
    int32_t ShapeLeft;
    int32_t ShapeTop;
    int32_t ShapeRight;
    int32_t ShapeBottom;
    int32_t ShapeRotation;
    uint32_t objectAtomValue;
    uint8_t ShapeTextRotation;
    uint8_t ShapeIsPicture;
    // End of the current slide container, kept by the section start only
    // for a host that asked to read past damaged records (OutRecordSkipped);
    // for any other host these bytes stay reserved and zero.
    uint32_t SlideEndPos;
    uint8_t reserved2[296];
    uint32_t PictureObjectNumber;
    uint32_t PictureFillNumber;
    uint32_t BulletNumber;
    uint16_t TextFrameNumber;
    uint32_t TabStopsSent;
    uint32_t ParagraphEnded;
};

#pragma pack(pop)

static_assert(sizeof(ResumeState) == VwResumeStateSize);
static_assert(offsetof(ResumeState, SlideColourTable) == 122);
static_assert(offsetof(ResumeState, ShapeKind) == 392);
static_assert(offsetof(ResumeState, PictureObjectNumber) == 727);
static_assert(offsetof(ResumeState, SectionNumber) == VwResumeSectionNumber);
static_assert(offsetof(ResumeState, SavedPosition) == VwResumeSavedPosition);
static_assert(offsetof(ResumeState, NextSlidePos) == VwResumeNextSlidePos);
static_assert(offsetof(ResumeState, PlaceholderKind) == VwResumePlaceholderKind);
static_assert(offsetof(ResumeState, TextRotationPending) == VwResumeTextRotationPending);

// Index of one PictureTable entry.
#pragma pack(push, 1)
struct PictureEntry {
    uint32_t PictureHeaderPos;
    uint32_t PictureNumber;
    uint16_t PictureSentFrame;
};
#pragma pack(pop)
static_assert(sizeof(PictureEntry) == 10);

constexpr size_t kMaxFonts = 256;  // the font index is 8 bits wide

// The author's groups open around the objects being read, for a host that
// asked for them (OutGroupBegin): where each ends, and the box of what it
// held so far.
struct OpenGroups {
    uint32_t depth;
    uint32_t end[VwMaxGroupDepth];
    GroupBoundsRecord bounds[VwMaxGroupDepth];
    bool holdsObject[VwMaxGroupDepth];
};

// Everything else that concerns the open document; cleared with the
// ResumeState by VwStreamOpen. Laid out naturally: it holds pointers.
struct DocumentState {
    BufferedReader *DocumentReader;
    BufferedReader *PropertyReader;
    WordReader WordReaderRoutine;
    WordReader DwordReaderRoutine;
    StyleAtom Style;  // decoded in place in decode mode 2
    int32_t LineX1, LineY1, LineX2, LineY2;
    int32_t ArcLeft, ArcTop, ArcRight, ArcBottom, ArcStart, ArcSweep, ArcRotation;
    uint8_t ArcClosed;
    int32_t PolyFrameLeft, PolyFrameTop, PolyFrameRight, PolyFrameBottom;
    int32_t PolyBoxLeft, PolyBoxTop, PolyBoxRight, PolyBoxBottom;
    int32_t PolyPointCount;
    uint8_t PolyClosed;
    Handle PolyPoints;  // Point32 entries; its size bounds every use
    Handle RulerTable;    // RulerEntry entries
    Handle TabStopTable;  // Handle entries (TabStop blocks or null)
    Handle FirstMasterColours, SecondMasterColours;  // ColourTable blocks
    Handle FontTable;                                 // Handle entries (FontEntry blocks or null)
    Handle SecondMasterStyle, FirstMasterStyle;       // StyleAtom blocks
    uint32_t FirstMasterStylePos, SecondMasterStylePos;
    HostFile *HostFileRef;
    HostFile *DocumentStreamFile;
    uint16_t OwnsDocumentStream;
    uint16_t SlideColourCount;
    uint16_t FontCount;  // at most kMaxFonts, so it needs more than 8 bits
    uint32_t PictureCount, RulerCount;
    uint32_t TabStopListCount;
    Handle PictureTable;  // PictureEntry entries
    uint16_t recordCounter;
    uint32_t BackModeValue;
    uint32_t DrawModeValue;
    uint32_t MasterOnly;
    uint32_t SavedCharSet;
    uint32_t DocumentEnd;
    // File codes of the heads of the line being read, by the line ends atom;
    // decoded only for a host that asked for them.
    uint8_t LineEndStart;
    uint8_t LineEndEnd;
    OpenGroups Groups;
};

}  // namespace ppt95

struct FilterInstance {
    ppt95::ResumeState resume;
    ppt95::DocumentState doc;
    VwRoutine OutputRoutineTable[VwOutputRoutineCount];
    UserWord UserWord1;
    UserWord UserWord2;
    ppt95::Handle OwnHandle;
    // Opt-in routines by VwExtensionRoutineId - 1; null when not installed.
    VwRoutine ExtensionRoutineTable[VwExtensionRoutineCount];
};

static_assert(offsetof(FilterInstance, resume) == 0);

namespace ppt95 {

// What VwStreamOpen clears: the ResumeState and the document state.
inline void ClearDocumentData(FilterInstance &instance) noexcept {
    instance.resume = ResumeState{};
    instance.doc = DocumentState{};
}

}  // namespace ppt95
