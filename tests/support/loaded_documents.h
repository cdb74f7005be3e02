// The demo deck and the real presentation loaded once per test program,
// for the tests that only read their models.
#pragma once

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {

inline const model::Document &DemoDocument() {
    static const model::LoadResult loaded =
        model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle)));
    return loaded.document;
}

inline const model::Document &RealDocument() {
    static const model::LoadResult loaded = model::Load(kRealPresentationPath);
    return loaded.document;
}

}  // namespace ppt95::testing
