// The stored properties read through libgsf, from sound and damaged sets.
// A damaged set is one libgsf leaks on; the sanitizer runs pass over that
// leak by name (tests/leak_suppressions.txt), so these tests also show that
// nothing of ours is lost with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/model/properties.h"
#include "host/writer/compound_writer.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"

namespace ppt95::model {
namespace {

using writer::Bytes;
using writer::PropertySection;
using writer::PropertySetWriter;

constexpr uint32_t kSlideCountId = 7;  // of the document summary section
constexpr int32_t kStoredSlides = 12;

// A byte string whose stated length runs some two gigabytes past its section.
const Bytes kOverlongString = {writer::kTypeByteString, 0, 0, 0, 6, 0, 0, 0x7A, 'p', 'p', 't', '9', '5', 0, 0, 0};

Bytes Summary(bool damaged) {
    PropertySection section = PropertySection::Summary();
    section.CodePage(1252).String(writer::property_id::kTemplate, "Blank Presentation");
    if (damaged) section.Value(writer::property_id::kTitle, kOverlongString);
    return PropertySetWriter().Add(section).Build();
}

Bytes DocumentSummary() {
    return PropertySetWriter()
        .Add(PropertySection::DocumentSummary().CodePage(1252).Integer(kSlideCountId, kStoredSlides))
        .Build();
}

std::vector<std::string> NamesOf(const std::vector<Property> &properties) {
    std::vector<std::string> names;
    for (const Property &property : properties) names.push_back(property.name);
    return names;
}

TEST(StoredProperties, ASoundSetGivesItsProperties) {
    std::vector<Property> properties;
    EXPECT_TRUE(AddStoredProperties(
        {{writer::kSummaryStreamName, Summary(false)}, {writer::kDocumentSummaryStreamName, DocumentSummary()}},
        properties));
    EXPECT_THAT(NamesOf(properties), ::testing::UnorderedElementsAre("template", "slides"));
}

TEST(StoredProperties, ADamagedPropertyIsLeftOutAndTheRestStands) {
    std::vector<Property> properties;
    // libgsf only logs a failed check on the damaged string; that is damage all the same.
    EXPECT_FALSE(AddStoredProperties(
        {{writer::kSummaryStreamName, Summary(true)}, {writer::kDocumentSummaryStreamName, DocumentSummary()}},
        properties));
    ASSERT_THAT(NamesOf(properties), ::testing::UnorderedElementsAre("template", "slides"));
    const auto slides = std::find_if(properties.begin(), properties.end(), [](const Property &p) { return p.name == "slides"; });
    EXPECT_EQ(std::get<int64_t>(slides->value), kStoredSlides);
}

TEST(StoredProperties, AFileWithADamagedPropertyLoadsWhole) {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.extraStreams[writer::kSummaryStreamName] = Summary(true);
    const LoadResult result = LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle)));
    ASSERT_EQ(result.failure, Failure::None) << result.reason;
    EXPECT_EQ(result.document.slides.size(), size_t(writer::kSampleSlideCount));
    EXPECT_TRUE(result.document.warnings.damagedProperties);
    const Property *stored = result.document.property("template");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::get<std::string>(stored->value), "Blank Presentation");
}

}  // namespace
}  // namespace ppt95::model
