/*
 * Reads a graph text line by line into a Network. The first non-blank line sets the vertex names,
 * the number of centres and the expected link count; each later one appends a link and hands its
 * cost text to NetworkCosts. The costs reach the links only at the end, after the link count has
 * been found to match. Lines are counted as the text is split, so that a TableFileError can name
 * the one at fault.
 */
#include "or_library_graph.h"

#include "csv_records.h"
#include "network_costs.h"
#include "table_text.h"
#include "variable_table.h"

#include <string>
#include <vector>

namespace gms {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A whole number of digits only (no sign, no hexadecimal).
std::optional<int> Count(std::string_view word)
{
    // With nine digits at most the largest value is 999999999, which fits int, so the loop cannot
    // overflow. A longer word is refused even if it only has leading zeros.
    if (word.empty() || word.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

Network NetworkFromOrLibrary(std::string_view text)
{
    text = CheckedText(text);
    Network network;
    NetworkCosts costs;
    // Stays -1 until the first line is read. Zero cannot serve as the mark, because a graph may
    // declare 0 links.
    int declaredLinks = -1;
    int headerLine = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        pos = end + 1;
        // CR LF is one line end; otherwise the LF would count as an empty line and shift the
        // numbers in later messages.
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        const std::vector<std::string_view> words = Words(line);
        // Blank lines are skipped only after being counted, so messages keep the numbering of the
        // text.
        if (words.empty()) continue;
        if (words.size() != 3)
            throw TableFileError(lineNumber, declaredLinks < 0
                                                 ? "первая строка должна быть «n m p»: число вершин, рёбер и центров"
                                                 : "строка ребра должна быть «i j стоимость»");
        if (declaredLinks < 0) {
            const auto n = Count(words[0]);
            const auto m = Count(words[1]);
            const auto p = Count(words[2]);
            if (!n || !m || !p || *n < 1)
                throw TableFileError(lineNumber, "первая строка должна быть «n m p»: три целых числа, n не меньше 1");
            // Checked before the names are built, as Count lets through values up to 999999999.
            if (*n > MaxFormSide)
                throw TableFileError(lineNumber, "в графе " + std::to_string(*n) + " вершин, а программа принимает не больше "
                                                     + std::to_string(MaxFormSide));
            network.Names.reserve(static_cast<std::size_t>(*n));
            for (int v = 1; v <= *n; ++v) network.Names.push_back(std::to_string(v));
            network.Centres = *p;
            declaredLinks = *m;
            headerLine = lineNumber;
            continue;
        }
        const int n = static_cast<int>(network.Names.size());
        // Tested before the link is added, so the message names the first surplus line.
        if (static_cast<int>(network.Links.size()) == declaredLinks)
            throw TableFileError(lineNumber, "рёбер больше, чем " + std::to_string(declaredLinks)
                                                 + ", заявленных в первой строке");
        Link link;
        // Vertices count from 1 in the text and from 0 in a link: "1" is stored as 0, the index of
        // its name in Names.
        for (int end2 = 0; end2 < 2; ++end2) {
            const auto vertex = Count(words[static_cast<std::size_t>(end2)]);
            if (!vertex || *vertex < 1 || *vertex > n)
                throw TableFileError(lineNumber, "вершины «" + std::string(words[static_cast<std::size_t>(end2)])
                                                     + "» нет в графе: вершины — числа от 1 до " + std::to_string(n));
            (end2 == 0 ? link.From : link.To) = *vertex - 1;
        }
        network.Links.push_back(link);
        // Has to follow the push_back, because Add takes the cost of the link just added. The line
        // goes with it, as WriteInto may refuse a cost long after its line was read.
        costs.Add(words[2], lineNumber);
    }
    if (declaredLinks < 0) throw TableFileError(0, "файл пуст");
    if (static_cast<int>(network.Links.size()) != declaredLinks)
        throw TableFileError(headerLine, "в первой строке заявлено рёбер: " + std::to_string(declaredLinks)
                                             + ", а в файле их " + std::to_string(network.Links.size()));
    costs.WriteInto(network);
    return network;
}

} // namespace gms
