// What gms-solve prints for a solved problem: a text for people, or JSON.
#pragma once

#include "problem_file.h"
#include "problem_solution.h"

#include <string>

struct SolveReport {
    std::string File;
    gms::ProblemKind Kind = gms::ProblemKind::Table;
    gms::TableFileContent Table;
    int K = 1;
    gms::ProblemSolution Solution;
    double ReadSeconds = 0;
    double SolveSeconds = 0;
};

[[nodiscard]] std::string TextReport(const SolveReport& report);
[[nodiscard]] std::string JsonReport(const SolveReport& report);
