// Graphs in the layout of OR-Library's p-median and p-center files: a first
// line "n m p", then m lines "i j cost" of an undirected graph on the
// vertices 1..n (blanks or tabs between the numbers).
#pragma once

#include "network.h"

#include <string_view>

namespace gms {

// The network of such a text: vertices named "1".."n", two-way links, the
// number of centres p. Throws TableFileError naming the line for: a first
// line that is not three whole numbers, more than MaxFormSide vertices, a
// line that is not "i j cost", a vertex outside 1..n, a cost that is no
// number or is negative, and more or fewer links than the first line says.
[[nodiscard]] Network NetworkFromOrLibrary(std::string_view text);

} // namespace gms
