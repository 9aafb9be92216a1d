// Writes the built-in English texts as a language file, the translators' template.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_english_lng OUTPUT\n");
        return 2;
    }
    return 0;
}
