#include "host/property_sets.h"

#include "host/library_messages.h"

namespace ppt95::host {

PropertySet ReadPropertySet(const std::vector<uint8_t> &bytes) {
    const LibraryCriticals criticals;
    PropertySet set;
    if (bytes.empty()) return set;
    GObjectHandle<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    set.meta.reset(gsf_doc_meta_data_new());
    if (!input || !set.meta) {
        set.meta.reset();
        return set;
    }
    if (ErrorHandle error(gsf_doc_meta_data_read_from_msole(set.meta.get(), input.get())); error) {
        set.meta.reset();
        set.damaged = true;
    }
    set.damaged = set.damaged || criticals.count() != 0;
    return set;
}

std::optional<int> CodePageOf(const PropertySet &set) {
    if (!set.meta) return std::nullopt;
    const GsfDocProp *prop = gsf_doc_meta_data_lookup(set.meta.get(), GSF_META_NAME_CODEPAGE);
    const GValue *value = prop != nullptr ? gsf_doc_prop_get_val(prop) : nullptr;
    if (value == nullptr) return std::nullopt;
    if (G_VALUE_HOLDS_INT(value)) return g_value_get_int(value);
    if (G_VALUE_HOLDS_UINT(value)) return static_cast<int>(g_value_get_uint(value));
    return std::nullopt;
}

}  // namespace ppt95::host
