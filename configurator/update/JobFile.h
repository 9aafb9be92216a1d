#pragma once

#include <QByteArray>
#include <QString>

#include "common/OpResult.h"

// What the LanFlasher job depends on, read when the update button is pressed.
struct JobSettings {
    QString ipAddress;  // the four address boxes joined with ".", as typed
    int optionIndex = 0;
    bool readBack = false;
    QString masterDir;
    QString projectDir;
};

// The job file LanFlasher.xml: UTF-8 with an XML declaration, root element LanFlasher,
// the device's address and ports, then one Operation per file to write (firmware
// first), in a fixed element order.
QByteArray Job_File_Contents(const JobSettings& job);

// The job file's place: beside the programs.
QString Job_File_Path(const QString& appDir);

// Replaces the job file whole (or leaves the earlier one as it was). A failure's message
// names the file.
OpResult Write_Job_File(const QString& path, const JobSettings& job);
