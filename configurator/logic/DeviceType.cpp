/*
 * Compares the element's text and not its number, so "01" gives 0 just as a missing value does.
 */
#include "logic/DeviceType.h"

#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"

int Device_Type_Of(const QString& parGenFile) {
    const std::optional<QString> value =
        ParGenFile::Load(parGenFile).Value(pargen_keys::Device_Type_Type);
    return value && *value == QLatin1String("1") ? 1 : 0;
}
