#pragma once

#include <QString>
#include <QStringList>

// The entries of the settings dialog's lists, in list order: a list key's stored
// value is the position of its entry here. The dialog fills its lists from these,
// and the configuration sheet shows stored values through them.
const QStringList& Device_Type_Entries();
const QStringList& Baud_Rate_Entries();
const QStringList& Parity_Entries();
const QStringList& Serial_Line_Entries();

// The entries of the list that shows `key`; empty for a key that is not a list.
const QStringList& List_Entries_Of_Key(const QString& key);
