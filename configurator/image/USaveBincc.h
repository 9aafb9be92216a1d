#pragma once

#include <QString>

#include "image/DeviceImage.h"

class ParGenFile;

// The outcome of compiling a configuration's parameter file into its bank files.
struct BankFilesResult {
    bool ok = false;
    QString message;  // for the user when !ok: the parser's message or the file not written
};

// Compiles both device images from `parGenFile` and writes bin/bank.bin and
// bin/bankK.bin into `projectDir` (creating `bin` when it is missing). Nothing is written
// when the parameter file is not well-formed; when either file cannot be written the
// result is !ok with a message naming it.
BankFilesResult Build_And_Save_Bank_Files(const QString& parGenFile, const QString& projectDir);

// The steps behind it. `file` is the loaded parameter file, or a missing one (then the
// images keep their defaults and the compact image is its header alone).

// Loads the parameter file at `parGenFile` and builds both images into `banks`. Returns
// the parser's message when the file is not well-formed (then `banks` is untouched),
// else an empty text.
QString Build_Banks(ImageBanks& banks, const QString& parGenFile);

// Builds the compact image of the serial variant in Bank_Buffer and sets Bank_Length.
void Build_Compact_Image(ImageBanks& banks, const ParGenFile& file);

// Builds the device image from its defaults and the file, then appends it to
// BankK_Buffer and sets BankK_Length.
void Build_Device_Bank(ImageBanks& banks, const ParGenFile& file);

// Fills the fields of the device image that the parameter file sets. Runs on the
// defaults; does nothing when the file is missing.
void Compile_Device_Image(DeviceImage& Device_Image, const ParGenFile& file);

// Writes bin/bank.bin and bin/bankK.bin of `projectDir`. Both files are first written
// in full beside their places and only then put in place, so that a failure to write
// either leaves both earlier files as they were. Returns an empty text on success,
// else a message naming the file that could not be written.
QString Save_Bank_Files(const ImageBanks& banks, const QString& projectDir);
