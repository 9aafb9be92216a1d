#include "logic/ProjectFolders.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "state/UComon.h"

void Prepare_Program_Folders(AppState& state, const QString& appDir) {
    state.AppDir = QDir::toNativeSeparators(appDir);
    while (state.AppDir.size() > 1 && state.AppDir.endsWith(QDir::separator())) {
        state.AppDir.chop(1);
    }
    state.MasterDir = Join_Path(state.AppDir, QStringLiteral("MASTER"));
    state.ProjectsDir = Join_Path(state.AppDir, QStringLiteral("PROJECTS"));
    state.LanguageDir = Join_Path(state.AppDir, QStringLiteral("LANGUAGE"));
    for (const QString& folder : {state.MasterDir, state.ProjectsDir, state.LanguageDir}) {
        QDir().mkdir(folder);
    }
}

bool Is_Openable_Folder_Name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    // A "\" is a separator only where the platform says so; elsewhere an existing
    // folder may hold one in its name and still lies directly in PROJECTS.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QDir::separator()) return false;
    }
    // Also a name the settings file could not keep as it is.
    return Is_Storable_Name_Text(name);
}

OpResult Check_Project_Name(const QString& projectsDir, const QString& name) {
    if (name.isEmpty()) return OpResult::Failure_Slot(kSlotNameEmpty);
    if (!Is_Plain_Name(name)) return OpResult::Failure_Slot(kSlotNameNotValid);
    for (const QString& existing : List_Project_Folders(projectsDir)) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            return OpResult::Failure_Slot(kSlotNameExists);
        }
    }
    const QDir projects(projectsDir);
    // The new folder's parent must be PROJECTS itself (a drive-relative name on
    // Windows, for one, would lead elsewhere).
    const QFileInfo target(projects.filePath(name));
    if (target.absolutePath() != projects.absolutePath() || !projects.exists() || target.exists()) {
        return OpResult::Failure_Slot(kSlotNameNotValid);
    }
    return OpResult::Success();
}

OpResult Create_Project_Folder(const QString& projectsDir, const QString& name) {
    if (OpResult checked = Check_Project_Name(projectsDir, name); !checked.ok()) return checked;
    if (!QDir(projectsDir).mkdir(name)) return OpResult::Failure_Slot(kSlotNameNotValid);
    QDir().mkpath(Join_Path(Join_Path(projectsDir, name), QStringLiteral("bin")));
    return OpResult::Success();
}

QString Existing_Project_Dir(const QString& projectsDir, const QString& name) {
    const QString folder = Join_Path(projectsDir, name);
    return Is_Openable_Folder_Name(name) && QFileInfo(folder).isDir() ? folder : QString();
}

QStringList List_Project_Folders(const QString& projectsDir) {
    // Only folders (a link to a folder is one); FIFOs, devices and dangling links are
    // not configurations.
    QStringList names;
    const QFileInfoList entries =
        QDir(projectsDir)
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) names.append(entry.fileName());
    }
    Sort_Names(names);
    return names;
}

void Sort_Names(QStringList& names) {
    // The C locale (a system without a language set) compares by code points only.
    const QLocale language = QLocale().language() == QLocale::C
                                 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                 : QLocale();
    QCollator collator(language);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

int Search_Name(const QStringList& names, const QString& name) {
    if (name.isEmpty()) return -1;
    // Where two folders differ only in capitals, the one spelt exactly as asked wins.
    const int exact = static_cast<int>(names.indexOf(name));
    if (exact >= 0) return exact;
    const QString wanted = name.toUpper();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).toUpper() == wanted) return i;
    }
    return -1;
}

QString Project_Name_In(const QString& projectsDir, const QString& projectDir) {
    const QString prefix = projectsDir + QDir::separator();
    if (projectDir.isEmpty() || !projectDir.startsWith(prefix)) return QString();
    return projectDir.mid(prefix.size());
}

QString Project_ParGen_File(const QString& projectDir) {
    return projectDir.isEmpty() ? QString() : Join_Path(projectDir, QStringLiteral("ParGen.xml"));
}

void Open_Configuration(AppState& state, const QString& name) {
    state.ProjectName = name;
    state.ProjectDir = Existing_Project_Dir(state.ProjectsDir, name);
    state.ParGenFile = Project_ParGen_File(state.ProjectDir);
}
