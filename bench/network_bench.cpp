// network_bench: reading and converting the largest problem files into
// tables: OR-Library's pmed40 (900 vertices, shortest paths between every
// pair) and a point set of 1000 places (every distance exactly rounded).
// Prints a table of times (the median processor time, the fastest and the
// median wall-clock time of the repetitions) and the heap each step adds at
// its peak.
#include "heap_counter.h"
#include "problem_file.h"
#include "table_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

struct Measure {
    std::vector<double> Milliseconds;    // wall clock, sorted
    std::vector<double> CpuMilliseconds; // the process's processor time, sorted
    std::size_t PeakBytes = 0;
};

// The processor time of the process: on a shared machine it counts only this
// program's work, while the wall clock also counts the others' time slices.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename Work>
Measure Time(int repetitions, Work&& work)
{
    Measure measure;
    for (int i = 0; i < repetitions; ++i) {
        const bench::heap::PeakWindow window;
        const double cpuStart = CpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        measure.Milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        measure.CpuMilliseconds.push_back(CpuMilliseconds() - cpuStart);
        measure.PeakBytes = std::max(measure.PeakBytes, window.AddedPeak());
    }
    std::sort(measure.Milliseconds.begin(), measure.Milliseconds.end());
    std::sort(measure.CpuMilliseconds.begin(), measure.CpuMilliseconds.end());
    return measure;
}

// 1000 places on a 100 km square, coordinates to the metre (three decimals, decimal comma).
std::filesystem::path WritePointSet()
{
    const auto path = std::filesystem::temp_directory_path() / "network_bench_points1000.csv";
    std::mt19937 random(1000);
    std::uniform_int_distribution<int> metres(0, 100000);
    std::ofstream out(path, std::ios::binary);
    out << "название;x;y\r\n";
    for (int i = 1; i <= 1000; ++i) {
        const auto coordinate = [&] {
            const int m = metres(random);
            char text[32];
            std::snprintf(text, sizeof text, "%d,%03d", m / 1000, m % 1000);
            return std::string(text);
        };
        const std::string x = coordinate();
        out << "Пункт " << i << ';' << x << ';' << coordinate() << "\r\n";
    }
    return path;
}

void Row(const char* name, const char* step, const Measure& m)
{
    std::printf("| %-12s | %-22s | %9.1f | %9.1f | %9.1f | %9.1f |\n", name, step,
                m.CpuMilliseconds[m.CpuMilliseconds.size() / 2], m.Milliseconds.front(),
                m.Milliseconds[m.Milliseconds.size() / 2], static_cast<double>(m.PeakBytes) / (1024.0 * 1024.0));
}

} // namespace

int main(int argc, char** argv)
{
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--reps=")) repetitions = std::max(1, std::stoi(argument.substr(7)));
        else {
            std::fprintf(stderr, "usage: network_bench [--reps=N]\n");
            return 2;
        }
    }
    const std::filesystem::path pmed40 = GMS_BENCH_PMED40;
    const std::filesystem::path points = WritePointSet();

    std::printf("| %-12s | %-22s | %9s | %9s | %9s | %9s |\n", "file", "step", "cpu ms", "min ms", "median ms",
                "heap MB");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(14, '-').c_str(), std::string(24, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str());
    int failures = 0;
    for (const auto& [name, path] : {std::pair{"pmed40", pmed40}, std::pair{"points1000", points}}) {
        std::string text;
        const Measure read = Time(repetitions, [&] { text = gms::ReadTextFile(path); });
        gms::ProblemContent problem;
        const gms::ProblemKind kind = gms::DetectProblemKind(text);
        const Measure convert = Time(repetitions, [&] { problem = gms::ProblemFromText(text, kind, {}); });
        gms::ProblemContent whole;
        const Measure both = Time(repetitions, [&] { whole = gms::ReadProblemFile(path, {}); });
        Row(name, "read the file", read);
        Row(name, "convert to the table", convert);
        Row(name, "read and convert", both);
        const int side = name == std::string("pmed40") ? 900 : 1000;
        if (whole.Table.X() != side || whole.Table.Y() != side) {
            std::fprintf(stderr, "%s: a table of %d x %d instead of %d x %d\n", name, whole.Table.X(), whole.Table.Y(),
                         side, side);
            ++failures;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak resident set of the whole run: %.1f MB (%d repetitions)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0, repetitions);
    std::filesystem::remove(points);
    return failures == 0 ? 0 : 1;
}
