/*
 * Puts a unit's varied values into one line of text, compact for the record or spaced out for
 * people. Both forms follow Series_Keys(), so the order does not depend on how the values were
 * entered.
 */
#include "production/UnitValues.h"

#include <QStringList>

#include "settings/ParGenFile.h"

namespace {

const QString kIpKeys[4] = {QStringLiteral("Ethernet_IP1"), QStringLiteral("Ethernet_IP2"),
                            QStringLiteral("Ethernet_IP3"), QStringLiteral("Ethernet_IP4")};

}  // namespace

QString Unit_Values_Text(const SeriesUnit& unit) {
    QStringList parts;
    for (const QString& key : Series_Keys()) {
        if (unit.values.contains(key)) parts << key + '=' + unit.values.value(key);
    }
    return parts.join(';');
}

QString Unit_Values_Shown(const SeriesUnit& unit, const ParGenValues& base) {
    QStringList parts;
    bool variesIp = false;
    for (const QString& key : kIpKeys) variesIp = variesIp || unit.values.contains(key);
    if (variesIp) {
        QStringList address;
        for (const QString& key : kIpKeys) address << unit.values.value(key, base.value(key));
        parts << QStringLiteral("Ethernet_IP = ") + address.join('.');
    }
    for (const QString& key : Series_Keys()) {
        // The address parts already stand in the joined address.
        if (key.startsWith(QLatin1String("Ethernet_IP")) || !unit.values.contains(key)) continue;
        parts << key + QStringLiteral(" = ") + unit.values.value(key);
    }
    return parts.join(QStringLiteral(", "));
}

QString Unit_Values_Shown(const SeriesUnit& unit, const QString& parGenFile) {
    return Unit_Values_Shown(unit, Read_ParGen_Values(ParGenFile::Load(parGenFile)));
}
