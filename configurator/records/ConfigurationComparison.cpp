/*
 * Lays both value sets out as parameter views with the same texts and walks them side by side,
 * collecting a record for each pair of rows that differs. Rows are paired by index alone, so both
 * views must hold the same parameters in the same order. The stored values decide; the shown ones
 * are only carried along for display.
 */
#include "records/ConfigurationComparison.h"

#include "records/ParameterView.h"
#include "settings/ParGenNumber.h"

namespace {

// Equal as the device receives them: the same number when both read as numbers,
// else the same text.
bool Same_Value(const QString& a, const QString& b) {
    const std::optional<std::int32_t> numberA = Parse_Number(a);
    const std::optional<std::int32_t> numberB = Parse_Number(b);
    if (numberA && numberB) return *numberA == *numberB;
    return a == b;
}

}  // namespace

std::vector<ParameterDifference> Compare_Configurations(const ParGenValues& thisValues,
                                                        const ParGenValues& otherValues,
                                                        const QStringList& texts) {
    const ParameterView mine = Parameter_View(thisValues, texts);
    const ParameterView other = Parameter_View(otherValues, texts);
    std::vector<ParameterDifference> differences;
    for (size_t i = 0; i < mine.size(); ++i) {
        const ParameterRow& a = mine[i];
        const ParameterRow& b = other[i];
        // A row visible on just one side is still compared.
        if (!a.visible && !b.visible) continue;
        if (Same_Value(a.stored, b.stored)) continue;
        differences.push_back({a.panel, a.key, a.caption, a.shown, b.shown, a.stored, b.stored});
    }
    return differences;
}
