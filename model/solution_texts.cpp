/*
 * Composes the Russian sentences and comparison rows that explain a computed solution.
 * AnalyseSolution and CompareWithOptimum assemble whole views from the smaller builders, which
 * keep no state between calls and work only from the results handed to them. Strategy numbers are
 * written with grouped digits, and table values pass through FormatNumber with the caller's
 * decimal separator. Rows, columns and strategies are numbered from 1, while the vectors holding
 * row values start at 0.
 */
#include "solution_texts.h"

#include "number_text.h"
#include "russian_plural.h"

#include <algorithm>
#include <optional>

namespace gms {

// The comma goes in front of a name once there is text before it, so an empty strategy gives an
// empty string.
std::string ColumnNames(const TStrategy& columns, const RowColumnNames& names)
{
    std::string text;
    for (int column : columns) {
        if (!text.empty()) text += ", ";
        text += names.Column(column);
    }
    return text;
}

namespace {

std::string RowNames(const std::vector<int>& rows, const RowColumnNames& names)
{
    std::string text;
    for (int row : rows) {
        if (!text.empty()) text += ", ";
        text += names.Row(row);
    }
    return text;
}

// The value is stated once for all the rows, since each deciding row attains the strategy's
// result. One row gets the singular sentence, other sizes the plural.
std::string DecidingRowsSentence(const EvaluatedStrategy& inspection, std::string_view separator,
                                 const RowColumnNames& names)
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

std::string StrategyHeading(const EvaluatedStrategy& inspection, const RowColumnNames& names)
{
    return "№ " + Grouped(inspection.Number) + " — " + (inspection.Columns.size() == 1 ? "столбец " : "столбцы ")
         + ColumnNames(inspection.Columns, names);
}

// Marks a row value that decides its strategy's result.
constexpr const char* kDecidingMark = " \u25C4";

} // namespace

// The order of the tests matters: while ties are counted the two bounds are already equal, so the
// second test would also accept that state and report the wrong stage.
std::string SearchProgressText(const SearchProgress& progress, std::string_view decimalSeparator)
{
    if (progress.CountingTies)
        return "Идёт расчёт: результат " + FormatNumber(progress.Low, decimalSeparator)
             + " найден, считаются стратегии с тем же результатом; проверено вариантов: "
             + std::to_string(progress.Nodes) + ".";
    // Equal bounds settle the result but not yet which strategy to name, so the search can go on
    // after the value is known.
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

std::string SolutionText(const TExampleResult& solution, std::string_view decimalSeparator)
{
    const RowColumnNames& names = solution.Names;
    const EvaluatedStrategy& optimum = solution.Optimum;
    const TiedStrategies& ties = solution.Ties;
    const std::string value = FormatNumber(optimum.Result, decimalSeparator);
    std::string text = "Оптимальная стратегия " + StrategyHeading(optimum, names) + ".\n";
    text += "Гарантированный результат: " + value
          + " — наибольшее по строкам из наименьших значений в выбранных столбцах.\n";
    text += DecidingRowsSentence(optimum, decimalSeparator, names) + "\n";

    const std::string total = Grouped(solution.Strategies.Count());
    // Only an exact count can rule out other ties. A count of 1 from a stopped search is just a
    // lower bound, so it goes on to the longer text below.
    if (ties.Exact && ties.Count <= 1) {
        text += "Стратегий с результатом " + value + ": 1 из " + total + " — других с таким результатом нет.";
        return text;
    }
    // Exact decides both the words before the count and the ending after the total, so the two
    // must agree.
    text += "Стратегий с результатом " + value + ": " + (ties.Exact ? "" : "не менее ") + Grouped(ties.Count)
          + " из " + total;
    text += ties.Exact ? "." : " (поиск остановлен, точное число не найдено).";
    text += " Из равных выбрана стратегия с наименьшим номером.\n";
    // The first few; the full list is TiesListText().
    const std::size_t shown = std::min(ties.Listed.size(), TiesShownInText);
    // With names of their own, each tie also names its columns.
    std::optional<TStrategyList> tied;
    // A strategy's number means something only for given m and k, so the list decoding it takes
    // the number of columns from the names and k from the optimum. Without own names it stays
    // empty, and the loop below uses that as its flag.
    if (names.AnyOwn()) tied.emplace(names.ColumnCount(), static_cast<int>(optimum.Columns.size()));
    text += "Номера: ";
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += Grouped(ties.Listed[i]);
        if (tied) text += " (" + ColumnNames(tied->Strategy(ties.Listed[i]), names) + ")";
    }
    // With an exact count of 12 and 5 numbers shown, the text ends with 7 more. With a lower bound
    // the remainder is unknown, so no figure is given.
    if (ties.Exact) {
        if (shown < ties.Count) text += " и ещё " + Grouped(StrategyNumber(ties.Count - shown));
    } else {
        // The count is a lower bound: beyond the listed there may be more.
        text += shown < ties.Count ? " и другие" : " и, возможно, другие";
    }
    text += ".";
    return text;
}

std::string TiesListText(const TExampleResult& solution)
{
    const TiedStrategies& ties = solution.Ties;
    std::string text;
    for (const StrategyNumber& number : ties.Listed) {
        text += "№ " + Grouped(number) + " — " + ColumnNames(solution.Strategies.Strategy(number));
        if (number == solution.Optimum.Number) text += " (выбрана)";
        text += "\n";
    }
    // The closing line appears when numbers are known to be left out, such as 100 listed of 5 000,
    // and also when the count is inexact, because the list may then be incomplete even if its size
    // equals the count.
    if (ties.Listed.size() < ties.Count || !ties.Exact)
        text += "Список ограничен первыми " + Grouped(StrategyNumber(ties.Listed.size())) + " стратегиями по номеру.\n";
    return text;
}

std::string OutOfListText(const StrategyNumber& number, std::uint64_t listedLines)
{
    // An empty list gets its own sentence, as a list of zero lines has no range for the number to
    // lie beyond.
    if (listedLines == 0) return "Оптимальная стратегия № " + Grouped(number) + ": список стратегий пуст, строка не выделена.";
    // The noun follows a preposition that takes the genitive, so the forms differ from those of
    // plain counting: 21 takes the singular "строки", while 22 and 25 both take "строк".
    return "Оптимальная стратегия: номер " + Grouped(number) + " — за пределами списка из " + Grouped(StrategyNumber(listedLines)) + " "
         + CountWord(listedLines, "строки", "строк", "строк") + ", строка не выделена.";
}

std::string InspectionText(const EvaluatedStrategy& inspected, const TExampleResult& solution,
                           std::string_view decimalSeparator)
{
    const RowColumnNames& names = solution.Names;
    const EvaluatedStrategy& optimum = solution.Optimum;
    std::string text = "Стратегия " + StrategyHeading(inspected, names) + ".\n";
    text += "Гарантированный результат: " + FormatNumber(inspected.Result, decimalSeparator) + " (у оптимальной № "
          + Grouped(optimum.Number) + ": " + FormatNumber(optimum.Result, decimalSeparator) + ").\n";
    text += DecidingRowsSentence(inspected, decimalSeparator, names) + "\n";
    // The number is compared before the result, since the optimum also equals itself in result.
    // With optimum № 6 at result 4, № 9 at 4 is reported as a tie and № 9 at 5 as worse. The last
    // branch relies on no strategy having a smaller result than the optimum.
    if (inspected.Number == optimum.Number)
        text += "Это оптимальная стратегия.";
    else if (inspected.Result == optimum.Result)
        text += "Результат равен оптимальному, но номер больше: выбрана № " + Grouped(optimum.Number) + ".";
    else
        text += "Результат больше оптимального: эта стратегия хуже.";
    return text;
}

// Pairs the two strategies' values row by row; both must come from the same table for a pair to
// mean anything.
std::vector<RowComparison> CompareRows(const EvaluatedStrategy& inspected, const EvaluatedStrategy& optimum,
                                        std::string_view decimalSeparator, const RowColumnNames& names)
{
    std::vector<RowComparison> rows;
    // The shorter vector sets the number of rows, so neither is read past its end.
    const std::size_t n = std::min(inspected.RowValues.size(), optimum.RowValues.size());
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i + 1);
        // binary_search needs DecidingRows in ascending order; its entries count from 1, hence row
        // and not i is looked up.
        RowComparison comparison{names.Row(row), FormatNumber(inspected.RowValues[i], decimalSeparator),
                                  FormatNumber(optimum.RowValues[i], decimalSeparator),
                                  std::binary_search(inspected.DecidingRows.begin(), inspected.DecidingRows.end(), row),
                                  std::binary_search(optimum.DecidingRows.begin(), optimum.DecidingRows.end(), row)};
        // The mark is added to the formatted text only, and the flags keep the same fact for
        // callers that don't want to search the text for it.
        if (comparison.DecidesInspected) comparison.Inspected += kDecidingMark;
        if (comparison.DecidesOptimum) comparison.Optimum += kDecidingMark;
        rows.push_back(std::move(comparison));
    }
    return rows;
}

std::vector<std::string> CompareRowsHeader(const EvaluatedStrategy& inspected, const EvaluatedStrategy& optimum)
{
    // The titles follow the order of the text fields in RowComparison: row, inspected, optimum.
    return {"Строка", "№ " + Grouped(inspected.Number), "№ " + Grouped(optimum.Number) + " (оптимум)"};
}

std::string CompareRowsNote()
{
    // The first literal is made a std::string because two C strings can't be joined with +. The
    // mark brings its own leading space.
    return std::string("Знаком") + kDecidingMark + " отмечены строки, определяющие результат стратегии.";
}

// The list shows numbers from 1 up, so with 29 999 lines an optimum № 29 999 has a line and № 30
// 000 gets the extra note. An empty list always leads to the note.
SolutionView AnalyseSolution(const TExampleResult& solution, std::uint64_t listedLines,
                             std::string_view decimalSeparator)
{
    SolutionView view;
    view.Text = SolutionText(solution, decimalSeparator);
    // As the list marks it: no line when the list has none for the optimum.
    if (solution.Optimum.Number > listedLines) {
        // The solution text ends without a line break, so one is put before the note.
        view.Text += '\n';
        view.Text += OutOfListText(solution.Optimum.Number, listedLines);
    }
    // This is the exact opposite of the early return in SolutionText; change both together, or the
    // text and the list will disagree about whether other ties exist.
    if (solution.Ties.Count > 1 || !solution.Ties.Exact) view.Ties = TiesListText(solution);
    return view;
}

InspectionView CompareWithOptimum(const EvaluatedStrategy& inspected, const TExampleResult& solution,
                                  std::string_view decimalSeparator)
{
    // The values are matched to InspectionView by position, so their order must stay that of its
    // fields.
    return {InspectionText(inspected, solution, decimalSeparator), CompareRowsHeader(inspected, solution.Optimum),
            CompareRows(inspected, solution.Optimum, decimalSeparator, solution.Names), CompareRowsNote()};
}

} // namespace gms
