/*
 * Checks picture objects and picture fills against streams built in memory, with each test run in
 * both byte orders. PictureStream writes two picture records and then the atoms a test asks for;
 * Use loads those bytes, builds the picture table from the two header positions and puts the
 * reader on the first atom. The tests then compare the recorded host calls, the running numbers
 * and the reader's final position. The fill tests also check that the reader returns to its place,
 * even when the host moves the file during the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/record.h"
#include "host/writer/atoms.h"
#include "host/writer/record_writer.h"
#include "slide/colour.h"
#include "slide/picture.h"
#include "slide/slide_fixture.h"
#include "tests/support/byte_orders.h"

namespace ppt95 {
namespace {

using testing::Copy;

using writer::ByteOrder;
using writer::RecordWriter;
namespace rt = record_type;

constexpr size_t kPictureDataLength = 24;

// A stream that starts with two picture records; the records a test appends
// follow them at `atoms`.
struct PictureStream {
    RecordWriter w;
    uint32_t pictures[2] = {};
    uint32_t atoms = 0;

    // Each position is taken before its record is written, so it names the header, as the picture
    // table does. The data lengths differ, 24 and 8 bytes, so a mixed-up reference shows in the
    // length too.
    explicit PictureStream(ByteOrder order) : w(order) {
        pictures[0] = static_cast<uint32_t>(w.position());
        writer::PictureRecord(w, rt::kPictureRecord4033, writer::Bytes(kPictureDataLength, 0xAB));
        pictures[1] = static_cast<uint32_t>(w.position());
        writer::PictureRecord(w, rt::kPictureRecord, writer::Bytes(8, 0xCD));
        atoms = static_cast<uint32_t>(w.position());
    }
    // The appending methods return the stream itself, so a test can chain atoms in the order it
    // wants them read.
    PictureStream &Crop(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        writer::PictureCrop(w, {left, top, right, bottom});
        return *this;
    }
    PictureStream &Reference(uint32_t index) {
        writer::PictureReference(w, index);
        return *this;
    }
    // The atom has an empty payload, which is enough for an end record because only its type is
    // looked at.
    PictureStream &Type(uint32_t type) {
        w.Atom(type, writer::Payload(w.order()));
        return *this;
    }
};

class PictureTest : public testing::SlideFixture, public ::testing::WithParamInterface<ByteOrder> {
protected:
    // Call this after the stream is written and atoms has its final value, since both are taken
    // here.
    void Use(PictureStream &stream) {
        UseDocument(stream.w.bytes());
        // For little-endian streams the fixture's own reader routines stay in place.
        if (GetParam() == ByteOrder::kBig) {
            doc().WordReaderRoutine = &ReadWordBigEndian;
            doc().DwordReaderRoutine = &ReadDwordBigEndian;
        }
        UsePictureTable({stream.pictures[0], stream.pictures[1]});
        DocSeek(instance(), stream.atoms);
    }
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        resume().ShapeLeft = left;
        resume().ShapeTop = top;
        resume().ShapeRight = right;
        resume().ShapeBottom = bottom;
    }
    std::vector<host::Call> Objects() const { return CallsOf(OutEmbeddedObject); }
};

// The crop atom lists left, top, right, bottom. Left is 1000 * 5760 / 10000 = 576 at @28, top is
// 2000 * 4320 / 10000 = 864 at @24 and right is 288 at @36. That leaves 3456 by 4896 visible, at
// @40 and @44.
TEST_P(PictureTest, CropInTheFrame) {
    PictureStream stream(GetParam());
    stream.Crop(1000, 2000, 500, 0).Reference(1).Type(rt::kPictureEnd4032);
    Use(stream);
    Frame(100, 50, 5860, 4370);  // 5760 wide, 4320 high
    resume().PictureObjectNumber = 4;
    SendPictureObject(instance());

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "OutTagBegin 0xA0090000 4");
    EXPECT_EQ(lines[1], "OutEmbeddedObject {@0=1184 @8=1 @12=5000 @16=4320 @20=5760 @24=864 @28=576 @36=288 "
                        "@40=3456 @44=4896 @128=8 @132=6 @648=" +
                            std::to_string(stream.pictures[1] + 16) + " @652=8} stream=\"PowerPoint Document\"");
    EXPECT_EQ(lines[2], "OutTagEnd 0xA0090000 4");
    EXPECT_EQ(lines[3], "OutObjectInfo 0 4 {@0=1 @4=2 @8=100 @12=50 @76=5760 @80=4320}");
    EXPECT_EQ(Copy(resume().PictureObjectNumber), 5u);
    // The reader stands after the reference atom, which completed the pair.
    EXPECT_EQ(DocTell(instance()), stream.atoms + 2 * 16 + 16 + 4);
}

// The reference comes first here, which shows that the pair may stand in either order. Negative
// and oversized crops are not clamped.
TEST_P(PictureTest, CropProductsWrapAsUnsigned) {
    PictureStream stream(GetParam());
    stream.Reference(0).Crop(-1000, 3000000, 0, 0);
    Use(stream);
    Frame(0, 0, 5760, 4320);
    SendPictureObject(instance());
    const std::vector<host::Call> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(objects[0].Word(28)), 428920u);  // (2^32 - 5760000) / 10000
    EXPECT_EQ(static_cast<uint32_t>(objects[0].Word(24)), 7509u);    // (12960000000 mod 2^32) / 10000
    EXPECT_EQ(objects[0].Word(648), static_cast<int32_t>(stream.pictures[0] + 16));
    EXPECT_EQ(objects[0].Word(652), static_cast<int32_t>(kPictureDataLength));
}

// The references are 0, 1, 0 but the numbers run 0, 1, 2: numbering follows the sending, not the
// table index. Each call goes on reading where the one before stopped.
TEST_P(PictureTest, ThreePicturesAreNumberedInTurn) {
    PictureStream stream(GetParam());
    for (int i = 0; i < 3; ++i) stream.Crop(0, 0, 0, 0).Reference(static_cast<uint32_t>(i % 2));
    Use(stream);
    Frame(0, 0, 10, 10);
    for (int i = 0; i < 3; ++i) SendPictureObject(instance());
    std::vector<std::string> tags;
    for (const host::Call &call : host().calls()) {
        // Cutting at the brace drops the record's fields. A line without one is kept whole,
        // because find then returns npos.
        if (call.id != OutEmbeddedObject) tags.push_back(call.Line().substr(0, call.Line().find(" {")));
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"OutTagBegin 0xA0090000 0", "OutTagEnd 0xA0090000 0", "OutObjectInfo 0 0",
                                              "OutTagBegin 0xA0090000 1", "OutTagEnd 0xA0090000 1", "OutObjectInfo 0 1",
                                              "OutTagBegin 0xA0090000 2", "OutTagEnd 0xA0090000 2",
                                              "OutObjectInfo 0 2"}));
    EXPECT_EQ(Objects().size(), 3u);
}

// Each case spoils the pair in another way, and the host must then see no call at all, not even an
// opening tag. Index 2 is the first one outside the two-entry table. The length 0xFFFFFFF0 is -16
// in 32 bits, which cancels the 16-byte header and would make the record end where it starts.
TEST_P(PictureTest, NothingIsSentWithoutTheWholePair) {
    struct Case {
        const char *name;
        std::function<void(PictureStream &)> write;
    };
    const Case cases[] = {
        {"end type 4032 before the crop", [](PictureStream &s) { s.Reference(0).Type(rt::kPictureEnd4032).Crop(1, 1, 1, 1); }},
        {"end type 4047", [](PictureStream &s) { s.Crop(1, 1, 1, 1).Type(rt::kPictureEnd4047).Reference(0); }},
        {"end type 4075", [](PictureStream &s) { s.Type(rt::kPictureEnd4075).Crop(1, 1, 1, 1).Reference(0); }},
        {"end of the data", [](PictureStream &s) { s.Crop(1, 1, 1, 1); }},
        {"reference outside the table", [](PictureStream &s) { s.Crop(1, 1, 1, 1).Reference(2); }},
        {"reference far outside the table", [](PictureStream &s) { s.Reference(0xFFFFFFFF).Crop(1, 1, 1, 1); }},
        // a crop atom whose length brings the reader back onto its own header
        {"length running back", [](PictureStream &s) { s.w.Header(rt::kPictureCropAtom, 0, 0xFFFFFFF0).Raw(writer::Bytes(16, 0)); }},
    };
    for (const Case &c : cases) {
        host().Clear();
        PictureStream stream(GetParam());
        c.write(stream);
        Use(stream);
        Frame(0, 0, 10, 10);
        SendPictureObject(instance());
        EXPECT_TRUE(Lines().empty()) << c.name;
        EXPECT_EQ(Copy(resume().PictureObjectNumber), 0u) << c.name;
        // All cases share one fixture, so the reader and table of this case are released before
        // Use sets up the next.
        DestroyReader(doc().DocumentReader);
        doc().DocumentReader = nullptr;
        doc().PictureTable = platform::GlobalFree(doc().PictureTable);
    }
}

// The fill takes the counter's value, 2, and leaves it at 3. Picture 0 has its header at the start
// of the stream, so its data is at 16.
TEST_P(PictureTest, PictureFillLeavesTheReaderAndRecordsTheFrameNumber) {
    PictureStream stream(GetParam());
    Use(stream);
    resume().TextFrameNumber = 9;
    resume().PictureFillNumber = 2;
    EXPECT_EQ(SendPictureFill(instance(), 0), 2u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "OutTagBegin 0xA0150000 2", "OutGraphicAttr 271 20 {15 0 0 0 0}",
                           "OutEmbeddedObject {@0=1184 @8=1 @12=5009 @128=4 @132=6 @648=16 @652=24} "
                           "stream=\"PowerPoint Document\"",
                           "OutTagEnd 0xA0150000 2"}));
    EXPECT_EQ(Copy(Picture(0).PictureSentFrame), 9);
    EXPECT_EQ(Copy(Picture(0).PictureNumber), 2u);
    EXPECT_EQ(Copy(resume().PictureFillNumber), 3u);
    EXPECT_EQ(DocTell(instance()), stream.atoms);

    host().Clear();
    // The table has indexes 0 and 1. A refused fill sends nothing and does not use up a number.
    EXPECT_EQ(SendPictureFill(instance(), 2), 0u);  // outside the table
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Copy(resume().PictureFillNumber), 3u);
}

// A host that reads the picture data itself while it is handed the picture
// fill, leaving its file elsewhere.
HostFile *gPictureReadingFile = nullptr;
// Uses only the position and length from the record, as a host would, and deliberately leaves the
// file just after the picture's data.
int32_t ReadPictureDuringTheCall(const void *record, UserWord, UserWord) {
    EmbeddedObjectRecord object;
    std::memcpy(&object, record, sizeof(object));
    gPictureReadingFile->seek(gPictureReadingFile, HostSeekFromStart, object.DataPosition);
    std::vector<uint8_t> data(object.DataLength);
    uint32_t delivered = 0;
    gPictureReadingFile->read(gPictureReadingFile, data.data(), object.DataLength, &delivered);
    return 0;
}

TEST_P(PictureTest, PictureFillSeeksBackAfterTheHostHasThePicture) {
    PictureStream stream(GetParam());
    stream.w.Raw(writer::Bytes(3 * kReaderWindowSize, 0));  // the reader stands outside the pictures' window
    stream.atoms = static_cast<uint32_t>(stream.w.position());
    Use(stream);
    gPictureReadingFile = doc().DocumentReader->File;
    VwSetSoRtn(OutEmbeddedObject, reinterpret_cast<VwRoutine>(&ReadPictureDuringTheCall), &instance());
    // The result 0 is the number sent, as the counter starts at 0 in this test.
    EXPECT_EQ(SendPictureFill(instance(), 0), 0u);
    uint32_t hostPosition = 0;
    ASSERT_EQ(gPictureReadingFile->tell(gPictureReadingFile, &hostPosition), 0);
    // The file's own position is checked as well as the reader's, because the host moved the file
    // itself.
    EXPECT_EQ(hostPosition, stream.atoms);
    EXPECT_EQ(DocTell(instance()), stream.atoms);
    // The global must not keep pointing to this test's file once the fixture is gone.
    gPictureReadingFile = nullptr;
}

// The two pairs refer to different pictures, so the data position sent tells which pair was read.
// At the section start the pair is found through the position passed in, and the reader must come
// back to afterPair.
TEST_P(PictureTest, PictureFillKindAtTheSectionStartKeepsTheReader) {
    PictureStream stream(GetParam());
    const uint32_t pair = static_cast<uint32_t>(stream.w.position());
    stream.Crop(0, 0, 0, 0).Reference(0);
    const uint32_t afterPair = static_cast<uint32_t>(stream.w.position());
    stream.Crop(0, 0, 0, 0).Reference(1);
    Use(stream);
    Frame(0, 0, 10, 10);
    StyleAtom style{};
    style.FillKind = 7;
    // Distinct starting values show which brush fields are written: Style keeps its 99 and Colour
    // becomes 0.
    BrushRecord brush{99, 98, 97};
    DocSeek(instance(), afterPair);
    EXPECT_EQ(ResolveFill(instance(), brush, style, kSectionStart, pair), 0u);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0].Word(648), static_cast<int32_t>(stream.pictures[0] + 16));
    EXPECT_EQ(DocTell(instance()), afterPair);
    EXPECT_EQ(brush.Style, 99u);
    EXPECT_EQ(brush.Colour, 0u);

    // While drawing, the picture's records are read from where the reader stands.
    EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[1].Word(648), static_cast<int32_t>(stream.pictures[1] + 16));
    // In this mode the reader is not put back: it ends after the second pair, which is the end of
    // the stream.
    EXPECT_EQ(DocTell(instance()), stream.w.position());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PictureTest, testing::kBothByteOrders, testing::ByteOrderName);

}  // namespace
}  // namespace ppt95
