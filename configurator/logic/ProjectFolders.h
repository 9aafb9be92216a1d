#pragma once

#include <QString>
#include <QStringList>

#include "common/OpResult.h"

struct AppState;

// The folders beside the executable and the configuration folders under PROJECTS.

// Sets AppDir, MasterDir, ProjectsDir and LanguageDir from `appDir` and creates the
// three folders when they are missing (one level; a failure is not reported).
void Prepare_Program_Folders(AppState& state, const QString& appDir);

// True when an existing folder named `name` can be opened as a configuration: not empty,
// not "." or "..", no path separator, and nothing the settings file could not keep as it
// is (Is_Storable_Name_Text). Unlike Is_Plain_Name, "\" is allowed where it is not a path
// separator (a folder made outside the program may hold one on Linux).
bool Is_Openable_Folder_Name(const QString& name);

// Text slots of the messages that refuse a new configuration name.
constexpr int kSlotNameNotValid = 105;
constexpr int kSlotNameExists = 106;
constexpr int kSlotNameEmpty = 107;

// Whether a configuration named `name` can be created under `projectsDir`; a refusal
// carries the slot of its message as Create_Project_Folder gives it.
OpResult Check_Project_Name(const QString& projectsDir, const QString& name);

// Creates the configuration folder `name` under `projectsDir` with an empty `bin`
// folder inside. A refusal carries the slot of its message: empty (107), not a plain
// name (105), a folder of that name already there, also in other capitals (106), the
// file system refusing it (105). Nothing is created when the name is refused.
OpResult Create_Project_Folder(const QString& projectsDir, const QString& name);

// Names of the folders in `projectsDir` (links to folders included; files, FIFOs and
// dangling links left out), in Sort_Names order; empty when the folder is missing or
// unreadable.
QStringList List_Project_Folders(const QString& projectsDir);

// Sorts names as the platforms' file managers list them: by the user's language,
// ignoring capitals, numbers by their value ("Line 2" before "Line 10"); names equal so
// by their characters, so that the order is always the same.
void Sort_Names(QStringList& names);

// Position of `name` in `names`: the name spelt exactly so, else the first equal in
// capitals; -1 when absent or empty.
int Search_Name(const QStringList& names, const QString& name);

// The folder of the configuration `name` under `projectsDir` when `name` is an openable
// folder name and that folder is there; else empty. A remembered or chosen name is never
// followed outside PROJECTS.
QString Existing_Project_Dir(const QString& projectsDir, const QString& name);

// The configuration's name within `projectDir` below `projectsDir`; empty when no
// configuration is open.
QString Project_Name_In(const QString& projectsDir, const QString& projectDir);

// The parameter file of the configuration in `projectDir`; empty when none is open.
QString Project_ParGen_File(const QString& projectDir);

// Makes the configuration `name` the open one, as New, Open, Read from Device and Save
// Device as New Configuration do: its folder (empty when `name` is no folder in PROJECTS
// that can be opened, which closes the open one) and its parameter file.
void Open_Configuration(AppState& state, const QString& name);
