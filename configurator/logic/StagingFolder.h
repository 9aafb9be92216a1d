#pragma once

#include <QString>

// A new hidden folder in `parent` in which a configuration is built before it is renamed to
// its place. It is made as any other folder the program makes, so its permissions are those
// of the user's umask once it is renamed (a temporary directory would be private to the
// user). Removed with everything in it unless Keep() was called.
class StagingFolder {
  public:
    StagingFolder(const QString& parent, const QString& prefix);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    // The folder was renamed: it is no longer ours to remove.
    void Keep() { path_.clear(); }

  private:
    QString path_;
};
