// Tables of numbers kept as text files: one line per row, the values of the
// row separated by blanks. The benchmark's hunted tables are kept this way
// and read back by the tests.
#pragma once

#include "variable_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace gms::tables {

inline ValueMatrix ReadTableFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read table file " + path);
    std::vector<std::vector<long double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<long double> row;
        long double value = 0;
        while (fields >> value) row.push_back(value);
        if (!row.empty()) rows.push_back(std::move(row));
    }
    if (rows.empty() || rows.front().empty()) throw std::runtime_error("empty table file " + path);
    ValueMatrix a(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != rows.front().size()) throw std::runtime_error("ragged table file " + path);
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            a.Set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
    }
    return a;
}

// Whole numbers only: the hunted tables hold integers.
inline void WriteTableFile(const std::string& path, const ValueMatrix& a)
{
    std::ofstream out(path);
    for (int r = 1; r <= a.Rows(); ++r) {
        for (int c = 1; c <= a.Columns(); ++c) out << (c > 1 ? " " : "") << static_cast<long long>(a.At(r, c));
        out << '\n';
    }
    if (!out) throw std::runtime_error("cannot write table file " + path);
}

} // namespace gms::tables
