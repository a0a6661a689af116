/*
 * Turns a finished SolveReport into one string: Russian text for a person or a JSON object for a
 * program. Both entry points only read the report and return text that ends in a newline; printing
 * it is left to the caller. The helpers in the unnamed namespace supply the pieces, and the
 * optimum's row and column indices become names through the report's own name table before they
 * are joined or quoted. The text uses a decimal comma, the JSON a point.
 */
#include "solve_report.h"

#include "number_text.h"

#include <cstdio>
#include <sstream>

namespace {

std::string KindName(gms::ProblemKind kind)
{
    switch (kind) {
    case gms::ProblemKind::Table: return "таблица";
    case gms::ProblemKind::OrLibraryGraph: return "граф OR-Library";
    case gms::ProblemKind::EdgeList: return "список рёбер";
    case gms::ProblemKind::Points: return "точки";
    }
    return {};
}

// These keys are kept apart from KindName, so the Russian wording can change without altering the
// JSON.
std::string KindKey(gms::ProblemKind kind)
{
    switch (kind) {
    case gms::ProblemKind::Table: return "table";
    case gms::ProblemKind::OrLibraryGraph: return "or-library";
    case gms::ProblemKind::EdgeList: return "edge-list";
    case gms::ProblemKind::Points: return "points";
    }
    return {};
}

// Strategy numbers and counts may outgrow machine words: written by their own operator<<.
template <typename Number>
std::string Digits(const Number& number)
{
    std::ostringstream out;
    out << number;
    return out.str();
}

std::string Milliseconds(double seconds)
{
    // With 0.01234 seconds, "%.1f" of 12.34 gives "12.3", which the loop turns into "12,3". If the
    // C locale already writes a comma, the loop finds nothing to replace.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds * 1000.0);
    std::string result = text;
    for (char& c : result)
        if (c == '.') c = ',';
    return result;
}

std::string JsonString(const std::string& text)
{
    // Escapes the quote, the backslash and control characters, as JSON requires. Bytes from 0x80
    // up are copied unchanged, so UTF-8 names stay UTF-8.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

template <typename Names>
std::string JsonNames(const Names& names)
{
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + JsonString(names[i]);
    return out + "]";
}

std::vector<std::string> ColumnNames(const SolveReport& report)
{
    std::vector<std::string> names;
    for (const int c : report.Solution.Example.Optimum.Columns) names.push_back(report.Solution.Example.Names.Column(c));
    return names;
}

std::vector<std::string> DecidingRowNames(const SolveReport& report)
{
    std::vector<std::string> names;
    for (const int r : report.Solution.Example.Optimum.DecidingRows)
        names.push_back(report.Solution.Example.Names.Row(r));
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

} // namespace

std::string TextReport(const SolveReport& report)
{
    const auto& example = report.Solution.Example;
    const auto& ties = example.Ties;
    std::string out;
    out += "Файл: " + report.File + " (" + KindName(report.Kind) + ", " + std::to_string(report.Table.X()) + " × "
         + std::to_string(report.Table.Y()) + ")\n";
    out += "Число центров k: " + std::to_string(report.K) + "\n";
    out += "Гарантированный результат: " + gms::FormatNumber(example.Optimum.Result, ",") + "\n";
    out += "Оптимальная стратегия № " + Digits(example.Optimum.Number) + ": " + Joined(ColumnNames(report)) + "\n";
    out += "Решающие строки: " + Joined(DecidingRowNames(report)) + "\n";
    // When the tie count is not exact, it is worded as a lower bound ("не меньше"); the JSON
    // carries the same fact in "exact".
    out += "Стратегий с тем же результатом: " + std::string(ties.Exact ? "" : "не меньше ") + Digits(ties.Count)
         + "\n";
    out += "Время: чтение " + Milliseconds(report.ReadSeconds) + " мс, расчёт " + Milliseconds(report.SolveSeconds)
         + " мс\n";
    return out;
}

std::string JsonReport(const SolveReport& report)
{
    const auto& example = report.Solution.Example;
    const auto& ties = example.Ties;
    // The strategy number and tie count are quoted because they may exceed what a JSON reader can
    // hold exactly in a double. The result is written bare, so it needs the point: a comma would
    // split it in two. The seconds use the stream's default format, so tiny times may appear with
    // an exponent, which JSON allows.
    std::ostringstream out;
    out << "{\n"
        << "  \"file\": " << JsonString(report.File) << ",\n"
        << "  \"kind\": \"" << KindKey(report.Kind) << "\",\n"
        << "  \"rows\": " << report.Table.X() << ",\n"
        << "  \"columns\": " << report.Table.Y() << ",\n"
        << "  \"k\": " << report.K << ",\n"
        << "  \"result\": " << gms::FormatNumber(example.Optimum.Result, ".") << ",\n"
        << "  \"strategy\": {\"number\": \"" << Digits(example.Optimum.Number) << "\", \"columns\": " << JsonNames(ColumnNames(report))
        << "},\n"
        << "  \"deciding_rows\": " << JsonNames(DecidingRowNames(report)) << ",\n"
        << "  \"ties\": {\"count\": \"" << Digits(ties.Count) << "\", \"exact\": " << (ties.Exact ? "true" : "false")
        << "},\n"
        << "  \"seconds\": {\"read\": " << report.ReadSeconds << ", \"solve\": " << report.SolveSeconds << "}\n"
        << "}\n";
    return out.str();
}
