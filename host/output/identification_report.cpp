/*
 * Writes what a file was identified as, either as one line for a person or as one line of JSON;
 * both start from the same Identification and leave optional facts out when they are not known.
 */
#include "host/output/identification_report.h"

#include "host/output/json_values.h"

namespace ppt95::output {

std::string IdentificationLine(const identify::Identification &identification, const std::string &file) {
    std::string line = file + ": " + identification.name;
    if (!identification.pronom.empty()) line += " (" + identification.pronom + ")";
    // The identification's own account carries the facts that apply.
    if (!identification.detail.empty()) return line + ": " + identification.detail;
    // Reached only without a detail text, so the facts are put together one by one: a
    // little-endian file with one slide might end in ", little-endian, 1 slide".
    if (identification.byteOrder) line += std::string(", ") + ByteOrderName(*identification.byteOrder);
    if (identification.slides) {
        line += ", " + std::to_string(*identification.slides) + (*identification.slides == 1 ? " slide" : " slides");
    }
    if (identification.codePage) line += ", code page " + std::to_string(*identification.codePage);
    if (!identification.storage.empty()) line += ", in storage \"" + identification.storage + "\"";
    return line;
}

std::string IdentificationJsonLine(const identify::Identification &identification, const std::string &file) {
    Json json = VersionedObject();
    json["file"] = file;
    json.update(IdentificationJson(identification));
    return DumpLine(WithNameBytes(std::move(json), "file", file));
}

}  // namespace ppt95::output
