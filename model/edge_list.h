// Road networks as CSV edge lists: a header line "from;to;cost" (or
// "откуда;куда;стоимость"), then one link per line between named vertices,
// with an optional fourth column "directed" ("ориентированное") saying per
// link whether it is one-way.
#pragma once

#include "network.h"

#include <string_view>

namespace gms {

// Whether the first record of a CSV text is the header of an edge list.
[[nodiscard]] bool IsEdgeListHeader(std::string_view text);

// The network of an edge list: vertices named by their texts (blanks around
// left out) in the order they first appear; a link is one-way when its
// "directed" cell says "1", "да" or "yes", two-way when it says "0", "нет",
// "no" or is empty, and as `directed` says when the file has no such column.
// Throws TableFileError naming the line for: no header, a line with another
// number of cells, an empty vertex name, a cost that is no number or is
// negative, a "directed" cell of another text, more than MaxFormSide
// vertices, and no link at all.
[[nodiscard]] Network NetworkFromEdgeList(std::string_view text, bool directed);

} // namespace gms
