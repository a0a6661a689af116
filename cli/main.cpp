// gms-solve: the optimal strategy of a table, a road network or a point set
// from the command line, on the model library of the training program.
#include "problem_file.h"
#include "problem_solution.h"
#include "solve_options.h"
#include "solve_report.h"

#include <chrono>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

// Process exit statuses, the same three that the help text lists; running out of memory also ends
// with kBadInput.
constexpr int kSolved = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

int UsageError(const std::string& message)
{
    std::cerr << "gms-solve: " << message << "\nПодробнее: gms-solve --help\n";
    return kBadUsage;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads, checks k, then solves, and prints the report only after all three succeed, so on a
// handled failure standard output stays empty and the message goes to standard error.
int Run(const SolveOptions& options)
{
    SolveReport report;
    report.File = options.File;
    gms::ProblemContent problem;
    try {
        const auto start = std::chrono::steady_clock::now();
        gms::ProblemOptions reading;
        reading.Decimals = options.Decimals;
        reading.Directed = options.Directed;
        reading.DecimalSeparator = ".";
        problem = gms::ReadProblemFile(options.File, reading);
        report.ReadSeconds = SecondsSince(start);
    } catch (const gms::TableFileError& error) {
        std::cerr << "gms-solve: " << gms::OpenFailureMessage(options.File, error) << "\n";
        return kBadInput;
    }
    report.Kind = problem.Kind;
    // The table is moved out, so from here on only report.Table may be used; problem.Centres is
    // still intact for the next line.
    report.Table = std::move(problem.Table);
    // An explicit -k wins, then the number of centres the file gives, then 1: a file giving 5 is
    // solved for 5 without -k and for 3 with -k 3.
    report.K = options.K.value_or(problem.Centres.value_or(1));
    // The upper bound is known only once the table is read, so the parser cannot check it. With 5
    // columns, k = 7 ends here with status 2, even when the 7 came from the file.
    if (report.K > report.Table.Y())
        return UsageError("число центров k = " + std::to_string(report.K) + ", а столбцов в таблице "
                          + std::to_string(report.Table.Y()));
    try {
        const auto start = std::chrono::steady_clock::now();
        report.Solution = gms::SolveProblemTable(report.Table, report.K);
        report.SolveSeconds = SecondsSince(start);
    } catch (const gms::ModelError& error) {
        std::cerr << "gms-solve: " << options.File << ": " << error.Message() << "\n";
        return kBadInput;
    }
    std::cout << (options.Format == OutputFormat::Json ? JsonReport(report) : TextReport(report));
    return kSolved;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::string error;
        const auto options = ParseSolveOptions(std::vector<std::string>(argv + 1, argv + argc), error);
        if (!options) return UsageError(error);
        // Must come before Run: with --help the parser accepts a command line without a file,
        // leaving File empty.
        if (options->Help) {
            std::cout << SolveUsage();
            return kSolved;
        }
        return Run(*options);
    } catch (const std::bad_alloc&) {
        std::cerr << "gms-solve: не хватило памяти\n";
        return kBadInput;
    }
}
