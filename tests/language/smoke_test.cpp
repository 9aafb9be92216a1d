/*
 * A quick check that loading the defaults gives 1200 texts and a matching count.
 */
#include <gtest/gtest.h>

#include "language/ULanguage.h"
#include "shell/UComon.h"

TEST(LanguageTable, DefaultsFillEverySlot) {
    AppState state;
    Load_Default_Texts(state);
    EXPECT_EQ(state.LangTexts.size(), 1200);
    EXPECT_EQ(state.LangTextCount, 1200);
}
