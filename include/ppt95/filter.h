/*
 * ppt95 import filter: the C interface of libppt95filter.so.
 *
 * A host loads the library, fetches the entry table (VwGetRtns), allocates an
 * instance (VwAllocProc), installs its output routines (VwLocalUp, VwSetSoRtn,
 * VwSetUser), opens the document (VwStreamOpen) and then alternates
 * VwStreamSection and VwStreamRead until the document ends. The filter answers
 * by calling the installed output routines; every routine receives its own
 * arguments followed by the two user words of VwSetUser.
 *
 * Records passed to an output routine by address are valid only during the
 * call; they hold no pointers and are laid out byte-packed in the host's
 * (little-endian) byte order.
 */
#ifndef PPT95_FILTER_H
#define PPT95_FILTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PPT95_NOEXCEPT noexcept
#define PPT95_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define PPT95_NOEXCEPT
#define PPT95_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#if defined(PPT95_BUILDING_FILTER)
#define PPT95_API __attribute__((visibility("default")))
#else
#define PPT95_API
#endif

/* ---- Basic types ------------------------------------------------------- */

typedef uintptr_t UserWord;
typedef void (*VwRoutine)(void);

typedef struct FilterInstance FilterInstance; /* opaque to the host */
typedef struct BufferedReader BufferedReader; /* opaque to the host */

/* Status words of the document routines (only the low 16 bits count). */
enum VwStatus {
    VwStatusOk = 0x0000,
    VwStatusEndOfDocument = 0xFFFE,
    VwStatusCannotOpen = 0xFFFB,
    VwStatusSeekFailed = 0xFFFF
};

enum { VwResumeStateSize = 749, VwInstanceDataSize = 1591, VwOutputRoutineCount = 118 };
enum { VwEntryTableMinimum = 22 };

typedef struct HostFile HostFile;

typedef struct StreamSpec {
    HostFile *parent; /* the parent HostFile */
    char name[256];   /* zero-terminated stream name, rest zero */
} StreamSpec;

/* A host may append its own fields after these seven members. */
struct HostFile {
    int32_t (*close)(HostFile *self);
    int32_t (*read)(HostFile *self, void *buffer, uint32_t max, uint32_t *count);
    VwRoutine unused; /* member 2, never called */
    int32_t (*seek)(HostFile *self, uint32_t mode, uint32_t offset); /* mode 2: offset is signed */
    int32_t (*tell)(HostFile *self, uint32_t *position);
    int32_t (*query)(HostFile *self, uint32_t code, uint32_t argument);
    int32_t (*open)(HostFile **created, uint32_t code, const StreamSpec *request, uint32_t flags);
};

enum {
    HostSeekFromStart = 0,
    HostSeekRelative = 1,
    HostSeekFromEnd = 2,
    HostQueryIsDocumentStream = 4,
    HostOpenByName = 11,
    HostOpenFlags = 1
};

typedef struct OpenInfo {
    uint32_t FormatCode; /* 7 */
    uint32_t CharSet;    /* in: host's word (kept by the filter); out: 0x00030100 */
    char FormatName[40]; /* out: "PowerPoint" and a zero byte */
} OpenInfo;

/* ---- Entry routines ---------------------------------------------------- */

PPT95_API void VwGetRtns(VwRoutine *table, uint32_t version) PPT95_NOEXCEPT;
PPT95_API FilterInstance *VwAllocProc(void) PPT95_NOEXCEPT;
PPT95_API void VwFreeProc(FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void VwLocalUp(uint32_t value, uint32_t *destination, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void VwLocalDown(uint32_t value, uint32_t *destination) PPT95_NOEXCEPT;
PPT95_API void VwSetUser(UserWord userWord1, UserWord userWord2, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void VwSetSoRtn(uint32_t id, VwRoutine routine, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint32_t VwGetInfo(void *destination, uint32_t item) PPT95_NOEXCEPT;
PPT95_API void VwGetData(void *saveArea, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void VwSetData(const void *saveArea, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint16_t VwStreamOpen(HostFile *file, uint32_t second, uint32_t third, OpenInfo *info,
                                FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint16_t VwStreamSection(HostFile *file, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint16_t VwStreamRead(HostFile *file, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint16_t VwStreamTell(HostFile *file, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint16_t VwStreamSeek(HostFile *file, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void VwStreamClose(HostFile *file, FilterInstance *instance) PPT95_NOEXCEPT;

/* The no-op routine, exported under four names. */
PPT95_API void VwDoSpecial(void) PPT95_NOEXCEPT;
PPT95_API void VwGetSectionData(void) PPT95_NOEXCEPT;
PPT95_API void VwSetSectionData(void) PPT95_NOEXCEPT;
PPT95_API void VwStreamReadRecord(void) PPT95_NOEXCEPT;

/* Property-set helpers. */
PPT95_API uint32_t SUMHandleSummaryInformation(BufferedReader *reader, uint32_t *charSet,
                                               FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint32_t SUMHandleDocumentSummaryInformation(BufferedReader *reader, uint32_t *charSet,
                                                       FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void SUMHandleNormalPropertySet(BufferedReader *reader, uint32_t *charSet,
                                          const uint32_t *numberTable, uint32_t tableLength,
                                          FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint32_t SUMLeadByte(uint32_t charSet, uint32_t byte) PPT95_NOEXCEPT;
PPT95_API void SUMOutputLPSTR(BufferedReader *reader, uint32_t count, uint32_t charSet,
                              FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API void SUMOutputLPWSTR(BufferedReader *reader, uint32_t count, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint32_t sumgetword(BufferedReader *reader, FilterInstance *instance) PPT95_NOEXCEPT;
PPT95_API uint32_t sumgetdword(BufferedReader *reader, FilterInstance *instance) PPT95_NOEXCEPT;

/* Positions of the entries that VwGetRtns writes into the host's table. */
enum VwEntryIndex {
    VwEntryStreamOpen = 0,
    VwEntryStreamSection = 1,
    VwEntryStreamRead = 2,
    VwEntryStreamTell = 3,
    VwEntryStreamSeek = 4,
    VwEntryGetInfo = 5,
    VwEntryGetData = 6,
    VwEntrySetData = 7,
    VwEntryLocalUp = 8,
    VwEntryLocalDown = 9,
    VwEntryAllocProc = 10,
    VwEntryFreeProc = 11,
    VwEntrySetUser = 12,
    VwEntrySetSoRtn = 13,
    VwEntryStreamClose = 14
};

/* ---- Output routines --------------------------------------------------- */

enum VwOutputRoutineId {
    OutChar = 1,
    OutSpecialChar = 2,
    OutTabStop = 4,
    OutBreak = 5,
    OutSectionType = 18,
    OutEndOfData = 20,
    OutPaletteBegin = 27,
    OutPaletteEntry = 28,
    OutPaletteEnd = 29,
    OutFontName = 32,
    OutGraphicSectionInfo = 37,
    OutGraphicObject = 38,
    OutGraphicAttr = 39,
    OutEmbeddedObject = 44,
    OutTagBegin = 49,
    OutTagEnd = 50,
    OutFieldType = 61,
    OutFieldValue = 62,
    OutBulletInfo = 70,
    OutObjectInfo = 75,
    OutTextColor = 88,
    OutCharSet = 90,
    OutPattern = 91,
    OutGradient = 92,
    OutBoolean = 97,
    OutTextAttr = 99,
    OutCodePage = 105
};

typedef int32_t (*OutCharRoutine)(uint32_t code, UserWord, UserWord);
typedef int32_t (*OutSpecialCharRoutine)(uint32_t code, UserWord, UserWord);
typedef int32_t (*OutTabStopRoutine)(const void *tabStopRecord, UserWord, UserWord);
typedef int32_t (*OutBreakRoutine)(uint32_t code, uint32_t zero, UserWord, UserWord);
typedef int32_t (*OutSectionTypeRoutine)(uint32_t kind, uint32_t zero1, uint32_t zero2, UserWord, UserWord);
typedef int32_t (*OutEndOfDataRoutine)(uint32_t one, UserWord, UserWord);
typedef int32_t (*OutPaletteBeginRoutine)(UserWord, UserWord);
typedef int32_t (*OutPaletteEntryRoutine)(uint32_t red, uint32_t green, uint32_t blue, UserWord, UserWord);
typedef int32_t (*OutPaletteEndRoutine)(UserWord, UserWord);
typedef int32_t (*OutFontNameRoutine)(uint32_t kind, const char *name, UserWord, UserWord);
typedef int32_t (*OutGraphicSectionInfoRoutine)(const void *sectionHeaderRecord, UserWord, UserWord);
typedef int32_t (*OutGraphicObjectRoutine)(uint32_t code, uint32_t size, const void *record, UserWord, UserWord);
typedef int32_t (*OutGraphicAttrRoutine)(uint32_t code, uint32_t size, const void *record, UserWord, UserWord);
typedef int32_t (*OutEmbeddedObjectRoutine)(const void *embeddedObjectRecord, UserWord, UserWord);
typedef int32_t (*OutTagBeginRoutine)(uint32_t tag, uint32_t index, const void *data, UserWord, UserWord);
typedef int32_t (*OutTagEndRoutine)(uint32_t tag, uint32_t index, UserWord, UserWord);
typedef int32_t (*OutFieldTypeRoutine)(uint32_t kind, uint32_t value, uint32_t tagIndex, UserWord, UserWord);
typedef int32_t (*OutFieldValueRoutine)(uint32_t kind, uint32_t zero, const void *value, UserWord, UserWord);
typedef int32_t (*OutBulletInfoRoutine)(uint32_t ten, uint32_t zero, const void *bulletInfo, UserWord, UserWord);
typedef int32_t (*OutObjectInfoRoutine)(uint32_t zero, uint32_t number, const void *objectInfoRecord, UserWord,
                                        UserWord);
typedef int32_t (*OutTextColorRoutine)(uint32_t zero, uint32_t colour, UserWord, UserWord);
typedef int32_t (*OutCharSetRoutine)(uint32_t charSet, UserWord, UserWord);
typedef int32_t (*OutPatternRoutine)(uint32_t one, uint32_t size40, uint32_t one2, const void *patternBitmap,
                                     uint32_t *identifier, UserWord, UserWord);
typedef int32_t (*OutGradientRoutine)(const void *gradientRecord, uint32_t *identifier, UserWord, UserWord);
typedef int32_t (*OutBooleanRoutine)(uint32_t code, UserWord, UserWord);
typedef int32_t (*OutTextAttrRoutine)(uint32_t code, uint32_t a, uint32_t b, uint32_t c, UserWord, UserWord);
typedef int32_t (*OutCodePageRoutine)(uint32_t charSet, uint32_t zero1, uint32_t zero2, UserWord, UserWord);

/* ---- Codes carried by the output routines ------------------------------- */

/* Tag codes lie above INT_MAX, which a C11 enumeration cannot hold: they are
 * unsigned macros, usable in case labels in C and C++. */

/* OutTagBegin and OutTagEnd tags. */
#define VwTagProperty UINT32_C(0xA0010004)      /* index: property number (enum VwPropertyNumber) */
#define VwTagPropertyName UINT32_C(0x201C0000)  /* a user-defined property's name, inside its property */
#define VwTagValueFormat UINT32_C(0xA0100000)   /* index: a value format (enum VwValueFormat) */
#define VwTagPictureObject UINT32_C(0xA0090000) /* index: the picture's number */
#define VwTagBullet UINT32_C(0xA0120000)        /* index: the bullet's number */
#define VwTagPictureFill UINT32_C(0xA0150000)   /* index: the picture fill's number */

/* Tag indexes: OutTagEnd of a property, a property name or a bullet, and the
 * formats of a user-defined value (sent as their two's complement). */
enum VwTagIndex { VwTagIndexNone = -1 };
enum VwValueFormat {
    VwFormatTime = -16,
    VwFormatInteger = -15,
    VwFormatDouble = -14, /* refers to the two formats that follow */
    VwFormatDoubleNumber = -13,
    VwFormatDoubleScientific = -12
};

/* Host property numbers (index of VwTagProperty); user-defined properties
 * count up from VwPropertyFirstUserDefined. */
enum VwPropertyNumber {
    VwPropertyComments = 1,
    VwPropertyKeywords = 2,
    VwPropertyLastAuthor = 3,
    VwPropertyAuthor = 4,
    VwPropertySubject = 5,
    VwPropertyTitle = 6,
    VwPropertyCategory = 16,
    VwPropertyRevisionNumber = 48,
    VwPropertyManager = 60,
    VwPropertyCompany = 61,
    VwPropertyFirstUserDefined = 62
};

/* OutBreak codes, and its answer: only the low 16 bits count, nonzero stops
 * VwStreamRead (ignored for VwBreakParagraph). */
enum VwBreakCode {
    VwBreakParagraph = 1,
    VwBreakSlidesOver = 2, /* the document has no further slide */
    VwBreakNextSlide = 3,  /* call VwStreamSection for the next slide */
    VwBreakObject = 10     /* an object or a text block is finished */
};
enum VwBreakAnswer { VwBreakGoOn = 0, VwBreakStop = 1, VwBreakAnswerMask = 0xFFFF };

/* OutSpecialChar codes in text. */
enum VwSpecialCharCode {
    VwSpecialTab = 1,
    VwSpecialLineBreak = 5,
    VwSpecialDate = 9, /* the date field */
    VwSpecialTime = 10 /* the time field */
};

/* OutSectionType kind: every section is a slide. */
enum VwSectionKind { VwSectionSlide = 7 };

/* OutFieldType type and OutFieldValue kinds (IntegerFieldValue,
 * DoubleFieldValue). */
enum VwFieldType { VwFieldFormatted = 2 };
enum VwFieldValueKind { VwFieldValueInteger = 0, VwFieldValueDouble = 4 };

/* OutBoolean codes. */
enum VwBooleanCode { VwBooleanTrue = 65837, VwBooleanFalse = 65838 };

/* OutCharSet and OutCodePage codes. Other code pages take the form
 * VwCharSetCodePageBase + page x 65536, Macintosh pages 10000 to 10011
 * VwCharSetMacintoshBase + (page - 10000) x 65536. */
enum VwCharSet {
    VwCharSetDefault = 0x00030100, /* no particular code page */
    VwCharSetJapanese = 0x13A40000,
    VwCharSetSimplifiedChinese = 0x13A80000,
    VwCharSetKorean = 0x13B50000,
    VwCharSetTraditionalChinese = 0x13B60000,
    VwCharSetUnicode = 0x14B00000, /* UTF-8 byte strings and UTF-16 values */
    VwCharSetCodePageBase = 0x10000100
};
#define VwCharSetMacintoshBase UINT32_C(0x80000100)

/* OutGraphicObject codes, with the record each carries. */
enum VwGraphicObjectCode {
    VwObjectStart = 259,            /* a 32-bit 1: VwStreamRead begins */
    VwObjectEllipse = 771,          /* the ellipse in a box: left, top, right, bottom */
    VwObjectLine = 773,             /* x1, y1, x2, y2 */
    VwObjectPointListBegin = 775,   /* PointListHeader */
    VwObjectPointListEnd = 776,     /* none */
    VwObjectRectangle = 777,        /* left, top, right, bottom */
    VwObjectGroupBegin = 778,       /* GroupRecord, short or long form */
    VwObjectGroupEnd = 779,         /* none */
    VwObjectClosure = 781,          /* a 32-bit closure of the figure before (enum VwClosure) */
    VwObjectRotatedFrame = 782,     /* RotatedFrameRecord */
    VwObjectRotatedFrameEnd = 783,  /* none */
    VwObjectRoundedRectangle = 784, /* left, top, right, bottom, corner width, corner height */
    VwObjectPoints = 787,           /* Point32 for each point of the list */
    VwObjectOpenArc = 788,          /* ArcRecord */
    VwObjectClosedArc = 790,        /* ArcRecord */
    VwObjectTextFrame = 804,        /* TextFrameRecord */
    VwObjectTextFrameEnd = 805,     /* none */
    VwObjectTextBegin = 1024,       /* none */
    VwObjectTextEnd = 1025          /* none */
};

/* Values of VwObjectClosure: a closed figure sends VwClosureClosed, an open
 * one VwClosureOpen and then VwClosureOpenEnd. */
enum VwClosure { VwClosureOpenEnd = 1, VwClosureOpen = 2, VwClosureClosed = 3 };

/* PointListHeader kinds. */
enum VwPointListKind {
    VwPointListOpen = 1,
    VwPointListClosed = 2,
    VwPointListCurve = 3 /* a start point, then two guide points and an end point a segment */
};

/* OutGraphicAttr codes, with the record each carries. */
enum VwGraphicAttrCode {
    VwAttrPen = 257,               /* PenRecord */
    VwAttrBrush = 258,             /* BrushRecord */
    VwAttrDrawMode = 261,          /* 32-bit enum VwDrawMode */
    VwAttrPatternForeground = 262, /* 32-bit colour */
    VwAttrBackMode = 263,          /* 32-bit enum VwBackMode */
    VwAttrBackColour = 264,        /* 32-bit colour */
    VwAttrTransforms = 265,        /* TransformList */
    VwAttrPictureFill = 271        /* PictureFillAttrRecord */
};

enum VwDrawMode { VwDrawMask = 9, VwDrawCopy = 13 };
enum VwBackMode { VwBackTransparent = 1, VwBackOpaque = 2 };

/* Colours in records and attributes: the form in the top byte; a palette
 * index in the low byte, or red, green and blue from the low byte up. */
enum VwColourForm { VwColourPalette = 0x01000000, VwColourExplicit = 0x02000000 };

/* PenRecord styles. */
enum VwPenStyle { VwPenSolid = 0, VwPenDash = 1, VwPenDot = 2, VwPenDashDot = 3, VwPenNone = 5 };

/* BrushRecord and SectionHeaderRecord brush styles; the identifier names an
 * OutPattern, OutGradient or picture fill answer. */
enum VwBrushStyle {
    VwBrushSolid = 0,
    VwBrushNone = 1,
    VwBrushPattern = 3,
    VwBrushGradient = 6,
    VwBrushBackground = 7, /* the slide's background fill */
    VwBrushPictureFill = 8
};

/* GradientRecord kinds. */
enum VwGradientKind { VwGradientLinear = 0, VwGradientFromFocus = 2 };

/* TransformEntry kinds, and the Mirror word of a mirror entry. */
enum VwTransformKind { VwTransformIdentity = 1, VwTransformRotation = 2, VwTransformMirror = 16 };
#define VwTransformMirrorWord UINT32_C(0xFFFF0001)

/* TextFrameRecord switches (the others describe the document's box code). */
enum VwTextFrameSwitch {
    VwFrameNoWrap = 0x04,
    VwFrameAnchorTop = 0x10,
    VwFrameAnchorBottom = 0x20,
    VwFrameAnchorMiddle = 0x40,
    VwFrameTitle = 0x100, /* the text of a title or centred title */
    VwFrameBody = 0x200   /* the text of a body: whole, centred, half or quarter */
};

/* OutTextAttr codes; the three values follow the code. */
enum VwTextAttrCode {
    VwTextAttrSwitch = 8,        /* enum VwTextSwitch, 1 on or 0 off */
    VwTextAttrSize = 9,          /* eighths of a point */
    VwTextAttrAlignment = 12,    /* enum VwAlignment */
    VwTextAttrIndents = 13,      /* where the text starts, 0, where its first line starts */
    VwTextAttrLineSpacing = 14,  /* enum VwSpacingForm, amount */
    VwTextAttrTabStopsBegin = 21,
    VwTextAttrTabStopsEnd = 23,
    VwTextAttrFrameStart = 27,
    VwTextAttrBulletEnd = 31,
    VwTextAttr64 = 64,           /* 1 and a value of the character run */
    VwTextAttrTimeFormat = 84,   /* before the time format of a user-defined value */
    VwTextAttrRulerValue = 88,
    VwTextAttrParagraphMark = 93,
    VwTextAttrSpaceBefore = 98,  /* enum VwSpacingForm, amount */
    VwTextAttrSpaceAfter = 99,   /* enum VwSpacingForm, amount */
    VwTextAttrNumberFormat = 128 /* inside the double format of a user-defined value */
};

/* Switch numbers of VwTextAttrSwitch. */
enum VwTextSwitch {
    VwSwitchBold = 2,
    VwSwitchItalic = 3,
    VwSwitchUnderline = 4,
    VwSwitchShadow = 8,
    VwSwitchLowered = 10, /* subscript */
    VwSwitchRaised = 11   /* superscript */
};

/* Values of VwTextAttrAlignment. */
enum VwAlignment { VwAlignLeft = 1, VwAlignRight = 2, VwAlignCentre = 3, VwAlignJustify = 4 };

/* Forms of the spacing attributes: a proportional amount is in 240ths of a
 * line, an exact or fixed one in twentieths of a point. */
enum VwSpacingForm {
    VwSpacingFixed = 1,        /* space before and after */
    VwSpacingProportional = 2, /* space before and after */
    VwLineSpacingExact = 3,
    VwLineSpacingProportional = 4
};

/* TabStopRecord kinds; a decimal tab carries its alignment character. */
enum VwTabKind { VwTabLeft = 1, VwTabCentre = 2, VwTabRight = 3, VwTabDecimal = 4 };

/* EmbeddedObjectRecord object kinds. */
enum VwEmbeddedKind { VwEmbeddedPicture = 5000, VwEmbeddedPictureFill = 5009 };

/* ---- Records passed by address ------------------------------------------ */

#pragma pack(push, 1)

typedef struct SectionHeaderRecord {
    uint32_t Size; /* 48 */
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    uint32_t UnitsPerInchX; /* 576 */
    uint32_t UnitsPerInchY; /* 576 */
    uint32_t Flags;         /* 0x10000002 */
    uint32_t BackgroundColour;
    uint32_t BrushStyle;
    uint32_t BrushColour;
    uint32_t BrushIdentifier;
} SectionHeaderRecord;

typedef struct BrushRecord {
    uint32_t Style; /* 0 solid, 1 none, 3 pattern, 6 gradient, 7, 8 picture fill */
    uint32_t Colour;
    uint32_t Identifier;
} BrushRecord;

typedef struct PenRecord {
    uint32_t Style; /* 0 solid, 1 dash, 2 dot, 3 dash-dot, 5 none */
    uint32_t Width;
    uint32_t Width2;
    uint32_t Colour;
} PenRecord;

typedef struct TransformEntry {
    uint32_t Kind; /* 1 identity, 2 rotation, 16 mirror */
    int32_t CentreX;
    int32_t CentreY;
    uint8_t Zero1[8];
    uint32_t Mirror; /* 0xFFFF0001 in a mirror entry */
    uint8_t Zero2[12];
    int32_t Angle; /* tenths of a degree, rotation entries */
} TransformEntry;

enum { TransformListCapacity = 3 };
typedef struct TransformList {
    uint32_t Count; /* sent with size 4 + 40 x Count */
    TransformEntry Entries[TransformListCapacity];
} TransformList;

typedef struct PointListHeader {
    uint32_t Kind; /* 2 closed polygon, 1 open line, 3 balloon body */
    uint32_t Count;
} PointListHeader;

typedef struct Point32 {
    int32_t X;
    int32_t Y;
} Point32;

typedef struct ArcRecord {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int32_t StartAngle; /* tenths of a degree */
    int32_t EndAngle;
} ArcRecord;

typedef struct GroupRecord {
    uint32_t Size; /* 24 */
    int32_t BoxLeft;
    int32_t BoxTop;
    int32_t BoxRight;
    int32_t BoxBottom;
    uint32_t HasFrame; /* 1 in the long form, 0 in the short form */
    uint32_t FrameSize; /* 60 */
    int32_t OriginX;
    int32_t OriginY;
    int32_t OffsetX;
    int32_t OffsetY;
    uint16_t BoxWidth;
    uint16_t FrameWidth;
    uint16_t BoxHeight;
    uint16_t FrameHeight;
    uint8_t Zero[12];
} GroupRecord;

enum { ShortGroupRecordSize = 24 };

typedef struct PatternBitmap {
    uint32_t Type;         /* 0 */
    uint32_t Width;        /* 8 */
    uint32_t Height;       /* 8 */
    uint32_t BytesPerRow;  /* 2 */
    uint32_t Planes;       /* 1 */
    uint32_t BitsPerPixel; /* 1 */
    uint16_t Rows[8];
} PatternBitmap;

typedef struct GradientRecord {
    uint32_t Kind;
    uint32_t FocusX;
    uint32_t FocusY;
    uint32_t Angle;
    uint32_t Zero;
} GradientRecord;

typedef struct EmbeddedObjectRecord {
    uint32_t Size; /* 1184 */
    uint32_t Zero0;
    uint32_t One;
    uint32_t ObjectKind; /* 5000 picture object, 5009 picture fill */
    uint32_t FrameHeight;
    uint32_t FrameWidth;
    uint32_t CropTop;
    uint32_t CropLeft;
    uint32_t CropBottom;
    uint32_t CropRight;
    uint32_t VisibleHeight;
    uint32_t VisibleWidth;
    uint8_t Zero48[80];
    uint32_t Value128; /* 8 picture object, 4 picture fill */
    uint32_t Value132; /* 6 */
    uint8_t Zero136[256];
    char StreamName[256];
    uint32_t DataPosition;
    uint32_t DataLength;
    uint8_t Zero656[528];
} EmbeddedObjectRecord;

typedef struct ObjectInfoRecord {
    uint32_t One;
    uint32_t Two;
    int32_t Left;
    int32_t Top;
    uint8_t Zero16[60];
    uint32_t Width;
    uint32_t Height;
    uint8_t Zero84[104];
} ObjectInfoRecord;

typedef struct PictureFillAttrRecord {
    uint32_t Values[5]; /* 15, 0, 0, 0, 0 */
} PictureFillAttrRecord;

typedef struct TabStopRecord {
    uint32_t Kind;
    uint32_t Character; /* 46 for kind 4, else 0 */
    uint32_t Zero;
    uint32_t Position;
} TabStopRecord;

typedef struct BulletInfo {
    uint32_t Zero0;
    int32_t Character;
    uint8_t Zero8[8];
    int32_t Indent;
    uint32_t Zero20;
    uint32_t Number;
    uint32_t Zero28;
    uint32_t Eight;
} BulletInfo;

typedef struct RotatedFrameRecord {
    uint32_t Size; /* 24 */
    int32_t Left;
    int32_t Top;
    int32_t Right; /* text rectangle right + 75 */
    int32_t Bottom;
    uint32_t EntryCount; /* 1 */
    TransformEntry Rotation;
} RotatedFrameRecord;

typedef struct TextFrameRecord {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    uint32_t Switches;
    int32_t Width;
    uint8_t Zero[16];
} TextFrameRecord;

typedef struct IntegerFieldValue {
    int32_t Value;
    uint32_t Zero[2];
} IntegerFieldValue;

typedef struct DoubleFieldValue {
    double Value;
    uint32_t Zero;
} DoubleFieldValue;

#pragma pack(pop)

PPT95_STATIC_ASSERT(sizeof(StreamSpec) == sizeof(HostFile *) + 256, "StreamSpec layout");
PPT95_STATIC_ASSERT(sizeof(OpenInfo) == 48, "OpenInfo layout");
PPT95_STATIC_ASSERT(sizeof(SectionHeaderRecord) == 48, "SectionHeaderRecord is 48 bytes");
PPT95_STATIC_ASSERT(sizeof(BrushRecord) == 12, "BrushRecord is 12 bytes");
PPT95_STATIC_ASSERT(sizeof(PenRecord) == 16, "PenRecord is 16 bytes");
PPT95_STATIC_ASSERT(sizeof(TransformEntry) == 40, "TransformEntry is 40 bytes");
PPT95_STATIC_ASSERT(sizeof(TransformList) == 4 + 40 * TransformListCapacity, "TransformList layout");
PPT95_STATIC_ASSERT(sizeof(PointListHeader) == 8, "PointListHeader is 8 bytes");
PPT95_STATIC_ASSERT(sizeof(Point32) == 8, "Point32 is 8 bytes");
PPT95_STATIC_ASSERT(sizeof(ArcRecord) == 24, "ArcRecord is 24 bytes");
PPT95_STATIC_ASSERT(sizeof(GroupRecord) == 64, "GroupRecord is 64 bytes");
PPT95_STATIC_ASSERT(sizeof(PatternBitmap) == 40, "PatternBitmap is 40 bytes");
PPT95_STATIC_ASSERT(sizeof(GradientRecord) == 20, "GradientRecord is 20 bytes");
PPT95_STATIC_ASSERT(sizeof(EmbeddedObjectRecord) == 1184, "EmbeddedObjectRecord is 1184 bytes");
PPT95_STATIC_ASSERT(offsetof(EmbeddedObjectRecord, StreamName) == 392, "EmbeddedObjectRecord stream name");
PPT95_STATIC_ASSERT(offsetof(EmbeddedObjectRecord, DataPosition) == 648, "EmbeddedObjectRecord data position");
PPT95_STATIC_ASSERT(sizeof(ObjectInfoRecord) == 188, "ObjectInfoRecord is 188 bytes");
PPT95_STATIC_ASSERT(sizeof(PictureFillAttrRecord) == 20, "PictureFillAttrRecord is 20 bytes");
PPT95_STATIC_ASSERT(sizeof(TabStopRecord) == 16, "TabStopRecord is 16 bytes");
PPT95_STATIC_ASSERT(sizeof(BulletInfo) == 36, "BulletInfo is 36 bytes");
PPT95_STATIC_ASSERT(sizeof(RotatedFrameRecord) == 64, "RotatedFrameRecord is 64 bytes");
PPT95_STATIC_ASSERT(sizeof(TextFrameRecord) == 40, "TextFrameRecord is 40 bytes");
PPT95_STATIC_ASSERT(sizeof(IntegerFieldValue) == 12, "IntegerFieldValue is 12 bytes");
PPT95_STATIC_ASSERT(sizeof(DoubleFieldValue) == 12, "DoubleFieldValue is 12 bytes");

/* ---- Resuming at a slide --------------------------------------------------
 *
 * The ResumeState that VwGetData copies out is byte-packed; a host that
 * knows where a slide container's header lies (past a slide that could not
 * be read, say) writes that position and the number of sections before it
 * at these offsets, copies the state back with VwSetData, and calls
 * VwStreamSection: the section begins at that slide. The placeholder kind
 * and the pending text rotation belong to the slide being left and are
 * cleared for a fresh one.
 */
enum VwResumeStateOffset {
    VwResumeSectionNumber = 12,       /* 16-bit: sections begun before the slide (not 0) */
    VwResumeSavedPosition = 51,       /* 32-bit: the position VwStreamSeek moves the reader to */
    VwResumeNextSlidePos = 71,        /* 32-bit: header position of the slide container */
    VwResumePlaceholderKind = 121,    /* 8-bit */
    VwResumeTextRotationPending = 388 /* 32-bit */
};

/* ---- Opt-in extension ---------------------------------------------------
 *
 * What the routines above do not carry goes to extension routines, which a
 * host installs by id with VwSetExtensionRtn (after VwLocalUp, which clears
 * them). A host that installs none sees exactly the calls above, in the same
 * order and with the same arguments. Each routine receives its own arguments
 * followed by the two user words of VwSetUser.
 */

enum VwExtensionRoutineId {
    /* The heads of the line about to be drawn: sent after its pen (graphic
     * attribute 257), for a line, an arc or a point list with at least one
     * head; the next pen ends them. */
    OutLineEnds = 1,
    /* The width the author gave the line about to be drawn, in document
     * units: sent after each pen (graphic attribute 257) that draws a line,
     * whose width field holds the interface's width for the same style. */
    OutLineWidth = 2,
    /* A record whose header cannot be right was met inside a slide (a type
     * outside the known ones, or a length running past the slide's
     * container): with this routine installed the filter does not end the
     * document there but goes on at the next plausible record header inside
     * the same slide container, or at the slide's end. Sent with the header's
     * position and where reading goes on; the slide has lost what lay
     * between. */
    OutRecordSkipped = 3,
    /* The author grouped the objects that follow: sent before the group's
     * first record, with its depth (1 for a group on the slide, 2 for one
     * inside it, and so on); groups deeper than VwMaxGroupDepth are not
     * reported, their objects belong to the deepest group reported. */
    OutGroupBegin = 4,
    /* The group last begun is over (sent only to a host that installed
     * OutGroupBegin): before whatever follows it, or when the slide's or the
     * master's objects end inside it, with the box around its objects (their
     * object, line, polygon and arc boxes, in document units; all zero when
     * it held none). */
    OutGroupEnd = 5
};
enum { VwExtensionRoutineCount = 5 };
enum { VwMaxGroupDepth = 16 };

typedef int32_t (*OutLineEndsRoutine)(const void *lineEndsRecord, UserWord, UserWord);
typedef int32_t (*OutLineWidthRoutine)(uint32_t width, UserWord, UserWord);
typedef int32_t (*OutRecordSkippedRoutine)(uint32_t position, uint32_t resumedAt, UserWord, UserWord);
typedef int32_t (*OutGroupBeginRoutine)(uint32_t depth, UserWord, UserWord);
typedef int32_t (*OutGroupEndRoutine)(const void *groupBoundsRecord, UserWord, UserWord);

/* Installs routine `id` of enum VwExtensionRoutineId (a null routine removes
 * it); any other id is ignored. */
PPT95_API void VwSetExtensionRtn(uint32_t id, VwRoutine routine, FilterInstance *instance) PPT95_NOEXCEPT;

enum VwLineEndKind {
    VwLineEndNone = 0,
    VwLineEndArrow = 1, /* a filled triangle whose tip is the line's end point */
    VwLineEndRound = 2  /* a filled ellipse centred on the end point */
};

#pragma pack(push, 1)

typedef struct LineEndRecord {
    uint32_t Kind;   /* enum VwLineEndKind */
    uint32_t Width;  /* across the line, document units */
    uint32_t Length; /* along the line, document units */
} LineEndRecord;

/* Start: the first point of the line or point list, the start angle of an
 * arc; End: the last point, the end angle. */
typedef struct LineEndsRecord {
    LineEndRecord Start;
    LineEndRecord End;
} LineEndsRecord;

typedef struct GroupBoundsRecord {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
} GroupBoundsRecord;

#pragma pack(pop)

PPT95_STATIC_ASSERT(sizeof(LineEndRecord) == 12, "LineEndRecord is 12 bytes");
PPT95_STATIC_ASSERT(sizeof(LineEndsRecord) == 24, "LineEndsRecord is 24 bytes");

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PPT95_FILTER_H */
