// The model's operations in any order on one table, one model state and one
// generator, as the windows drive them. Every ModelError is an expected
// refusal; anything else that escapes, and every sanitizer report, is a bug.
// After each evaluation the result is checked: against the straightforward
// evaluation of every strategy when there are few enough strategies, else
// against the guaranteed results of the chosen and of some other strategies.
// Whether an operation must be refused is decided apart from the model: the
// texts by the tests' own reader (text_reader.h), the sizes and the strategy
// count by the session's own record of what the operations were given. A
// refused operation must leave the table (and, for the evaluation, the state)
// as it was. Forming, clearing and filling are checked cell by cell against
// what they must write, the fill with its own copy of the generator.
//
// Input: one operation per line, fields separated by '|':
//   F|x|y       "Сформировать таблицу" with the texts x and y
//   A           "Заполнить автоматически"
//   S|c|r|text  the student types text into cell (c, r)
//   C           "Очистить всё"
//   B|x|y|k     "Расчитать Стратегии" with the texts x, y and k strategies
//   E           "Расчитать пример" with the separator ","
#include "auto_fill.h"
#include "evaluation.h"
#include "fuzz_support.h"
#include "model_state.h"
#include "number_text.h"
#include "reference_evaluation.h"
#include "strategies.h"
#include "text_reader.h"
#include "variable_table.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using gms::fuzz::Fail;

// The reference evaluation runs when it costs at most this many cell visits.
constexpr std::uint64_t kReferenceBudget = 4000000;
constexpr std::uint64_t kReferenceStrategies = 200000;
constexpr int kMaxOperations = 64;
constexpr int kMaxEvaluations = 8;
// Tables are formed up to this size only, so that no input allocates a huge table.
constexpr int kMaxFormedSide = 40;
// Cells are typed up to column and row 60; an evaluation adds one column and row.
constexpr int kCellLimit = 60;
// The region of cells where no operation may leave a text it was not given.
constexpr int kImageSide = kCellLimit + 4;
// Before and after an operation the cells are compared up to this many
// columns and rows beyond the reach of every operation so far (copying the
// whole region for every operation was most of an input's time); the rest of
// the region is checked to be empty at the end of the input.
constexpr int kImageMargin = 4;
// The sizes FormTable and the evaluation accept.
constexpr int kLargestFormSide = 1000;
constexpr int kLargestEvaluatedSide = 1000;

std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const auto bar = line.find('|');
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos) return fields;
        line.remove_prefix(bar + 1);
    }
}

std::optional<int> SmallNumber(std::string_view text, int least, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

// A size text the model would accept but that forms a table larger than the fuzzing allows.
bool TooLarge(std::string_view text)
{
    const auto value = gms::testing::ReadInteger(text);
    return value && *value > kMaxFormedSide && *value <= kLargestFormSide;
}

// The texts of the cells 0..side - 1 in both directions and the counts.
struct TableImage {
    int side = 0;
    int columns = 0;
    int rows = 0;
    std::vector<std::string> cells;

    TableImage(const gms::TVariableTable& table, int imageSide)
        : side(imageSide), columns(table.ColumnCount()), rows(table.RowCount())
    {
        cells.reserve(static_cast<std::size_t>(side * side));
        for (int c = 0; c < side; ++c)
            for (int r = 0; r < side; ++r) cells.push_back(table.Cell(c, r));
    }
    std::string& At(int c, int r) { return cells[static_cast<std::size_t>(c * side + r)]; }
};

// The first cell where two images differ, for the failure message.
std::string FirstDifference(TableImage expected, TableImage got)
{
    if (expected.columns != got.columns || expected.rows != got.rows)
        return "counts " + std::to_string(got.columns) + "x" + std::to_string(got.rows) + ", expected " +
               std::to_string(expected.columns) + "x" + std::to_string(expected.rows);
    for (int c = 0; c < expected.side; ++c)
        for (int r = 0; r < expected.side; ++r)
            if (expected.At(c, r) != got.At(c, r))
                return "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") \"" + got.At(c, r) +
                       "\", expected \"" + expected.At(c, r) + "\"";
    return "no difference";
}

std::string Show(long double value) { return gms::FormatNumber(value, "."); }

struct Snapshot {
    int columns = 0;
    int rows = 0;
    std::vector<std::string> written; // the result column and row of the current sizes
    int N = 0, M = 0, k = 0;
    gms::StrategyNumber strategies = 0;
    gms::StrategyNumber values = 0;

    Snapshot(const gms::TVariableTable& table, const gms::TModelState& state)
        : columns(table.ColumnCount()), rows(table.RowCount()), N(state.N), M(state.M), k(state.k),
          strategies(state.Strategies.Count()), values(state.Values.Size())
    {
        if (N < 0 || M < 0 || N > 60 || M > 60) return;
        for (int r = 0; r <= N + 1; ++r) written.push_back(table.Cell(M + 1, r));
        for (int c = 0; c <= M + 1; ++c) written.push_back(table.Cell(c, N + 1));
    }
    bool operator==(const Snapshot&) const = default;
};

// What the session itself knows of the model state, from the operations'
// texts as the tests' own reader reads them.
struct Expected {
    int N = 0;
    int M = 0;
    int strategiesM = 0;
    int strategiesK = 0;
    gms::StrategyNumber strategies = 0;
};

class Session {
public:
    void Run(std::string_view script)
    {
        int operations = 0;
        while (!script.empty() && operations < kMaxOperations) {
            const auto end = script.find('\n');
            const std::string_view line = script.substr(0, end);
            script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
            const auto fields = Split(line);
            if (fields[0].size() != 1) continue;
            ++operations;
            try {
                Do(fields[0][0], fields);
            } catch (const gms::ModelError&) {
                // A refusal the student sees; the checks for it are in Evaluate.
            }
            reach_ = std::max({reach_, table_.ColumnCount(), table_.RowCount()});
        }
        // Beyond the operations' reach no cell of the region holds a text.
        for (int c = 0; c < kImageSide; ++c)
            for (int r = 0; r < kImageSide; ++r)
                if ((c >= reach_ || r >= reach_) && !table_.Cell(c, r).empty())
                    Fail("A cell beyond every operation's reach holds a text", table_.Cell(c, r),
                         "cell (" + std::to_string(c) + ", " + std::to_string(r) + "), reach " + std::to_string(reach_));
    }

private:
    // The side of the images compared around an operation that may reach
    // `columns` and `rows` (the counts it forms).
    [[nodiscard]] int ImageSide(int columns = 0, int rows = 0) const
    {
        return std::min(kImageSide, std::max({reach_, table_.ColumnCount(), table_.RowCount(), columns, rows}) +
                                        kImageMargin);
    }
    [[nodiscard]] TableImage Image(int side) const { return TableImage(table_, side); }
    // Whether the table holds the image's counts and texts, compared in place.
    [[nodiscard]] bool Shows(const TableImage& image) const
    {
        if (table_.ColumnCount() != image.columns || table_.RowCount() != image.rows) return false;
        auto expected = image.cells.begin();
        for (int c = 0; c < image.side; ++c)
            for (int r = 0; r < image.side; ++r)
                if (table_.Cell(c, r) != *expected++) return false;
        return true;
    }

    void Do(char operation, const std::vector<std::string_view>& fields)
    {
        switch (operation) {
        case 'F':
            if (fields.size() == 3 && !TooLarge(fields[1]) && !TooLarge(fields[2])) Form(fields[1], fields[2]);
            break;
        case 'A': Fill(); break;
        case 'S':
            if (fields.size() == 4) {
                const auto c = SmallNumber(fields[1], -2, kCellLimit);
                const auto r = SmallNumber(fields[2], -2, kCellLimit);
                if (c && r) {
                    table_.SetCell(*c, *r, std::string(fields[3]));
                    reach_ = std::max({reach_, *c + 1, *r + 1});
                }
            }
            break;
        case 'C': Clear(); break;
        case 'B':
            if (fields.size() == 4) {
                if (const auto k = SmallNumber(fields[3], 1, 10)) Build(fields[1], fields[2], *k);
            }
            break;
        case 'E':
            if (evaluations_++ < kMaxEvaluations) Evaluate();
            break;
        default: break;
        }
    }

    // The model state's sizes must be those the session read from the texts.
    void CheckSizes(std::string_view after, std::string_view texts) const
    {
        if (state_.N != expected_.N || state_.M != expected_.M)
            Fail("N or M differs from the texts' values", texts,
                 std::string(after) + ": N=" + std::to_string(state_.N) + " M=" + std::to_string(state_.M) +
                     ", expected N=" + std::to_string(expected_.N) + " M=" + std::to_string(expected_.M));
    }

    void Form(std::string_view x, std::string_view y)
    {
        const std::string texts = std::string(x) + "|" + std::string(y);
        const auto side = [](std::string_view text) -> std::optional<int> {
            const auto value = gms::testing::ReadInteger(text);
            if (!value || *value < 1 || *value > kLargestFormSide) return std::nullopt;
            return *value;
        };
        const auto n = side(x);
        const auto m = side(y);
        const int imageSide = ImageSide(m ? *m + 1 : 0, n ? *n + 1 : 0);
        TableImage before = Image(imageSide);
        std::string refusal;
        try {
            gms::FormTable(table_, state_, x, y);
        } catch (const gms::ModelError& error) {
            refusal = error.what();
        }
        // N is stored as soon as x is read, even when y is refused.
        if (n) expected_.N = *n;
        if (n && m) expected_.M = *m;
        CheckSizes("FormTable", texts);
        if (!n || !m) {
            if (refusal.empty()) Fail("FormTable accepted a size it must refuse", texts);
            if (!Shows(before)) Fail("A refused FormTable changed the table", texts, FirstDifference(before, Image(imageSide)));
            return;
        }
        if (!refusal.empty()) Fail("FormTable refused sizes within 1..1000", texts, refusal);

        TableImage expected = std::move(before);
        expected.columns = *m + 1;
        expected.rows = *n + 1;
        expected.At(0, 0) = "X\\Y";
        for (int c = 1; c <= *m; ++c) expected.At(c, 0) = std::to_string(c);
        for (int r = 1; r <= *n; ++r) expected.At(0, r) = std::to_string(r);
        for (int c = 1; c <= *m; ++c)
            for (int r = 1; r <= *n; ++r) expected.At(c, r) = "-";
        if (!Shows(expected)) Fail("FormTable wrote another table", texts, FirstDifference(expected, Image(imageSide)));
    }

    // "Очистить всё": every value cell within the counts empty, nothing else changed.
    void Clear()
    {
        const int imageSide = ImageSide();
        TableImage expected = Image(imageSide);
        const int n = state_.N;
        const int m = state_.M;
        for (int c = 1; c < std::min(expected.columns, imageSide); ++c)
            for (int r = 1; r < std::min(expected.rows, imageSide); ++r) expected.At(c, r).clear();
        gms::ClearTable(table_);
        if (!Shows(expected)) Fail("ClearTable cleared other cells", "", FirstDifference(expected, Image(imageSide)));
        if (state_.N != n || state_.M != m) Fail("ClearTable changed N or M", "");
    }

    // "Заполнить автоматически", against the fill done here with a copy of the generator.
    void Fill()
    {
        const int imageSide = ImageSide();
        TableImage expected = Image(imageSide);
        std::uint32_t seed = random_.Seed;
        const auto draw = [&seed] {
            seed = seed * 134775813u + 1u;
            return static_cast<std::uint32_t>((std::uint64_t{seed} * 25u) >> 32);
        };
        const int columns = std::min(expected.columns, imageSide);
        const int rows = std::min(expected.rows, imageSide);
        expected.At(0, 0) = "X\\Y";
        for (int r = 1; r < rows; ++r) expected.At(0, r) = "X" + std::to_string(r);
        for (int c = 1; c < columns; ++c) expected.At(c, 0) = "Y" + std::to_string(c);
        for (int a = 1; a < columns; ++a) {
            for (int b = 1; b < rows; ++b) {
                const std::string text = std::to_string(draw());
                expected.At(a, b) = text;
                if (b < columns && a < rows) expected.At(b, a) = text;
            }
            if (a < rows) expected.At(a, a) = "0";
        }
        gms::FillTable(table_, random_);
        if (!Shows(expected)) Fail("FillTable wrote another table", "", FirstDifference(expected, Image(imageSide)));
        if (random_.Seed != seed) Fail("FillTable drew another number of times", "");
    }

    void Build(std::string_view x, std::string_view y, int k)
    {
        const std::string texts = std::string(x) + "|" + std::string(y) + "|" + std::to_string(k);
        const auto n = gms::testing::ReadInteger(x);
        const auto m = gms::testing::ReadInteger(y);
        // C(m, k) as the product (m - i) / (i + 1), exact at each step.
        std::optional<gms::StrategyNumber> count;
        if (m) {
            count = gms::StrategyNumber(*m >= k && *m >= 1 && k >= 1 ? 1 : 0);
            if (*count != 0)
                for (int i = 0; i < k; ++i) *count = *count * (*m - i) / (i + 1);
        }
        std::string refusal;
        try {
            (void)gms::BuildStrategies(state_, x, y, k);
        } catch (const gms::ModelError& error) {
            refusal = error.what();
        }
        if (n) expected_.N = *n;
        if (n && m) expected_.M = *m;
        CheckSizes("BuildStrategies", texts);
        if (!n || !m || !count) {
            if (refusal.empty()) Fail("BuildStrategies accepted what it must refuse", texts);
            return;
        }
        if (!refusal.empty()) Fail("BuildStrategies refused integer texts", texts, refusal);
        expected_.strategiesM = *m;
        expected_.strategiesK = k;
        expected_.strategies = *count;
        if (state_.Strategies.Count() != *count)
            Fail("The strategy count is not C(M, k)", texts,
                 gms::NumberText(state_.Strategies.Count()) + ", expected " + gms::NumberText(*count));
        if (state_.Strategies.M() != *m || state_.Strategies.K() != k) Fail("The strategies have another M or k", texts);
    }

    // Whether the tests' own reader reads the cell text as a number (or "-"),
    // remembered per text: the reader's big-number arithmetic is the slow part
    // of an evaluation, and the table's texts repeat.
    bool Readable(const std::string& text)
    {
        const auto known = readable_.find(text);
        if (known != readable_.end()) return known->second;
        const bool readable = gms::testing::CellReadable(text, ",");
        if (readable_.size() < 4096) readable_.emplace(text, readable);
        return readable;
    }

    // The reason the evaluation must be refused, found without the model; empty when it must succeed.
    std::string DueRefusal()
    {
        if (expected_.strategies == 0) return "no strategies";
        if (expected_.N < 1 || expected_.N > kLargestEvaluatedSide || expected_.M < 1 || expected_.M > kLargestEvaluatedSide)
            return "sizes out of range";
        if (expected_.strategiesM > expected_.M) return "strategies for a wider table";
        for (int c = 1; c <= expected_.M; ++c)
            for (int r = 1; r <= expected_.N; ++r)
                if (!Readable(table_.Cell(c, r))) return "cell text \"" + table_.Cell(c, r) + "\"";
        return {};
    }

    void Evaluate()
    {
        const Snapshot before(table_, state_);
        const std::string due = DueRefusal();
        // The table before, for a refusal that is due (any other refusal fails at once).
        const std::optional<TableImage> image = due.empty() ? std::nullopt : std::optional(Image(ImageSide()));
        // The numbers as the evaluation should read them (only for sizes it accepts:
        // ReadValues itself would allocate any N x M).
        std::optional<gms::ValueMatrix> numbers;
        const bool readable = state_.N >= 1 && state_.N <= gms::MaxTableSide && state_.M >= 1 && state_.M <= gms::MaxTableSide;
        try {
            if (readable) numbers = gms::ReadValues(table_, state_, ",");
        } catch (const gms::ModelError&) {
        }

        gms::TExampleResult result;
        try {
            result = gms::EvaluateExample(table_, state_, ",");
        } catch (const gms::ModelError& error) {
            if (due.empty()) Fail("EvaluateExample refused a table of numbers", error.what());
            if (!(Snapshot(table_, state_) == before) || !Shows(*image))
                Fail("A refused evaluation changed the table or the state", error.what());
            return;
        }
        if (!due.empty()) Fail("EvaluateExample succeeded where it must refuse", due);
        if (!numbers) Fail("EvaluateExample succeeded on numbers that ReadValues refuses", "");
        Verify(*numbers, result);
    }

    void Verify(const gms::ValueMatrix& numbers, const gms::TExampleResult& result)
    {
        const int n = state_.N;
        const int m = state_.M;
        const gms::TStrategyList& list = state_.Strategies;
        const int k = list.K();
        const std::string sizes = "N=" + std::to_string(n) + " M=" + std::to_string(m) + " strategies M=" +
                                  std::to_string(list.M()) + " k=" + std::to_string(k);

        if (result.Optimum.Number < 1 || result.Optimum.Number > list.Count()) Fail("EvaluateExample's B is no strategy", sizes);
        if (result.Optimum.Columns != list.Strategy(result.Optimum.Number)) Fail("EvaluateExample's columns are not strategy B", sizes);
        // The kept values: one for each of the C(M, k) strategies, the last one
        // the value of the last columns, nothing beyond.
        if (state_.Values.Size() != expected_.strategies)
            Fail("The kept values do not cover every strategy", sizes,
                 gms::NumberText(state_.Values.Size()) + " values, expected " + gms::NumberText(expected_.strategies));
        std::vector<int> last(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) last[static_cast<std::size_t>(i)] = list.M() - k + 1 + i;
        if (state_.Values.At(expected_.strategies) != gms::reference::StrategyValue(numbers, last.data(), k))
            Fail("The kept value of the last strategy differs", sizes);
        if (result.Optimum.RowValues.size() != static_cast<std::size_t>(n)) Fail("EvaluateExample's row values miss rows", sizes);

        // The row values and the guaranteed result of the chosen columns.
        long double worst = 0;
        for (int r = 1; r <= n; ++r) {
            long double least = numbers.At(r, result.Optimum.Columns.front());
            for (const int c : result.Optimum.Columns)
                if (numbers.At(r, c) < least) least = numbers.At(r, c);
            if (result.Optimum.RowValues[static_cast<std::size_t>(r - 1)] != least) Fail("A row value is not the least of the strategy's columns", sizes);
            if (r == 1 || least > worst) worst = least;
        }
        if (result.Optimum.Result != worst) Fail("V is not the greatest row value", sizes);
        if (state_.Values.At(result.Optimum.Number) != result.Optimum.Result) Fail("The kept value of B is not V", sizes);

        // The table: sizes, headers and the written results.
        if (table_.ColumnCount() != m + 2 || table_.RowCount() != n + 2) Fail("The evaluated table has other counts", sizes);
        if (table_.Cell(m + 1, 0) != "F(X,y)" || table_.Cell(0, n + 1) != "F(X,E(x))") Fail("The result headers are missing", sizes);
        for (int r = 1; r <= n; ++r)
            if (table_.Cell(m + 1, r) != gms::FormatNumber(result.Optimum.RowValues[static_cast<std::size_t>(r - 1)], ","))
                Fail("A written row value differs", table_.Cell(m + 1, r));
        if (table_.Cell(m + 1, n + 1) != gms::FormatNumber(result.Optimum.Result, ",")) Fail("The written V differs", sizes);
        for (int c = 1; c <= m; ++c)
            if (!table_.Cell(c, n + 1).empty()) Fail("The result row keeps a text under a value column", sizes);

        const gms::StrategyNumber& total = list.Count();
        if (total <= kReferenceStrategies && total * n * k <= kReferenceBudget) {
            const std::uint64_t count = total.get_ui();
            // The values of all strategies are not kept: the sampled ones are computed from the stored list.
            const std::vector<int> stored = gms::reference::StoredStrategies(list.M(), k);
            const auto expected = gms::reference::Evaluate(numbers, stored, k, false);
            const auto valueOf = [&](std::uint64_t s) {
                return gms::reference::StrategyValue(numbers, stored.data() + (s - 1) * static_cast<std::uint64_t>(k), k);
            };
            if (result.Optimum.Number != expected.B)
                Fail("B differs from the straightforward evaluation", sizes,
                     "B=" + gms::NumberText(result.Optimum.Number) + " expected " + std::to_string(expected.B));
            if (result.Optimum.Result != expected.V) Fail("V differs from the straightforward evaluation", sizes, Show(result.Optimum.Result) + " expected " + Show(expected.V));
            if (result.Optimum.RowValues != expected.m) Fail("The row values differ from the straightforward evaluation", sizes);
            for (std::uint64_t s = 1; s <= count; s += 1 + count / 16)
                if (state_.Values.At(s) != valueOf(s)) Fail("A kept strategy value differs", sizes, "s=" + std::to_string(s));
            if (state_.Values.At(count) != valueOf(count)) Fail("The last strategy's value differs", sizes);
            return;
        }
        // Too many strategies to visit. No strategy that swaps one of B's columns
        // for another may do better than B, nor equally well with a lower number;
        // neither may some strategies drawn at random.
        for (std::size_t i = 0; i < result.Optimum.Columns.size(); ++i)
            for (int c = 1; c <= list.M(); ++c) {
                if (std::find(result.Optimum.Columns.begin(), result.Optimum.Columns.end(), c) != result.Optimum.Columns.end()) continue;
                gms::TStrategy swapped = result.Optimum.Columns;
                swapped[i] = c;
                std::sort(swapped.begin(), swapped.end());
                // The tests' own value of the columns; the number only where it decides.
                const long double value = gms::reference::StrategyValue(numbers, swapped.data(), k);
                if (value > result.Optimum.Result) continue;
                const gms::StrategyNumber s = list.Number(swapped);
                if (value < result.Optimum.Result || s < result.Optimum.Number)
                    Fail("A neighbouring strategy beats B", sizes, "s=" + gms::NumberText(s) + " B=" + gms::NumberText(result.Optimum.Number));
            }
        for (int i = 0; i < 16; ++i) {
            const gms::StrategyNumber s = 1 + gms::StrategyNumber((static_cast<std::uint64_t>(gms::RandomBelow(probe_, 0xFFFFFFFFu)) << 32 |
                                         gms::RandomBelow(probe_, 0xFFFFFFFFu))) % total;
            const long double value = state_.Values.At(s);
            const gms::TStrategy columns = list.Strategy(s);
            if (value != gms::reference::StrategyValue(numbers, columns.data(), k)) Fail("A kept strategy value differs", sizes);
            if (value < result.Optimum.Result || (value == result.Optimum.Result && s < result.Optimum.Number))
                Fail("A sampled strategy beats B", sizes, "s=" + gms::NumberText(s) + " B=" + gms::NumberText(result.Optimum.Number));
        }
    }

    gms::TVariableTable table_;
    gms::TModelState state_;
    gms::RandomState random_;
    gms::RandomState probe_{12345};
    Expected expected_;
    int evaluations_ = 0;
    // One more than the greatest column or row any operation has reached:
    // the counts the table has had and the cells typed.
    int reach_ = 0;
    std::unordered_map<std::string, bool> readable_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session session;
    session.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
