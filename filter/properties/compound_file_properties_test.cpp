// The property streams read through real compound files: the shared sample
// presentation, and a file saved by the project's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/compound_file.h"
#include "host/recording_host.h"
#include "host/writer/compound_writer.h"
#include "host/writer/property_set_writer.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "tests/support/real_presentation.h"

namespace ppt95::properties {
namespace {

using host::CompoundFile;
using Lines = std::vector<std::string>;
namespace id = writer::property_id;

using writer::kDocumentSummaryStreamName;
using writer::kSummaryStreamName;

using Routine = uint32_t (*)(BufferedReader *, uint32_t *, FilterInstance *);

// Runs one property routine over a stream of the file, carrying the
// character-set word as the section start does.
Lines ReadStream(CompoundFile &file, const char *name, Routine routine, uint32_t &charSet, uint32_t *status) {
    // A missing stream gives a marker line in place of output, so the comparison in the test shows
    // the cause; the status is left as it was.
    HostFile *stream = file.OpenStream(name);
    if (stream == nullptr) return {"(no stream)"};
    host::RecordingHost recorder;
    FilterInstance *instance = VwAllocProc();
    // The recorder has to be installed before the routine runs, since the routine's calls to the
    // host are what it records.
    recorder.Install(instance);
    BufferedReader *reader = CreateReader(stream);
    *status = routine(reader, &charSet, instance);
    // The reader was made over the stream, so it goes first and the stream is closed after it.
    DestroyReader(reader);
    stream->close(stream);
    VwFreeProc(instance);
    return recorder.Lines();
}

// The text of each property tag, by host number, in the order sent.
std::vector<std::pair<uint32_t, std::string>> PropertyTexts(const Lines &lines) {
    // Each property tag opens a new entry, and the characters that follow are added to the latest
    // one. Characters ahead of the first property tag belong to no entry and are dropped.
    std::vector<std::pair<uint32_t, std::string>> texts;
    for (const std::string &line : lines) {
        unsigned number = 0;
        unsigned character = 0;
        // The result is 1 only when the literal tag code matched and a number followed, so other
        // tags open no entry.
        if (std::sscanf(line.c_str(), "OutTagBegin 0xA0010004 %u", &number) == 1) {
            texts.emplace_back(number, "");
        } else if (std::sscanf(line.c_str(), "OutChar %u", &character) == 1 && !texts.empty()) {
            // An OutCharSet line does not get here, because the number conversion fails on its
            // "Set". The cast keeps one byte, so this helper suits single-byte text: 33440
            // (0x82A0) would shrink to 0xA0.
            texts.back().second.push_back(static_cast<char>(character));
        }
    }
    return texts;
}

using Texts = std::vector<std::pair<uint32_t, std::string>>;

TEST(SamplePresentation, SummaryPropertiesArriveWithTheirCodePage) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    ASSERT_TRUE(opened.file) << opened.message;
    // The starting word differs from the code expected later, and 99 is no result of the routines,
    // so both values checked below must have been written by the call.
    uint32_t charSet = 0x00030100;
    uint32_t status = 99;
    const Lines summary = ReadStream(*opened.file, kSummaryStreamName, &SUMHandleSummaryInformation, charSet, &status);
    EXPECT_EQ(status, 0u);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.front(), "OutCodePage 0x14E40100 0 0");
    EXPECT_EQ(summary[2], "OutCharSet 0x14E40100");
    EXPECT_EQ(PropertyTexts(summary),
              (Texts{{6, "An XML Introduction"}, {4, "Ian S. Graham"}, {3, "David Sitsky"}, {48, "20"}}));
    EXPECT_EQ(charSet, 0x14E40100u);

    // The same character-set word goes into the second call, though this stream also announces a
    // code page of its own.
    const Lines documentSummary =
        ReadStream(*opened.file, kDocumentSummaryStreamName, &SUMHandleDocumentSummaryInformation, charSet, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(documentSummary, (Lines{"OutCodePage 0x14E40100 0 0", "OutTagBegin 0xA0010004 61 {61}",
                                      "OutCharSet 0x14E40100", "OutChar 32 ' '", "OutTagEnd 0xA0010004 -1"}));
    // Shows that both calls closed the stream they had opened.
    EXPECT_EQ(opened.file->openStreams(), 0);
}

// Only the summary stream states a code page. The company name in the other stream can come out as
// one double-byte character only if the word set by the first call is carried into the second.
TEST(WrittenCompoundFile, BothStreamsCarryTheCharacterSetAcross) {
    writer::StreamSet streams;
    streams[kSummaryStreamName] = writer::PropertySetWriter()
                                  .Add(writer::PropertySection::Summary().CodePage(932).String(id::kTitle, "\x82\xA0"))
                                  .Build();
    streams[kDocumentSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection::DocumentSummary().String(id::kCompany, "\x82\xA0"))
            .Add(writer::PropertySection::UserDefined().Dictionary({{2, "Due"}}).Time(2, uint64_t{1} << 32))
            .Build();
    auto opened = CompoundFile::OpenBytes(writer::CompoundFileBytes(streams));
    ASSERT_TRUE(opened.file) << opened.message;

    uint32_t charSet = 0x00030100;
    uint32_t status = 99;
    const Lines summary = ReadStream(*opened.file, kSummaryStreamName, &SUMHandleSummaryInformation, charSet, &status);
    // Code page 932 becomes 0x13A40000, under which 0x82 is a lead byte. The two bytes then make
    // one character: 0x82 x 256 + 0xA0 = 33440.
    EXPECT_EQ(summary, (Lines{"OutCodePage 0x13A40000 0 0", "OutTagBegin 0xA0010004 6 {6}", "OutCharSet 0x13A40000",
                              "OutChar 33440", "OutTagEnd 0xA0010004 -1"}));
    const Lines second =
        ReadStream(*opened.file, kDocumentSummaryStreamName, &SUMHandleDocumentSummaryInformation, charSet, &status);
    EXPECT_EQ(status, 0u);
    // Guards the iterator range below, which needs five lines to exist.
    ASSERT_GE(second.size(), 5u);
    // The first line opens a tag and not a code page, as this stream has none. The fifth line
    // opens the user-defined property, which shows that the second section was reached.
    EXPECT_EQ(Lines(second.begin(), second.begin() + 5),
              (Lines{"OutTagBegin 0xA0010004 61 {61}", "OutCharSet 0x13A40000", "OutChar 33440",
                     "OutTagEnd 0xA0010004 -1", "OutTagBegin 0xA0010004 63 {63}"}));
    EXPECT_EQ(second.back(), "OutTagEnd 0xA0010004 -1");
    // The position of the date field among the lines is left open; it only has to occur.
    EXPECT_NE(std::find(second.begin(), second.end(), "OutFieldType 2 0 -16"), second.end());
}

}  // namespace
}  // namespace ppt95::properties
