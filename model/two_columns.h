// Two columns of a table at a threshold, by bit sets: column c2 completes
// column c1 exactly when it covers every row that c1 leaves, and the columns
// covering all of those rows are the intersection of the rows' column sets.
//
// Cost at one threshold: O(rows · columns) to build the sets (SetThreshold),
// then O(columns · u · columns / 64) for a question, u the rows a column
// leaves; the intersection is usually empty after a few of them. Memory: two
// bit sets per row and column, at most 2 · 1024 · 1024 bits.
#pragma once

#include "cover_search.h"
#include "strategies.h"
#include "strategy_number.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gms {

class TwoColumns {
public:
    explicit TwoColumns(const ValueRanks& ranks);

    // The covers at `threshold`: a column covers the rows of rank <= threshold.
    void SetThreshold(int threshold);

    // The lexicographically first pair of columns covering every row, or
    // nullopt when no pair does (needs at least two columns).
    [[nodiscard]] std::optional<TStrategy> FirstPair() const;

    // How many pairs cover every row, and the first `limit` of them in
    // lexicographic order (appended to `first`).
    [[nodiscard]] StrategyNumber CountPairs(std::size_t limit, std::vector<TStrategy>& first) const;

private:
    // The columns after c1 that cover every row c1 leaves (all of them when
    // it leaves none), as bits c - 1, into `candidates`.
    void Completions(int c1, std::vector<std::uint64_t>& candidates) const;

    const ValueRanks& ranks_;
    std::size_t rowWords_;
    std::size_t columnWords_;
    std::vector<std::uint64_t> rowsOf_;    // by column c (1-based): the rows it covers
    std::vector<std::uint64_t> columnsOf_; // by row r (0-based): the columns (bit c - 1) covering it
};

} // namespace gms
