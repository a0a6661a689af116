// The model's operations in any order on one table, one model state and one
// generator, as the windows drive them. Every ModelError is an expected
// refusal; anything else that escapes, and every sanitizer report, is a bug.
// After each evaluation the result is checked: against the straightforward
// evaluation of every strategy when there are few enough strategies, else
// against the guaranteed results of the chosen and of some other strategies.
// A refused evaluation must leave the table and the state as they were.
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
#include "variable_table.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    const auto value = gms::fuzz::Try<std::int32_t>([&] { return gms::ParseInteger(text); });
    return value.ok && value.value > kMaxFormedSide && value.value <= gms::MaxFormSide;
}

std::string Show(long double value) { return gms::FormatNumber(value, "."); }

struct Snapshot {
    int columns = 0;
    int rows = 0;
    std::vector<std::string> written; // the result column and row of the current sizes
    int N = 0, M = 0, k = 0;
    std::uint64_t strategies = 0;
    std::uint64_t values = 0;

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
        }
    }

private:
    void Do(char operation, const std::vector<std::string_view>& fields)
    {
        switch (operation) {
        case 'F':
            if (fields.size() == 3 && !TooLarge(fields[1]) && !TooLarge(fields[2])) Form(fields[1], fields[2]);
            break;
        case 'A': gms::FillTable(table_, random_); break;
        case 'S':
            if (fields.size() == 4) {
                const auto c = SmallNumber(fields[1], -2, 60);
                const auto r = SmallNumber(fields[2], -2, 60);
                if (c && r) table_.SetCell(*c, *r, std::string(fields[3]));
            }
            break;
        case 'C': gms::ClearTable(table_); break;
        case 'B':
            if (fields.size() == 4) {
                if (const auto k = SmallNumber(fields[3], 1, 10))
                    (void)gms::BuildStrategies(state_, fields[1], fields[2], *k);
            }
            break;
        case 'E':
            if (evaluations_++ < kMaxEvaluations) Evaluate();
            break;
        default: break;
        }
    }

    void Form(std::string_view x, std::string_view y)
    {
        gms::FormTable(table_, state_, x, y);
        const int n = state_.N;
        const int m = state_.M;
        if (table_.ColumnCount() != m + 1 || table_.RowCount() != n + 1)
            Fail("FormTable set other counts", std::string(x) + "|" + std::string(y));
        for (int c = 1; c <= m; ++c)
            for (int r = 1; r <= n; ++r)
                if (table_.Cell(c, r) != "-") Fail("FormTable left a value cell without \"-\"", table_.Cell(c, r));
    }

    void Evaluate()
    {
        const Snapshot before(table_, state_);
        // The numbers as the evaluation should read them (only for sizes it accepts:
        // ReadValues itself would allocate any N x M).
        std::optional<gms::TValueMatrix> numbers;
        const bool readable = state_.N >= 1 && state_.N <= gms::MaxTableSide && state_.M >= 1 && state_.M <= gms::MaxTableSide;
        try {
            if (readable) numbers = gms::ReadValues(table_, state_, ",");
        } catch (const gms::ModelError&) {
        }

        gms::TExampleResult result;
        try {
            result = gms::EvaluateExample(table_, state_, ",");
        } catch (const gms::ModelError& error) {
            if (!(Snapshot(table_, state_) == before)) Fail("A refused evaluation changed the table or the state", error.what());
            return;
        }
        if (!numbers) Fail("EvaluateExample succeeded on numbers that ReadValues refuses", "");
        Verify(*numbers, result);
    }

    void Verify(const gms::TValueMatrix& numbers, const gms::TExampleResult& result)
    {
        const int n = state_.N;
        const int m = state_.M;
        const gms::TStrategyList& list = state_.Strategies;
        const int k = list.K();
        const std::string sizes = "N=" + std::to_string(n) + " M=" + std::to_string(m) + " strategies M=" +
                                  std::to_string(list.M()) + " k=" + std::to_string(k);

        if (result.B < 1 || result.B > list.Count()) Fail("EvaluateExample's B is no strategy", sizes);
        if (result.Columns != list.Strategy(result.B)) Fail("EvaluateExample's columns are not strategy B", sizes);
        if (state_.Values.Size() != list.Count()) Fail("The kept values do not cover every strategy", sizes);
        if (result.m.size() != static_cast<std::size_t>(n)) Fail("EvaluateExample's row values miss rows", sizes);

        // The row values and the guaranteed result of the chosen columns.
        long double worst = 0;
        for (int r = 1; r <= n; ++r) {
            long double least = numbers.At(r, result.Columns.front());
            for (const int c : result.Columns)
                if (numbers.At(r, c) < least) least = numbers.At(r, c);
            if (result.m[static_cast<std::size_t>(r - 1)] != least) Fail("A row value is not the least of the strategy's columns", sizes);
            if (r == 1 || least > worst) worst = least;
        }
        if (result.V != worst) Fail("V is not the greatest row value", sizes);
        if (state_.Values.At(result.B) != result.V) Fail("The kept value of B is not V", sizes);

        // The table: sizes, headers and the written results.
        if (table_.ColumnCount() != m + 2 || table_.RowCount() != n + 2) Fail("The evaluated table has other counts", sizes);
        if (table_.Cell(m + 1, 0) != "F(X,y)" || table_.Cell(0, n + 1) != "F(X,E(x))") Fail("The result headers are missing", sizes);
        for (int r = 1; r <= n; ++r)
            if (table_.Cell(m + 1, r) != gms::FormatNumber(result.m[static_cast<std::size_t>(r - 1)], ","))
                Fail("A written row value differs", table_.Cell(m + 1, r));
        if (table_.Cell(m + 1, n + 1) != gms::FormatNumber(result.V, ",")) Fail("The written V differs", sizes);
        for (int c = 1; c <= m; ++c)
            if (!table_.Cell(c, n + 1).empty()) Fail("The result row keeps a text under a value column", sizes);

        const std::uint64_t count = list.Count();
        if (count <= kReferenceStrategies && count * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(k) <= kReferenceBudget) {
            const auto expected = gms::reference::Evaluate(numbers, gms::reference::StoredStrategies(list.M(), k), k);
            if (result.B != expected.B)
                Fail("B differs from the straightforward evaluation", sizes,
                     "B=" + std::to_string(result.B) + " expected " + std::to_string(expected.B));
            if (result.V != expected.V) Fail("V differs from the straightforward evaluation", sizes, Show(result.V) + " expected " + Show(expected.V));
            if (result.m != expected.m) Fail("The row values differ from the straightforward evaluation", sizes);
            for (std::uint64_t s = 1; s <= count; s += 1 + count / 16)
                if (state_.Values.At(s) != expected.values[s - 1]) Fail("A kept strategy value differs", sizes, "s=" + std::to_string(s));
            if (state_.Values.At(count) != expected.values[count - 1]) Fail("The last strategy's value differs", sizes);
            return;
        }
        // Too many strategies to visit. No strategy that swaps one of B's columns
        // for another may do better than B, nor equally well with a lower number;
        // neither may some strategies drawn at random.
        for (std::size_t i = 0; i < result.Columns.size(); ++i)
            for (int c = 1; c <= list.M(); ++c) {
                if (std::find(result.Columns.begin(), result.Columns.end(), c) != result.Columns.end()) continue;
                gms::TStrategy swapped = result.Columns;
                swapped[i] = c;
                std::sort(swapped.begin(), swapped.end());
                const long double value = gms::GuaranteedResult(numbers, swapped);
                const std::uint64_t s = list.Number(swapped);
                if (value < result.V || (value == result.V && s < result.B))
                    Fail("A neighbouring strategy beats B", sizes, "s=" + std::to_string(s) + " B=" + std::to_string(result.B));
            }
        for (int i = 0; i < 16; ++i) {
            const std::uint64_t s = 1 + (static_cast<std::uint64_t>(gms::RandomBelow(probe_, 0xFFFFFFFFu)) << 32 |
                                         gms::RandomBelow(probe_, 0xFFFFFFFFu)) % count;
            const long double value = state_.Values.At(s);
            if (value != gms::GuaranteedResult(numbers, list.Strategy(s))) Fail("A kept strategy value differs", sizes);
            if (value < result.V || (value == result.V && s < result.B))
                Fail("A sampled strategy beats B", sizes, "s=" + std::to_string(s) + " B=" + std::to_string(result.B));
        }
    }

    gms::TVariableTable table_;
    gms::TModelState state_;
    gms::RandomState random_;
    gms::RandomState probe_{12345};
    int evaluations_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session session;
    session.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
