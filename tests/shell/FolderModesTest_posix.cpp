// The folders of new configurations get the same permissions whichever way they are made:
// those of the user's umask, as any folder the user makes.
#include <sys/stat.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "ModalWatcher.h"
#include "ReadFromDeviceFixture.h"
#include "VerifyDeviceFixture.h"
#include "shell/UNew_Project.h"
#include "shell/UVerify_Device.h"
#include "shell/UVerify_Result.h"

namespace {

struct FolderModes : VerifyDeviceFixture {
    // The umask belongs to the whole process, so it is put back here or later tests would create
    // their files under this test's last mask.
    void TearDown() override {
        ::umask(saved_);
        VerifyDeviceFixture::TearDown();
    }

    // The permission bits of a folder, in octal.
    static std::string Mode_Of(const QString& path) {
        struct stat info {};
        // The word can't equal an octal number, so a folder that was not made fails the comparison
        // and shows why.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
        // The mask drops the file type bits: a folder's 040755 becomes "755".
        return Octal(info.st_mode & 07777);
    }
    static std::string Octal(mode_t mode) { return QString::number(mode, 8).toStdString(); }

    // umask() can only be read by setting it, so this saves the earlier mask and leaves 0 in force
    // until the test sets its own.
    mode_t saved_ = ::umask(0);
};

}  // namespace

TEST_F(FolderModes, EveryWayOfMakingAConfigurationFollowsTheUmask) {
    Start();
    Make_Configuration("Line 1", Serial_Values());
    const QByteArray otherBlock =
        Image_Of(Make_Configuration("Line 2", With_Other_Baud_Rate(Serial_Values())), false) +
        QByteArray(111, '\0');
    Write_File("bank.bin", kCompact);

    struct Way {
        const char* name;
        std::function<void(const QString& name)> make;
    };
    const Way ways[] = {
        {"New Configuration",
         [&](const QString& name) {
             FNew_Project->FormShow();
             FNew_Project->E_New_Proj->setText(name);
             FNew_Project->Btn_OK->click();
         }},
        {"Read from Device",
         [&](const QString& name) {
             FRead_Device->Choose_File = [this] { return dir.file("bank.bin"); };
             ModalWatcher dialogs;
             // Registered before Btn_Read is clicked, because it has to run while the dialog
             // opened by that click is up.
             dialogs.Then([&](QDialog*) {
                 FRead_Device->E_Name->setText(name);
                 FRead_Device->Btn_File->click();
             });
             FFabricoreFirmWare->Btn_Read->click();
         }},
        {"Save Device as New Configuration",
         [&](const QString& name) {
             Open("Line 1");
             FFabricoreFirmWare->Set_Lang();
             FVerify_Device->Com_Ports = [] { return PortList{{"ttyUSB0"}}; };
             FVerify_Device->Start_Program = [&](const QString&, const ProgramArguments& p, int) {
                 if (p.list.value(1) == "--read-project") ::Write_File(p.list.value(2), otherBlock);
                 return Ended_Run();
             };
             FVerify_Device->Ask_Name = [name] { return name; };
             ModalWatcher dialogs;
             // The two steps answer the dialogs in the order they open: first the verification,
             // then its result.
             dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
             dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Save->click(); });
             FFabricoreFirmWare->Btn_Verify->click();
         }},
    };
    // A usual umask and a stricter one that still lets the group in.
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        ::umask(mask);
        for (const Way& way : ways) {
            // The octal mask in the name keeps the second round from meeting the folders of the
            // first.
            const QString name = QStringLiteral("%1 %2").arg(way.name).arg(mask, 3, 8);
            SCOPED_TRACE(name.toStdString());
            way.make(name);
            // Stops here if the new configuration is not the open one, since ProjectDir would then
            // lead to an earlier folder.
            ASSERT_EQ(state.ProjectName, name) << messages.texts().join('\n').toStdString();
            // Mask 022 must give 755 and mask 027 must give 750, for the folder and its bin alike.
            EXPECT_EQ(Mode_Of(state.ProjectDir), Octal(0777 & ~mask));
            EXPECT_EQ(Mode_Of(state.ProjectDir + "/bin"), Octal(0777 & ~mask));
        }
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
}
