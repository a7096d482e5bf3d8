#pragma once
// The HTML of a post as the post view takes it. Qt's layout of tables
// inside tables grows exponentially with their depth, and that of indented
// blocks with how narrow the text becomes; the other limits bound the work
// of the parser and of the layout, so a post of any shape is shown quickly.

#include <QString>

struct PostHtmlLimits {
    static constexpr qsizetype MaxInput = 2 * 1024 * 1024; // characters read; the rest is left out
    static constexpr qsizetype MaxText = 128 * 1024; // characters shown; the rest is left out
    static constexpr int MaxDepth = 48; // elements inside one another
    static constexpr int MaxTableDepth = 4;
    static constexpr int MaxIndentDepth = 8; // lists, block quotes
    static constexpr int MaxElements = 10000;
    static constexpr int MaxTableCells = 500; // of all tables together
    static constexpr int MaxLines = 5000; // line breaks and blocks
    static constexpr int MaxAttributes = 16; // per element
    static constexpr int MaxAttributeLength = 4096; // longer values are dropped
    static constexpr double MaxSize = 2048; // pixels of a width or height
    static constexpr double MaxSpan = 64; // spans, borders, paddings
};

// Html within the limits above: elements past them are flattened (their
// tags dropped, their text kept, with a line break or a blank where a block
// or a cell ended), scripts, style sheets, frames and embedded objects left
// out with their content, comments dropped, attributes too long or too many
// dropped and sizes clamped; every element kept is closed. Linear in the
// length of Html; any input is accepted.
QString SanitizePostHtml(const QString& Html);
