// The buffered reader over an in-memory host file: window refills, seeks at the
// window's edge, the end of the data, short and failing host reads, and the
// readers of both byte orders.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/memory_file.h"
#include "io/buffered_reader.h"

namespace ppt95 {
namespace {

using host::Bytes;
using host::MemoryFile;

// Long enough for two full windows and a partial third: 2048 + 2048 + 904.
constexpr uint32_t kLongStream = 5000;

// Neighbouring bytes differ, so a read that is off by one shows. The pattern repeats every 256
// bytes, so offsets 0 and 2048 both hold 3; tests about window changes therefore also look at
// positions or host call counts.
Bytes Numbered(size_t length) {
    Bytes bytes(length);
    for (size_t index = 0; index < length; ++index) bytes[index] = static_cast<uint8_t>(index * 7 + 3);
    return bytes;
}

// DestroyReader hands the host file back, and the result is dropped here because the fixture's
// MemoryFile still owns it.
struct ReaderDeleter {
    void operator()(BufferedReader *reader) const { DestroyReader(reader); }
};
using ReaderPtr = std::unique_ptr<BufferedReader, ReaderDeleter>;

class Reader : public testing::Test {
protected:
    // Each test calls this first, since reader() dereferences a null pointer before it.
    void Use(Bytes bytes) {
        // The bytes stay in the fixture so that tests can compare what they read with the source.
        bytes_ = std::move(bytes);
        file_ = MemoryFile::Stream(bytes_);
        reader_.reset(CreateReader(file_->file()));
        ASSERT_NE(reader_, nullptr);
    }
    BufferedReader &reader() { return *reader_; }
    // Counts all three kinds of host call together, so an unchanged sum proves that a step was
    // served from the window alone.
    int HostCalls() const {
        const host::HostCallCounts &c = file_->counts();
        return c.reads + c.seeks + c.tells;
    }

    // Members are destroyed in reverse order, so the reader goes before the file it points to.
    Bytes bytes_;
    std::unique_ptr<MemoryFile> file_;
    ReaderPtr reader_;
};

// Creating a reader makes no host call at all, not even a tell; the position 0 comes from the
// reader's own fields.
TEST_F(Reader, FreshReaderIsAtZeroAndHasReadNothing) {
    Use(Numbered(kLongStream));
    EXPECT_EQ(ReaderTell(reader()), 0u);
    EXPECT_EQ(HostCalls(), 0);
    EXPECT_EQ(reader().File, file_->file());
}

TEST_F(Reader, FirstByteFillsTheWindowFromZero) {
    Use(Numbered(kLongStream));
    // Refill finds the host at 1234 instead of 0 and has to seek back; without that step the first
    // byte would come from offset 1234.
    file_->file()->seek(file_->file(), HostSeekFromStart, 1234);  // the host file stands elsewhere
    EXPECT_EQ(ReadByte(reader()), bytes_[0]);
    EXPECT_EQ(reader().WindowPos, 0u);
    EXPECT_EQ(reader().Count, kReaderWindowSize);
    // 0 + 2048 - 2047: one byte of the window has been delivered.
    EXPECT_EQ(ReaderTell(reader()), 1u);
    EXPECT_EQ(file_->counts().reads, 1);
}

TEST_F(Reader, ReadsEveryByteInOrderTouchingTheHostOncePerWindow) {
    Use(Numbered(kLongStream));
    for (uint32_t position = 0; position < kLongStream; ++position) {
        ASSERT_EQ(ReadByte(reader()), bytes_[position]) << position;
    }
    EXPECT_EQ(file_->counts().reads, 3);  // 2048 + 2048 + 904
    // The third window starts at 4096 and holds 904 bytes. The last byte uses it up exactly, so no
    // fourth read has been made to discover the end.
    EXPECT_EQ(ReaderTell(reader()), kLongStream);
}

TEST_F(Reader, SeekToTheLastWindowByteStaysInTheWindow) {
    Use(Numbered(kLongStream));
    // Loads the window; before the first read it is empty and any seek would go to the host.
    ReadByte(reader());
    const int calls = HostCalls();
    EXPECT_EQ(ReaderSeek(reader(), kReaderWindowSize - 1, kSeekAbsolute), kSeekOk);
    EXPECT_EQ(HostCalls(), calls);
    // 2048 - 2047 leaves one byte, which the next read delivers before the one after it needs a
    // refill.
    EXPECT_EQ(reader().Remaining, 1);
    EXPECT_EQ(ReaderTell(reader()), kReaderWindowSize - 1);
    EXPECT_EQ(ReadByte(reader()), bytes_[kReaderWindowSize - 1]);
    EXPECT_EQ(HostCalls(), calls);
    EXPECT_EQ(ReadByte(reader()), bytes_[kReaderWindowSize]);  // the next window
    EXPECT_EQ(file_->counts().reads, 2);
}

// Target 2048 is the first offset outside the window 0 to 2047, the other side of the edge tested
// above.
TEST_F(Reader, SeekOnePastTheWindowGoesToTheHost) {
    Use(Numbered(kLongStream));
    ReadByte(reader());
    const int seeks = file_->counts().seeks;
    EXPECT_EQ(ReaderSeek(reader(), kReaderWindowSize, kSeekAbsolute), kSeekOk);
    EXPECT_EQ(file_->counts().seeks, seeks + 1);
    EXPECT_EQ(file_->position(), kReaderWindowSize);
    // The seek only empties the window. No byte is loaded until the read below.
    EXPECT_EQ(reader().Count, 0u);
    EXPECT_EQ(reader().Remaining, 0);
    EXPECT_EQ(ReaderTell(reader()), kReaderWindowSize);
    EXPECT_EQ(ReadByte(reader()), bytes_[kReaderWindowSize]);
    // Refill adds the old Count to WindowPos. The seek set Count to 0, so the position stays at
    // the target instead of moving one window further.
    EXPECT_EQ(reader().WindowPos, kReaderWindowSize);
}

TEST_F(Reader, BackwardSeekInsideTheWindowCostsNoHostCall) {
    Use(Numbered(kLongStream));
    for (int index = 0; index < 100; ++index) ReadByte(reader());
    const int calls = HostCalls();
    EXPECT_EQ(ReaderSeek(reader(), 0, kSeekAbsolute), kSeekOk);
    EXPECT_EQ(ReadByte(reader()), bytes_[0]);
    EXPECT_EQ(HostCalls(), calls);
}

TEST_F(Reader, RelativeSeekMovesFromTheCurrentPosition) {
    Use(Numbered(kLongStream));
    for (int index = 0; index < 10; ++index) ReadByte(reader());
    // The offset is unsigned, so -4 is passed as its two's complement and the addition wraps: 10
    // becomes 6.
    EXPECT_EQ(ReaderSeek(reader(), static_cast<uint32_t>(-4), kSeekRelative), kSeekOk);
    EXPECT_EQ(ReaderTell(reader()), 6u);
    EXPECT_EQ(ReadByte(reader()), bytes_[6]);
    // The read before this moved the position to 7, so the target is 3007. That lies outside the
    // first window and takes the route through the host.
    EXPECT_EQ(ReaderSeek(reader(), 3000, kSeekRelative), kSeekOk);
    EXPECT_EQ(ReaderTell(reader()), 3007u);
    EXPECT_EQ(ReadByte(reader()), bytes_[3007]);
}

TEST_F(Reader, SeekFromTheEndAsksTheHostForTheTarget) {
    Use(Numbered(kLongStream));
    // The host turns the end offset into a position, 4997, and the reader then treats it like an
    // absolute target.
    EXPECT_EQ(ReaderSeek(reader(), static_cast<uint32_t>(-3), kSeekFromEnd), kSeekOk);
    EXPECT_EQ(ReaderTell(reader()), kLongStream - 3);
    EXPECT_EQ(ReadByte(reader()), bytes_[kLongStream - 3]);
    EXPECT_EQ(ReadByte(reader()), bytes_[kLongStream - 2]);
}

// The seek and tell on the host are still needed to learn the target, 90. Since that lies in the
// loaded window, only the read is saved.
TEST_F(Reader, SeekFromTheEndIntoTheWindowReadsNoMore) {
    Use(Numbered(100));
    ReadByte(reader());
    const int reads = file_->counts().reads;
    EXPECT_EQ(ReaderSeek(reader(), static_cast<uint32_t>(-10), kSeekFromEnd), kSeekOk);
    EXPECT_EQ(ReadByte(reader()), bytes_[90]);
    EXPECT_EQ(file_->counts().reads, reads);
}

// Without the host's help the end cannot be located, so there is no target to move to and the
// failure is reported at once.
TEST_F(Reader, SeekFromTheEndFailsWhenTheHostRefuses) {
    Use(Numbered(100));
    file_->SetFailSeeks(true);
    EXPECT_EQ(ReaderSeek(reader(), 0, kSeekFromEnd), kSeekFailed);
}

TEST_F(Reader, RefusedSeekLeavesAnEmptyReaderAtTheTarget) {
    Use(Numbered(kLongStream));
    ReadByte(reader());
    // Set after the first read, so the window is loaded and the test can show that the refused
    // seek empties it.
    file_->SetFailSeeks(true);
    EXPECT_EQ(ReaderSeek(reader(), 3000, kSeekAbsolute), kSeekFailed);
    EXPECT_EQ(reader().Count, 0u);
    // The position already names the target although the host never moved there; this is what lets
    // the later read succeed.
    EXPECT_EQ(ReaderTell(reader()), 3000u);
    file_->SetFailSeeks(false);
    EXPECT_EQ(ReadByte(reader()), bytes_[3000]);  // the refill seeks again
}

TEST_F(Reader, ReadsPastTheEndReportOneAndTwoBeyond) {
    Use(Numbered(10));
    for (int index = 0; index < 10; ++index) ReadByte(reader());
    EXPECT_EQ(ReaderTell(reader()), 10u);
    EXPECT_EQ(ReadByte(reader()), kReadFailed);
    // The window is empty at 10 and Remaining is -1, so the position is 10 + 0 + 1. The second
    // failure lowers Remaining to -2 and gives 12.
    EXPECT_EQ(ReaderTell(reader()), 11u);
    EXPECT_EQ(ReadByte(reader()), kReadFailed);
    EXPECT_EQ(ReaderTell(reader()), 12u);
}

// The failed read counts as one step here too, so the position is 1 although the stream holds
// nothing.
TEST_F(Reader, EmptyStreamFailsAtOnce) {
    Use({});
    EXPECT_EQ(ReadByte(reader()), kReadFailed);
    EXPECT_EQ(ReaderTell(reader()), 1u);
}

TEST_F(Reader, ShortHostReadsFillOnlyWhatWasDelivered) {
    Use(Numbered(10));
    // The host gives at most 3 bytes a call, so the 10 bytes come in windows that start at 0, 3, 6
    // and 9.
    file_->SetMaxReadSize(3);
    EXPECT_EQ(ReadByte(reader()), bytes_[0]);
    EXPECT_EQ(reader().Count, 3u);
    ReadByte(reader());
    ReadByte(reader());
    EXPECT_EQ(file_->counts().reads, 1);
    EXPECT_EQ(ReadByte(reader()), bytes_[3]);  // back to the host for the next part
    EXPECT_EQ(file_->counts().reads, 2);
    // WindowPos moves on by what was delivered, 3, not by the window size of 2048.
    EXPECT_EQ(reader().WindowPos, 3u);
    for (uint32_t position = 4; position < 10; ++position) EXPECT_EQ(ReadByte(reader()), bytes_[position]);
    EXPECT_EQ(ReadByte(reader()), kReadFailed);
    // The last window, at 9, held one byte. The failed refill moves WindowPos to 10 and the
    // missing byte adds one.
    EXPECT_EQ(ReaderTell(reader()), 11u);
}

TEST_F(Reader, FailingHostReadsGiveNoBytes) {
    Use(Numbered(100));
    file_->SetFailReads(true);
    EXPECT_EQ(ReadByte(reader()), kReadFailed);
    // All four bytes are missing and each contributes all ones, so the two byte orders agree.
    EXPECT_EQ(ReadDwordLittleEndian(&reader()), 0xFFFFFFFFu);
    EXPECT_EQ(ReadDwordBigEndian(&reader()), 0xFFFFFFFFu);
    EXPECT_EQ(reader().Count, 0u);
}

// ---- Byte orders -----------------------------------------------------------------

struct OrderCase {
    Bytes bytes;
    uint32_t wordLittle, wordBig, dwordLittle, dwordBig;
};

// Combines the fixture with the parameter interface, so that Reader can remain a plain fixture for
// the other tests.
class ByteOrder : public Reader, public testing::WithParamInterface<OrderCase> {};

TEST_P(ByteOrder, WordsAndDwords) {
    const OrderCase &c = GetParam();
    Use(c.bytes);
    EXPECT_EQ(ReadWordLittleEndian(&reader()), c.wordLittle);
    // Each reader starts from the same bytes. They are already in the window, so going back to 0
    // needs no new read.
    ReaderSeek(reader(), 0, kSeekAbsolute);
    EXPECT_EQ(ReadWordBigEndian(&reader()), c.wordBig);
    ReaderSeek(reader(), 0, kSeekAbsolute);
    EXPECT_EQ(ReadDwordLittleEndian(&reader()), c.dwordLittle);
    ReaderSeek(reader(), 0, kSeekAbsolute);
    EXPECT_EQ(ReadDwordBigEndian(&reader()), c.dwordBig);
    EXPECT_EQ(ReaderTell(reader()), 4u);
}

// The second case has the high bit set in each byte, which would expose a real byte being
// sign-extended like a missing one. In the first case all four bytes differ, so a wrong order
// shows.
INSTANTIATE_TEST_SUITE_P(Values, ByteOrder,
                         testing::Values(OrderCase{{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x0102, 0x04030201, 0x01020304},
                                         OrderCase{{0xFF, 0x80, 0xFE, 0xFC}, 0x80FF, 0xFF80, 0xFCFE80FF, 0xFF80FEFC},
                                         OrderCase{{0x00, 0x00, 0x00, 0x00}, 0, 0, 0, 0}));

TEST_F(Reader, DwordsWhollyPastTheEndAreAllOnes) {
    Use({0x01, 0x02, 0x03, 0x04});
    // Takes exactly the four bytes there are, so the next two reads lie wholly past the end.
    EXPECT_EQ(ReadDwordBigEndian(&reader()), 0x01020304u);
    EXPECT_EQ(ReadDwordBigEndian(&reader()), 0xFFFFFFFFu);
    EXPECT_EQ(ReadDwordLittleEndian(&reader()), 0xFFFFFFFFu);
}

TEST_F(Reader, WordsAcrossAWindowBoundary) {
    // Three bytes lie beyond the first window, so a dword that starts on its last byte fits
    // exactly.
    Bytes bytes(kReaderWindowSize + 3, 0);
    bytes[kReaderWindowSize - 1] = 0x11;
    bytes[kReaderWindowSize] = 0x22;
    bytes[kReaderWindowSize + 1] = 0x33;
    bytes[kReaderWindowSize + 2] = 0x44;
    Use(bytes);
    ReadByte(reader());  // the window now ends just after 0x11
    ReaderSeek(reader(), kReaderWindowSize - 1, kSeekAbsolute);
    // One byte comes from the first window and three from the next, with a refill in the middle of
    // the value.
    EXPECT_EQ(ReadDwordLittleEndian(&reader()), 0x44332211u);
    // The window now starts at 2048, so 2047 lies in front of it and the seek goes to the host.
    // The next window then starts at 2047 itself and holds both bytes of the word.
    ReaderSeek(reader(), kReaderWindowSize - 1, kSeekAbsolute);
    EXPECT_EQ(ReadWordBigEndian(&reader()), 0x1122u);
}

// ---- A host that claims more than it was asked for -------------------------------

struct BoastingFile {
    HostFile file;
    static int32_t Read(HostFile *, void *buffer, uint32_t max, uint32_t *count) {
        // Writes only as many bytes as were asked for; just the reported count is too high, so the
        // test itself stays within the buffer.
        std::memset(buffer, 0x5A, max);
        *count = max * 4;
        return 0;
    }
    static int32_t Tell(HostFile *, uint32_t *position) {
        *position = 0;
        return 0;
    }
    // Accepts any seek without moving, which goes with a tell that reports 0 each time.
    static int32_t Seek(HostFile *, uint32_t, uint32_t) { return 0; }
};

TEST(ReaderWithBoastingHost, NeverReadsBeyondItsWindow) {
    // Value-initialised, so the members of the host file that are not set below are zero.
    BoastingFile host{};
    host.file.read = &BoastingFile::Read;
    host.file.tell = &BoastingFile::Tell;
    host.file.seek = &BoastingFile::Seek;
    ReaderPtr reader(CreateReader(&host.file));
    EXPECT_EQ(ReadByte(*reader), 0x5A);
    // The host claims 8192 bytes and Refill cuts that to 2048. With the claimed count kept, later
    // reads would run past the window array.
    EXPECT_EQ(reader->Count, kReaderWindowSize);
    // The first byte was read above, so starting at 1 uses up the window exactly and asks for no
    // second one.
    for (uint32_t index = 1; index < kReaderWindowSize; ++index) ReadByte(*reader);
    EXPECT_EQ(ReaderTell(*reader), kReaderWindowSize);
}

}  // namespace
}  // namespace ppt95
