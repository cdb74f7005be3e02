#include "host/model/properties.h"
#include "host/property_sets.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ppt95::model {

namespace {

// The names libgsf gives the properties the filter leaves out, and ours.
struct StoredName {
    const char *library;
    const char *name;
};
constexpr StoredName kStoredNames[] = {
    {GSF_META_NAME_TEMPLATE, "template"},
    {GSF_META_NAME_GENERATOR, "application name"},
    {GSF_META_NAME_DATE_CREATED, "created"},
    {GSF_META_NAME_DATE_MODIFIED, "last saved"},
    {GSF_META_NAME_LAST_PRINTED, "last printed"},
    {GSF_META_NAME_SECURITY, "security"},
    {GSF_META_NAME_SLIDE_COUNT, "slides"},
    {GSF_META_NAME_NOTE_COUNT, "notes"},
    {GSF_META_NAME_HIDDEN_SLIDE_COUNT, "hidden slides"},
    {GSF_META_NAME_MM_CLIP_COUNT, "multimedia clips"},
    {GSF_META_NAME_PARAGRAPH_COUNT, "paragraphs"},
    {GSF_META_NAME_WORD_COUNT, "words"},
    {GSF_META_NAME_CHARACTER_COUNT, "characters"},
    {GSF_META_NAME_BYTE_COUNT, "bytes"},
    {GSF_META_NAME_PRESENTATION_FORMAT, "presentation format"},
};

// Time counts days from a day 134774 days before 1 January 1970: a stamp of 43200 seconds gives
// 134774.5.
constexpr double kDaysTo1970 = 134774.0;
constexpr double kSecondsPerDay = 86400.0;

const char *OurName(const char *library) {
    for (const StoredName &entry : kStoredNames) {
        if (std::strcmp(entry.library, library) == 0) return entry.name;
    }
    return nullptr;
}

// Gives an empty value (monostate) for a missing value, a time of 0, which counts as not set, and
// a type not handled here; Take then drops the property.
Property::Value ValueOf(const GValue *value) {
    if (value == nullptr) return {};
    if (VAL_IS_GSF_TIMESTAMP(value)) {
        const auto *stamp = static_cast<const GsfTimestamp *>(g_value_get_boxed(value));
        if (stamp == nullptr || stamp->timet == 0) return {};
        return Time{kDaysTo1970 + stamp->timet / kSecondsPerDay};
    }
    if (G_VALUE_HOLDS_STRING(value)) {
        const char *text = g_value_get_string(value);
        // A string GValue may hold null, from which std::string must not be built.
        return std::string(text != nullptr ? text : "");
    }
    if (G_VALUE_HOLDS_INT(value)) return int64_t{g_value_get_int(value)};
    if (G_VALUE_HOLDS_UINT(value)) return int64_t{g_value_get_uint(value)};
    if (G_VALUE_HOLDS_BOOLEAN(value)) return g_value_get_boolean(value) != FALSE;
    if (G_VALUE_HOLDS_DOUBLE(value)) return g_value_get_double(value);
    return {};
}

struct Collect {
    std::vector<Property> *properties;
};

void Take(gpointer key, gpointer value, gpointer data) {
    const char *name = static_cast<const char *>(key);
    const auto *prop = static_cast<const GsfDocProp *>(value);
    auto &properties = *static_cast<Collect *>(data)->properties;
    const char *ours = OurName(name);
    if (ours == nullptr) return;
    // Only built-in properties count as duplicates; a user-defined one of the same name does not
    // keep ours out.
    const bool present = std::any_of(properties.begin(), properties.end(),
                                     [ours](const Property &p) { return !p.userDefined && p.name == ours; });
    if (present) return;
    Property::Value stored = ValueOf(gsf_doc_prop_get_val(prop));
    if (std::holds_alternative<std::monostate>(stored)) return;
    properties.push_back(Property{ours, false, std::move(stored)});
}

}  // namespace

bool AddStoredProperties(const host::StreamSet &streams, std::vector<Property> &properties) {
    bool damaged = false;
    for (const char *name : host::kPropertySetStreams) {
        auto found = streams.find(name);
        if (found == streams.end()) continue;
        const host::PropertySet set = host::ReadPropertySet(found->second);
        damaged = damaged || set.damaged;
        // An unreadable set adds nothing; the filter's properties stand.
        if (!set.meta) continue;
        Collect collect{&properties};
        gsf_doc_meta_data_foreach(set.meta.get(), &Take, &collect);
    }
    return !damaged;
}

}  // namespace ppt95::model
