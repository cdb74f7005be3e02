/*
 * Checks the record reader on records built in memory, with the fixture's tests run once for each
 * byte order. A test writes headers and payloads with a RecordWriter, loads the bytes into a fresh
 * instance and reads the records in the order they were written. It then compares the returned
 * record, the decoded block or instance fields, and often the reader's position. Blocks returned
 * by Read belong to the fixture, which frees them on the next load or at the end, so a test must
 * not free them itself.
 */
#include "document/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/atoms.h"
#include "host/memory_file.h"
#include "host/writer/atoms.h"
#include "host/writer/record_writer.h"
#include "interface/close.h"
#include "properties/charset.h"
#include "tests/support/byte_orders.h"
#include "tests/support/packed_field.h"

namespace ppt95 {
namespace {

using testing::ByteOrderName;
using testing::Copy;
using testing::kBothByteOrders;
using host::MemoryFile;
using writer::ByteOrder;
using writer::Payload;
using writer::RecordWriter;

// An instance whose document reader reads `bytes` in the test's byte order,
// as the open leaves it.
class RecordReaderTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    // The body runs before the members are destroyed, so the memory file still exists while the
    // document that reads from it is released.
    ~RecordReaderTest() override { Unload(); }

    // Frees the blocks, then the document, then the instance that holds it. It may run with
    // nothing loaded and may run twice, because Load begins with it and the destructor calls it
    // again.
    void Unload() {
        for (Handle &payload : payloads_) payload = platform::GlobalFree(payload);
        payloads_.clear();
        if (instance_ == nullptr) return;
        ReleaseDocument(*instance_);
        VwFreeProc(instance_);
        instance_ = nullptr;
    }

    // Writes in the same byte order that Load sets up for reading, so both sides agree in each
    // run.
    RecordWriter Writer() const { return RecordWriter(GetParam()); }

    void Load(const writer::Bytes &bytes) {
        // Must come before file_ is replaced, since the old document's reader was created over the
        // old file.
        Unload();
        file_ = MemoryFile::Stream(bytes);
        instance_ = VwAllocProc();
        // A fatal assertion returns from the function without a value, which is why Load returns
        // void.
        ASSERT_NE(instance_, nullptr);
        DocumentState &doc = instance_->doc;
        doc.DocumentReader = CreateReader(file_->file());
        // The two routines must be chosen together; they are what Word and Dword in the reader go
        // through.
        const bool little = GetParam() == ByteOrder::kLittle;
        doc.WordReaderRoutine = little ? &ReadWordLittleEndian : &ReadWordBigEndian;
        doc.DwordReaderRoutine = little ? &ReadDwordLittleEndian : &ReadDwordBigEndian;
    }
    void Load(const RecordWriter &w) { Load(w.bytes()); }

    // The payload stays the fixture's, freed when the test ends.
    RecordInfo Read(DecodeMode mode = DecodeMode::kOpenScan) {
        // Goes straight to ReadRecord, so successive calls walk the loaded records one after
        // another.
        const RecordInfo record = ReadRecord(*instance_, mode);
        if (record.RecordPayload != nullptr) payloads_.push_back(record.RecordPayload);
        return record;
    }
    uint32_t Position() { return DocTell(*instance_); }
    FilterInstance &instance() { return *instance_; }
    MemoryFile &file() { return *file_; }

    // The block's content; the block must have exactly the layout's size.
    template <typename T>
    T Take(const RecordInfo &record) {
        T value{};
        // Take returns a value, so it cannot use a fatal assertion. It records the failure and
        // then returns a zeroed value by hand.
        EXPECT_NE(record.RecordPayload, nullptr);
        if (record.RecordPayload == nullptr) return value;
        EXPECT_EQ(Copy(platform::GlobalSize(record.RecordPayload)), sizeof(T));
        {
            platform::Locked<uint8_t> bytes(record.RecordPayload);
            // Copies no more than the block holds. A block of the wrong size has already been
            // reported by the check above, and the copy still stays inside both buffers.
            std::memcpy(&value, bytes.get(), std::min(sizeof(T), platform::GlobalSize(record.RecordPayload)));
        }
        return value;
    }

private:
    std::unique_ptr<MemoryFile> file_;
    // Null while nothing is loaded, which is how Unload knows that it has nothing to release.
    FilterInstance *instance_ = nullptr;
    // The blocks handed out by Read since the last load.
    std::vector<Handle> payloads_;
};

// Gives each TEST_P below one run per byte order, named after that order.
INSTANTIATE_TEST_SUITE_P(BothOrders, RecordReaderTest, kBothByteOrders, ByteOrderName);

// ---- Headers, known types and the skip rule ----------------------------------------

TEST_P(RecordReaderTest, UnknownTypeGivesTypeZeroAndStaysAfterTheHeader) {
    RecordWriter w = Writer();
    // Type 999 lies just below the range that starts at 1000. The length of 40 is real, so the
    // position check below can tell a skipped payload from an untouched one.
    w.Header(999, 7, 40, 5).Raw(writer::Bytes(40, 0));
    Load(w);
    const RecordInfo record = Read();
    EXPECT_EQ(Copy(record.RecordType), 0u);
    EXPECT_EQ(Copy(record.RecordFlags), 7u);
    EXPECT_EQ(Copy(record.RecordLength), 40u);
    EXPECT_EQ(Copy(record.RecordInstance), 5u);
    // An unknown type reports no end, while flags, length and instance still come from the header.
    EXPECT_EQ(Copy(record.RecordEnd), 0u);
    EXPECT_EQ(Copy(record.RecordPayload), nullptr);
    // Right after the header, not 16 + 40 = 56.
    EXPECT_EQ(Position(), 16u);
}

// Covers no data at all and a header of three bytes.
TEST_P(RecordReaderTest, HeaderReadPastTheEndIsUnknown) {
    Load(writer::Bytes{});
    EXPECT_EQ(Copy(Read().RecordType), 0u);
    RecordWriter w = Writer();
    // Type 3 is known. In little-endian order these bytes would give 3 if the missing fourth byte
    // counted as zero, so the test also shows that it does not.
    w.Raw({3, 0, 0});  // a header cut short
    Load(w);
    EXPECT_EQ(Copy(Read().RecordType), 0u);
}

// A plain test, since the lookup takes a number and reads no data.
TEST(KnownRecordTypes, BoundariesOfTheList) {
    struct Case {
        uint32_t type;
        bool known;
    };
    // Mostly the ends of ranges and the types next to them, where an off-by-one in the search
    // would show. Types 3037, 4006, 4012 and 4017 appear in the reader's skip rule yet are unknown
    // here.
    const Case cases[] = {
        {0, false},     {2, false},      {3, true},       {4, false},      {10, true},      {11, false},
        {999, false},   {1000, true},    {1002, true},    {1003, false},   {1004, false},   {1005, true},
        {1010, true},   {1011, false},   {1012, true},    {1013, false},   {1014, false},   {1015, true},
        {1019, true},   {1020, false},   {1021, true},    {1032, true},    {1033, false},   {2000, true},
        {2001, true},   {2002, false},   {2005, true},    {2006, true},    {2007, false},   {2012, true},
        {2013, false},  {2014, true},    {2015, false},   {2016, false},   {2017, true},    {2028, true},
        {2029, false},  {2030, true},    {2031, true},    {2032, false},   {3000, true},    {3002, true},
        {3003, false},  {3004, false},   {3005, true},    {3006, false},   {3007, true},    {3019, true},
        {3020, false},  {3025, true},    {3026, false},   {3029, true},    {3030, false},   {3031, true},
        {3032, false},  {3033, false},   {3034, true},    {3036, true},    {3037, false},   {3038, true},
        {3039, false},  {4000, true},    {4003, true},    {4004, false},   {4005, true},    {4006, false},
        {4012, false},  {4013, true},    {4016, true},    {4017, false},   {4018, false},   {4019, true},
        {4020, false},  {4021, true},    {4026, true},    {4027, false},   {4028, true},    {4029, false},
        {4031, false},  {4032, true},    {4033, true},    {4034, false},   {4035, true},    {4048, true},
        {4049, false},  {4050, true},    {4058, true},    {4059, false},   {4063, false},   {4064, true},
        {4077, true},   {4078, false},   {5000, true},    {5002, true},    {5003, false},   {9999, false},
        {10000, true},  {10004, true},   {10005, false},  {0xFFFFFFFF, false},
    };
    for (const Case &c : cases) EXPECT_EQ(Copy(IsKnownRecordType(c.type)), c.known) << c.type;
}

// Crosses container and other flags with types that are entered and types that are skipped whole.
TEST_P(RecordReaderTest, SkipRuleByFlagsAndType) {
    struct Case {
        uint32_t type;
        uint32_t flags;
        uint32_t expectedEnd;  // payload start is 16, length 24
    };
    const Case cases[] = {
        {record_type::kEnvironmentContainer, kContainerFlags, 16},
        {record_type::kEnvironmentContainer, 0, 40},
        {record_type::kEnvironmentContainer, 0xFFFF0000, 40},  // only the whole value 0xFFFF marks a container
        {record_type::kStringAtom, kContainerFlags, 40},
        {record_type::kStringAtom, 1, 40},
        {record_type::kPolygonPointsAtom, kContainerFlags, 40},
        {record_type::kSlideContainer, kContainerFlags, 16},
        {1001, kContainerFlags, 16},
        {1001, 4, 40},
    };
    // Each case loads its own single record, so the payload starts at 16 every time.
    for (const Case &c : cases) {
        RecordWriter w = Writer();
        w.Header(c.type, c.flags, 24).Raw(writer::Bytes(24, 0));
        Load(w);
        RecordInfo record = Read();
        EXPECT_EQ(Copy(record.RecordType), c.type);
        // An entered container ends at 16, its first child. A skipped record ends at 16 + 24 = 40.
        EXPECT_EQ(Copy(record.RecordEnd), c.expectedEnd) << c.type << " flags " << c.flags;
        EXPECT_EQ(Position(), c.expectedEnd);
        // RecordFinish adds the length to RecordEnd. That gives 16 + 24 = 40 for an entered
        // container, the true end; for a record already skipped it counts the length twice and
        // gives 64, so it is of use only for the former.
        EXPECT_EQ(RecordFinish(record), c.expectedEnd == 16 ? 40u : 64u);
    }
}

TEST_P(RecordReaderTest, AtomsLongerOrShorterThanTheirLayoutEndAtTheirLength) {
    RecordWriter w = Writer();
    // The payload is 4 + 4 + 20 = 28 bytes, of which the decoder reads 8.
    w.Atom(record_type::kSlideIdentityAtom, [](Payload &p) { p.U32(7).U32(8).Zeros(20); });
    // A short identity atom reads on into the next record, then goes back.
    w.Atom(record_type::kSlideIdentityAtom, [](Payload &p) { p.U32(9); });
    // Follows the short atom directly, so its header supplies the bytes that the short atom lacks.
    w.Atom(record_type::kListAtom, [](Payload &p) { p.U32(5); });
    Load(w);
    RecordInfo longer = Read();
    // 16 bytes of header and 28 of payload.
    EXPECT_EQ(Copy(longer.RecordEnd), 44u);
    EXPECT_EQ(Copy(Take<SlideIdentityAtom>(longer).MasterIdentifier), 8u);
    RecordInfo shorter = Read();
    // The second record starts at 44 and its payload at 60; 4 bytes of length give 64, though the
    // decoder read on to 68.
    EXPECT_EQ(Copy(shorter.RecordEnd), 64u);
    const SlideIdentityAtom identity = Take<SlideIdentityAtom>(shorter);
    EXPECT_EQ(Copy(identity.Identifier), 9u);
    EXPECT_EQ(Copy(identity.MasterIdentifier), record_type::kListAtom);  // the next header's type
    // Reads correctly only if the reader went back to 64 after the short atom.
    RecordInfo list = Read();
    EXPECT_EQ(Copy(list.RecordType), record_type::kListAtom);
    EXPECT_EQ(Copy(Take<ListAtom>(list).value), 5u);
}

// A length that would wrap around must not send the reader back.
TEST_P(RecordReaderTest, WrappingLengthEndsTheData) {
    RecordWriter w = Writer();
    // The payload starts at 16, and 16 + 0xFFFFFFF8 would wrap to 8, inside the header just read.
    // The string atom is used because it is skipped whole.
    w.Header(record_type::kStringAtom, 0, 0xFFFFFFF8).Raw(writer::Bytes(8, 0));
    Load(w);
    const RecordInfo record = Read();
    EXPECT_EQ(Copy(record.RecordEnd), kLastPosition);
    // Adding the length again also stays at the last position.
    EXPECT_EQ(RecordFinish(record), kLastPosition);
    // From there no header can be read, so a walk over the records comes to its end.
    EXPECT_EQ(Copy(Read().RecordType), 0u);
}

// ---- Atoms decoded into blocks ----------------------------------------------------------

TEST_P(RecordReaderTest, SmallAtomBlocks) {
    // Six atoms in one stream, so each read also checks that the one before it ended in the right
    // place.
    RecordWriter w = Writer();
    writer::SlideIdentity(w, 0x80000004, 0x11223344);
    writer::PlaceholderAtom(w, 0xC3);
    writer::RulerReference(w, 0x01020304);
    writer::PictureReference(w, 0xA0B0C0D0);
    // The negative numbers are compared below as unsigned 32-bit values, because the block stores
    // them that way.
    writer::TextBox(w, {.boxCode = 0xDEADBEEF, .value16 = -5, .rect = {10, -20, 30, 40}});
    writer::PictureCrop(w, {.left = 1, .top = 2, .right = 3, .bottom = 4});
    Load(w);

    RecordInfo identity = Read();
    const SlideIdentityAtom ids = Take<SlideIdentityAtom>(identity);
    EXPECT_EQ(Copy(ids.Identifier), 0x80000004u);
    EXPECT_EQ(Copy(ids.MasterIdentifier), 0x11223344u);
    RecordInfo placeholder = Read();
    EXPECT_EQ(Copy(Take<PlaceholderAtom>(placeholder).kind), 0xC3);
    RecordInfo ruler = Read();
    EXPECT_EQ(Copy(Take<ReferenceAtom>(ruler).value), 0x01020304u);
    RecordInfo picture = Read();
    EXPECT_EQ(Copy(Take<ReferenceAtom>(picture).value), 0xA0B0C0D0u);

    RecordInfo boxRecord = Read();
    const TextBoxAtom box = Take<TextBoxAtom>(boxRecord);
    EXPECT_EQ(Copy(box.boxCode), 0xDEADBEEFu);
    // The value at payload offset 16 comes first and the rectangle's four sides follow it.
    const uint32_t expectedValues[] = {static_cast<uint32_t>(-5), 10, static_cast<uint32_t>(-20), 30, 40};
    for (int index = 0; index < 5; ++index) EXPECT_EQ(Copy(box.values[index]), expectedValues[index]) << index;

    RecordInfo cropRecord = Read();
    const PictureCropAtom crop = Take<PictureCropAtom>(cropRecord);
    // Four different values, so two swapped sides would show.
    EXPECT_EQ(Copy(crop.top), 2u);
    EXPECT_EQ(Copy(crop.left), 1u);
    EXPECT_EQ(Copy(crop.bottom), 4u);
    EXPECT_EQ(Copy(crop.right), 3u);
}

// Checks the masks and shifts of all six packed values.
TEST_P(RecordReaderTest, TextFlagsArePacked) {
    RecordWriter w = Writer();
    // w: bits 0-1 = 2, bits 2-3 = 1, bits 8-9 = 3; d: 0x2A7 -> 7, 0xA, 2
    writer::TextFlags(w, {.w = 0x0306, .d = 0xFFFFF2A7});
    // The set bits above the low 12 of d belong to no value. For the last one, d shifted right by
    // 8 ends in 0xF2, and the mask leaves 2.
    Load(w);
    RecordInfo record = Read();
    const TextFlagsAtom flags = Take<TextFlagsAtom>(record);
    // The third value is 0x30 because its two bits are kept at positions 4 and 5.
    const uint8_t expected[] = {2, 1, 0x30, 7, 0xA, 2};
    for (int index = 0; index < 6; ++index) EXPECT_EQ(Copy(flags.values[index]), expected[index]) << index;
}

TEST_P(RecordReaderTest, RulerEntryKeepsItsThirteenValuesInOrder) {
    writer::RulerFields fields;
    int32_t value = -3;
    // Gives the pairs {-3, -2}, {-1, 0} and so on. The two increments are well defined because a
    // braced list is evaluated from left to right. Every value differs, so a swapped pair or a
    // shifted level shows.
    for (auto &level : fields.levels) level = {value++, value++};
    fields.values = {1000, -1001};
    fields.tabStopCount = 4;
    RecordWriter w = Writer();
    writer::Ruler(w, fields);
    Load(w);
    RecordInfo record = Read();
    const RulerEntry ruler = Take<RulerEntry>(record);
    for (int level = 0; level < kRulerLevels; ++level) {
        EXPECT_EQ(Copy(ruler.levels[level][0]), fields.levels[level][0]);
        EXPECT_EQ(Copy(ruler.levels[level][1]), fields.levels[level][1]);
    }
    EXPECT_EQ(Copy(ruler.values[0]), 1000);
    EXPECT_EQ(Copy(ruler.values[1]), -1001);
    EXPECT_EQ(Copy(ruler.tabStopCount), 4);
}

TEST_P(RecordReaderTest, FontEntityNameAndCharacterSet) {
    struct Case {
        std::string name;
        uint8_t windowsCharSet;
        std::string expectedName;
        uint32_t expectedCharSet;
    };
    // Longer than the 32 characters a block keeps, so this name is cut and has to get its
    // terminator from the reader.
    const std::string forty(40, 'N');
    const Case cases[] = {
        {"Arial", 0, "Arial", VwCharSetDefault},
        {forty, 128, std::string(32, 'N'), VwCharSetJapanese},
        {"Gulim", 129, "Gulim", VwCharSetKorean},
        {"SimSun", 134, "SimSun", VwCharSetSimplifiedChinese},
        {"MingLiU", 136, "MingLiU", VwCharSetTraditionalChinese},
        {"Symbol", 2, "Symbol", VwCharSetDefault},
        {"", 255, "", VwCharSetDefault},
    };
    for (const Case &c : cases) {
        RecordWriter w = Writer();
        writer::FontEntity(w, c.name, c.windowsCharSet);
        Load(w);
        RecordInfo record = Read();
        // The decoder stops at the end of the name, but the record still ends at its full length.
        EXPECT_EQ(Copy(record.RecordEnd), 16 + record.RecordLength);
        const FontEntry font = Take<FontEntry>(record);
        // Checked for short names too; for the 32 characters that fill the array it is the one
        // thing ending the string, and the next line depends on it.
        EXPECT_EQ(Copy(font.name[kFontNameBytes]), '\0');
        EXPECT_EQ(Copy(std::string(font.name)), c.expectedName);
        EXPECT_EQ(Copy(font.charSet), c.expectedCharSet) << c.name;
    }
}

// Covers an empty list, whole pairs, a partial pair, and lists flagged as containers.
TEST_P(RecordReaderTest, TabStopLists) {
    struct Case {
        uint32_t length;
        uint32_t flags;
        bool hasBlock;
        size_t wholePairs;
        uint32_t endAfterContainer;  // where a 0xFFFF-flagged list leaves the reader
    };
    const Case cases[] = {
        {0, 0, false, 0, 16},
        {16, 0, true, 2, 32},
        {12, 0, true, 1, 28},                // the partial pair is dropped
        {12, kContainerFlags, true, 1, 32},  // read in whole pairs, so 16 bytes
        {24, kContainerFlags, true, 3, 40},
    };
    for (const Case &c : cases) {
        Payload pairs = Writer().NewPayload();
        // Writes whole pairs until the length is covered, so a length of 12 gets 16 bytes of data.
        // The second pair is {200, 2}, and its first half lies inside the declared length.
        for (uint32_t pair = 0; pair * 8 < c.length; ++pair) pairs.U32(100 * (pair + 1)).U32(pair + 1);
        RecordWriter w = Writer();
        // Declares the case's length, not the number of bytes that follow.
        w.Header(record_type::kTabStopListAtom, c.flags, c.length).Raw(pairs.bytes());
        writer::ListAtom(w, 0x77777777);
        Load(w);
        RecordInfo record = Read();
        // A flagged list of 12 bytes ends at 16 + 16 = 32, an ordinary one at 16 + 12 = 28.
        EXPECT_EQ(Copy(record.RecordEnd), c.flags == kContainerFlags ? c.endAfterContainer : 16 + c.length);
        if (!c.hasBlock) {
            EXPECT_EQ(Copy(record.RecordPayload), nullptr);
            continue;
        }
        ASSERT_NE(record.RecordPayload, nullptr);
        // The block keeps the partial pair's bytes, so its size is 12 rather than 8.
        EXPECT_EQ(Copy(platform::GlobalSize(record.RecordPayload)), c.length);
        {
            platform::Locked<uint8_t> block(record.RecordPayload);
            for (size_t pair = 0; pair < c.wholePairs; ++pair) {
                TabStop stop;
                // Copied out bytewise rather than read through a typed pointer into the block.
                std::memcpy(&stop, block.get() + pair * sizeof(TabStop), sizeof(stop));
                EXPECT_EQ(Copy(stop.position), 100 * (pair + 1));
                EXPECT_EQ(Copy(stop.kind), pair + 1);
            }
            // For a length of 12 the payload holds 200 at bytes 8 to 11, so zeros here show that
            // the partial pair was left out and not copied in part.
            for (size_t byte = c.wholePairs * sizeof(TabStop); byte < c.length; ++byte) EXPECT_EQ(block[byte], 0);
        }
    }
}

// A list of a partial pair ends at its length without a detour to where a
// walk in whole pairs would end: here that detour would leave the window
// and cost two host seeks.
TEST_P(RecordReaderTest, TabStopListEndingInsideTheWindowCostsNoHostSeek) {
    constexpr uint32_t kFiller = kReaderWindowSize - 48;  // the list's payload ends 4 bytes before the window's end
    RecordWriter w = Writer();
    // A record skipped by its length, there to move the next one close to the window's end.
    w.Header(record_type::kStringAtom, 0, kFiller).Raw(writer::Bytes(kFiller, 0));
    // Its payload starts at the window size - 48 + 16 + 16, which is 16 bytes before the window's
    // end. The 12 bytes of payload leave 4.
    w.Header(record_type::kTabStopListAtom, 0, 12).Raw(writer::Bytes(12, 0));
    writer::ListAtom(w, 0x0A0B0C0D);
    writer::ListAtom(w, 0);  // so that the list atom above ends inside the next window
    Load(w);
    Read();
    const RecordInfo stops = Read();
    EXPECT_EQ(Copy(stops.RecordEnd), kReaderWindowSize - 4);
    // Its header straddles the two windows, so reading it also checks that moving on to the next
    // window loses no bytes.
    RecordInfo list = Read();
    EXPECT_EQ(Copy(Take<ListAtom>(list).value), 0x0A0B0C0Du);
    // Counts the seeks made on the memory file: the forward skips and reads here need none.
    EXPECT_EQ(Copy(file().counts().seeks), 0);
}

// ---- Atoms that depend on the decode mode -------------------------------------------------

TEST_P(RecordReaderTest, ColourTableInPlaceOnlyAtSectionStart) {
    // Three colours, far fewer than the table holds, so there are entries left over to inspect.
    const std::vector<writer::Rgb> colours = {{255, 0, 0}, {1, 2, 3}, {0xFE, 0x80, 0x7F}};
    for (DecodeMode mode : {DecodeMode::kOpenScan, DecodeMode::kSectionStart, DecodeMode::kSlideDrawing,
                            DecodeMode::kPictureAndText}) {
        RecordWriter w = Writer();
        writer::ColourTable(w, colours);
        Load(w);
        // Filled with marks that the atom does not contain, so a word that was overwritten can be
        // told from one that was kept.
        ColourTable before{};
        before.unused[0] = 0x5151;
        before.count = 9;
        for (ColourEntry &entry : before.entries) entry = {0x4242, 9, 9, 9};
        instance().resume.SlideColourTable = before;

        RecordInfo record = Read(mode);
        const ColourTable &inPlace = instance().resume.SlideColourTable;
        ColourTable table{};
        if (mode == DecodeMode::kSectionStart) {
            EXPECT_EQ(Copy(record.RecordPayload), nullptr);
            table = inPlace;
            // Words the reader does not write keep what they held.
            EXPECT_EQ(Copy(table.unused[0]), 0x5151);
            EXPECT_EQ(Copy(table.entries[0].unused), 0x4242);
            // Only entries 0 to 2 were in the atom, so entry 3 still has its mark.
            EXPECT_EQ(Copy(table.entries[3].red), 9);
        } else {
            // Compares the whole table, so a single changed byte outside the section start fails
            // the test.
            EXPECT_EQ(std::memcmp(&inPlace, &before, sizeof(before)), 0) << "mode " << static_cast<int>(mode);
            table = Take<ColourTable>(record);
        }
        // Fatal, since the comparisons below mean nothing with a wrong count. They serve both
        // outcomes, the table in the instance and the one in the block.
        ASSERT_EQ(table.count, 3);
        for (size_t index = 0; index < colours.size(); ++index) {
            EXPECT_EQ(Copy(table.entries[index].red), colours[index].red);
            EXPECT_EQ(Copy(table.entries[index].green), colours[index].green);
            EXPECT_EQ(Copy(table.entries[index].blue), colours[index].blue);
        }
    }
}

TEST_P(RecordReaderTest, ColourTableOfMoreThan32EntriesKeeps32) {
    std::vector<writer::Rgb> colours;
    // Red holds the index, which makes it visible which entries were kept.
    for (int index = 0; index < 40; ++index) colours.push_back({static_cast<uint8_t>(index), 0, 0});
    // With flags 0 the final seek sets the end. With container flags there is no such seek, and
    // the decoder's own skip of the surplus entries has to get there.
    for (uint32_t flags : {0u, kContainerFlags}) {
        RecordWriter w = Writer();
        w.Atom(
            record_type::kColourTableAtom,
            [&](Payload &p) {
                p.Zeros(16).U32(0x12340000 + 40);  // only the low 16 bits count
                for (const writer::Rgb &c : colours) p.U8(c.red).U8(c.green).U8(c.blue).U8(0);
            },
            0, flags);
        writer::ListAtom(w, 1);
        Load(w);
        RecordInfo record = Read(DecodeMode::kSlideDrawing);
        // Even a colour table flagged as a container ends after all its entries.
        EXPECT_EQ(Copy(record.RecordEnd), 16u + 20 + 160);
        const ColourTable table = Take<ColourTable>(record);
        EXPECT_EQ(Copy(table.count), kColourTableCapacity);
        // The last entry kept. Those with 32 to 39 in red are passed over.
        EXPECT_EQ(Copy(table.entries[31].red), 31);
        // The next record is recognised only if the reader stands exactly after the fortieth
        // entry.
        EXPECT_EQ(Copy(Read().RecordType), record_type::kListAtom);
    }
}

TEST_P(RecordReaderTest, ListAtomHasABlockOnlyInTheOpenScan) {
    for (DecodeMode mode : {DecodeMode::kOpenScan, DecodeMode::kSectionStart, DecodeMode::kSlideDrawing,
                            DecodeMode::kPictureAndText}) {
        RecordWriter w = Writer();
        writer::ListAtom(w, 0x01020304);
        Load(w);
        RecordInfo record = Read(mode);
        // The end is the same in each mode, although the value is read only in the open scan.
        EXPECT_EQ(Copy(record.RecordEnd), 20u);
        if (mode == DecodeMode::kOpenScan) {
            EXPECT_EQ(Copy(Take<ListAtom>(record).value), 0x01020304u);
        } else {
            EXPECT_EQ(Copy(record.RecordPayload), nullptr) << static_cast<int>(mode);
        }
    }
}

// Gives the decoded fields values that differ from one another, so a wrong offset or width puts a
// recognisable number in the wrong place.
writer::StyleFields DistinctStyle() {
    writer::StyleFields s;
    s.lineNone = 0x01;
    s.lineDash = 0x02;
    s.byteField = 0x03;
    s.lineWidthIndex = 0x04;
    s.lineColour = 0x05060708;
    s.dwordField = 0x090A0B0C;
    s.fillOff = 0x0D;
    s.fillKind = 0x0E;
    // The two gaps set to 0xEEEE must not turn up in any field; ExpectStyle would fail on them.
    s.skipped14 = 0xEEEE;
    s.fillCode = 0x11121314;
    s.fillColour1 = 0x15161718;
    s.fillColour2 = 0x191A1B1C;
    s.kept28 = {0x1D, 0x1E};
    s.kept30 = 0x21222324;
    s.skipped34 = 0xEEEE;
    s.kept36 = {0x25262728, 0x292A2B2C};
    s.kept44 = 0x2D;
    s.kept48 = {0x31323334, 0x35363738};
    return s;
}

// Shared by both outcomes of the style atom, the copy in the instance and the one in a block.
void ExpectStyle(const StyleAtom &style) {
    EXPECT_EQ(Copy(style.LineNone), 0x01);
    EXPECT_EQ(Copy(style.LineDash), 0x02);
    EXPECT_EQ(Copy(style.byteField), 0x03);
    EXPECT_EQ(Copy(style.LineWidthIndex), 0x04);
    EXPECT_EQ(Copy(style.LineColour), 0x05060708u);
    EXPECT_EQ(Copy(style.dwordField), 0x090A0B0Cu);
    EXPECT_EQ(Copy(style.FillOff), 0x0D);
    EXPECT_EQ(Copy(style.FillKind), 0x0E);
    EXPECT_EQ(Copy(style.FillCode), 0x11121314u);
    EXPECT_EQ(Copy(style.FillColour1), 0x15161718u);
    EXPECT_EQ(Copy(style.FillColour2), 0x191A1B1Cu);
    EXPECT_EQ(Copy(style.keptBytes[0]), 0x1D);
    EXPECT_EQ(Copy(style.keptBytes[1]), 0x1E);
    EXPECT_EQ(Copy(style.kept30), 0x21222324u);
    EXPECT_EQ(Copy(style.kept36[0]), 0x25262728u);
    EXPECT_EQ(Copy(style.kept36[1]), 0x292A2B2Cu);
    EXPECT_EQ(Copy(style.kept44), 0x2D);
    EXPECT_EQ(Copy(style.kept48[0]), 0x31323334u);
    EXPECT_EQ(Copy(style.kept48[1]), 0x35363738u);
}

TEST_P(RecordReaderTest, StyleAtomInPlaceOnlyInSlideDrawing) {
    for (DecodeMode mode : {DecodeMode::kOpenScan, DecodeMode::kSectionStart, DecodeMode::kSlideDrawing,
                            DecodeMode::kPictureAndText}) {
        RecordWriter w = Writer();
        writer::StyleAtom(w, DistinctStyle());
        Load(w);
        RecordInfo record = Read(mode);
        // The style payload is 56 bytes long, gaps included.
        EXPECT_EQ(Copy(record.RecordEnd), 16u + 56);
        if (mode == DecodeMode::kSlideDrawing) {
            EXPECT_EQ(Copy(record.RecordPayload), nullptr);
            ExpectStyle(instance().doc.Style);
        } else {
            // Each pass loads a new instance, whose colour is still zero unless the atom was
            // written into it.
            EXPECT_EQ(Copy(instance().doc.Style.LineColour), 0u);
            ExpectStyle(Take<StyleAtom>(record));
        }
    }
}

TEST_P(RecordReaderTest, ObjectAtomInPlaceOnlyInSlideDrawing) {
    // Negative numbers check that the sign survives, and bytes above 0x7F check that single bytes
    // are not widened with a sign. The kind has four different bytes, so a wrong byte order shows.
    const writer::ObjectFields fields{.kind = 0x01020304,
                                      .adjust = -21600,
                                      .flip = 0x81,
                                      .box = {-10, -20, 3000, 4000},
                                      .rotation = -90 * 16,
                                      .unusedValue = 0xCAFEF00D,
                                      .textRotation = 0x92,
                                      .isPicture = 1};
    for (DecodeMode mode : {DecodeMode::kOpenScan, DecodeMode::kSlideDrawing}) {
        RecordWriter w = Writer();
        writer::ObjectAtom(w, fields);
        Load(w);
        RecordInfo record = Read(mode);
        ObjectAtom object{};
        if (mode == DecodeMode::kSlideDrawing) {
            EXPECT_EQ(Copy(record.RecordPayload), nullptr);
            const ResumeState &r = instance().resume;
            // Gathers the instance's fields into an ObjectAtom, so the checks below serve both
            // modes. The values are matched by position and must follow the order of that struct's
            // members.
            object = {r.ShapeKind,   r.ShapeAdjust,   r.ShapeFlip,      r.ShapeLeft,         r.ShapeTop,
                      r.ShapeRight, r.ShapeBottom, r.ShapeRotation, r.objectAtomValue, r.ShapeTextRotation,
                      r.ShapeIsPicture};
        } else {
            // Still zero, so the open scan did not touch the instance.
            EXPECT_EQ(Copy(instance().resume.ShapeKind), 0u);
            object = Take<ObjectAtom>(record);
        }
        EXPECT_EQ(Copy(object.ShapeKind), 0x01020304u);
        EXPECT_EQ(Copy(object.ShapeAdjust), -21600);
        EXPECT_EQ(Copy(object.ShapeFlip), 0x81);
        EXPECT_EQ(Copy(object.ShapeLeft), -10);
        EXPECT_EQ(Copy(object.ShapeTop), -20);
        EXPECT_EQ(Copy(object.ShapeRight), 3000);
        EXPECT_EQ(Copy(object.ShapeBottom), 4000);
        // -90 * 16 = -1440, a negative value that must come through the 32-bit read unchanged.
        EXPECT_EQ(Copy(object.ShapeRotation), -90 * 16);
        EXPECT_EQ(Copy(object.unusedValue), 0xCAFEF00Du);
        EXPECT_EQ(Copy(object.ShapeTextRotation), 0x92);
        EXPECT_EQ(Copy(object.ShapeIsPicture), 1);
    }
}

// ---- Atoms decoded into the instance ---------------------------------------------------------

TEST_P(RecordReaderTest, InstanceAtomsInEveryMode) {
    // Neither of these modes stores a style or an object in the instance, yet the five atoms below
    // are stored there in both.
    for (DecodeMode mode : {DecodeMode::kOpenScan, DecodeMode::kPictureAndText}) {
        RecordWriter w = Writer();
        writer::SlideAtom(w, {.unused = {1, 2, 3, 4},
                              .followMasterObjects = 0xF1,
                              .followMasterScheme = 0xF2,
                              .skipped = 0xFFFF,
                              .followMasterBackground = 0xF3});
        // Signs are mixed within each atom here, so a value read as unsigned or taken from its
        // neighbour would not match.
        writer::LineAtom(w, {-1, 2, -3, 4});
        writer::PolygonAtom(w, {.frame = {1, 2, 3, 4}, .box = {-5, -6, -7, -8}, .pointCount = 9, .closed = 0xC1});
        writer::ArcAtom(w, {.box = {10, 20, 30, 40}, .start = -50, .sweep = 60, .rotation = -70, .closed = 0xA1});
        writer::PlaceholderSettings(
            w, {.on6 = 0x81, .auto6 = 0x82, .format = 0xBEEF, .fixed6 = 0x83, .on7 = 0x84, .fixed8 = 0x85, .on8 = 0x86});
        Load(w);
        // One read for each atom written above, in the same order. None returns a block.
        for (int atom = 0; atom < 5; ++atom) {
            const RecordInfo record = Read(mode);
            EXPECT_NE(record.RecordType, 0u);
            EXPECT_EQ(Copy(record.RecordPayload), nullptr) << record.RecordType;
        }
        const ResumeState &r = instance().resume;
        // The last of the four leading values; being right, it shows that all four were consumed.
        EXPECT_EQ(Copy(r.slideAtomValues[3]), 4u);
        EXPECT_EQ(Copy(r.FollowMasterObjects), 0xF1);
        EXPECT_EQ(Copy(r.FollowMasterScheme), 0xF2);
        // Comes after the two skipped bytes of 0xFFFF, so a missing skip would put 0xFF here.
        EXPECT_EQ(Copy(r.FollowMasterBackground), 0xF3);
        const DocumentState &d = instance().doc;
        EXPECT_EQ(Copy(d.LineX1), -1);
        EXPECT_EQ(Copy(d.LineY1), 2);
        EXPECT_EQ(Copy(d.LineX2), -3);
        EXPECT_EQ(Copy(d.LineY2), 4);
        // Of each box the first and the last side are checked; a shift in between would carry over
        // to the last one and to the fields after it.
        EXPECT_EQ(Copy(d.PolyFrameLeft), 1);
        EXPECT_EQ(Copy(d.PolyFrameBottom), 4);
        EXPECT_EQ(Copy(d.PolyBoxLeft), -5);
        EXPECT_EQ(Copy(d.PolyBoxBottom), -8);
        EXPECT_EQ(Copy(d.PolyPointCount), 9);
        EXPECT_EQ(Copy(d.PolyClosed), 0xC1);
        EXPECT_EQ(Copy(d.ArcLeft), 10);
        EXPECT_EQ(Copy(d.ArcBottom), 40);
        EXPECT_EQ(Copy(d.ArcStart), -50);
        EXPECT_EQ(Copy(d.ArcSweep), 60);
        EXPECT_EQ(Copy(d.ArcRotation), -70);
        EXPECT_EQ(Copy(d.ArcClosed), 0xA1);
        EXPECT_EQ(Copy(r.PlaceholderOn6), 0x81u);  // bytes widened without sign
        EXPECT_EQ(Copy(r.PlaceholderAuto6), 0x82u);
        // The one 16-bit field among single bytes, hence dependent on the byte order.
        EXPECT_EQ(Copy(r.PlaceholderFormat), 0xBEEF);
        EXPECT_EQ(Copy(r.PlaceholderFixed6), 0x83u);
        EXPECT_EQ(Copy(r.PlaceholderOn7), 0x84u);
        EXPECT_EQ(Copy(r.PlaceholderFixed8), 0x85u);
        EXPECT_EQ(Copy(r.PlaceholderOn8), 0x86u);
    }
}

// ---- Polygon points -------------------------------------------------------------------------------

writer::PolygonFields PolygonOf(int32_t pointCount) {
    // Leaves the other fields at their defaults; the points tests look only at the count.
    writer::PolygonFields polygon;
    polygon.pointCount = pointCount;
    return polygon;
}

std::vector<writer::Point> Points(int count) {
    std::vector<writer::Point> points;
    // Gives (1, -1), (2, -2) and so on. No coordinate is zero, so a stored point can be told from
    // one left zeroed.
    for (int index = 0; index < count; ++index) points.push_back({index + 1, -(index + 1)});
    return points;
}

// The polygon atom's count sizes the block, and the points atom's count limits only how much of it
// is filled.
TEST_P(RecordReaderTest, PolygonPointsFitTheRoomThePolygonAtomGave) {
    struct Case {
        bool polygonFirst;
        int32_t pointCount;  // the polygon atom's PolyPointCount
        int givenPoints;     // points in the points atom (its own count says so)
        size_t expectedRoom;
        int expectedStored;
    };
    const Case cases[] = {
        {true, 4, 4, 4, 4},
        {true, 4, 6, 4, 4},  // more points than room: the surplus is not stored
        {true, 4, 2, 4, 2},  // fewer: the rest stays zero
        {false, 0, 3, 0, 0},  // no polygon atom before: no room at all
        {true, 0, 3, 0, 0},
        {true, -5, 3, 0, 0},
    };
    for (const Case &c : cases) {
        RecordWriter w = Writer();
        if (c.polygonFirst) writer::PolygonAtom(w, PolygonOf(c.pointCount));
        writer::PolygonPoints(w, Points(c.givenPoints));
        Load(w);
        // The polygon atom has to be read first, since reading it is what puts the count into the
        // instance.
        if (c.polygonFirst) Read();
        const RecordInfo record = Read();
        EXPECT_EQ(Copy(record.RecordPayload), nullptr);
        // A polygon atom takes 16 + 40 = 56 bytes. The points atom adds its header, a count of 2
        // bytes and 8 bytes a point, and its end does not depend on how many points were stored.
        EXPECT_EQ(Copy(record.RecordEnd), (c.polygonFirst ? 56u : 0u) + 16 + 2 + 8 * c.givenPoints);
        Handle points = instance().doc.PolyPoints;
        // Without room there is no block at all, rather than one of size zero.
        if (c.expectedRoom == 0) {
            EXPECT_EQ(points, nullptr) << c.pointCount;
            continue;
        }
        ASSERT_NE(points, nullptr);
        // Sized by the room: with 4 promised and 2 given it is still 4 points long.
        EXPECT_EQ(platform::GlobalSize(points), c.expectedRoom * sizeof(Point32));
        platform::Locked<Point32> stored(points);
        // Goes over the whole room, so the points that were not given are checked to be zero.
        for (size_t index = 0; index < c.expectedRoom; ++index) {
            const bool given = static_cast<int>(index) < c.expectedStored;
            EXPECT_EQ(Copy(stored[index].X), given ? static_cast<int32_t>(index) + 1 : 0);
            EXPECT_EQ(Copy(stored[index].Y), given ? -static_cast<int32_t>(index) - 1 : 0);
        }
    }
}

TEST_P(RecordReaderTest, PointsAtomOwnCountLargerThanItsDataStaysInTheRoom) {
    RecordWriter w = Writer();
    writer::PolygonAtom(w, PolygonOf(2));
    // One point of data with a count of 0xFFFF. The room of 2 lets the reader take two points, and
    // the second is made of the bytes of the record that follows, so its content is not checked.
    writer::PolygonPoints(w, Points(1), 0xFFFF);
    writer::ListAtom(w, 3);
    Load(w);
    Read();
    const RecordInfo points = Read();
    EXPECT_EQ(Copy(platform::GlobalSize(instance().doc.PolyPoints)), 2 * sizeof(Point32));
    // 82, the end by the header's length, though the reader went 8 bytes further while decoding.
    EXPECT_EQ(Copy(points.RecordEnd), 16u + 40 + 16 + 2 + 8);
    RecordInfo list = Read();
    // The list atom is intact because the reader came back from inside it.
    EXPECT_EQ(Copy(Take<ListAtom>(list).value), 3u);
}

// A second points atom replaces the first block (the sanitizer build sees a leak otherwise).
TEST_P(RecordReaderTest, PointsAtomReplacesThePreviousBlock) {
    // Three pairs of atoms, with room for 3 points, then 1, then none.
    RecordWriter w = Writer();
    writer::PolygonAtom(w, PolygonOf(3));
    writer::PolygonPoints(w, Points(3));
    writer::PolygonAtom(w, PolygonOf(1));
    writer::PolygonPoints(w, {{77, 88}});
    writer::PolygonAtom(w, PolygonOf(0));
    writer::PolygonPoints(w, Points(2));
    Load(w);
    // Reads the first two pairs, so the block of three points has been replaced by one of a single
    // point.
    for (int record = 0; record < 4; ++record) Read();
    // Exactly one point long, so the first block was not reused.
    ASSERT_EQ(platform::GlobalSize(instance().doc.PolyPoints), sizeof(Point32));
    {
        platform::Locked<Point32> points(instance().doc.PolyPoints);
        EXPECT_EQ(Copy(points[0].X), 77);
        EXPECT_EQ(Copy(points[0].Y), 88);
    }
    // The third pair promises no points. Reading it frees the block left from the second and
    // leaves the field null, not pointing at freed memory.
    Read();
    Read();
    EXPECT_EQ(Copy(instance().doc.PolyPoints), nullptr);
}

}  // namespace
}  // namespace ppt95
