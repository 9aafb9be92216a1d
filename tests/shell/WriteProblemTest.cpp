// The reason a file could not be written, from the system's text to the interface language.
#include <gtest/gtest.h>

#include <QDir>

#include "ShellFixture.h"
#include "common/AtomicFile.h"
#include "common/WriteProblem.h"
#include "language/ULanguage.h"
#include "support/TempAppDir.h"

namespace {

AppState Italian_State() {
    AppState state;
    Load_Default_Texts(state);
    Read_Language_File(state, QStringLiteral(APP_DIR "/LANGUAGE/Italian.lng"));
    return state;
}

}  // namespace

// Qt tells a failed open, write or rename by the text of the system's error code; each code
// of a common reason must come back as that reason, whatever Qt's own wording.
TEST(WriteProblem, SystemTextsOfTheCommonReasons) {
    const WriteProblem kCommon[] = {WriteProblem::NoSpace, WriteProblem::PermissionDenied,
                                    WriteProblem::ReadOnlyFileSystem};
    for (const WriteProblem problem : kCommon) {
        const QList<int> codes = System_Error_Codes(problem);
        ASSERT_FALSE(codes.isEmpty());
        for (const int code : codes) {
            SCOPED_TRACE(code);
            EXPECT_EQ(Write_Problem_Of(qt_error_string(code)), problem);
        }
    }
    EXPECT_EQ(Write_Problem_Of(QStringLiteral("The device is not ready")), WriteProblem::Other);
    EXPECT_EQ(Write_Problem_Of(QString()), WriteProblem::Other);
}

// The whole message in the interface language, the reason included; a reason without a slot
// of its own shows the system's text; the English text stays for a program without the table.
TEST(WriteProblem, MessageReadsInTheInterfaceLanguage) {
    const AppState italian = Italian_State();
    const QString path =
        QDir::toNativeSeparators(QStringLiteral("/data/PROJECTS/Line 1/ParGen.xml"));
    struct Case {
        QString systemText;
        QString italian;
        QString english;
    };
    const Case kCases[] = {
        {qt_error_string(System_Error_Codes(WriteProblem::NoSpace).first()),
         "spazio esaurito sul dispositivo", "no space left on the device"},
        {qt_error_string(System_Error_Codes(WriteProblem::PermissionDenied).first()),
         "permesso negato", "permission denied"},
        {qt_error_string(System_Error_Codes(WriteProblem::ReadOnlyFileSystem).first()),
         "file system di sola lettura", "read-only file system"},
        // "%1" in the system's text is shown as it is, not filled.
        {"Strange failure %1", "Strange failure %1", "Strange failure %1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.systemText.toStdString());
        const OpResult result = System_Write_Failure(path, c.systemText);
        EXPECT_EQ(Result_Text(italian, result),
                  "Impossibile scrivere il file " + path + ": " + c.italian);
        EXPECT_EQ(result.Error_Text(), "Cannot write the file " + path + ": " + c.english);
    }

    const OpResult folder = Folder_Not_Made_Failure(path, QStringLiteral("/data/bin"));
    EXPECT_EQ(Result_Text(italian, folder), "Impossibile scrivere il file " + path +
                                                ": impossibile creare la cartella " +
                                                QDir::toNativeSeparators("/data/bin"));
}
