#pragma once

// Comparison of two configurations' parameter values, parameter by parameter, as
// the communication settings dialog shows them: which parameters differ, with both
// values as shown. Used to check a device (its configuration image decoded) against
// the open configuration, or one configuration against another. Logic only.

#include <QString>
#include <QStringList>
#include <vector>

#include "settings/ParGenFields.h"

struct ParameterDifference {
    QString panel;       // the panel's caption as the dialog shows it
    QString key;         // the parameter file's element name
    QString caption;     // the field's caption in the interface language
    QString thisShown;   // this configuration's value as the dialog shows it
    QString otherShown;  // the other configuration's value as the dialog shows it
    QString thisStored;  // the values as the parameter file holds them
    QString otherStored;
};

// The parameters whose values differ between `thisValues` (the open configuration)
// and `otherValues` (the device's, or another configuration's), in the order of the
// dialog's panels; empty when they hold the same configuration.
//
// Values are compared as the device receives them: two edit texts that read as the
// same number ("010" and "10", "0x0A" and "10") are equal. A parameter of a panel the
// dialog hides on both sides (the Ethernet panel of two configurations without
// Ethernet port) is not compared: neither device holds it.
std::vector<ParameterDifference> Compare_Configurations(const ParGenValues& thisValues,
                                                        const ParGenValues& otherValues,
                                                        const QStringList& texts);
