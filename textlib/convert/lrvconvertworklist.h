#pragma once

// The work list of a batch conversion: the inputs named on the command line
// (files and folders, walked recursively for names that match the filters)
// and read from a path list, each with the output path it gets.

#include "lrvconvertformat.h"
#include "lrvconvertjob.h"

#include <QList>
#include <QStringList>

class QIODevice;

struct LRVWorkListRequest
{
    QStringList inputs;   // files and folders
    QStringList paths;    // more files, from a path list
    QStringList patterns; // name filters for files found in folders ("*.rtf", "*.msg" when empty)
    QString outDir;       // empty: each output beside its input
    LRVConvertFormat to = LRVConvertFormat::Text;
};

// Paths of a list read from the device: separated by NUL characters when the
// list holds any, else by line ends (a "\r" before "\n" is dropped). Empty
// entries are skipped.
QStringList lrvReadPathList(QIODevice *device);

// The jobs of the request, in order: named files, then the files of each
// folder (sorted, recursively; the output folder's own tree is skipped), then
// the listed paths. Outputs mirror the inputs under outDir: a file found in
// a folder keeps its path relative to that folder, a listed relative path
// keeps itself, other files keep their name; the extension becomes the
// output format's. A job whose output would be an input of the list, or the
// output of an earlier job, is refused. Inputs listed twice are kept once.
QList<LRVConvertJob> lrvBuildWorkList(const LRVWorkListRequest &request);
