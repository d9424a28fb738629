#pragma once

#include <QString>

namespace hv::detail {

// A name beside target for a file being built, unique to this run.
QString workFileBeside(const QString& target, const QString& folder = {});
// Moves a finished file to a path that must not exist; 3204 when it does.
// The file appears there whole or not at all.
void moveIntoPlace(const QString& from, const QString& to);
// Moves a finished file over an older one in one step (the older one's readers
// keep what they have open).
void replaceFile(const QString& from, const QString& to);
// Removes a database work file with its journal.
void removeWorkFile(const QString& path);

// The one work file of a job that builds `target` (".<name>.tmp" beside it),
// held by this run through a lock. A file a killed run left there is emptied
// and reused, so interrupted runs never pile up copies; a run that finds the
// file held by another running job fails with 3260. The file is removed when
// the object goes, unless it was moved over the target.
class HeldWorkFile {
public:
    explicit HeldWorkFile(const QString& target);
    ~HeldWorkFile();
    HeldWorkFile(const HeldWorkFile&) = delete;
    HeldWorkFile& operator=(const HeldWorkFile&) = delete;

    const QString& path() const { return path_; }
    // Moves the finished file over the target in one step.
    void moveOverTarget();

    // The work file's name for a target.
    static QString nameFor(const QString& target);

private:
    QString target_;
    QString path_;
    int fd_ = -1;
    bool moved_ = false;
};

}  // namespace hv::detail
