/*
 * Helpers that write and read whole test files and build their contents in memory, repeatable from
 * a seed or a size.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

QString Write_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    return path;
}

QByteArray Read_File(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Entity_Expansion_Document(const QList<QByteArray>& path, qsizetype size) {
    QByteArray open;
    QByteArray close;
    for (const QByteArray& name : path) {
        // Closing tags are prepended so the innermost closes first: a, b gives <a><b> and
        // </b></a>.
        open += "<" + name + ">";
        close.prepend("</" + name + ">");
    }
    const QByteArray head =
        "<!DOCTYPE " + path.first() + " [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>" + open;
    const QByteArray reference = "&a;";
    // Rounding down keeps the document within size, given room for head and close. For path "a"
    // and 10,000 bytes, (10000 - 4032 - 4) / 3 gives 1988 references.
    const qsizetype count = (size - head.size() - close.size()) / reference.size();
    return head + reference.repeated(count) + close;
}

QByteArray Random_Bytes(int size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}
