/*
 * Finds and counts the pairs of columns that together cover every row at one threshold.
 * SetThreshold turns the ranks into two mirrored bit tables, and Completions reads both to find
 * the partners of one column; FirstPair and CountPairs run it over the possible first columns.
 * Until SetThreshold has run, the tables are all zero and no column covers a row. The ranks are
 * held by reference and must outlive the object.
 */
#include "two_columns.h"

#include <algorithm>
#include <bit>

namespace gms {

TwoColumns::TwoColumns(const ValueRanks& ranks)
    : ranks_(ranks), rowWords_(static_cast<std::size_t>((ranks.rows + 63) / 64)),
      columnWords_(static_cast<std::size_t>((ranks.columns + 63) / 64)),
      rowsOf_(rowWords_ * (static_cast<std::size_t>(ranks.columns) + 1)),
      columnsOf_(columnWords_ * static_cast<std::size_t>(ranks.rows))
{
}

void TwoColumns::SetThreshold(int threshold)
{
    // The loops below only set bits, so covers left from an earlier, higher threshold would
    // survive without this.
    std::fill(rowsOf_.begin(), rowsOf_.end(), 0);
    std::fill(columnsOf_.begin(), columnsOf_.end(), 0);
    for (int c = 1; c <= ranks_.columns; ++c) {
        const std::uint32_t* column = ranks_.Column(c);
        std::uint64_t* rows = &rowsOf_[rowWords_ * static_cast<std::size_t>(c)];
        const std::size_t word = static_cast<std::size_t>(c - 1) >> 6;
        const std::uint64_t bit = std::uint64_t{1} << ((c - 1) & 63);
        for (int r = 0; r < ranks_.rows; ++r) {
            if (static_cast<int>(column[r]) > threshold) continue;
            rows[static_cast<std::size_t>(r) >> 6] |= std::uint64_t{1} << (r & 63);
            columnsOf_[columnWords_ * static_cast<std::size_t>(r) + word] |= bit;
        }
    }
}

void TwoColumns::Completions(int c1, std::vector<std::uint64_t>& candidates) const
{
    // The columns after c1: bits c1 .. columns - 1.
    candidates.assign(columnWords_, 0);
    // Starting after c1 makes each pair come up once, with the smaller column first.
    for (int c = c1 + 1; c <= ranks_.columns; ++c)
        candidates[static_cast<std::size_t>(c - 1) >> 6] |= std::uint64_t{1} << ((c - 1) & 63);
    const std::uint64_t* rows = &rowsOf_[rowWords_ * static_cast<std::size_t>(c1)];
    for (std::size_t w = 0; w < rowWords_; ++w) {
        const int valid = std::min(64, ranks_.rows - static_cast<int>(64 * w));
        // With 70 rows the second word has 6 valid bits and the mask is 0x3F; unmasked, its unused
        // bits would pass for uncovered rows and index past columnsOf_. A full word is handled
        // apart because a shift by 64 is undefined.
        const std::uint64_t all = valid >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << valid) - 1;
        for (std::uint64_t left = all & ~rows[w]; left != 0; left &= left - 1) {
            const std::size_t r = 64 * w + static_cast<std::size_t>(std::countr_zero(left));
            const std::uint64_t* covering = &columnsOf_[columnWords_ * r];
            std::uint64_t any = 0;
            for (std::size_t i = 0; i < columnWords_; ++i) any |= candidates[i] &= covering[i];
            // The candidates are all zero here, which callers read as no partner.
            if (any == 0) return;
        }
    }
}

std::optional<TStrategy> TwoColumns::FirstPair() const
{
    std::vector<std::uint64_t> candidates;
    for (int c1 = 1; c1 < ranks_.columns; ++c1) {
        Completions(c1, candidates);
        // The lowest bit of the first non-zero word is the smallest partner: bit 3 of word 1 gives
        // column 64 + 3 + 1 = 68.
        for (std::size_t i = 0; i < columnWords_; ++i)
            if (candidates[i] != 0) return TStrategy{c1, static_cast<int>(64 * i) + std::countr_zero(candidates[i]) + 1};
    }
    return std::nullopt;
}

StrategyNumber TwoColumns::CountPairs(std::size_t limit, std::vector<TStrategy>& first) const
{
    StrategyNumber count = 0;
    std::vector<std::uint64_t> candidates;
    for (int c1 = 1; c1 < ranks_.columns; ++c1) {
        Completions(c1, candidates);
        for (std::size_t i = 0; i < columnWords_; ++i) {
            count += std::popcount(candidates[i]);
            // The limit applies to the whole size of `first`, entries already there included; the
            // count goes on past it.
            for (std::uint64_t bits = candidates[i]; bits != 0 && first.size() < limit; bits &= bits - 1)
                first.push_back(TStrategy{c1, static_cast<int>(64 * i) + std::countr_zero(bits) + 1});
        }
    }
    return count;
}

} // namespace gms
