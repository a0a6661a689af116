// A lower bound for the covering core from the set cover's linear
// relaxation: can j columns of an allowed set cover the open rows?
//
// Invariant: a "no" is proven. Integer row weights U ≥ 0 refute every cover
// of at most j columns when the rows' total weight exceeds the sum of the j
// largest column loads, load(c) = the weight of the open rows column c
// covers: the columns of a cover carry every open row's weight at least once.
// Scaled so that the largest load is 1, the weights are a feasible dual of
// the relaxation and the test is at least as strong as "Σ u > j", the LP
// bound. The weights are sought in floating point (subgradient steps on the
// Lagrangian Σ u − Σ_c max(0, load(c) − 1), whose maximum is the LP value),
// but the test is made on integers, exactly, so no rounding can make a
// "no" wrong; a rounding can only make the bound weaker.
//
// The weights are kept from one call to the next (by row number), so that a
// node starts from the weights of the node before it (its parent's or an
// earlier sibling's); Reset() forgets them for covers that are not related
// (the core does so whenever its covers change).
//
// Cost: reading the sets, O(C·W + I) for I the pairs of an open row and an
// allowed column covering it, C columns and R rows; then at most `rounds`
// rounds of O(I + C + R) operations, and an exact test of the same cost in a
// round whose floating-point test passes; memory O(I + C + R) beyond the
// caller's sets.
#pragma once

#include "cover_core.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gms {

template <int W>
class CoverBound {
public:
    using Set = BitSet<W>;

    // Forget the weights learnt so far.
    void Reset();

    // True when row weights prove that no j columns of `columns` cover
    // every row of `rows`; gains[c] holds the open rows column c covers
    // (read for the columns of `columns` only). False proves nothing.
    [[nodiscard]] bool Refutes(const Set& rows, const Set& columns, std::span<const Set> gains, int j, int rounds);

    // After a call that did not refute: the load of each of its columns under
    // the best weights found, by column number (the others' are stale). A
    // column of load near 1 is one the relaxation would take.
    [[nodiscard]] double LoadOf(int column) const { return columnLoad_[static_cast<std::size_t>(column)]; }

    // The weights of the latest refutation, by row number (0 for the rows
    // not open then): its certificate, for whoever wants to check it.
    [[nodiscard]] const std::vector<std::int64_t>& Certificate() const noexcept { return certificate_; }

private:
    void StartWeights();
    [[nodiscard]] bool ExactlyRefutes(int j);
    [[nodiscard]] bool LargestLoadsBelow(double total, int j);

    // Kept between calls, by row number:
    std::vector<double> stored_; // the weights learnt
    std::vector<char> known_;    // stored_ holds a learnt weight
    std::vector<int> place_;     // the row's place in rows_ during a call
    std::vector<std::int64_t> certificate_;
    std::vector<double> columnLoad_;
    // The current call's, by place:
    std::vector<int> rows_;               // the open rows
    std::vector<int> start_;              // start_[c]..start_[c + 1]: column c's rows in incidence_
    std::vector<int> incidence_;          // places of the rows each allowed column covers
    std::vector<double> weight_;          // by row place
    std::vector<double> best_;            // the best weights of the call
    std::vector<double> step_;            // the subgradient
    std::vector<double> load_;            // by column place
    std::vector<int> top_;                // column places, the j largest loads of the latest selection first
    std::vector<std::int64_t> exactWeight_;
    std::vector<std::int64_t> exactLoad_;
};

extern template class CoverBound<1>;
extern template class CoverBound<2>;
extern template class CoverBound<4>;
extern template class CoverBound<8>;
extern template class CoverBound<16>;

} // namespace gms
