/*
 * Turns what the solver reports, during the search and after it, into Russian sentences set beside
 * the program's own optimum. The functions keep no state; the caller's separator stands in for the
 * decimal point. ResultText chooses its wording by Status: a stopped or failed solve returns
 * early, while a proven optimum goes on to compare F, the result of the solver's strategy and V.
 * ExactText is part of each of these answers, so V is shown whatever the solver did.
 */
#include "ilp_report.h"

#include "number_text.h"

#include <cstdio>

namespace gms::ilp {

namespace {

std::string SecondsText(double seconds, std::string_view separator)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    std::string text = buffer;
    // 1.5 with the separator "," becomes "1,500 с". If the C locale prints another decimal sign,
    // no dot is found and the text stays as printed.
    if (const auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, separator);
    return text + " с";
}

// "{2, 4}", followed by the columns' names when the table has names of its own: "{2, 4} (Липки, Дубки)".
std::string NamedSetText(const TStrategy& columns, const RowColumnNames& names)
{
    std::string text = StrategySetText(columns);
    if (!names.AnyOwn()) return text;
    text += " (";
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + names.Column(columns[i]);
    return text + ")";
}

std::string NumberedText(const TStrategy& columns, const IlpCase& exact)
{
    // IlpSolution carries no strategy number, so a list for the table's columns and K is set up
    // here just to ask for it.
    const TStrategyList list(exact.Numbers.Columns(), exact.K);
    return "№ " + NumberText(list.Number(columns)) + " " + NamedSetText(columns, exact.Names);
}

} // namespace

std::string StrategySetText(const TStrategy& columns)
{
    std::string text = "{";
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + std::to_string(columns[i]);
    return text + "}";
}

std::string ExactText(const IlpCase& exact, std::string_view separator)
{
    return "Программа (точный поиск): B = " + NumberText(exact.Exact.Optimum.Number) + ", стратегия "
         + NamedSetText(exact.Exact.Optimum.Columns, exact.Names) + "; V = " + FormatNumber(exact.Exact.Optimum.Result, separator) + ".";
}

std::string ExactSoughtText()
{
    return "Программа (точный поиск): оптимум ищется; решить модель можно, когда он будет найден.";
}

std::string RebuildStoppedText()
{
    return "Модель не перестроена: поиск оптимума прерван, показана прежняя модель.";
}

std::string ProgressText(const SolverProgress& progress, std::string_view separator)
{
    std::string text = "Ветви и границы: узлов " + std::to_string(progress.Nodes) + ", открытых "
                     + std::to_string(progress.ActiveNodes);
    // Early in the search either value may be absent: a missing bound drops its phrase, a missing
    // incumbent is said in words.
    if (progress.BestBound) text += "; оценка снизу " + FormatNumber(*progress.BestBound, separator);
    text += "; лучшее найденное F ";
    text += progress.Incumbent ? "= " + FormatNumber(*progress.Incumbent, separator) : std::string("— пока нет");
    return text + "; " + SecondsText(progress.Seconds, separator);
}

bool SameValueOtherStrategy(const IlpSolution& solution, const IlpCase& exact)
{
    // Exact equality works because F is a table value, not the solver's rounded Objective. Solve
    // lists its columns in ascending order, so the optimum's columns are expected in that order
    // too.
    return solution.Status == IlpStatus::Optimal && solution.HasStrategy && solution.F == exact.Exact.Optimum.Result
        && solution.Columns != exact.Exact.Optimum.Columns;
}

std::string ResultText(const IlpSolution& solution, const IlpCase& exact, const LowestSearch& lowest,
                       std::string_view separator)
{
    const std::string work = "время " + SecondsText(solution.Seconds, separator) + ", узлов ветвей и границ "
                           + std::to_string(solution.Nodes);
    std::string text;
    switch (solution.Status) {
    case IlpStatus::Optimal: break;
    case IlpStatus::Cancelled:
    case IlpStatus::TimeLimit:
        text = std::string(solution.Status == IlpStatus::Cancelled ? "Решение прервано" : "Истёк лимит времени")
             + " (" + work + ").";
        // A search stopped before its first integer solution has no strategy to show. Otherwise
        // the value printed is StrategyValue, computed from the table itself.
        if (solution.HasStrategy)
            text += "\nЛучшая найденная стратегия " + NumberedText(solution.Columns, exact) + ": F = "
                  + FormatNumber(solution.StrategyValue, separator) + " (оптимальность не доказана).";
        return text + "\n" + ExactText(exact, separator);
    case IlpStatus::Failed:
        // Solve writes its messages without a closing period; it is added here.
        return "Решатель GLPK не нашёл решения: " + solution.Message + ".\n" + ExactText(exact, separator);
    }

    text = "Решатель GLPK: F = " + FormatNumber(solution.F, separator) + ", стратегия "
         + NumberedText(solution.Columns, exact) + "; " + work + ".\n" + ExactText(exact, separator) + "\n";
    // Two things must hold: F equals V, and the solver's columns really give F. With F = 9 and V =
    // 9 but a strategy worth 10 the warning still appears. The branches below may say "F = V" only
    // because this test comes first.
    if (solution.F != exact.Exact.Optimum.Result || solution.StrategyValue != solution.F) {
        text += "Внимание: значения не совпадают (F = " + FormatNumber(solution.F, separator)
              + ", результат стратегии решателя " + FormatNumber(solution.StrategyValue, separator) + ", V = "
              + FormatNumber(exact.Exact.Optimum.Result, separator) + ").";
    } else if (solution.Columns == exact.Exact.Optimum.Columns) {
        text += "F = V, и стратегия та же.";
    } else {
        text += "F = V, но стратегии разные: решатель выбрал " + NumberedText(solution.Columns, exact)
              + ", программа — " + NumberedText(exact.Exact.Optimum.Columns, exact)
              + ". Обе стратегии оптимальны. Среди стратегий с равным результатом программа берёт стратегию "
                "с наименьшим номером (первую в списке шага 3), а решатель ЦЛП возвращает какую-нибудь из "
                "оптимальных.";
    }
    if (lowest.Tried) {
        text += "\nСтратегия с наименьшим номером через ЦЛП (z ≤ " + FormatNumber(exact.Exact.Optimum.Result, separator)
              + ", столбцы пробуются по порядку: y[j] = 1, если модель остаётся совместной): ";
        text += lowest.Found ? NumberedText(*lowest.Found, exact) + "." : std::string("поиск не завершён.");
    }
    return text;
}

} // namespace gms::ilp
