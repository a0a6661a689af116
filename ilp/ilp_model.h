// The integer linear program of the table (the k-centre model):
//
//   F = z -> min
//   (1) sum_j y[j] = k
//   (2) sum_j x[i,j] = 1            for every row i
//   (3) x[i,j] <= y[j]              for every row i and column j
//   (4) z >= sum_j a[i,j] * x[i,j]  for every row i
//   (5) y[j] in {0, 1}, 0 <= x[i,j] <= 1, z free
//
// The x need not be integer: once the y are fixed, the least z over the x is
// reached by giving each row all of its weight on its least chosen value, so
// the optimum of the program is the least guaranteed result for any numbers,
// negative ones included. No big constant is added: "-" cells take part with
// their number 999999999 like any other value.
//
// Numbers. The table's values are long double; the solver works in double
// with tolerances. The coefficients a[i,j] are the table's values when every
// value is exactly a double and the largest magnitude is at most
// SafeValueRatio times the smallest gap between distinct values; otherwise
// they are the ranks 1..L of the values among the L distinct values (the
// guaranteed result depends only on the order of the values). Either way the
// solver's z lies within a fraction of the smallest gap of the exact optimum
// and maps back to one table value.
#pragma once

#include "evaluation.h"
#include "model_state.h"
#include "strategies.h"
#include "table_names.h"
#include "variable_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace gms::ilp {

// How large the values may be against their smallest gap to be used as they are.
inline constexpr long double SafeValueRatio = 10000.0L;

enum class ModelScale { Values, Ranks };

class IlpModel {
public:
    // Throws std::invalid_argument unless 1 <= k <= columns and the matrix has a cell.
    IlpModel(ValueMatrix numbers, int k);

    [[nodiscard]] int N() const noexcept { return numbers_.Rows(); }
    [[nodiscard]] int M() const noexcept { return numbers_.Columns(); }
    [[nodiscard]] int K() const noexcept { return k_; }
    [[nodiscard]] ModelScale Scale() const noexcept { return scale_; }
    [[nodiscard]] const ValueMatrix& Numbers() const noexcept { return numbers_; }
    // The distinct values of the table, ascending; rank r stands for Distinct()[r - 1].
    [[nodiscard]] const std::vector<long double>& Distinct() const noexcept { return distinct_; }
    // The coefficient a[i,j] of the program (row i, column j, both from 1).
    [[nodiscard]] double Coefficient(int row, int column) const;
    // The rank (1..L) of a table value.
    [[nodiscard]] int RankOf(long double value) const;
    // The table value that an objective value of the program stands for: the
    // nearest one (in the program's scale).
    [[nodiscard]] long double TableValueOf(double objective) const;
    // The coefficient that a table value becomes.
    [[nodiscard]] double CoefficientOf(long double value) const;

    [[nodiscard]] int VariableCount() const noexcept { return M() + N() * M() + 1; }
    [[nodiscard]] int ConstraintCount() const noexcept { return 1 + N() + N() * M() + N(); }

private:
    ValueMatrix numbers_;
    int k_ = 0;
    ModelScale scale_ = ModelScale::Values;
    std::vector<long double> distinct_;
};

// The numbers and the exact optimum behind the window of the program: the
// table's numbers over the rows of the state and the columns of the stored
// strategies, their k, and the program's own optimum (B, strategy, V).
struct IlpCase {
    ValueMatrix Numbers;
    int K = 0;
    TExampleResult Exact;
    RowColumnNames Names; // what the texts call the table's rows and columns
};

// Reads the table as the computation does (same message for a cell that is
// no number), without seeking the program's optimum (Exact stays empty);
// throws ModelError with a text for the student when no strategies are
// built, k > M, or the sizes are out of the computation's range.
[[nodiscard]] IlpCase ReadIlpCase(const TVariableTable& table, const TModelState& state,
                                  std::string_view decimalSeparator);

// Whether `latest`, the result of the state's latest computation, is the
// program's optimum of the case: that computation read the case's numbers
// over the strategies the case's model is built for (the strategies built
// since would have cleared the state's values), and `latest` is one of its
// strategies with the result it states. Then no search is needed.
[[nodiscard]] bool IsOptimumOf(const TExampleResult& latest, const IlpCase& c, const TModelState& state);

// ReadIlpCase, then the program's optimum sought (on the caller's thread).
[[nodiscard]] IlpCase PrepareIlpCase(const TVariableTable& table, const TModelState& state,
                                     std::string_view decimalSeparator);

enum class TextDetail { Full, Summary };

// The program as text in the notation of the theory document, with the
// table's numbers (formatted with the decimal separator). The summary lists
// a few constraints of each family instead of all of them.
[[nodiscard]] std::string ModelText(const IlpModel& model, std::string_view decimalSeparator, TextDetail detail);
// The detail that keeps the text readable: full up to 10 x 10 cells.
[[nodiscard]] TextDetail DetailFor(const IlpModel& model);

// The program in the CPLEX LP format (glpsol --lp).
[[nodiscard]] std::string LpText(const IlpModel& model);
// The program in GNU MathProg with its data section (glpsol --math).
[[nodiscard]] std::string MathProgText(const IlpModel& model);

// Variable names shared by the texts and the solver.
[[nodiscard]] std::string YName(int column);
[[nodiscard]] std::string XName(int row, int column);

} // namespace gms::ilp
