#include "solution_analysis.h"

#include "model_error.h"
#include "model_state.h"
#include "number_text.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace gms {

namespace {

std::string RowNames(const std::vector<int>& rows, const TTableNames& names)
{
    std::string text;
    for (int row : rows) {
        if (!text.empty()) text += ", ";
        text += names.Row(row);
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

std::string DecidingRowsSentence(const TStrategyInspection& inspection, std::string_view separator,
                                 const TTableNames& names)
{
    const std::string value = FormatNumber(inspection.Result, separator);
    if (inspection.DecidingRows.size() == 1)
        return "Результат определяет строка " + names.Row(inspection.DecidingRows.front()) + ": F("
             + names.Row(inspection.DecidingRows.front()) + ",y) = " + value + ".";
    return "Результат определяют строки " + RowNames(inspection.DecidingRows, names) + ": в каждой F(X,y) = " + value
         + ".";
}

// A count or a strategy's number as the panel writes it: "26 693 103".
std::string Grouped(const StrategyNumber& number) { return GroupDigits(NumberText(number)); }

std::string StrategyHeading(const TStrategyInspection& inspection, const TTableNames& names)
{
    return "№ " + Grouped(inspection.Number) + " — " + (inspection.Columns.size() == 1 ? "столбец " : "столбцы ")
         + ColumnNames(inspection.Columns, names);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Marks a row value that decides its strategy's result.
constexpr const char* kDecidingMark = " \u25C4";

} // namespace

TStrategyInspection InspectStrategy(const ValueMatrix& numbers, const TStrategyList& strategies,
                                    const StrategyNumber& number)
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

TStrategyInspection InspectStrategy(const TModelState& state, const StrategyNumber& number)
{
    if (state.Values.Empty() || state.Values.Size() != state.Strategies.Count())
        throw ModelError("Нет результатов расчёта: нажмите «Расчитать пример»");
    if (number < 1 || number > state.Strategies.Count())
        throw ModelError("Стратегии № " + NumberText(number) + " нет: номера стратегий от 1 до "
                         + NumberText(state.Strategies.Count()));
    return InspectStrategy(state.Values.Numbers(), state.Strategies, number);
}

TSolutionAnalysis AnalyseSolution(const TModelState& state, const StrategyNumber& optimalNumber)
{
    const TStrategyInspection optimum = InspectStrategy(state, optimalNumber);
    return AnalyseSolution(state, optimalNumber, FindTies(state.Values.Numbers(), state.Strategies, optimum.Result));
}

TSolutionAnalysis AnalyseSolution(const TModelState& state, const StrategyNumber& optimalNumber, TTies ties)
{
    TSolutionAnalysis analysis;
    analysis.Optimum = InspectStrategy(state, optimalNumber);
    analysis.StrategyCount = state.Strategies.Count();
    analysis.Ties = std::move(ties);
    return analysis;
}

std::string SearchProgressText(const SearchProgress& progress, std::string_view decimalSeparator)
{
    if (progress.CountingTies)
        return "Идёт расчёт: результат " + FormatNumber(progress.Low, decimalSeparator)
             + " найден, считаются стратегии с тем же результатом; проверено вариантов: "
             + std::to_string(progress.Nodes) + ".";
    if (progress.Low == progress.High)
        return "Идёт расчёт: результат " + FormatNumber(progress.Low, decimalSeparator)
             + " найден, ищется стратегия с наименьшим номером; проверено вариантов: " + std::to_string(progress.Nodes)
             + ".";
    return "Идёт расчёт: результат не меньше " + FormatNumber(progress.Low, decimalSeparator) + " и не больше "
         + FormatNumber(progress.High, decimalSeparator) + "; проверено вариантов: " + std::to_string(progress.Nodes)
         + ".";
}

std::string SearchCancelledText()
{
    return "Расчёт прерван: таблица, список стратегий и разбор остались прежними.";
}

StrategyNumber ParseStrategyInput(std::string_view text, const TStrategyList& strategies)
{
    if (strategies.Empty()) throw ModelError("Стратегий нет: задайте число стратегий и нажмите «Расчитать Стратегии»");
    const std::string s = NumberText(strategies.Count());
    const int m = strategies.M();
    const int k = strategies.K();
    const std::string example = k == 1 ? "«1»" : "«1 2»";

    // Tokens separated by blanks, commas and semicolons; a token is digits,
    // or digits after the column letter Y (Latin or Cyrillic, either case).
    struct Token {
        std::string text;
        StrategyNumber value = 0;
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
                             + s + ") или её столбцы, например " + example);
        token.value.set_str(std::string(digits), 10);
        tokens.push_back(std::move(token));
        i = end;
    }
    if (tokens.empty())
        throw ModelError("Введите номер стратегии (от 1 до " + s + ") или её столбцы, например " + example);

    // One plain number is the strategy's number (with k = 1 it is also its column).
    if (tokens.size() == 1 && !tokens.front().column) {
        const StrategyNumber& number = tokens.front().value;
        if (number < 1 || number > strategies.Count())
            throw ModelError("Стратегии № " + tokens.front().text + " нет: номера стратегий от 1 до " + s);
        return number;
    }

    if (static_cast<int>(tokens.size()) != k)
        throw ModelError("В стратегии " + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов")
                         + ", а указано " + std::to_string(tokens.size()) + "; введите номер стратегии или ровно "
                         + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов"));
    TStrategy columns;
    for (const Token& token : tokens) {
        if (token.value < 1 || token.value > m)
            throw ModelError("Столбца «" + token.text + "» нет: столбцы от Y1 до Y" + std::to_string(m));
        const int column = static_cast<int>(token.value.get_si());
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            throw ModelError("Столбец Y" + std::to_string(column) + " указан дважды");
        columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end());
    return strategies.Number(columns);
}

std::string ColumnNames(const TStrategy& columns, const TTableNames& names)
{
    std::string text;
    for (int column : columns) {
        if (!text.empty()) text += ", ";
        text += names.Column(column);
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

std::string StrategiesRebuiltText()
{
    return "Стратегии рассчитаны заново: разбор ниже относится к прошлому расчёту. Нажмите «Расчитать пример».";
}

std::string InspectPromptText()
{
    return "Выберите строку в списке стратегий или введите номер стратегии либо её столбцы (например, «2 4») "
           "и нажмите «Разобрать».";
}

std::string SolutionText(const TSolutionAnalysis& analysis, std::string_view decimalSeparator)
{
    const TTableNames& names = analysis.Names;
    const TStrategyInspection& optimum = analysis.Optimum;
    const TTies& ties = analysis.Ties;
    const std::string value = FormatNumber(optimum.Result, decimalSeparator);
    std::string text = "Оптимальная стратегия " + StrategyHeading(optimum, names) + ".\n";
    text += "Гарантированный результат: " + value
          + " — наибольшее по строкам из наименьших значений в выбранных столбцах.\n";
    text += DecidingRowsSentence(optimum, decimalSeparator, names) + "\n";

    const std::string total = Grouped(analysis.StrategyCount);
    if (ties.Exact && ties.Count <= 1) {
        text += "Стратегий с результатом " + value + ": 1 из " + total + " — других с таким результатом нет.";
        return text;
    }
    text += "Стратегий с результатом " + value + ": " + (ties.Exact ? "" : "не менее ") + Grouped(ties.Count)
          + " из " + total;
    text += ties.Exact ? "." : " (поиск остановлен, точное число не найдено).";
    text += " Из равных выбрана стратегия с наименьшим номером.\n";
    // The first few; the full list is TiesListText().
    const std::size_t shown = std::min(ties.Listed.size(), TiesShownInText);
    // With names of their own, each tie also names its columns.
    std::optional<TStrategyList> tied;
    if (names.AnyOwn()) tied.emplace(names.ColumnCount(), static_cast<int>(optimum.Columns.size()));
    text += "Номера: ";
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += Grouped(ties.Listed[i]);
        if (tied) text += " (" + ColumnNames(tied->Strategy(ties.Listed[i]), names) + ")";
    }
    if (ties.Exact) {
        if (shown < ties.Count) text += " и ещё " + Grouped(StrategyNumber(ties.Count - shown));
    } else {
        // The count is a lower bound: beyond the listed there may be more.
        text += shown < ties.Count ? " и другие" : " и, возможно, другие";
    }
    text += ".";
    return text;
}

std::string TiesListText(const TSolutionAnalysis& analysis, const TStrategyList& strategies)
{
    const TTies& ties = analysis.Ties;
    std::string text;
    for (const StrategyNumber& number : ties.Listed) {
        text += "№ " + Grouped(number) + " — " + ColumnNames(strategies.Strategy(number));
        if (number == analysis.Optimum.Number) text += " (выбрана)";
        text += "\n";
    }
    if (ties.Listed.size() < ties.Count || !ties.Exact)
        text += "Список ограничен первыми " + Grouped(StrategyNumber(ties.Listed.size())) + " стратегиями по номеру.\n";
    return text;
}

std::string OutOfListText(const StrategyNumber& number, std::uint64_t listedLines)
{
    if (listedLines == 0) return "Оптимальная стратегия № " + Grouped(number) + ": список стратегий пуст, строка не выделена.";
    return "Оптимальная стратегия: номер " + Grouped(number) + " — за пределами списка из " + Grouped(StrategyNumber(listedLines)) + " "
         + CountWord(listedLines, "строки", "строк", "строк") + ", строка не выделена.";
}

std::string InspectionText(const TStrategyInspection& inspected, const TSolutionAnalysis& analysis,
                           std::string_view decimalSeparator)
{
    const TTableNames& names = analysis.Names;
    const TStrategyInspection& optimum = analysis.Optimum;
    std::string text = "Стратегия " + StrategyHeading(inspected, names) + ".\n";
    text += "Гарантированный результат: " + FormatNumber(inspected.Result, decimalSeparator) + " (у оптимальной № "
          + NumberText(optimum.Number) + ": " + FormatNumber(optimum.Result, decimalSeparator) + ").\n";
    text += DecidingRowsSentence(inspected, decimalSeparator, names) + "\n";
    if (inspected.Number == optimum.Number)
        text += "Это оптимальная стратегия.";
    else if (inspected.Result == optimum.Result)
        text += "Результат равен оптимальному, но номер больше: выбрана № " + NumberText(optimum.Number) + ".";
    else
        text += "Результат больше оптимального: эта стратегия хуже.";
    return text;
}

std::vector<TRowComparison> CompareRows(const TStrategyInspection& inspected, const TStrategyInspection& optimum,
                                        std::string_view decimalSeparator, const TTableNames& names)
{
    std::vector<TRowComparison> rows;
    const std::size_t n = std::min(inspected.RowValues.size(), optimum.RowValues.size());
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i + 1);
        TRowComparison comparison{names.Row(row), FormatNumber(inspected.RowValues[i], decimalSeparator),
                                  FormatNumber(optimum.RowValues[i], decimalSeparator),
                                  std::binary_search(inspected.DecidingRows.begin(), inspected.DecidingRows.end(), row),
                                  std::binary_search(optimum.DecidingRows.begin(), optimum.DecidingRows.end(), row)};
        if (comparison.DecidesInspected) comparison.Inspected += kDecidingMark;
        if (comparison.DecidesOptimum) comparison.Optimum += kDecidingMark;
        rows.push_back(std::move(comparison));
    }
    return rows;
}

std::vector<std::string> CompareRowsHeader(const TStrategyInspection& inspected, const TStrategyInspection& optimum)
{
    return {"Строка", "№ " + NumberText(inspected.Number), "№ " + NumberText(optimum.Number) + " (оптимум)"};
}

std::string CompareRowsNote()
{
    return std::string("Знаком") + kDecidingMark + " отмечены строки, определяющие результат стратегии.";
}

} // namespace gms
