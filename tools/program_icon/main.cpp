// Writes the programs' icon file: the programs' picture at each of the icon sizes.
// Usage: make_program_icon FILE.ico
#include <QSaveFile>
#include <cstdio>

#include "IcoFile.h"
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
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (icon.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size() ||
        !file.commit()) {
        std::fprintf(stderr, "make_program_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
