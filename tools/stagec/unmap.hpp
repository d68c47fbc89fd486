// Stage layer data back into the text map source: the layer editor saves layer data, and this turns it into a
// layers.map that compiles to the same bytes.
//
// With the original source the result keeps its text wherever it can: a layer whose record is unchanged is
// written as it stood (comments, chunks, 'picture' and all); a changed layer keeps the comments before it and
// is written afresh, each cell with the original's legend character where that still gives the cell's code
// (autotiled characters included), else with a plain legend character for the code, new legend lines being
// added after the original's. Without an original the source is written from scratch.
#pragma once

#include <string>

namespace stagec {

// Reads layer data from editorFile and writes the map source to output; originalMap may be empty. Stops with a
// message when the data is damaged or holds what the text format cannot (more distinct tiles than legend
// characters, speeds above 60000, negative return distances).
void unmapLayers(const std::string& editorFile, const std::string& originalMap, const std::string& output);

}  // namespace stagec
