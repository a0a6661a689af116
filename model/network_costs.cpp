/*
 * Gathers link costs as exact decimals, then writes them at one common scale, which is known only
 * after the last Add.
 */
#include "network_costs.h"

#include "table_text.h"

#include <cstddef>

namespace gms {

void NetworkCosts::Add(std::string_view text, int line)
{
    const auto value = ParseDecimal(text);
    if (!value)
        throw TableFileError(line, "стоимость «" + std::string(text)
                                       + "» — не число (нужно число вроде 12 или 3,5, не больше "
                                       + std::to_string(MaxDecimals) + " знаков после запятой)");
    if (value->Units < 0) throw TableFileError(line, "стоимость «" + std::string(text) + "» отрицательна");
    costs_.push_back({*value, line});
    if (value->Decimals > decimals_) decimals_ = value->Decimals;
}

void NetworkCosts::WriteInto(Network& network) const
{
    network.Decimals = decimals_;
    // Cost i goes to link i, so Links must already hold an entry for each Add, in the same order.
    for (std::size_t i = 0; i < costs_.size(); ++i) {
        // Costs 12 and 3,5 give decimals_ 1 and units 120 and 35.
        const auto units = ScaledUnits(costs_[i].Value, decimals_);
        if (!units) throw TableFileError(costs_[i].Line, "стоимость слишком велика");
        network.Links[i].Cost = *units;
    }
}

} // namespace gms
