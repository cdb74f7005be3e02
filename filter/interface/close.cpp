#include "interface/close.h"

#include "io/buffered_reader.h"

namespace ppt95 {

namespace {

void FreeBlock(Handle &block) noexcept { block = platform::GlobalFree(block); }

}  // namespace

// Every entry is freed, not just the first FontCount or TabStopListCount:
// those counters can fall short of the table (entries after the last font,
// an environment placed after the slide list) and the rest would leak.
void FreeHandleTable(Handle &table) noexcept {
    if (table == nullptr) return;
    {
        platform::Locked<Handle> entries(table);
        for (size_t index = 0; index < entries.count(); ++index) platform::GlobalFree(entries[index]);
    }
    FreeBlock(table);
}

void ReleaseDocument(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    FreeBlock(doc.FirstMasterColours);
    FreeBlock(doc.SecondMasterColours);
    FreeBlock(doc.SecondMasterStyle);
    FreeBlock(doc.FirstMasterStyle);
    FreeHandleTable(doc.FontTable);
    FreeBlock(doc.PictureTable);
    FreeBlock(doc.RulerTable);
    FreeHandleTable(doc.TabStopTable);
    FreeBlock(doc.PolyPoints);
    if (doc.DocumentReader != nullptr) {
        HostFile *file = DestroyReader(doc.DocumentReader);
        doc.DocumentReader = nullptr;
        if (doc.OwnsDocumentStream != 0 && file != nullptr) file->close(file);
        doc.OwnsDocumentStream = 0;
        doc.DocumentStreamFile = nullptr;
    }
}

}  // namespace ppt95
