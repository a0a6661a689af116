/*
 * Turns the command line into a SolveOptions value and holds the help text that describes it. The
 * parser walks the arguments once, left to right, sorting each into file name, flag or option with
 * a value, and numeric values pass through one range-checking helper. The first mistake ends the
 * walk with an empty result and a message in the caller's error string. Whether a file was given
 * is checked only after the walk, because it may stand anywhere among the options.
 */
#include "solve_options.h"

#include "number_text.h"
#include "point_set.h"

namespace {

// A whole number of the program's integer grammar within [low, high].
std::optional<int> Whole(const std::string& text, int low, int high)
{
    const auto value = gms::TryParseInteger(text);
    // Both bounds are inclusive, and a number outside them is refused, not clamped: for 1 to
    // 1000000, 0 gives nullopt.
    if (!value || *value < low || *value > high) return std::nullopt;
    return *value;
}

} // namespace

// The error string is written only when nullopt is returned. A repeated option overrides the
// earlier one, so -k 2 -k 3 leaves 3, while a second file is an error. Help does not stop the
// parsing, so a mistake after it is still reported.
std::optional<SolveOptions> ParseSolveOptions(const std::vector<std::string>& arguments, std::string& error)
{
    SolveOptions options;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" counts as a file name, and after "--" so does everything else, which lets a
        // file name begin with a dash.
        if (optionsEnd || argument == "-" || !argument.starts_with('-')) {
            if (!options.File.empty()) {
                error = "лишний аргумент «" + argument + "»: задача читается из одного файла";
                return std::nullopt;
            }
            options.File = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            options.Help = true;
            continue;
        }
        if (argument == "--directed") {
            options.Directed = true;
            continue;
        }
        // Options with a value: "-k 3", "-k3", "--format json", "--format=json".
        std::string name = argument;
        std::optional<std::string> value;
        // Splits at the first equals sign, and only for long options. "--format=" yields an empty
        // value, which is refused below instead of taking the next argument.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (argument.starts_with("-k") && argument.size() > 2) {
            name = "-k";
            value = argument.substr(2);
        }
        // Checked before a value is fetched, so an unknown name at the end of the line is reported
        // as unknown, not as lacking a value. It also leaves --decimals as the only case for the
        // last branch below.
        if (name != "-k" && name != "--format" && name != "--decimals") {
            error = "неизвестный параметр «" + argument + "»";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                error = "после «" + name + "» нет значения";
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like and steps past it: in "-k --directed"
            // the flag becomes the value of -k and is refused as a number.
            value = arguments[++i];
        }
        if (name == "-k") {
            options.K = Whole(*value, 1, 1000000);
            if (!options.K) {
                error = "число центров «" + *value + "»: нужно целое число не меньше 1";
                return std::nullopt;
            }
        } else if (name == "--format") {
            if (*value != "text" && *value != "json") {
                error = "формат «" + *value + "»: бывает text или json";
                return std::nullopt;
            }
            options.Format = *value == "json" ? OutputFormat::Json : OutputFormat::Text;
        } else {
            const auto decimals = Whole(*value, 0, gms::MaxDistanceDecimals);
            // Tests whether a number was parsed, not its value: 0 decimals is valid.
            if (!decimals) {
                error = "знаков после запятой «" + *value + "»: нужно целое число от 0 до "
                      + std::to_string(gms::MaxDistanceDecimals);
                return std::nullopt;
            }
            options.Decimals = *decimals;
        }
    }
    if (!options.Help && options.File.empty()) {
        error = "не задан файл задачи";
        return std::nullopt;
    }
    return options;
}

// The limits, defaults and exit codes are written out by hand here, so a change to
// gms::MaxDistanceDecimals or to the statuses in cli/main.cpp must be repeated in this text.
std::string SolveUsage()
{
    return "Использование: gms-solve ФАЙЛ [-k K] [--format text|json] [--decimals D] [--directed]\n"
           "\n"
           "Находит стратегию из K столбцов с наименьшим гарантированным результатом\n"
           "(задача о K центрах) для таблицы, сети дорог или набора точек из ФАЙЛА.\n"
           "\n"
           "ФАЙЛ:\n"
           "  таблица CSV       строка заголовков и столбец заголовков, «X\\Y» в углу\n"
           "  граф OR-Library   первая строка «n m p», затем строки «i j стоимость»\n"
           "  список рёбер CSV  заголовок «откуда;куда;стоимость[;ориентированное]»\n"
           "  точки CSV         заголовок «название;x;y»\n"
           "\n"
           "Параметры:\n"
           "  -k K              число центров, от 1 до числа столбцов (по умолчанию p\n"
           "                    графа OR-Library, иначе 1)\n"
           "  --format text|json  вид ответа (по умолчанию text)\n"
           "  --decimals D      знаков после запятой в расстояниях между точками (0..6,\n"
           "                    по умолчанию 2)\n"
           "  --directed        рёбра списка без столбца направления — в одну сторону\n"
           "  -h, --help        эта справка\n"
           "\n"
           "Печатает гарантированный результат, первую оптимальную стратегию (номер и\n"
           "столбцы по названиям), решающие строки, число стратегий с тем же\n"
           "результатом и время. Коды выхода: 0 — решено, 1 — файл не прочитан или\n"
           "задача не решается, 2 — неверная командная строка.\n";
}
