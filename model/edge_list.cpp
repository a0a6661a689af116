/*
 * Builds a network from a list of edges, one per record under a recognised header.
 * IsEdgeListHeader only probes the first filled record leniently, while NetworkFromEdgeList reads
 * the whole text strictly and throws with a line number on bad input. Vertices are not declared
 * anywhere: they get numbers from 0 as their names first appear, and links refer to those numbers.
 */
#include "edge_list.h"

#include "csv_records.h"
#include "header_names.h"
#include "network_costs.h"
#include "table_text.h"
#include "variable_table.h"

#include <string>
#include <unordered_map>

namespace gms {

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsHeader(const TextRecord& record)
{
    const auto& f = record.Fields;
    return (f.size() == 3 || f.size() == 4) && IsHeaderName(f[0], {"from", "откуда"})
        && IsHeaderName(f[1], {"to", "куда"})
        && IsHeaderName(f[2], {"cost", "стоимость", "расстояние", "длина"})
        && (f.size() == 3 || IsHeaderName(f[3], {"directed", "ориентированное"}));
}

bool OneWay(std::string_view text, int line)
{
    const std::string_view cell = Trimmed(text);
    // An empty cell means both directions, so the column need only be filled for one-way edges.
    if (cell.empty() || IsHeaderName(cell, {"0", "нет", "no"})) return false;
    if (IsHeaderName(cell, {"1", "да", "yes"})) return true;
    throw TableFileError(line, "в столбце направления «" + std::string(text)
                                   + "»: нужно 1 или «да» (в одну сторону), 0 или «нет» (в обе стороны)");
}

} // namespace

bool IsEdgeListHeader(std::string_view text)
{
    const auto first = FirstFilledRecord(text);
    return first && IsHeader(*first);
}

Network NetworkFromEdgeList(std::string_view text, bool directed)
{
    const std::vector<TextRecord> records = FilledRecords(CheckedText(text));
    if (records.empty()) throw TableFileError(0, "файл пуст");
    const TextRecord& header = records.front();
    if (!IsHeader(header))
        throw TableFileError(header.Line, "первая строка должна быть заголовком «откуда;куда;стоимость» "
                                          "(или «from;to;cost»), по желанию с четвёртым столбцом «ориентированное»");
    const std::size_t width = header.RawCount;

    Network network;
    NetworkCosts costs;
    // Maps each trimmed name to its position in network.Names; the two must grow together. Edges
    // A-B and B-C number A, B and C as 0, 1 and 2.
    std::unordered_map<std::string, int> index;
    const auto vertex = [&](std::string_view cell, int line) {
        const std::string name(Trimmed(cell));
        if (name.empty()) throw TableFileError(line, "пустое имя вершины");
        const auto [it, added] = index.try_emplace(name, static_cast<int>(network.Names.size()));
        if (added) {
            // Checked only for new names, so a full network still accepts further edges between
            // known vertices.
            if (static_cast<int>(network.Names.size()) == MaxFormSide)
                throw TableFileError(line, "вершина «" + name + "» — уже " + std::to_string(MaxFormSide + 1)
                                               + "-я, а программа принимает не больше " + std::to_string(MaxFormSide));
            network.Names.push_back(name);
        }
        return it->second;
    };
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TextRecord& record = records[r];
        // Equal widths guarantee that the field indexes below exist, including the fourth when the
        // header has it.
        if (record.RawCount != width)
            throw TableFileError(record.Line, "ячеек в строке: " + std::to_string(record.RawCount)
                                                  + ", а в строке заголовков: " + std::to_string(width));
        Link link;
        // From is resolved before To, which fixes the numbering when both names are new.
        link.From = vertex(record.Fields[0], record.Line);
        link.To = vertex(record.Fields[1], record.Line);
        // A fourth column overrides the directed argument on each row, even where its cell is
        // empty.
        link.TwoWay = width == 4 ? !OneWay(record.Fields[3], record.Line) : !directed;
        network.Links.push_back(link);
        // Costs are added in the same order as the links, one for each, and written into the
        // network only after every record has been read.
        costs.Add(record.Fields[2], record.Line);
    }
    if (network.Links.empty()) throw TableFileError(header.Line, "после строки заголовков нет ни одного ребра");
    costs.WriteInto(network);
    return network;
}

} // namespace gms
