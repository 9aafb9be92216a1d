/*
 * Hands out the fixed entry lists by reference to statics built on first call, either directly or
 * by parameter key; since a stored value is a position, inserting or reordering entries changes
 * what existing parameter files mean.
 */
#include "settings/ParGenLists.h"

#include "settings/ParGenFields.h"

const QStringList& Device_Type_Entries() {
    static const QStringList entries = {"Without Ethernet Port", "With Ethernet Port"};
    return entries;
}

const QStringList& Baud_Rate_Entries() {
    static const QStringList entries = {"1200",  "2400",  "4800",  "9600",
                                        "19200", "38400", "57600", "115200"};
    return entries;
}

const QStringList& Parity_Entries() {
    static const QStringList entries = {"NONE", "EVEN", "ODD"};
    return entries;
}

const QStringList& Serial_Line_Entries() {
    static const QStringList entries = {"RS232", "RS485"};
    return entries;
}

const QStringList& List_Entries_Of_Key(const QString& key) {
    namespace keys = pargen_keys;
    if (key == keys::Device_Type_Type) return Device_Type_Entries();
    if (key == keys::Port_0_Baud || key == keys::Port_1_Baud) return Baud_Rate_Entries();
    if (key == keys::Port_0_Par || key == keys::Port_1_Par) return Parity_Entries();
    if (key == keys::Port_1_Port) return Serial_Line_Entries();
    // Callers get a reference here too, so the empty list must be static and outlive the call.
    static const QStringList none;
    return none;
}
