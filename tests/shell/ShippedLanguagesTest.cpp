/*
 * Checks the language files and flags in the built program folder, not copies of them. The Italian
 * file is decoded, split and parsed, and its entries are held against the built-in English table,
 * where the slot number links a text to its translation. Applying the file over the English table
 * then shows the texts as a user gets them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "language/LangDefaults.h"
#include "language/LanguageFile.h"
#include "support/TestFiles.h"

namespace {

const QString kLanguageDir = QStringLiteral(APP_DIR "/LANGUAGE/");

bool Has_Outer_Blank(const QString& text) {
    return !text.isEmpty() && (text.front() == u' ' || text.back() == u' ');
}

}  // namespace

// The Italian file names every text of the table once and nothing else, and keeps the
// blanks that join a text to what the program puts beside it.
TEST(ShippedLanguages, ItalianTranslatesEveryTextOnce) {
    const QByteArray bytes = Read_File(kLanguageDir + "Italian.lng");
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
    const QStringList english = Default_Lang_Texts();
    QSet<int> named;
    int entries = 0;
    for (const QString& line : Split_Language_Lines(Decode_Language_Bytes(bytes))) {
        // Other lines are passed over, but a line that starts like an entry must parse, so a
        // damaged entry fails instead of being skipped.
        if (!line.startsWith("STR")) continue;
        const auto entry = Parse_Language_Line(line, kLangTextCount);
        ASSERT_TRUE(entry.has_value()) << line.toStdString();
        ++entries;
        EXPECT_FALSE(named.contains(entry->slot)) << "twice: " << entry->slot;
        named.insert(entry->slot);
        const QString& original = english[entry->slot];
        EXPECT_NE(original, " ") << "filler slot " << entry->slot;
        EXPECT_FALSE(entry->text.trimmed().isEmpty()) << entry->slot;
        // Texts are joined to values without added blanks: "Pagina " + "1" + " / " + "2" gives
        // "Pagina 1 / 2". A blank lost in translation would run the words together.
        EXPECT_EQ(original.startsWith(u' '), entry->text.startsWith(u' ')) << entry->slot;
        EXPECT_EQ(original.endsWith(u' '), entry->text.endsWith(u' ')) << entry->slot;
        EXPECT_EQ(original.endsWith(u'?'), entry->text.endsWith(u'?')) << entry->slot;
    }
    int texts = 0;
    for (const QString& text : english) texts += text != " " ? 1 : 0;
    // A single blank marks an unused slot. As no entry is repeated or names such a slot, equal
    // counts mean that no text is left untranslated.
    EXPECT_EQ(entries, texts);

    // The texts the options dialog joins to names and numbers.
    QStringList table = english;
    Apply_Language_Bytes(table, kLangTextCount, bytes);
    EXPECT_EQ(table[304] + "Italian", "Lingua selezionata : Italian");
    EXPECT_EQ(table[305] + "1" + table[306] + "2", "Pagina 1 / 2");
    EXPECT_EQ(table[316] + "English" + table[317] + "Italian" + table[318],
              "Cambiare la lingua da English a Italian?");
    for (int slot : {9, 11, 304, 305, 306, 316, 317}) EXPECT_TRUE(Has_Outer_Blank(table[slot]));
}

// Texts as an Italian-speaking reviewer worded them.
TEST(ShippedLanguages, ItalianReviewedTexts) {
    // Starting from English means that a slot missing in the file shows its English text and fails
    // the comparison.
    QStringList table = Default_Lang_Texts();
    Apply_Language_Bytes(table, kLangTextCount, Read_File(kLanguageDir + "Italian.lng"));
    struct Case {
        int slot;
        QString text;
    };
    const Case cases[] = {
        {19, "Nuova versione disponibile: fare clic per i dettagli"},
        {314, "Nuova versione disponibile: fare clic per i dettagli"},
        {310, "Controlla gli aggiornamenti all'avvio del programma"},
        {311, "Controlla aggiornamenti disponibili"},  // as its neighbour 310 on the page
        {478, "Errore nelle opzioni!! L'offset registri deve essere compreso tra 0 e 61535"},
        {479, "Errore nelle opzioni!! L'offset stati deve essere compreso tra 0 e 61535"},
    };
    for (const Case& c : cases) EXPECT_EQ(table[c.slot], c.text) << c.slot;
}

TEST(ShippedLanguages, FlagPicturesAre48PixelsSquare) {
    for (const char* name : {"DefaultFlag.bmp", "English.bmp", "Italian.bmp"}) {
        const QImage flag(kLanguageDir + name);
        // A picture that is missing or cannot be read gives an empty image of size 0 by 0, so this
        // check covers that too.
        EXPECT_EQ(flag.size(), QSize(48, 48)) << name;
    }
    // Guards against one flag having been copied under both names.
    EXPECT_NE(QImage(kLanguageDir + "English.bmp"), QImage(kLanguageDir + "Italian.bmp"));
}
