#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/OpResult.h"
#include "image/ImageDecoder.h"

struct AppState;
struct ImageBanks;

// A configuration made from an image read back from a device or kept in a file.

// Text slots of the read's messages.
constexpr int kSlotNothingRead = 520;
constexpr int kSlotFileUnreadable = 524;
constexpr int kSlotNoPort = 525;

// The messages for bytes that are not a configuration: an erased memory, one of zeros,
// and anything else (an argument for the reason).
struct RefusalSlots {
    int erased;
    int blank;
    int notConfiguration;
};
inline constexpr RefusalSlots kReadRefusalSlots{521, 522, 523};

// Why `image` is not a configuration, in the messages of `texts`.
QString Refusal_Message(const AppState& state, const DecodedImage& image,
                        const RefusalSlots& texts);

// The image compiled banks hold: the device image of the Ethernet variant, or the compact
// image of the serial one.
QByteArray Compiled_Image(const ImageBanks& banks, bool withEthernet);

// Reads an image file (bank.bin, the block read from a device, or bankK.bin). Only a
// regular file is read; a file larger than any image is not read, and its message says so. Failure
// texts come from the language table of `state`.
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

// The findings, one text each.
QStringList Finding_Lines(const AppState& state, const std::vector<ImageFinding>& findings);

// The message that lists the findings of the configuration `name`, one per line.
QString Findings_Message(const AppState& state, const QString& name,
                         const std::vector<ImageFinding>& findings);
