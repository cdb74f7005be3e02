#include "host/output/json_values.h"

namespace ppt95::output {

std::string DumpLine(const Json &value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const char *ByteOrderName(model::ByteOrder order) {
    return order == model::ByteOrder::BigEndian ? "big-endian" : "little-endian";
}

Json IdentificationJson(const identify::Identification &identification) {
    Json json{{"kind", identify::NameOf(identification.kind)}, {"name", identification.name}};
    if (!identification.pronom.empty()) json["pronom"] = identification.pronom;
    if (identification.byteOrder) json["byteOrder"] = ByteOrderName(*identification.byteOrder);
    if (identification.slides) json["slides"] = *identification.slides;
    if (identification.codePage) json["codePage"] = *identification.codePage;
    if (!identification.storage.empty()) json["storage"] = identification.storage;
    if (!identification.detail.empty()) json["detail"] = identification.detail;
    return json;
}

}  // namespace ppt95::output
