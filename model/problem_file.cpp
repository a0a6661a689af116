/*
 * Brings each supported kind of problem text to one form, a distance or value table. Detection
 * looks only at the start of the text and picks a kind; the reader of that kind then does the full
 * checking and throws on what it refuses. Graphs and edge lists pass through a Network and
 * DistanceTable, points through PointDistanceTable, and a plain table is taken over as read.
 */
#include "problem_file.h"

#include "csv_records.h"
#include "edge_list.h"
#include "or_library_graph.h"
#include "shortest_paths.h"
#include "table_file.h"

namespace gms {

namespace {

bool IsWholeNumber(std::string_view word)
{
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Only the shape of the first filled line counts here, not the size of its numbers. A number too
// long for the graph reader still selects that kind and is then reported by it.
bool StartsAsOrLibrary(std::string_view text)
{
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    std::string_view line = text.substr(start);
    line = line.substr(0, line.find_first_of("\r\n"));
    int words = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Reached when only blanks were left at the end of the line; they are not a word.
        if (i == begin) break;
        if (!IsWholeNumber(line.substr(begin, i - begin))) return false;
        ++words;
    }
    return words == 3;
}

} // namespace

// Table comes last as the fallback, so an unrecognised header is not an error here but is left to
// TableFromCsv.
ProblemKind DetectProblemKind(std::string_view text)
{
    if (StartsAsOrLibrary(text)) return ProblemKind::OrLibraryGraph;
    if (IsEdgeListHeader(text)) return ProblemKind::EdgeList;
    if (IsPointSetHeader(text)) return ProblemKind::Points;
    return ProblemKind::Table;
}

ProblemContent ProblemFromText(std::string_view text, ProblemKind kind, const ProblemOptions& options)
{
    ProblemContent problem;
    problem.Kind = kind;
    switch (kind) {
    case ProblemKind::Table:
        problem.Table = TableFromCsv(text);
        break;
    case ProblemKind::OrLibraryGraph: {
        const Network network = NetworkFromOrLibrary(text);
        problem.Centres = network.Centres;
        problem.Table = DistanceTable(network, options.DecimalSeparator);
        break;
    }
    case ProblemKind::EdgeList:
        problem.Table = DistanceTable(NetworkFromEdgeList(text, options.Directed), options.DecimalSeparator);
        break;
    case ProblemKind::Points:
        problem.Points = PointsFromCsv(text);
        // Built from the stored points, so problem.Points must be filled first; that also keeps
        // both in the same order.
        problem.Table = PointDistanceTable(problem.Points, options.Decimals, options.DecimalSeparator);
        break;
    }
    return problem;
}

ProblemContent ReadProblemFile(const std::filesystem::path& path, const ProblemOptions& options)
{
    const std::string text = ReadTextFile(path);
    return ProblemFromText(text, DetectProblemKind(text), options);
}

} // namespace gms
