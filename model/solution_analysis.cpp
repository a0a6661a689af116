#include "solution_analysis.h"

#include "model_error.h"
#include "model_state.h"
#include "number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <stdexcept>

namespace gms {

namespace {

using Bits = std::uint64_t;

Bits Bit(int index) { return Bits{1} << index; }
Bits LowBits(int count) { return count >= 64 ? ~Bits{0} : Bit(count) - 1; }

// C(n, j) for n, j in 0..64; every value fits 64 bits.
class Binomials {
public:
    Binomials()
    {
        for (std::size_t n = 0; n <= 64; ++n) {
            table_[n][0] = 1;
            for (std::size_t j = 1; j <= n; ++j) table_[n][j] = table_[n - 1][j - 1] + (j < n ? table_[n - 1][j] : 0);
        }
    }
    [[nodiscard]] std::uint64_t Of(int n, int j) const
    {
        if (j < 0 || j > n) return 0;
        return table_[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)];
    }

private:
    std::array<std::array<std::uint64_t, 65>, 65> table_{};
};

const Binomials& Binomial()
{
    static const Binomials binomials;
    return binomials;
}

// Counts the j-subsets of a column set that cover a row set. Branches on the
// remaining row with the fewest candidate columns: the subsets covering it
// fall apart by which of its candidates is the first one chosen. Refutes
// early by the j largest gains and by rows that no column shares, and keeps
// the counts of searched states in a bounded open-addressing table. After
// the node budget every further search answers 0, so the sums are lower bounds.
class TieSearch {
public:
    TieSearch(std::vector<Bits> cover, std::uint64_t budget) : cover_(std::move(cover)), budget_(budget)
    {
        for (std::size_t c = 0; c < cover_.size(); ++c)
            for (Bits r = cover_[c]; r != 0; r &= r - 1)
                rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] |= Bit(static_cast<int>(c));
        slots_.resize(kInitialSlots);
    }

    [[nodiscard]] bool Exhausted() const noexcept { return exhausted_; }
    void RenewBudget() noexcept
    {
        nodes_ = 0;
        exhausted_ = false;
    }

    // j-subsets of `allowed` whose columns together cover `rows`.
    [[nodiscard]] std::uint64_t Count(Bits rows, int j, Bits allowed)
    {
        if (rows == 0) return Binomial().Of(std::popcount(allowed), j);
        if (j <= 0 || exhausted_) return 0;
        if (const std::uint64_t* known = Find(rows, allowed, j)) return *known;
        if (++nodes_ > budget_) {
            exhausted_ = true;
            return 0;
        }
        const std::uint64_t count = Search(rows, j, allowed);
        if (!exhausted_) Store(rows, allowed, j, count);
        return count;
    }

private:
    std::uint64_t Search(Bits rows, int j, Bits allowed)
    {
        // The row with the fewest candidates decides the branching.
        Bits useful = 0;
        Bits fewest = 0;
        int fewestCount = 65;
        for (Bits r = rows; r != 0; r &= r - 1) {
            const Bits candidates = rowColumns_[static_cast<std::size_t>(std::countr_zero(r))] & allowed;
            const int count = std::popcount(candidates);
            if (count == 0) return 0;
            useful |= candidates;
            if (count < fewestCount) {
                fewestCount = count;
                fewest = candidates;
            }
        }

        // The j largest gains must reach every remaining row.
        const int need = std::popcount(rows);
        std::array<int, 64> gains{};
        int gainCount = 0;
        for (Bits a = useful; a != 0; a &= a - 1)
            gains[static_cast<std::size_t>(gainCount++)] = std::popcount(cover_[static_cast<std::size_t>(std::countr_zero(a))] & rows);
        const int taken = std::min(gainCount, j);
        std::partial_sort(gains.begin(), gains.begin() + taken, gains.begin() + gainCount, std::greater<>());
        int reach = 0;
        for (int i = 0; i < taken; ++i) reach += gains[static_cast<std::size_t>(i)];
        if (reach < need) return 0;

        // Rows that no single column covers two of need one column each.
        int independent = 0;
        for (Bits left = rows; left != 0;) {
            const int row = std::countr_zero(left);
            if (++independent > j) return 0;
            Bits reached = Bit(row);
            for (Bits a = rowColumns_[static_cast<std::size_t>(row)] & allowed; a != 0; a &= a - 1)
                reached |= cover_[static_cast<std::size_t>(std::countr_zero(a))];
            left &= ~reached;
        }

        std::uint64_t total = 0;
        Bits rest = allowed;
        for (Bits a = fewest; a != 0; a &= a - 1) {
            const int c = std::countr_zero(a);
            rest &= ~Bit(c); // later branches have not chosen this one
            total += Count(rows & ~cover_[static_cast<std::size_t>(c)], j - 1, rest);
        }
        return total;
    }

    struct Slot {
        Bits rows = 0;
        Bits allowed = 0;
        std::uint64_t count = 0;
        int j = 0; // 0: empty
    };
    static constexpr std::size_t kInitialSlots = 1u << 10;
    static constexpr std::size_t kMaxSlots = 1u << 17;
    static constexpr std::size_t kProbes = 8;

    [[nodiscard]] std::size_t Home(Bits rows, Bits allowed, int j) const
    {
        Bits h = rows * 0x9E3779B97F4A7C15ull ^ (allowed + static_cast<Bits>(j)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & (slots_.size() - 1);
    }

    [[nodiscard]] const std::uint64_t* Find(Bits rows, Bits allowed, int j) const
    {
        const std::size_t home = Home(rows, allowed, j);
        for (std::size_t i = 0; i < kProbes; ++i) {
            const Slot& slot = slots_[(home + i) & (slots_.size() - 1)];
            if (slot.j == 0) return nullptr;
            if (slot.j == j && slot.rows == rows && slot.allowed == allowed) return &slot.count;
        }
        return nullptr;
    }

    void Store(Bits rows, Bits allowed, int j, std::uint64_t count)
    {
        if (used_ * 2 >= slots_.size() && slots_.size() < kMaxSlots) Grow();
        const std::size_t home = Home(rows, allowed, j);
        for (std::size_t i = 0; i < kProbes; ++i) {
            Slot& slot = slots_[(home + i) & (slots_.size() - 1)];
            if (slot.j == 0) ++used_;
            if (slot.j == 0 || (slot.j == j && slot.rows == rows && slot.allowed == allowed)) {
                slot = Slot{rows, allowed, count, j};
                return;
            }
        }
        slots_[home] = Slot{rows, allowed, count, j}; // full neighbourhood: the newest state replaces one
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.j != 0) Store(slot.rows, slot.allowed, slot.j, slot.count);
    }

    std::vector<Bits> cover_;
    std::array<Bits, 64> rowColumns_{};
    std::uint64_t budget_;
    std::uint64_t nodes_ = 0;
    bool exhausted_ = false;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The covers in lexicographic order: at each position every column after the
// previous one whose choice can still be completed.
class TieLister {
public:
    TieLister(TieSearch& search, const std::vector<Bits>& cover, const TStrategyList& strategies, std::size_t limit,
              std::uint64_t known)
        : search_(search), cover_(cover), strategies_(strategies), limit_(limit), known_(known)
    {
    }

    void List(Bits rows, int remaining, int previous)
    {
        if (remaining == 0) {
            listed_.push_back(strategies_.Number(prefix_));
            return;
        }
        const int m = strategies_.M();
        for (int c = previous + 1; c <= m - remaining + 1 && !Done(); ++c) {
            const Bits rest = rows & ~cover_[static_cast<std::size_t>(c - 1)];
            const Bits later = LowBits(m) & ~LowBits(c); // columns c + 1..m
            const std::uint64_t completions = search_.Count(rest, remaining - 1, later);
            if (search_.Exhausted()) {
                stopped_ = true;
                return;
            }
            if (completions == 0) continue;
            prefix_.push_back(c);
            List(rest, remaining - 1, c);
            prefix_.pop_back();
        }
    }

    [[nodiscard]] bool Done() const { return stopped_ || listed_.size() >= limit_ || listed_.size() >= known_; }
    [[nodiscard]] bool Stopped() const { return stopped_; }
    std::vector<std::uint64_t>& Listed() { return listed_; }

private:
    TieSearch& search_;
    const std::vector<Bits>& cover_;
    const TStrategyList& strategies_;
    std::size_t limit_;
    std::uint64_t known_; // the exact count when known: no need to look further
    bool stopped_ = false;
    TStrategy prefix_;
    std::vector<std::uint64_t> listed_;
};

std::string RowName(int row) { return "X" + std::to_string(row); }

std::string RowNames(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows) {
        if (!text.empty()) text += ", ";
        text += RowName(row);
    }
    return text;
}

// The word for a count: 1 столбец, 2 столбца, 5 столбцов.
std::string CountWord(std::uint64_t count, const char* one, const char* few, const char* many)
{
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return many;
    if (last == 1) return one;
    if (last >= 2 && last <= 4) return few;
    return many;
}

std::string DecidingRowsSentence(const TStrategyInspection& inspection, std::string_view separator)
{
    const std::string value = FormatNumber(inspection.Result, separator);
    if (inspection.DecidingRows.size() == 1)
        return "Результат определяет строка " + RowName(inspection.DecidingRows.front()) + ": F("
             + RowName(inspection.DecidingRows.front()) + ",y) = " + value + ".";
    return "Результат определяют строки " + RowNames(inspection.DecidingRows) + ": в каждой F(X,y) = " + value + ".";
}

std::string StrategyHeading(const TStrategyInspection& inspection)
{
    return "№ " + std::to_string(inspection.Number) + " — " + (inspection.Columns.size() == 1 ? "столбец " : "столбцы ")
         + ColumnNames(inspection.Columns);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

TStrategyInspection InspectStrategy(const TValueMatrix& numbers, const TStrategyList& strategies, std::uint64_t number)
{
    if (number < 1 || number > strategies.Count()) throw std::out_of_range("InspectStrategy: no such strategy");
    if (strategies.M() > numbers.Columns() || numbers.Rows() < 1)
        throw std::out_of_range("InspectStrategy: the strategies do not fit the numbers");
    TStrategyInspection inspection;
    inspection.Number = number;
    inspection.Columns = strategies.Strategy(number);
    inspection.RowValues.reserve(static_cast<std::size_t>(numbers.Rows()));
    for (int r = 1; r <= numbers.Rows(); ++r) inspection.RowValues.push_back(RowValue(numbers, r, inspection.Columns));
    inspection.Result = *std::max_element(inspection.RowValues.begin(), inspection.RowValues.end());
    for (int r = 1; r <= numbers.Rows(); ++r)
        if (inspection.RowValues[static_cast<std::size_t>(r - 1)] == inspection.Result) inspection.DecidingRows.push_back(r);
    return inspection;
}

TStrategyInspection InspectStrategy(const TModelState& state, std::uint64_t number)
{
    if (state.Values.Empty() || state.Values.Size() != state.Strategies.Count())
        throw ModelError("Нет результатов расчёта: нажмите «Расчитать пример»");
    if (number < 1 || number > state.Strategies.Count())
        throw ModelError("Стратегии № " + std::to_string(number) + " нет: номера стратегий от 1 до "
                         + std::to_string(state.Strategies.Count()));
    return InspectStrategy(state.Values.Numbers(), state.Strategies, number);
}

TTies FindTies(const TValueMatrix& numbers, const TStrategyList& strategies, long double threshold,
               std::size_t listLimit, std::uint64_t nodeBudget)
{
    const int n = numbers.Rows();
    const int m = strategies.M();
    const int k = strategies.K();
    if (n > 64 || m > 64 || m > numbers.Columns()) throw std::out_of_range("FindTies: at most 64 rows and columns");

    TTies ties;
    ties.Threshold = threshold;
    if (strategies.Empty() || n < 1) return ties;

    std::vector<Bits> cover(static_cast<std::size_t>(m), 0);
    for (int c = 1; c <= m; ++c)
        for (int r = 1; r <= n; ++r)
            if (numbers.At(r, c) <= threshold) cover[static_cast<std::size_t>(c - 1)] |= Bit(r - 1);

    TieSearch search(cover, nodeBudget);
    ties.Count = search.Count(LowBits(n), k, LowBits(m));
    ties.Exact = !search.Exhausted();

    search.RenewBudget();
    TieLister lister(search, cover, strategies, listLimit, ties.Exact ? ties.Count : UINT64_MAX);
    lister.List(LowBits(n), k, 0);
    ties.Listed = std::move(lister.Listed());
    ties.ListComplete = !lister.Stopped();
    // Strategies listed are found for certain: the count is at least as many.
    if (!ties.Exact) ties.Count = std::max<std::uint64_t>(ties.Count, ties.Listed.size());
    return ties;
}

TSolutionAnalysis AnalyseSolution(const TModelState& state, std::uint64_t optimalNumber)
{
    TSolutionAnalysis analysis;
    analysis.Optimum = InspectStrategy(state, optimalNumber);
    analysis.StrategyCount = state.Strategies.Count();
    analysis.Ties = FindTies(state.Values.Numbers(), state.Strategies, analysis.Optimum.Result);
    return analysis;
}

std::uint64_t ParseStrategyInput(std::string_view text, const TStrategyList& strategies)
{
    if (strategies.Empty()) throw ModelError("Стратегий нет: задайте число стратегий и нажмите «Расчитать Стратегии»");
    const std::uint64_t s = strategies.Count();
    const int m = strategies.M();
    const int k = strategies.K();
    const std::string example = k == 1 ? "«1»" : "«1 2»";

    // Tokens separated by blanks, commas and semicolons; a token is digits,
    // or digits after the column letter Y (Latin or Cyrillic, either case).
    struct Token {
        std::string text;
        std::uint64_t value = 0;
        bool column = false;
    };
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == ',' || ch == ';') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',' && text[end] != ';') ++end;
        Token token;
        token.text = std::string(text.substr(i, end - i));
        std::string_view digits = token.text;
        for (std::string_view letter : {"Y", "y", "\xD0\xA3", "\xD1\x83"}) { // Y, y, У, у
            if (digits.starts_with(letter)) {
                digits.remove_prefix(letter.size());
                token.column = true;
                break;
            }
        }
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
            throw ModelError("«" + token.text + "» — не номер стратегии и не номер столбца; введите номер стратегии (от 1 до "
                             + std::to_string(s) + ") или её столбцы, например " + example);
        for (char d : digits) {
            const auto digit = static_cast<std::uint64_t>(d - '0');
            token.value = token.value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : token.value * 10 + digit;
        }
        tokens.push_back(std::move(token));
        i = end;
    }
    if (tokens.empty())
        throw ModelError("Введите номер стратегии (от 1 до " + std::to_string(s) + ") или её столбцы, например " + example);

    // One plain number is the strategy's number (with k = 1 it is also its column).
    if (tokens.size() == 1 && !tokens.front().column) {
        const std::uint64_t number = tokens.front().value;
        if (number < 1 || number > s)
            throw ModelError("Стратегии № " + tokens.front().text + " нет: номера стратегий от 1 до " + std::to_string(s));
        return number;
    }

    if (static_cast<int>(tokens.size()) != k)
        throw ModelError("В стратегии " + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов")
                         + ", а указано " + std::to_string(tokens.size()) + "; введите номер стратегии или ровно "
                         + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов"));
    TStrategy columns;
    for (const Token& token : tokens) {
        if (token.value < 1 || token.value > static_cast<std::uint64_t>(m))
            throw ModelError("Столбца «" + token.text + "» нет: столбцы от Y1 до Y" + std::to_string(m));
        const int column = static_cast<int>(token.value);
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            throw ModelError("Столбец Y" + std::to_string(column) + " указан дважды");
        columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end());
    return strategies.Number(columns);
}

std::string ColumnNames(const TStrategy& columns)
{
    std::string text;
    for (int column : columns) {
        if (!text.empty()) text += ", ";
        text += "Y" + std::to_string(column);
    }
    return text;
}

std::string SolutionHintText()
{
    return "Здесь появится разбор решения. Сформируйте таблицу (шаг 1), заполните её (шаг 2), "
           "задайте число стратегий и нажмите «Расчитать Стратегии» (шаг 3), затем «Расчитать пример» (шаг 4).";
}

std::string OutOfDateText()
{
    return "Таблица изменена после расчёта: разбор ниже устарел. Нажмите «Расчитать пример», чтобы пересчитать.";
}

std::string SolutionText(const TSolutionAnalysis& analysis, std::string_view decimalSeparator)
{
    const TStrategyInspection& optimum = analysis.Optimum;
    const TTies& ties = analysis.Ties;
    const std::string value = FormatNumber(optimum.Result, decimalSeparator);
    std::string text = "Оптимальная стратегия " + StrategyHeading(optimum) + ".\n";
    text += "Гарантированный результат: " + value
          + " — наибольшее по строкам из наименьших значений в выбранных столбцах.\n";
    text += DecidingRowsSentence(optimum, decimalSeparator) + "\n";

    const std::string total = std::to_string(analysis.StrategyCount);
    if (ties.Exact && ties.Count <= 1) {
        text += "Стратегий с результатом " + value + ": 1 из " + total + " — других с таким результатом нет.";
        return text;
    }
    text += "Стратегий с результатом " + value + ": " + (ties.Exact ? "" : "не менее ") + std::to_string(ties.Count)
          + " из " + total;
    text += ties.Exact ? "." : " (поиск остановлен, точное число не найдено).";
    text += " Из равных выбрана стратегия с наименьшим номером.\n";
    text += "Номера: ";
    for (std::size_t i = 0; i < ties.Listed.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(ties.Listed[i]);
    }
    if (ties.Listed.size() < ties.Count) {
        if (ties.Exact) text += " и ещё " + std::to_string(ties.Count - ties.Listed.size());
        else text += " и другие";
    }
    text += ".";
    return text;
}

std::string InspectionText(const TStrategyInspection& inspected, const TSolutionAnalysis& analysis,
                           std::string_view decimalSeparator)
{
    const TStrategyInspection& optimum = analysis.Optimum;
    std::string text = "Стратегия " + StrategyHeading(inspected) + ".\n";
    text += "Гарантированный результат: " + FormatNumber(inspected.Result, decimalSeparator) + " (у оптимальной № "
          + std::to_string(optimum.Number) + ": " + FormatNumber(optimum.Result, decimalSeparator) + ").\n";
    text += DecidingRowsSentence(inspected, decimalSeparator) + "\n";
    if (inspected.Number == optimum.Number)
        text += "Это оптимальная стратегия.";
    else if (inspected.Result == optimum.Result)
        text += "Результат равен оптимальному, но номер больше: выбрана № " + std::to_string(optimum.Number) + ".";
    else
        text += "Результат больше оптимального: эта стратегия хуже.";
    return text;
}

std::vector<TRowComparison> CompareRows(const TStrategyInspection& inspected, const TStrategyInspection& optimum,
                                        std::string_view decimalSeparator)
{
    std::vector<TRowComparison> rows;
    const std::size_t n = std::min(inspected.RowValues.size(), optimum.RowValues.size());
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i + 1);
        rows.push_back(TRowComparison{
            RowName(row), FormatNumber(inspected.RowValues[i], decimalSeparator),
            FormatNumber(optimum.RowValues[i], decimalSeparator),
            std::binary_search(inspected.DecidingRows.begin(), inspected.DecidingRows.end(), row),
            std::binary_search(optimum.DecidingRows.begin(), optimum.DecidingRows.end(), row)});
    }
    return rows;
}

} // namespace gms
