#include "image/USaveBincc.h"

// Placeholder until the image compiler is built.
BankFilesResult Build_And_Save_Bank_Files(const QString&, const QString&) {
    return BankFilesResult{true, QString()};
}
