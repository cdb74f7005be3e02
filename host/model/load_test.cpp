// The loader over the real presentation and over files it cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/model/charset.h"
#include "host/model/describe_for_tests.h"
#include "host/model/load.h"
#include "host/stream_records.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "host/writer/sample_document.h"
#include "tests/support/real_presentation.h"
#include "tests/support/saved_copy.h"

namespace ppt95::model {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the loader end to end against one real 42-slide presentation, against documents built by
// the writer, and against files that must be refused. The real deck is checked three ways: against
// the text copy stored beside its slides, against a big-endian conversion of itself, and against
// loads of chosen slides. Tests that need the unaltered deck share one cached load and only read
// it; a test that changes options or bytes makes its own load. Sizes are asserted before indexing
// in the tests that walk slides, so a short document fails with a message instead of reading past
// a vector.
const std::string kRealPresentation = ppt95::testing::kRealPresentationPath;
constexpr int kRealSlideCount = 42;

// The function-local static loads the deck on the first call and keeps the result for the whole
// process, a failed one included. Callers get a const reference into it, so no test can alter what
// the next one sees. The first test below prints the failure reason.
const LoadResult &RealLoad() {
    static const LoadResult result = Load(kRealPresentation);
    return result;
}

// An empty string counts as blank too, because the search then finds nothing and returns npos.
// Both sides of the text comparison drop paragraphs by this same rule, which keeps them in step.
bool Blank(const std::string &text) { return text.find_first_not_of(" \t\n") == std::string::npos; }

// The plain-text copy PowerPoint saved: Windows-1252, paragraphs ended by
// carriage returns, line breaks as vertical tabs; blank paragraphs left out.
std::vector<std::string> SavedCopyParagraphs() {
    const std::vector<uint8_t> bytes = ppt95::testing::RealPresentationStream("Text_Content");
    TextDecoder decoder;
    std::vector<std::string> paragraphs;
    std::string current;
    // Runs one step past the last byte and pretends to find a carriage return there, so a final
    // paragraph without an ending is still stored. For "A\rB" the extra step stores B; for "A\r"
    // it meets an empty `current`, which is dropped as blank.
    for (size_t index = 0; index <= bytes.size(); ++index) {
        const uint8_t byte = index < bytes.size() ? bytes[index] : '\r';
        if (byte == '\r') {
            if (!Blank(current)) paragraphs.push_back(current);
            current.clear();
        } else if (byte == '\v') {
            // Handled before the decoder sees it, so a line break stays inside its paragraph as a
            // newline, which Blank also counts as white space.
            current += '\n';
        } else {
            // One decoder serves the whole stream and is fed byte by byte, appending whatever each
            // byte adds to the paragraph being gathered.
            decoder.Append(kDefaultCharSet, byte, current);
        }
    }
    return paragraphs;
}

// The slide's own paragraphs with text, as the saved copy has them (the
// codes of symbol-font text, not the characters they show).
std::vector<std::string> OwnParagraphsAsSaved(const Slide &slide) {
    std::vector<std::string> paragraphs;
    for (const Paragraph *paragraph : slide.ownParagraphs()) {
        // Blankness is judged on the text the model shows, but what is stored is the saved form,
        // since that is what the copy can be compared with.
        if (!Blank(paragraph->text())) paragraphs.push_back(ppt95::testing::SavedForm(*paragraph));
    }
    return paragraphs;
}

// Walks slides and copy together with a single cursor, so the order of paragraphs is checked as
// well as their text. The first mismatch ends the walk: once the two sides are out of step, later
// differences would say nothing new. A fatal assertion leaves only this helper, and the calling
// test goes on.
void ExpectTextOfSavedCopy(const Document &document) {
    const std::vector<std::string> copy = SavedCopyParagraphs();
    // Without a floor, an empty copy and a document without text would agree and the test would
    // pass having compared nothing.
    ASSERT_GT(copy.size(), 100u);
    size_t next = 0;
    for (const Slide &slide : document.slides) {
        for (const std::string &paragraph : OwnParagraphsAsSaved(slide)) {
            ASSERT_LT(next, copy.size()) << "slide " << slide.number << " has more text: " << paragraph;
            ASSERT_EQ(paragraph, copy[next]) << "slide " << slide.number << ", paragraph " << next;
            ++next;
        }
    }
    // The loop catches text the copy lacks; this catches the reverse, paragraphs left over after
    // the last slide.
    EXPECT_EQ(next, copy.size()) << "text of the copy that no slide carried";
}

// A missing property and one of another type come back as distinct marker strings, so a failed
// comparison shows which of the two happened and no null pointer is followed.
std::string StringProperty(const Document &document, const std::string &name) {
    const Property *property = document.property(name);
    if (property == nullptr) return "(missing)";
    const auto *text = std::get_if<std::string>(&property->value);
    return text != nullptr ? *text : "(not a string)";
}

TEST(RealPresentation, LoadsEverySlideWithTheTextOfTheSavedCopy) {
    const LoadResult &result = RealLoad();
    ASSERT_EQ(result.failure, Failure::None) << result.reason;
    const Document &document = result.document;
    ASSERT_EQ(document.slides.size(), static_cast<size_t>(kRealSlideCount));
    for (size_t index = 0; index < document.slides.size(); ++index) {
        EXPECT_EQ(document.slides[index].number, static_cast<int>(index) + 1);
        EXPECT_FALSE(document.slides[index].damaged);
    }
    ExpectTextOfSavedCopy(document);
    EXPECT_FALSE(document.warnings.any());
    EXPECT_EQ(document.byteOrder, ByteOrder::LittleEndian);
}

// A title is the text the file marks as one, or a heading typed into a plain
// text box in the title's place (slide 39's); a diagram's labels are not.
TEST(RealPresentation, EverySlideHasTheTitleItsFileMarksAndTheFirstIsTheTalksName) {
    const Document &document = RealLoad().document;
    ASSERT_EQ(document.slides.size(), 42u);
    // Slides listed here must match exactly, and an empty string means the slide must have no
    // title. A slide not listed only needs some title: slide 24 has to come back empty, while
    // slide 25 passes with any text.
    const std::map<int, std::string> titled = {
        {24, ""}, {27, ""}, {28, "RSS Example"}, {30, "Outline"}, {35, "Syndication Example"},
        {36, "Example Application:"}, {39, "Web history: 4 components: HTTP, URLs, CGI and HTML"}, {41, ""},
    };
    for (const Slide &slide : document.slides) {
        const auto found = titled.find(slide.number);
        if (found != titled.end()) {
            EXPECT_EQ(slide.title(), found->second) << "slide " << slide.number;
        } else {
            EXPECT_FALSE(slide.title().empty()) << "slide " << slide.number;
        }
    }
    EXPECT_EQ(document.slides[0].title(), "XML, HTML and All That");
    EXPECT_EQ(document.slides[1].title(), "Overview");
    // The document's title is not its first slide's: it equals the "title" property checked
    // further down.
    EXPECT_EQ(document.title(), "An XML Introduction");
}

// Its master list holds a slide master and a title master.
TEST(RealPresentation, HasTwoMasters) { EXPECT_EQ(RealLoad().document.masters, 2); }

TEST(Masters, CountedFromTheMasterListOfEitherKind) {
    struct Case {
        const char *what;
        bool slideMaster;
        bool titleMaster;
        int masters;
    };
    const Case cases[] = {
        {"slide and title master", true, true, 2},
        {"a slide master alone", true, false, 1},
        {"a title master alone", false, true, 1},
        {"no master", false, false, 0},
    };
    for (const Case &c : cases) {
        for (const writer::ByteOrder order : {writer::ByteOrder::kLittle, writer::ByteOrder::kBig}) {
            writer::DocumentPlan plan = writer::SampleDocument();
            if (!c.slideMaster) plan.master.reset();
            if (!c.titleMaster) plan.secondMaster.reset();
            const std::vector<uint8_t> stream = writer::BuildDocumentStream(plan, order);
            const ByteOrder modelOrder = order == writer::ByteOrder::kLittle ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
            EXPECT_EQ(host::records::CountMasters(stream, modelOrder), c.masters) << c.what;
        }
    }
    const LoadResult loaded =
        LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kBig)));
    ASSERT_EQ(loaded.failure, Failure::None) << loaded.reason;
    EXPECT_EQ(loaded.document.masters, 2);
}

// Lengths that point past the stream, or a stream cut short, end the count
// inside the stream.
TEST(Masters, ACutOrLyingStreamIsCountedSafely) {
    const std::vector<uint8_t> whole = writer::BuildDocumentStream(writer::SampleDocument(), writer::ByteOrder::kLittle);
    for (size_t length : {size_t{0}, size_t{15}, size_t{16}, whole.size() / 2, whole.size() - 1}) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        EXPECT_LE(host::records::CountMasters(cut, ByteOrder::LittleEndian), 2) << length;
    }
    std::vector<uint8_t> lying = whole;
    for (size_t at = 8; at + 4 <= lying.size(); at += 16) std::fill_n(lying.begin() + static_cast<long>(at), 4, 0xFF);
    EXPECT_LE(host::records::CountMasters(lying, ByteOrder::LittleEndian), 2);
    EXPECT_EQ(host::records::CountMasters(std::vector<uint8_t>(64, 0xFF), ByteOrder::BigEndian), 0);
}

TEST(RealPresentation, PropertiesAreNamedAndTyped) {
    const Document &document = RealLoad().document;
    EXPECT_EQ(StringProperty(document, "title"), "An XML Introduction");
    EXPECT_EQ(StringProperty(document, "author"), "Ian S. Graham");
    EXPECT_EQ(StringProperty(document, "last author"), "David Sitsky");
    // A single space is a stored value and has to come through untrimmed.
    EXPECT_EQ(StringProperty(document, "company"), " ");
    EXPECT_EQ(StringProperty(document, "application name"), "Microsoft PowerPoint 7.0");
    const Property *created = document.property("created");
    ASSERT_NE(created, nullptr);
    // Checked before std::get, which throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<Time>(created->value));
    EXPECT_EQ(std::get<Time>(created->value).Iso8601(), "1999-08-24T01:02:06Z");
    const Property *slides = document.property("slides");
    ASSERT_NE(slides, nullptr);
    // The property is read separately from the slides, so this ties the file's own count to the
    // number of slides loaded.
    EXPECT_EQ(std::get<int64_t>(slides->value), kRealSlideCount);
}

// Looks at pictures from both ends: the document's list, where each entry names the slides it is
// used on, and the slides' items, which refer to pictures.
TEST(RealPresentation, FourMetafilePicturesWithTheirSlides) {
    const Document &document = RealLoad().document;
    ASSERT_EQ(document.pictures.size(), 4u);
    for (const Picture &picture : document.pictures) {
        EXPECT_EQ(picture.kind, PictureKind::Wmf) << picture.position;
        EXPECT_EQ(picture.data.size(), picture.length);
        EXPECT_EQ(picture.stream, "PowerPoint Document");
        EXPECT_FALSE(picture.slides.empty());
    }
    // The order matters as well as the members: the slide numbers are expected in ascending order,
    // with nothing else in the list.
    EXPECT_THAT(document.pictures[0].slides, ElementsAre(1, 38));
    int placed = 0;
    for (const Slide &slide : document.slides) {
        for (const Item &item : slide.items) {
            const auto *picture = std::get_if<PictureRef>(&item);
            if (picture == nullptr) continue;
            ++placed;
            EXPECT_GT(picture->frame.width(), 0);
            EXPECT_GE(picture->picture, 0);
        }
    }
    // A total over the deck, not a check of each slide. As the document holds four pictures,
    // reaching 42 placements means that pictures are shared between slides instead of being stored
    // once per use.
    EXPECT_GE(placed, kRealSlideCount);
}

// Turning picture data off must cost only the bytes: the list keeps its four entries, and the kind
// is still known although `data` is empty.
TEST(RealPresentation, WithoutPictureDataThePicturesKeepTheirKind) {
    LoadOptions options;
    options.pictureData = false;
    const LoadResult result = Load(kRealPresentation, options);
    ASSERT_EQ(result.failure, Failure::None);
    ASSERT_EQ(result.document.pictures.size(), 4u);
    for (const Picture &picture : result.document.pictures) {
        EXPECT_TRUE(picture.data.empty());
        EXPECT_EQ(picture.kind, PictureKind::Wmf);
    }
}

// Wraps a possibly altered document stream in a new compound file, together with the two property
// streams taken unchanged from the real deck, so that properties can be read as well.
std::vector<uint8_t> RealAsCompoundFile(const std::vector<uint8_t> &documentStream) {
    writer::StreamSet streams;
    streams[writer::kDocumentStreamName] = documentStream;
    // The names begin with the byte 5. The three-digit octal form ends by itself; a hexadecimal
    // escape would swallow the D of "Document" as another digit.
    for (const char *name : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        streams[name] = ppt95::testing::RealPresentationStream(name);
    }
    return writer::CompoundFileBytes(streams);
}

// Converts the little-endian deck and loads the result, so each difference in the model points to
// a place where byte order is mishandled. Slides are compared by their descriptions, fonts and
// picture bytes directly.
TEST(RealPresentation, TheBigEndianTwinGivesTheSameModel) {
    const Document &little = RealLoad().document;
    const std::vector<uint8_t> big =
        writer::ConvertByteOrder(ppt95::testing::RealDocumentStream(), writer::ByteOrder::kLittle);
    const LoadResult twin = LoadBytes(RealAsCompoundFile(big));
    ASSERT_EQ(twin.failure, Failure::None) << twin.reason;
    EXPECT_EQ(twin.document.byteOrder, ByteOrder::BigEndian);
    EXPECT_EQ(twin.document.masters, little.masters);
    ASSERT_EQ(twin.document.slides.size(), little.slides.size());
    for (size_t index = 0; index < little.slides.size(); ++index) {
        EXPECT_EQ(testing::Describe(twin.document, twin.document.slides[index]),
                  testing::Describe(little, little.slides[index]));
    }
    EXPECT_EQ(twin.document.fonts, little.fonts);
    ASSERT_EQ(twin.document.pictures.size(), little.pictures.size());
    for (size_t index = 0; index < little.pictures.size(); ++index) {
        EXPECT_EQ(twin.document.pictures[index].data, little.pictures[index].data);
    }
}

TEST(RealPresentation, SelectedSlidesComeInTheOrderAskedAndEqualAFullLoad) {
    const Document &full = RealLoad().document;
    // The lists cover going backwards, asking twice for one slide, jumping between both ends, and
    // a single slide. A repeated number must give a repeated slide: {2, 2} yields two. Only the
    // first list spells out its type, from which the compiler deduces the type of the others.
    for (const std::vector<int> &wanted : {std::vector<int>{5, 2}, {2, 2}, {42, 1, 41}, {3}}) {
        LoadOptions options;
        options.slides = wanted;
        const LoadResult selected = Load(kRealPresentation, options);
        ASSERT_EQ(selected.failure, Failure::None);
        ASSERT_EQ(selected.document.slides.size(), wanted.size());
        for (size_t index = 0; index < wanted.size(); ++index) {
            const Slide &slide = selected.document.slides[index];
            EXPECT_EQ(slide.number, wanted[index]);
            // Slide numbers start at 1 and the vector at 0, so slide 5 is compared with
            // full.slides[4].
            EXPECT_EQ(testing::Describe(selected.document, slide),
                      testing::Describe(full, full.slides[static_cast<size_t>(wanted[index] - 1)]));
        }
        EXPECT_EQ(StringProperty(selected.document, "title"), "An XML Introduction");
        // Properties belong to the document, so choosing slides must not thin them out.
        EXPECT_EQ(selected.document.properties.size(), full.properties.size());
    }
}

TEST(RealPresentation, SlidesBeyondTheDocumentAreLeftOut) {
    LoadOptions options;
    // The deck ends at slide 42, so 43 is the first number past it. Numbers out of range are
    // skipped without failing the load, and 7 must survive between two of them.
    options.slides = {43, 7, 1000};
    const LoadResult result = Load(kRealPresentation, options);
    ASSERT_EQ(result.failure, Failure::None);
    ASSERT_EQ(result.document.slides.size(), 1u);
    EXPECT_EQ(result.document.slides[0].number, 7);
}

// ---- Files that cannot be read --------------------------------------------------------

class BadFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. Each
    // test creates the folder and removes it with all its contents, so no file carries over.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ppt95-model-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The stream is closed when the function returns, so the bytes are on disk before a caller
    // opens the path. An empty vector gives a file of length zero.
    std::filesystem::path Write(const std::string &name, const std::vector<uint8_t> &bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(BadFiles, EachFailureHasItsKindAndAReason) {
    const std::string text = "Slide one\nSlide two\n";
    writer::StreamSet noPresentation;
    // The stream's name is enough for the expected reason to call the file a Word document; its
    // four bytes are filler.
    noPresentation["WordDocument"] = {1, 2, 3, 4};
    const std::vector<uint8_t> compoundWithout = writer::CompoundFileBytes(noPresentation);
    writer::StreamSet notADocument;
    // Three bytes cannot hold even one record header, so the stream has the right name but no
    // version can be recognised.
    notADocument[writer::kDocumentStreamName] = {0xAA, 0xBB, 0xCC};
    // The root container's header (type 3, little-endian) over bytes that hold nothing of a document.
    writer::StreamSet cutDocument;
    // The length field says 0x40, that is 64 bytes of payload, but only two follow. The header is
    // good enough to be taken for a presentation, so the failure comes from reading it, as
    // Damaged, and not from opening it.
    cutDocument[writer::kDocumentStreamName] = {3, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB};
    struct Case {
        std::filesystem::path path;
        Failure failure;
        const char *reason;
    };
    // Building the table also writes the files. "missing.ppt" is named without being written, and
    // the last case passes the folder itself as the file.
    const Case cases[] = {
        {folder_ / "missing.ppt", Failure::Missing, "no such file"},
        {Write("empty.ppt", {}), Failure::NotCompoundFile, "not a PowerPoint presentation: an empty file"},
        {Write("notes.txt", std::vector<uint8_t>(text.begin(), text.end())), Failure::NotCompoundFile,
         "not a PowerPoint presentation: a text file"},
        {Write("other.doc", compoundWithout), Failure::NoPresentationStream, "a Word document"},
        {Write("garbage.ppt", writer::CompoundFileBytes(notADocument)), Failure::NoPresentationStream,
         "of no known PowerPoint version"},
        {Write("cut.ppt", writer::CompoundFileBytes(cutDocument)), Failure::Damaged, "cannot be read"},
        {folder_, Failure::Unreadable, "folder"},
    };
    for (const Case &c : cases) {
        const LoadResult result = Load(c.path);
        EXPECT_EQ(result.failure, c.failure) << c.path;
        EXPECT_THAT(result.reason, HasSubstr(c.reason)) << c.path;
        EXPECT_TRUE(result.document.slides.empty()) << c.path;
    }
}

// The real deck loads well without this option, so the failure shows that a storage asked for by
// name is binding: the loader does not fall back to the one the opener found.
TEST_F(BadFiles, AStorageThatIsNotThereIsNamed) {
    LoadOptions options;
    options.storage = "PP97_DUALSTORAGE";
    const LoadResult result = Load(kRealPresentation, options);
    EXPECT_EQ(result.failure, Failure::NoPresentationStream);
    EXPECT_THAT(result.reason, HasSubstr("PP97_DUALSTORAGE"));
}

// The loader reads the file the opener opened, not the path again: a file
// removed after opening still loads, as often as asked, slides and all.
TEST_F(BadFiles, AnOpenedFileLoadsFromWhatWasOpenedAsOftenAsAsked) {
    const std::filesystem::path path = Write("dual.ppt", writer::DualStorageFileWith95InStorage());
    const host::OpenedFile opened = host::Open(path);
    ASSERT_TRUE(opened.readable()) << opened.reason;
    std::filesystem::remove(path);
    const LoadResult whole = Load(opened);
    ASSERT_EQ(whole.failure, Failure::None) << whole.reason;
    EXPECT_EQ(whole.document.slides.size(), static_cast<size_t>(writer::kOddFileSlideCount));
    LoadOptions options;
    // A second load from the same opened file, now for one slide, shows that the first did not use
    // it up. Its only slide is number 2, hence slides[1] of the whole load.
    options.slides = {2};
    const LoadResult second = Load(opened, options);
    ASSERT_EQ(second.failure, Failure::None) << second.reason;
    ASSERT_EQ(second.document.slides.size(), 1u);
    EXPECT_EQ(second.document.slides[0].text(), whole.document.slides[1].text());
}

// Opening succeeds as a call but yields a file that is not readable; the loader must pass on both
// the failure kind and the wording unchanged.
TEST_F(BadFiles, AFileThatIsNotReadFailsAsTheOpenerSaid) {
    const host::OpenedFile opened = host::Open(Write("word.doc", writer::WordCompoundFile()));
    const LoadResult result = Load(opened);
    EXPECT_EQ(result.failure, opened.failure);
    EXPECT_EQ(result.reason, opened.reason);
}

TEST(LoadBytes, ReadsAPresentationInMemoryLikeAFile) {
    const std::vector<uint8_t> bytes =
        writer::CompoundFileBytes(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    const LoadResult result = LoadBytes(bytes);
    ASSERT_EQ(result.failure, Failure::None) << result.reason;
    EXPECT_EQ(result.document.slides.size(), static_cast<size_t>(writer::kSampleSlideCount));
    // Empty and very short input must end in an ordinary failure, not in a read past the buffer.
    EXPECT_EQ(LoadBytes({}).failure, Failure::NotCompoundFile);
    EXPECT_EQ(LoadBytes({'h', 'e', 'l', 'l', 'o'}).failure, Failure::NotCompoundFile);
}

// A damaged copy of the demo deck whose chain of slide containers leads
// from its second slide back to its first: the filter would go round it
// until its section count runs out, giving the two slides 65535 times.
TEST(DamagedDocument, AChainOfSlidesLeadingBackEndsWhereItLoops) {
    namespace fs = std::filesystem;
    const fs::path fixture = fs::path(PPT95_SOURCE_DIR) / "host" / "model" / "testdata" / "looping-slide-chain.ppt";
    std::ifstream in(fixture, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << fixture;
    const LoadResult result = LoadBytes(bytes);
    ASSERT_EQ(result.failure, Failure::None) << result.reason;
    ASSERT_EQ(result.document.slides.size(), 2u);
    EXPECT_EQ(result.document.listedSlides, 2);
}

// A slide whose container header is destroyed: the slide before it ends in
// that header, whole, the slide itself is read from its first record on and
// named, and the slides after it are read. The header of slide 10's
// container is given a type no document has.
TEST(DamagedDocument, TheSlideWhoseHeaderIsLostIsNamedAndTheOthersStay) {
    constexpr size_t kSlide10Container = 1062661;
    constexpr uint32_t kSlideContainerType = 1006;
    constexpr uint8_t kUnknownType[] = {0xEF, 0xBE, 0, 0};
    std::vector<uint8_t> stream = ppt95::testing::RealDocumentStream();
    ASSERT_GT(stream.size(), kSlide10Container + 4);
    ASSERT_EQ(stream[kSlide10Container] | stream[kSlide10Container + 1] << 8, kSlideContainerType);
    std::copy(std::begin(kUnknownType), std::end(kUnknownType), stream.begin() + kSlide10Container);
    const Document &full = RealLoad().document;
    const std::vector<uint8_t> damaged = RealAsCompoundFile(stream);
    const LoadResult read = LoadBytes(damaged);
    ASSERT_EQ(read.failure, Failure::None) << read.reason;
    EXPECT_THAT(read.document.warnings.damagedSlides, ElementsAre(10));
    EXPECT_THAT(read.document.warnings.unreadSlides, ::testing::IsEmpty());
    ASSERT_EQ(read.document.slides.size(), full.slides.size());
    for (const Slide &slide : read.document.slides) {
        EXPECT_EQ(slide.damaged, slide.number == 10) << slide.number;
        EXPECT_EQ(slide.text(), full.slides[static_cast<size_t>(slide.number - 1)].text()) << slide.number;
    }

    // Asked for slides past it and then earlier ones, the load gives each.
    LoadOptions options;
    options.slides = {12, 10, 9, 3};
    const LoadResult selected = LoadBytes(damaged, options);
    ASSERT_EQ(selected.document.slides.size(), 4u);
    EXPECT_EQ(selected.document.slides[0].number, 12);
    EXPECT_EQ(selected.document.slides[0].text(), full.slides[11].text());
    EXPECT_EQ(selected.document.slides[1].number, 10);
    EXPECT_TRUE(selected.document.slides[1].damaged);
    EXPECT_EQ(selected.document.slides[2].number, 9);
    EXPECT_EQ(selected.document.slides[3].number, 3);
    EXPECT_EQ(selected.document.slides[3].text(), full.slides[2].text());
}

}  // namespace
}  // namespace ppt95::model
