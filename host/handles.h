// Owning handles for the C libraries' objects: a handle frees its object with
// the library's own function when it goes, so no early return leaks one.
// Each library's types are named where they are used, e.g.
//   using Surface = host::Handle<cairo_surface_t, cairo_surface_destroy>;
#pragma once

#include <glib-object.h>

#include <memory>

namespace ppt95::host {

// Frees with FREE; stateless, so a handle is the size of a pointer.
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T *object) const noexcept {
        Free(object);
    }
};

template <class T, auto Free>
using Handle = std::unique_ptr<T, FreeWith<Free>>;

// A GObject (a libgsf input, a pango layout, a pixbuf loader), dropped by
// its reference.
template <class T>
using GObjectHandle = Handle<T, g_object_unref>;

using ErrorHandle = Handle<GError, g_error_free>;

// For a C function that hands back an object through T**:
//   gsf_infile_msole_new(input, OutParam(error));
// the handle takes the object when the call's statement ends.
template <class T, auto Free>
class OutParamOf {
public:
    explicit OutParamOf(Handle<T, Free> &handle) : handle_(handle) {}
    OutParamOf(const OutParamOf &) = delete;
    OutParamOf &operator=(const OutParamOf &) = delete;
    ~OutParamOf() { handle_.reset(raw_); }
    operator T **() noexcept { return &raw_; }

private:
    Handle<T, Free> &handle_;
    T *raw_ = nullptr;
};

template <class T, auto Free>
OutParamOf<T, Free> OutParam(Handle<T, Free> &handle) {
    return OutParamOf<T, Free>(handle);
}

}  // namespace ppt95::host
