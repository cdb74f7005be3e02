// The document model as plain Python values (dicts, lists, tuples, bytes,
// datetimes), which the pure-Python layer wraps in its classes. Plain values
// pickle, so records built from them travel between Dask workers.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "host/identify.h"
#include "host/model/document.h"

namespace ppt95::python {

// The Python name of a JSON key: "lastAuthor" is "last_author".
std::string PythonName(const std::string &jsonKey);

pybind11::dict IdentificationValue(const identify::Identification &identification);
// [(name, user_defined, value)]: values as str, int, float, bool, datetime or
// None; standard properties by the Python name of their JSON key, user-defined
// ones by their own.
pybind11::list PropertiesValue(const model::Document &document);
pybind11::dict SlideValue(const model::Slide &slide);
pybind11::dict PictureValue(const model::Picture &picture);
const char *ByteOrderName(model::ByteOrder order);

}  // namespace ppt95::python
