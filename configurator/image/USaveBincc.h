#pragma once

#include <QString>

#include "common/OpResult.h"
#include "image/DeviceImage.h"

class ParGenFile;

// Compiles both device images from `parGenFile` and writes bin/bank.bin and
// bin/bankK.bin into `projectDir` (creating `bin` when it is missing). Nothing is written
// when the parameter file is not well-formed (the failure carries the parser's
// message); when either file cannot be written the failure's message names it.
OpResult Build_And_Save_Bank_Files(const QString& parGenFile, const QString& projectDir);

// The steps behind it. `file` is the loaded parameter file, or a missing one (then the
// images keep their defaults and the compact image is its header alone).

// Loads the parameter file at `parGenFile` and builds both images into `banks`. Fails
// with the parser's message when the file is not well-formed (then `banks` is
// untouched).
OpResult Build_Banks(ImageBanks& banks, const QString& parGenFile);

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
// either leaves both earlier files as they were. A failure's message names the file
// that could not be written.
OpResult Save_Bank_Files(const ImageBanks& banks, const QString& projectDir);
