#pragma once

// An output file written under a temporary name beside its target and renamed
// over it when complete: readers of the target never see a partial file, and
// a failed or cancelled write leaves the target as it was. Unlike QSaveFile
// it does not force the data to disk before the rename: a batch of
// thousands of small files would wait on the disk for each. The temporary
// name is "." + the target's name + "." + a random part + ".part".

#include <QFile>
#include <QString>

class LRVOutputFile
{
public:
    explicit LRVOutputFile(const QString &target);
    ~LRVOutputFile(); // cancels an uncommitted write

    LRVOutputFile(const LRVOutputFile &) = delete;
    LRVOutputFile &operator=(const LRVOutputFile &) = delete;

    // Creates the temporary file (never over an existing one).
    bool open();
    QIODevice *device() { return &file; }
    // Closes the temporary file and renames it over the target.
    bool commit();
    // Removes the temporary file.
    void cancel();
    QString errorString() const { return error; }

    // The glob that matches temporary files of the target, for clearing up
    // after a process that died while writing.
    static QString temporaryPattern(const QString &targetName);

private:
    QString target;
    QFile file;
    QString error;
};
