// Test fixture of the drawing tests: a fresh instance with a recording host,
// a document reader over a writer-built stream, and trace helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/instance_fixture.h"

namespace ppt95::testing {

class DrawFixture : public InstanceFixture {
protected:
    DrawFixture() {
        doc().DocumentEnd = 0xFFFFFFFF;
        doc().BackModeValue = 1;
        doc().DrawModeValue = 13;
    }

    // Graphic objects (and attributes) as "object 773" / "attr 257", in order.
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const host::Call &call : host().calls()) {
            if (call.id == OutGraphicObject) codes.push_back("object " + std::to_string(call.args[0]));
            if (call.id == OutGraphicAttr) codes.push_back("attr " + std::to_string(call.args[0]));
            if (call.id == OutBreak) codes.push_back("break " + std::to_string(call.args[0]));
            if (call.id == OutEndOfData) codes.push_back("end");
        }
        return codes;
    }

    void SetShape(uint32_t kind, int32_t adjust, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t flip = 0) {
        resume().ShapeKind = kind;
        resume().ShapeAdjust = adjust;
        resume().ShapeFlip = flip;
        resume().ShapeLeft = l;
        resume().ShapeTop = t;
        resume().ShapeRight = r;
        resume().ShapeBottom = b;
    }

};

}  // namespace ppt95::testing
