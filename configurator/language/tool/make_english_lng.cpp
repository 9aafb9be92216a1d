// Writes the built-in English texts as a language file, the translators' template.
#include <QCoreApplication>
#include <cstdio>

#include "common/AtomicFile.h"
#include "language/LangDefaults.h"
#include "language/LanguageFile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_english_lng OUTPUT\n");
        return 2;
    }
    const QStringList texts = Default_Lang_Texts();
    // All slots are checked before the output is touched: a text that would not read back as it
    // was ends the run with status 1 and the name of its slot, and no file is written. Status 2 is
    // kept for a wrong call.
    for (qsizetype slot = 0; slot < texts.size(); ++slot) {
        if (!Is_Language_Text_Writable(texts[slot])) {
            std::fprintf(stderr, "make_english_lng: text of slot %lld cannot be written\n",
                         static_cast<long long>(slot));
            return 1;
        }
    }
    // The argument comes in the system's 8-bit encoding, not necessarily UTF-8.
    const QString output = QString::fromLocal8Bit(argv[1]);
    const OpResult written = Write_File_Atomically(output, Write_Language_File(texts));
    if (!written.ok()) {
        std::fprintf(stderr, "make_english_lng: %s\n", qUtf8Printable(written.Error_Text()));
        return 1;
    }
    return 0;
}
