#pragma once

#include <QString>

// The product's code, description and window title, as the main window and the command
// line show them.
inline const QString kProductTitleText =
    QStringLiteral("Brivex - Configurator ZE52836 - Modbus Slave / Modbus Slave ");
inline const QString kProductCodeText = QStringLiteral("ZE52836");
inline const QString kProductDescriptionText =
    QStringLiteral("Modbus Slave / Modbus Slave - Converter");
