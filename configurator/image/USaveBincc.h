#pragma once

#include <QString>

// The outcome of compiling a configuration's parameter file into its bank files.
struct BankFilesResult {
    bool ok = false;
    QString message;  // for the user when !ok: the parser's message or the file not written
};

// Compiles both device images from `parGenFile` and writes bin/bank.bin and
// bin/bankK.bin into `projectDir`. Nothing is written when the parameter file is not
// well-formed; each file is written whole or not at all.
BankFilesResult Build_And_Save_Bank_Files(const QString& parGenFile, const QString& projectDir);
