// The text of a presentation as a person or an indexing pipeline reads it:
// plain text, Markdown and JSON, all in UTF-8. Only a slide's own text
// counts (model::Slide::ownParagraphs); what the master draws on every slide
// (footer, date, slide number) is left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/document.h"

namespace ppt95::output {

enum class TextFormat { Plain, Markdown, Json };

// "text", "markdown", "json".
std::optional<TextFormat> ParseTextFormat(std::string_view name);
const char *FileExtensionOf(TextFormat format);  // "txt", "md", "json"

// One block per slide under a "=== Slide N ===" heading, blocks apart by a
// blank line; paragraphs and line breaks end lines, tabs stay tabs.
std::string PlainText(const model::Document &document);

// A "## Slide N: TITLE" heading per slide; bullets become list items
// indented by level, other paragraphs paragraphs; bold and italic runs keep
// their emphasis (**bold**, *italic*, ***both***).
std::string Markdown(const model::Document &document);

// {"schemaVersion", "file", "slideCount", "words", "slides": [{"number",
// "title", "text", "words", "damaged", "size", "paragraphs": [{"text",
// "level", "bullet", "runs"}], "shapes": [{"kind", "bounds", ...}],
// "pictures": [{"kind", "stream", "position", "frame"}]}]} on one line; "text" is the
// paragraphs joined by line feeds, boxes are in points from the page's
// top-left corner.
std::string TextJson(const model::Document &document, const std::string &file);

std::string FormatText(const model::Document &document, const std::string &file, TextFormat format);

}  // namespace ppt95::output
