/*
 * Shows one update dialog twice, with Form_Type 0 and then 1, on the same filled-in state, and
 * passes each form to the check for whole texts.
 */
#include <gtest/gtest.h>

#include "language/ULanguage.h"
#include "state/UComon.h"
#include "support/WholeTexts.h"
#include "update/UpdateTestSupport.h"
#include "update/dialog/UBoot.h"

namespace {

// Set UPDATE_RENDER_DIR to keep a picture of each form.
void Expect_No_Text_Cut(QWidget* window, const QString& name) {
    Expect_Whole_Texts(window);
    Save_Picture_If_Asked(window, "UPDATE_RENDER_DIR", name);
}

}  // namespace

TEST(UpdateDialogRendering, BothFormsShowTheirWholeTexts) {
    AppState state;
    Load_Default_Texts(state);
    state.SwCodeText = "ZE52836";
    state.LastIpAddress = "192.168.2.205";
    state.ReadBack = true;
    TFBoot dialog(state);
    // Fixed names, so the port list does not vary with the machine.
    dialog.Com_Ports = [] { return PortList{{"ttyS0"}, {"ttyUSB0"}}; };

    dialog.Form_Type = 0;
    dialog.show();
    Expect_No_Text_Cut(&dialog, "update_serial");
    dialog.hide();

    // Changed while hidden, so the next show() starts with the new form.
    dialog.Form_Type = 1;
    dialog.show();
    Expect_No_Text_Cut(&dialog, "update_ethernet");
}
