// A multipart/form-data body (RFC 7578) read whole from memory, under caps
// on its parts: the parts are views into the body, which must outlive them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ppt95::server {

struct FormPart {
    std::string name;        // the field's name
    std::string fileName;    // as the client gave it (filename*= before filename=)
    bool isFile = false;     // a part with a file name, even an empty one
    std::string_view content;
};

struct FormLimits {
    size_t maxParts = 1000;
    size_t maxFieldBytes = 64 * 1024;  // of a part that is not a file
};

// The parts of `body` as `contentType` (with its boundary) frames them;
// false with `reason` set when the form is malformed or past a cap.
bool ParseForm(std::string_view contentType, std::string_view body, const FormLimits &limits,
               std::vector<FormPart> &parts, std::string &reason);

}  // namespace ppt95::server
