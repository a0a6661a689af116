/*
 * Builds the k-centre integer program from a table of numbers and writes it as readable Russian
 * text, as an LP file or as MathProg. The model's constructor collects the distinct values and
 * decides once whether coefficients are the values or their ranks; the exports and the way back
 * from an objective to a table value then share that choice. Separate functions gather a case from
 * the table and the state, seek its exact optimum, or check that a result computed earlier can
 * stand in for the search. Rows, columns and ranks count from 1, while the vector of distinct
 * values is indexed from 0.
 */
#include "ilp_model.h"

#include "computable.h"
#include "model_error.h"
#include "number_text.h"
#include "russian_plural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace gms::ilp {

namespace {

bool ExactlyDouble(long double value)
{
    if (!std::isfinite(value)) return false;
    const double narrowed = static_cast<double>(value);
    return std::isfinite(narrowed) && static_cast<long double>(narrowed) == value;
}

// A double as the shortest text that reads back as the same double.
std::string DoubleText(double value)
{
    char buffer[40];
    // Whole numbers below 1e15 are written in full: the loop below would turn 100000 into "1e+05".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // Tries growing precision until the text reads back equal: 0.25 fails as "0.2" and stops at
    // "0.25". Seventeen significant digits are enough for any finite IEEE double, so the last
    // attempt succeeds at the latest.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

// Exported files need a point whatever separator the user's texts have.
std::string Plain(long double value) { return FormatNumber(value, "."); }

} // namespace

IlpModel::IlpModel(ValueMatrix numbers, int k) : numbers_(std::move(numbers)), k_(k)
{
    // The checks read numbers_, not the parameter, which has already been moved from. Later code
    // relies on them: with at least one cell, distinct_ is never empty.
    if (numbers_.Rows() < 1 || numbers_.Columns() < 1 || k < 1 || k > numbers_.Columns())
        throw std::invalid_argument("IlpModel: needs a cell and 1 <= k <= M");
    for (int i = 1; i <= N(); ++i)
        for (int j = 1; j <= M(); ++j) distinct_.push_back(numbers_.At(i, j));
    // Sorting must come first, because std::unique removes only neighbouring duplicates. The
    // ascending order also serves the binary search in RankOf and the gap computation below.
    std::sort(distinct_.begin(), distinct_.end());
    distinct_.erase(std::unique(distinct_.begin(), distinct_.end()), distinct_.end());

    // The values serve as they are when the solver's tolerances stay far below
    // their smallest gap; otherwise their ranks do.
    bool safe = std::all_of(distinct_.begin(), distinct_.end(), ExactlyDouble);
    // Values 1, 2, 5 have gap 1 and largest magnitude 5, within 10000 times the gap, so they are
    // used as they are. With 1, 2, 999999999 the limit is exceeded and the coefficients become
    // ranks 1, 2, 3. A table with a single distinct value has no gap to test.
    if (safe && distinct_.size() > 1) {
        long double gap = std::numeric_limits<long double>::infinity();
        for (std::size_t v = 1; v < distinct_.size(); ++v) gap = std::min(gap, distinct_[v] - distinct_[v - 1]);
        // In sorted order the largest magnitude is at one of the two ends, also when values are
        // negative.
        const long double largest = std::max(std::fabs(distinct_.front()), std::fabs(distinct_.back()));
        safe = gap > 0 && largest <= SafeValueRatio * gap;
    }
    scale_ = safe ? ModelScale::Values : ModelScale::Ranks;
}

int IlpModel::RankOf(long double value) const
{
    // lower_bound finds the first value not less than the one sought, so equality must still be
    // checked. Among 3, 7, 9 the value 7 has rank 2, while 8 lands on 9 and throws. The comparison
    // is exact: pass a number as it stands in the matrix, not one rounded on the way.
    const auto found = std::lower_bound(distinct_.begin(), distinct_.end(), value);
    if (found == distinct_.end() || *found != value) throw std::invalid_argument("IlpModel::RankOf: not a table value");
    return static_cast<int>(found - distinct_.begin()) + 1;
}

double IlpModel::CoefficientOf(long double value) const
{
    // The narrowing is lossless for table values, since the Values scale is chosen only if each of
    // them is exactly a double. A number that is not in the table is rejected only in the Ranks
    // scale.
    return scale_ == ModelScale::Values ? static_cast<double>(value) : static_cast<double>(RankOf(value));
}

double IlpModel::Coefficient(int row, int column) const { return CoefficientOf(numbers_.At(row, column)); }

long double IlpModel::TableValueOf(double objective) const
{
    // The solver's objective may be slightly off, so the nearest coefficient is taken. With ranks
    // of 3, 7, 9 an objective of 1.9999 is closest to rank 2 and gives 7. The strict comparison
    // below keeps the smaller value when two are equally near.
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t v = 0; v < distinct_.size(); ++v) {
        const double distance = std::fabs(CoefficientOf(distinct_[v]) - objective);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v;
        }
    }
    return distinct_[best];
}

IlpCase ReadIlpCase(const TVariableTable& table, const TModelState& state, std::string_view decimalSeparator)
{
    // Comes before any reading, so the sizes used below have passed this check.
    RequireComputable(state);
    const TStrategyList& strategies = state.Strategies;
    const ValueMatrix all = ReadValues(table, state, decimalSeparator);
    IlpCase out;
    out.K = strategies.K();
    // Only the columns that the strategies were built over are kept; the matrix read from the
    // table may be wider.
    out.Numbers = ValueMatrix(state.N, strategies.M());
    for (int i = 1; i <= state.N; ++i)
        for (int j = 1; j <= strategies.M(); ++j) out.Numbers.Set(i, j, all.At(i, j));
    out.Names = TableNames(table, state.N, strategies.M());
    return out;
}

bool IsOptimumOf(const TExampleResult& latest, const IlpCase& c, const TModelState& state)
{
    const ValueMatrix& read = state.Values.Numbers();
    // The shapes must agree before the cell loop indexes both matrices. The state's matrix may
    // have extra columns, which the case does not use. There must also be one stored value per
    // strategy, so an incomplete set of values is refused.
    if (state.Values.Empty() || state.Values.Size() != state.Strategies.Count() || c.K != state.Strategies.K()
        || c.Numbers.Columns() != state.Strategies.M() || read.Rows() != c.Numbers.Rows()
        || read.Columns() < c.Numbers.Columns())
        return false;
    // Cells are compared exactly: one number changed since the computation is enough to make its
    // result unusable.
    for (int i = 1; i <= c.Numbers.Rows(); ++i)
        for (int j = 1; j <= c.Numbers.Columns(); ++j)
            if (read.At(i, j) != c.Numbers.At(i, j)) return false;
    const EvaluatedStrategy& optimum = latest.Optimum;
    // The number is checked to lie in 1..Count before the last step asks for the strategy with
    // that number.
    if (latest.Strategies.M() != state.Strategies.M() || latest.Strategies.K() != state.Strategies.K()
        || static_cast<int>(optimum.Columns.size()) != c.K || optimum.Number < 1
        || optimum.Number > state.Strategies.Count())
        return false;
    // The number must denote the very columns listed, and evaluating them anew on the case's
    // numbers must give the stated result. This does not compare other strategies; that the result
    // is the least rests on `latest` coming from the state's computation.
    return state.Strategies.Strategy(optimum.Number) == optimum.Columns
        && EvaluateStrategy(c.Numbers, optimum.Number, optimum.Columns).Result == optimum.Result;
}

IlpCase PrepareIlpCase(const TVariableTable& table, const TModelState& state, std::string_view decimalSeparator)
{
    IlpCase out = ReadIlpCase(table, state, decimalSeparator);
    // The search runs over the matrix already cut to the strategies' columns, the same numbers the
    // model is built from.
    out.Exact = FindOptimalStrategy(out.Numbers, state.Strategies);
    return out;
}

std::string YName(int column) { return "y" + std::to_string(column); }
// The underscore keeps names unique: without it, row 1 column 11 and row 11 column 1 would both be
// x111.
std::string XName(int row, int column) { return "x" + std::to_string(row) + "_" + std::to_string(column); }

// ---------------------------------------------------------------- readable text

namespace {

// Bracketed names are for the readable text only; the LP export uses YName and XName.
std::string Y(int j) { return "y[" + std::to_string(j) + "]"; }
std::string X(int i, int j) { return "x[" + std::to_string(i) + "," + std::to_string(j) + "]"; }

// The columns (or rows) a summary shows: the first few and the last.
std::vector<int> Shown(int count, TextDetail detail)
{
    std::vector<int> shown;
    // A summary of 10 items shows 1, 2, 3, 10; with 4 items it shows all of them. Callers detect
    // the omission by a jump from the previous index, so the list must stay ascending.
    const int head = detail == TextDetail::Full ? count : std::min(count, 3);
    for (int v = 1; v <= head; ++v) shown.push_back(v);
    if (head < count) shown.push_back(count);
    return shown;
}

// "a + b + … + z": the shown items, with an ellipsis where some are left out.
template <typename Term>
std::string Sum(int count, TextDetail detail, Term term)
{
    std::string out;
    // Indices start at 1, so 0 means that nothing has been written yet and the first term gets no
    // operator.
    int previous = 0;
    for (int v : Shown(count, detail)) {
        std::string t = term(v);
        // A leading minus is taken off the term and becomes the operator, so "-5·x[1,2]" after
        // another term reads " − 5·x[1,2]" rather than "+ -5".
        const bool negative = !t.empty() && t.front() == '-';
        if (negative) t.erase(0, 1);
        if (previous == 0) out += negative ? "−" + t : t;
        else {
            if (v != previous + 1) out += " + …";
            out += negative ? " − " + t : " + " + t;
        }
        previous = v;
    }
    return out;
}

std::string Count(int count, const char* one, const char* few, const char* many)
{
    // Russian needs one of three noun forms depending on the number: 1 ограничение, 2 ограничения,
    // 5 ограничений.
    return std::to_string(count) + " " + CountWord(static_cast<std::uint64_t>(count), one, few, many);
}

} // namespace

TextDetail DetailFor(const IlpModel& model)
{
    // The limit is on the number of cells, not on each side: 5 x 20 is shown in full, 11 x 10 is
    // not.
    return model.N() * model.M() <= 100 ? TextDetail::Full : TextDetail::Summary;
}

std::string ModelText(const IlpModel& model, std::string_view separator, TextDetail detail)
{
    const int n = model.N();
    const int m = model.M();
    const bool ranks = model.Scale() == ModelScale::Ranks;
    // Formats the table's own long double value instead of the solver's double, so the reader sees
    // the number with the chosen separator.
    auto coefficient = [&](int i, int j) {
        return ranks ? std::to_string(model.RankOf(model.Numbers().At(i, j)))
                     : FormatNumber(model.Numbers().At(i, j), separator);
    };
    std::ostringstream out;
    out << "Модель целочисленного линейного программирования (задача о k центрах)\n"
        << "Таблица: N = " << n << " (цели X1..X" << n << "), M = " << m << " (средства Y1..Y" << m
        << "), k = " << model.K() << ".\n\n";

    out << "Переменные (" << model.VariableCount() << "):\n"
        << "  y[j] ∈ {0, 1}, j = 1.." << m << ": y[j] = 1, если средство Yj входит в стратегию;\n"
        << "  x[i,j] ∈ [0, 1], i = 1.." << n << ", j = 1.." << m << ": закрепление цели Xi за средством Yj;\n"
        << "  z — гарантированный результат (вещественная).\n"
        << "  Двоичность x[i,j] не требуется: при двоичных y минимум z достигается, когда каждая цель\n"
        << "  целиком закреплена за лучшим для неё выбранным средством.\n\n";

    if (ranks) {
        out << "Коэффициенты a[i,j] — ранги значений таблицы среди " << model.Distinct().size()
            << " различных (1 — наименьшее).\n"
            << "Гарантированный результат зависит только от порядка значений, а ранги — небольшие целые\n"
            << "числа, точные для решателя (значения таблицы для него слишком велики, слишком близки\n"
            << "или не представимы точно). Ранг → значение:\n  ";
        const int distinct = static_cast<int>(model.Distinct().size());
        int previous = 0;
        // With five distinct values a summary lists ranks 1, 2, 3, then "… 5". The last rank is
        // always among those shown, so the blank line that ends the legend is always written.
        for (int v : Shown(distinct, detail)) {
            if (v != previous + 1) out << "… ";
            previous = v;
            out << v << " → " << FormatNumber(model.Distinct()[static_cast<std::size_t>(v - 1)], separator)
                << (v == distinct ? "\n\n" : "; ");
        }
    }

    out << "Целевая функция:\n  F = z → min\n\n";
    out << "Ограничения (" << model.ConstraintCount() << "):\n";
    out << "  (1) выбрано ровно k средств:\n      " << Sum(m, detail, Y) << " = " << model.K() << "\n";

    const std::vector<int> rows = Shown(n, detail);
    // Families (2) to (4) share one list of rows, so a summary shows the same rows in each, with
    // an ellipsis line where rows are skipped. The counts in the headings are those of the whole
    // model.
    auto eachRow = [&](auto line) {
        int previous = 0;
        for (int i : rows) {
            if (i != previous + 1) out << "      …\n";
            out << "      " << line(i) << "\n";
            previous = i;
        }
    };
    out << "  (2) каждая цель закреплена ровно за одним средством (" << Count(n, "ограничение", "ограничения", "ограничений")
        << "):\n";
    eachRow([&](int i) { return Sum(m, detail, [&](int j) { return X(i, j); }) + " = 1"; });

    out << "  (3) закреплять можно только за выбранным средством (" << Count(n * m, "ограничение", "ограничения", "ограничений")
        << "):\n";
    eachRow([&](int i) {
        std::string line;
        int previous = 0;
        for (int j : Shown(m, detail)) {
            if (j != previous + 1) line += "; …";
            line += (previous == 0 ? "" : "; ") + X(i, j) + " ≤ " + Y(j);
            previous = j;
        }
        return line;
    });

    out << "  (4) z не меньше потерь по каждой цели (" << Count(n, "ограничение", "ограничения", "ограничений") << "):\n";
    // The coefficient comes first in each term so that Sum can find its minus sign.
    eachRow([&](int i) { return "z ≥ " + Sum(m, detail, [&](int j) { return coefficient(i, j) + "·" + X(i, j); }); });

    out << "  (5) y[j] ∈ {0, 1}; 0 ≤ x[i,j] ≤ 1; z — свободная.\n";
    if (detail == TextDetail::Summary)
        out << "\nПоказаны не все ограничения; полная модель — в экспорте (LP или MathProg).\n";
    return out.str();
}

// ---------------------------------------------------------------- files

namespace {

// Comment lines that say where the coefficients come from.
std::string ScaleComment(const IlpModel& model, std::string_view prefix)
{
    std::string out;
    // The prefix opens each line because an LP comment runs only to the end of its line; in
    // MathProg it is mere indentation within a block comment.
    out += std::string(prefix) + "Таблица " + std::to_string(model.N()) + " x " + std::to_string(model.M())
         + ", k = " + std::to_string(model.K()) + ". F = z -> min: наименьший гарантированный результат.\n";
    out += std::string(prefix) + "y[j] = 1: средство Yj в стратегии; x[i,j]: закрепление цели Xi за Yj.\n";
    out += std::string(prefix) + "x[i,j] могут быть непрерывными: при двоичных y оптимум закрепляет каждую цель целиком.\n";
    if (model.Scale() == ModelScale::Values) {
        out += std::string(prefix) + "Коэффициенты a[i,j] - значения таблицы.\n";
    } else {
        out += std::string(prefix) + "Коэффициенты a[i,j] - ранги значений таблицы (ранг -> значение):\n";
        // The rank list is never shortened, so an objective reported by an outside solver can be
        // turned back into a table value by hand.
        for (std::size_t v = 0; v < model.Distinct().size(); ++v)
            out += std::string(prefix) + "  " + std::to_string(v + 1) + " -> " + Plain(model.Distinct()[v]) + "\n";
    }
    return out;
}

// Appends " + name" / " - c name" terms, breaking long lines.
class LpLine {
public:
    // Writes straight into the caller's string, which must outlive this object. Each constraint
    // takes a new LpLine, so its first term is recognised and the line breaks are counted afresh.
    explicit LpLine(std::string& out) : out_(out) {}
    void Term(double coefficient, const std::string& name)
    {
        // Zero terms are neither written nor counted. The terms 1 z, -7 x1_1, 0 x1_2, 3 x1_3 give
        // " z - 7 x1_1 + 3 x1_3".
        if (coefficient == 0) return;
        if (terms_ > 0 && terms_ % 8 == 0) out_ += "\n   ";
        out_ += coefficient < 0 ? " - " : (terms_ > 0 ? " + " : " ");
        const double magnitude = std::fabs(coefficient);
        if (magnitude != 1) out_ += DoubleText(magnitude) + " ";
        out_ += name;
        ++terms_;
    }

private:
    std::string& out_;
    int terms_ = 0;
};

} // namespace

std::string LpText(const IlpModel& model)
{
    const int n = model.N();
    const int m = model.M();
    std::string out = ScaleComment(model, "\\ ");
    out += "Minimize\n F: z\nSubject To\n choice:";
    {
        LpLine line(out);
        for (int j = 1; j <= m; ++j) line.Term(1, YName(j));
    }
    out += " = " + std::to_string(model.K()) + "\n";
    for (int i = 1; i <= n; ++i) {
        out += " assign" + std::to_string(i) + ":";
        LpLine line(out);
        for (int j = 1; j <= m; ++j) line.Term(1, XName(i, j));
        out += " = 1\n";
    }
    // The LP format wants variables on the left and a constant on the right, so x <= y is written
    // as x - y <= 0, and the guarantee rows below are rearranged in the same way.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            out += " link" + std::to_string(i) + "_" + std::to_string(j) + ": " + XName(i, j) + " - " + YName(j) + " <= 0\n";
    for (int i = 1; i <= n; ++i) {
        out += " guarantee" + std::to_string(i) + ":";
        LpLine line(out);
        line.Term(1, "z");
        // Moving the sum to the left flips its signs: a coefficient of -4 appears as + 4.
        for (int j = 1; j <= m; ++j) line.Term(-model.Coefficient(i, j), XName(i, j));
        out += " >= 0\n";
    }
    // In the LP format a variable has a lower bound of 0 by default; without this line z could not
    // go below zero and tables with negative values would give a wrong optimum.
    out += "Bounds\n z free\n";
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) out += " 0 <= " + XName(i, j) + " <= 1\n";
    out += "Binary\n";
    // Only the y are listed here, which leaves the x continuous.
    for (int j = 1; j <= m; ++j) out += " " + YName(j) + "\n";
    out += "End\n";
    return out;
}

std::string MathProgText(const IlpModel& model)
{
    const int n = model.N();
    const int m = model.M();
    std::string out = "/* Модель ЦЛП гарантирующей многоцелевой системы (задача о k центрах).\n" + ScaleComment(model, "   ") + "*/\n\n";
    // This part does not depend on the table; the numbers follow in the data section. Here "var
    // z;" alone is already free, unlike in the LP format. The printf statements stand after
    // "solve" because they show the solution, and y[j] is compared with 0.5 since a solver may
    // return a value slightly off 0 or 1.
    out += "param N, integer, > 0;\n"
           "param M, integer, > 0;\n"
           "param k, integer, >= 1, <= M;\n"
           "set I := 1..N;\n"
           "set J := 1..M;\n"
           "param a{I, J};\n\n"
           "var y{J}, binary;\n"
           "var x{I, J}, >= 0, <= 1;\n"
           "var z;\n\n"
           "minimize F: z;\n"
           "s.t. choice: sum{j in J} y[j] = k;\n"
           "s.t. assign{i in I}: sum{j in J} x[i,j] = 1;\n"
           "s.t. link{i in I, j in J}: x[i,j] <= y[j];\n"
           "s.t. guarantee{i in I}: z >= sum{j in J} a[i,j] * x[i,j];\n\n"
           "solve;\n\n"
           "printf \"F = %.17g\\n\", F;\n"
           "printf \"strategy:\";\n"
           "printf{j in J: y[j] > 0.5} \" %d\", j;\n"
           "printf \"\\n\";\n\n"
           "data;\n\n";
    out += "param N := " + std::to_string(n) + ";\nparam M := " + std::to_string(m) + ";\nparam k := "
         + std::to_string(model.K()) + ";\n";
    // MathProg's tabular form: column numbers, ":=", then rows that each begin with their own
    // number. Only the last row ends with the semicolon that closes the table.
    out += "param a :";
    for (int j = 1; j <= m; ++j) out += " " + std::to_string(j);
    out += " :=\n";
    for (int i = 1; i <= n; ++i) {
        out += "  " + std::to_string(i);
        // Zeros are written too, since each position in the row belongs to a column.
        for (int j = 1; j <= m; ++j) out += " " + DoubleText(model.Coefficient(i, j));
        out += i == n ? ";\n" : "\n";
    }
    out += "\nend;\n";
    return out;
}

} // namespace gms::ilp
