/*
 * Turns the text of an inspection field into the number of one strategy in the list. The text is
 * cut into tokens, each with a value and a mark for a column letter. A lone token without the
 * letter is taken as the strategy's number; anything else must be exactly k different columns,
 * which are sorted and passed to TStrategyList::Number. Rejected input leaves as a ModelError that
 * tells the user what would be accepted.
 */
#include "strategy_input.h"

#include "computable.h"
#include "model_error.h"
#include "russian_plural.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gms {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

StrategyNumber ParseStrategyInput(std::string_view text, const TStrategyList& strategies)
{
    // Comes first because the messages below quote the range 1..Count(), which is empty for a list
    // without strategies.
    RequireStrategies(strategies);
    const std::string s = NumberText(strategies.Count());
    const int m = strategies.M();
    const int k = strategies.K();
    const std::string example = k == 1 ? "«1»" : "«1 2»";

    // Tokens separated by blanks, commas and semicolons; a token is digits,
    // or digits after the column letter Y (Latin or Cyrillic, either case).
    struct Token {
        std::string text;
        // A GMP integer, so a digit run of any length is held exactly and fails the range checks
        // below instead of overflowing.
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
        // The Cyrillic letters take two bytes in UTF-8, hence the prefix is removed by its own
        // size. At most one letter goes: "YY2" leaves "Y2", which the digit test refuses.
        for (std::string_view letter : {"Y", "y", "\xD0\xA3", "\xD1\x83"}) { // Y, y, У, у
            if (digits.starts_with(letter)) {
                digits.remove_prefix(letter.size());
                token.column = true;
                break;
            }
        }
        // all_of is true for an empty range, so a bare "Y" needs the separate empty() test.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
            throw ModelError("«" + token.text + "» — не номер стратегии и не номер столбца; введите номер стратегии (от 1 до "
                             + s + ") или её столбцы, например " + example);
        // The explicit base 10 keeps leading zeros harmless: "010" is ten.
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

    // A lone token with a letter also arrives here: with k = 2, "5" is strategy 5, while "Y5" is
    // one column of two and is refused.
    if (static_cast<int>(tokens.size()) != k)
        throw ModelError("В стратегии " + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов")
                         + ", а указано " + std::to_string(tokens.size()) + "; введите номер стратегии или ровно "
                         + std::to_string(k) + " " + CountWord(static_cast<std::uint64_t>(k), "столбец", "столбца", "столбцов"));
    TStrategy columns;
    for (const Token& token : tokens) {
        if (token.value < 1 || token.value > m)
            throw ModelError("Столбца «" + token.text + "» нет: столбцы от Y1 до Y" + std::to_string(m));
        // The range check above bounds the value by m, an int, so this conversion loses nothing.
        const int column = static_cast<int>(token.value.get_si());
        // Compares numbers, not texts, so "2 Y2" counts as a repeat.
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            throw ModelError("Столбец Y" + std::to_string(column) + " указан дважды");
        columns.push_back(column);
    }
    // A strategy lists its columns in ascending order, so "4 2" and "2 4" must reach Number() as
    // the same set.
    std::sort(columns.begin(), columns.end());
    return strategies.Number(columns);
}

} // namespace gms
