// A failure reads the same in every window that reports it, in the interface language.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPushButton>
#include <functional>

#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "image/USaveBincc.h"
#include "records/ConfigurationSheet.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UVerify_Device.h"

namespace {

// The slot of "The communication settings could not be read: %1".
constexpr int kSlotSettingsUnreadable = 557;

class FailureLanguage : public ShellFixture {};

}  // namespace

// With Italian chosen and the open configuration's ParGen.xml broken: Step 3, Verify
// Device (against a bank file and against another configuration's ParGen.xml) and the
// Configuration Sheet's note give the same Italian message, parser's detail included.
TEST_F(FailureLanguage, BrokenParGenReadsTheSameInEveryWindow) {
    Copy_Shipped_Languages(dir);
    Make_Project("Line 1");
    Make_Project("Line 2");
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastlang><language>Italian</language></lastlang>"
               "<lastproj><projectname>Line 1</projectname></lastproj></Conf_Settings>");
    Write_File("PROJECTS/Line 1/ParGen.xml", "<Par_Gen><Device_Type_Type>0</Par_Gen>");
    const QString otherParGen = dir.file("PROJECTS/Line 2/ParGen.xml");
    Write_File("PROJECTS/Line 2/ParGen.xml",
               "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>");
    ASSERT_TRUE(Build_And_Save_Bank_Files(otherParGen, dir.file("PROJECTS/Line 2")).ok());
    Start();
    ASSERT_EQ(state.LanguageName, "Italian");
    ASSERT_EQ(state.ProjectName, "Line 1");

    const auto shown = [this](const std::function<void()>& act) {
        messages.shown.clear();
        act();
        return messages.texts().join('|');
    };
    const auto verify_with = [&](const QString& file) {
        return shown([&] {
            FVerify_Device->Choose_File = [file] { return file; };
            FVerify_Device->Btn_FileClick();
        });
    };
    struct Case {
        const char* window;
        std::function<QString()> told;
    };
    const Case cases[] = {
        {"Step 3", [&] { return shown([] { FFabricoreFirmWare->Btn_CreateBin->click(); }); }},
        {"Verify Device, bank file",
         [&] { return verify_with(dir.file("PROJECTS/Line 2/bin/bank.bin")); }},
        {"Verify Device, ParGen.xml", [&] { return verify_with(otherParGen); }},
        {"Configuration Sheet",
         [&] { return Collect_Sheet(state, "RE52836", "2.001", QDateTime()).compileError; }},
    };
    const QString italianHead = state.text(kSlotSettingsUnreadable).section('%', 0, 0);
    ASSERT_TRUE(italianHead.startsWith("Impossibile")) << italianHead.toStdString();
    const QString step3 = cases[0].told();
    EXPECT_TRUE(step3.startsWith(italianHead)) << step3.toStdString();
    EXPECT_GT(step3.size(), italianHead.size());  // the parser's detail follows
    for (const Case& c : cases) {
        EXPECT_EQ(c.told(), step3) << c.window;
    }
}
