/*
 * Stands in for the mounted file system on Windows: the constructor sets a skip reason, so
 * usable() is false and no operation touches a disk.
 */
#include "support/SmallFileSystem.h"

SmallFileSystem::SmallFileSystem(qint64 bytes)
    : bytes_(bytes), skipReason_(QStringLiteral("skipped: no tmpfs on Windows")) {}

SmallFileSystem::~SmallFileSystem() = default;

QString SmallFileSystem::path() const { return folder_; }

QString SmallFileSystem::file(const QString& name) const { return folder_ + u'\\' + name; }

bool SmallFileSystem::Fill() { return false; }

void SmallFileSystem::Unfill() {}

bool SmallFileSystem::Make_Read_Only() { return false; }
