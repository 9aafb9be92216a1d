// Writes the programs' icon file: the programs' picture at each of the icon sizes.
// Usage: make_program_icon FILE.ico
#include <cstdio>

#include "IcoFile.h"
#include "common/AtomicFile.h"
#include "common/ProgramPicture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_program_icon FILE.ico\n");
        return 2;
    }
    QList<QImage> pictures;
    for (const int side : kIconSizes) {
        pictures.append(Program_Picture(side));
    }
    const QByteArray icon = Ico_File(pictures);
    if (icon.isEmpty()) {
        std::fprintf(stderr, "make_program_icon: no picture to write into %s\n", argv[1]);
        return 1;
    }
    const OpResult written = Write_File_Atomically(QString::fromLocal8Bit(argv[1]), icon);
    if (!written.ok()) {
        std::fprintf(stderr, "make_program_icon: %s\n", qUtf8Printable(written.Error_Text()));
        return 1;
    }
    return 0;
}
