#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "common/OpResult.h"
#include "image/ImageDecoder.h"

struct AppState;

// A configuration made from an image read back from a device or kept in a file.

// Text slots of the read's messages.
constexpr int kSlotNothingRead = 520;
constexpr int kSlotFileUnreadable = 524;
constexpr int kSlotNoPort = 525;

// Reads an image file (bank.bin, the block read from a device, or bankK.bin). A file
// larger than any image is not read; its message says so. Failure texts come from the
// language table of `state`.
OpResult Read_Image_File(const AppState& state, const QString& path, QByteArray& bytes);

// Decodes `bytes` and creates the configuration `name` under PROJECTS from them: the
// folder with ParGen.xml (the recovered settings) and bin/bank.bin and bin/bankK.bin
// compiled from it. The image read must come back byte for byte from the compiled
// settings, else nothing is created. The folder appears whole or not at all: it is built
// beside its place and then renamed. `findings` receives the values the settings dialog
// would not show or would refuse. A failure's text (from the language table of `state`)
// says why, and nothing is left behind.
OpResult Create_Configuration_From_Image(const AppState& state, const QString& name,
                                         const QByteArray& bytes,
                                         std::vector<ImageFinding>& findings);

// The message that lists the findings of the configuration `name`, one per line.
QString Findings_Message(const AppState& state, const QString& name,
                         const std::vector<ImageFinding>& findings);
