/*
 * Sets up the shared AppState for a run without windows and opens configurations in it by name.
 * Prepare_Headless_State comes first, since the lookup by name relies on the projects folder in
 * that state.
 */
#include "cli/HeadlessState.h"

#include <QDir>

#include "cli/CliExitCodes.h"
#include "language/ULanguage.h"
#include "logic/ProductTexts.h"
#include "logic/ProjectFolders.h"
#include "logic/SettingsFile.h"
#include "state/UComon.h"

void Prepare_Headless_State(AppState& state, const QString& appDir) {
    state.LangTexts.clear();
    Prepare_Program_Folders(state, appDir);
    state.ProjectName.clear();
    state.ReadBack = true;
    // Follows the folder setup because it reads from state.AppDir, and precedes Load_Language,
    // which depends on the language set there.
    Read_Settings_File(state, state.AppDir);
    state.TitleText = kProductTitleText;
    state.SwCodeText = kProductCodeText;
    state.SwDescText = kProductDescriptionText;
    Load_Language(state);
    // The command line names its configuration; the remembered one is not opened.
    Open_Configuration(state, QString());
}

OpResult Open_Named_Configuration(AppState& state, const QString& name) {
    // Tested before opening, so an unknown name returns a failure and leaves the currently open
    // configuration in place.
    if (Existing_Project_Dir(state.ProjectsDir, name).isEmpty()) {
        const QString folder = QDir::toNativeSeparators(state.ProjectsDir);
        return OpResult::Failure_Slot(
            kSlotCliNoConfiguration, {name, folder},
            QStringLiteral("There is no configuration %1 in %2.").arg(name, folder));
    }
    Open_Configuration(state, name);
    return OpResult::Success();
}

int Open_Named_Or_Say(AppState& state, const QString& name, const CliOutput& out) {
    if (const OpResult opened = Open_Named_Configuration(state, name); !opened.ok()) {
        out.error(Result_Text(state, opened));
        return kCliNoConfiguration;
    }
    return kCliOk;
}
