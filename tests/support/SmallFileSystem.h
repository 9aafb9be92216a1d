#pragma once

#include <QString>

// A small file system of its own, mounted on an empty folder for one test and unmounted with
// the object (also when the test fails), so that a test can fill it to the last byte or
// make it read-only. It needs a tmpfs and the right to mount one (root); where it cannot
// be had, usable() is false and skipReason() says why, for GTEST_SKIP():
//
//     SmallFileSystem disk;
//     if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
//     ... write the earlier files into disk.path() ...
//     ASSERT_TRUE(disk.Fill());
//     ... a write there now fails with "no space left on the device" ...
class SmallFileSystem {
  public:
    // A file system of `bytes` bytes (rounded up to whole pages by the system).
    explicit SmallFileSystem(qint64 bytes = 64 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool usable() const { return skipReason_.isEmpty(); }
    QString skipReason() const { return skipReason_; }

    // The mounted folder, with the platform's separator.
    QString path() const;
    // A name inside it.
    QString file(const QString& name) const;

    // Fills the free space with one file until the system refuses another byte; true when it
    // is full.
    bool Fill();
    // Frees the space that Fill took.
    void Unfill();
    // Mounts it again read-only (its files stay); true when that succeeded.
    bool Make_Read_Only();

  private:
    qint64 bytes_ = 0;
    QString folder_;      // the mount point; removed after the unmount
    QString skipReason_;  // why it is not usable; empty when mounted
};
