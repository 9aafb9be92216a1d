#include "logic/StagingFolder.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

// Names tried before giving up; a clash needs another folder of the same random name.
constexpr int kNameTries = 16;

}  // namespace

StagingFolder::StagingFolder(const QString& parent, const QString& prefix) {
    QDir folder(parent);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QString name = prefix + QString::number(QRandomGenerator::global()->generate(), 36);
        // mkdir fails when the name is taken: the folder made is always a new one.
        if (folder.mkdir(name)) {
            path_ = folder.filePath(name);
            return;
        }
    }
}

StagingFolder::~StagingFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}
