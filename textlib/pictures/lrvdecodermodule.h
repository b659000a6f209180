#pragma once

// Decoders that need large libraries (Poppler for PDF pages, libwmf for WMF,
// libemf2svg, libuemf and Qt's SVG renderer for EMF) live in loadable modules
// of their own, opened the first time a picture needs one: a program
// loads those libraries only when a document holds such a picture.
//
// The modules are looked for beside the code that holds this library: in the
// build tree, where the build put them; installed, in lorvane/ under the
// library folder (found from the shared library or from a program in the
// binary folder), then in that folder of the configured installation.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

enum class LRVDecoderModule { Pdf, Wmf, Emf, CompoundFile };

// The function of that name in the module, the module loaded on first use
// (safe on several threads at once); null when the module cannot be found or
// loaded (said once in the message log) or lacks the function. A module that
// fails to load is not tried again.
QFunctionPointer lrvDecoderFunction(LRVDecoderModule module, const char *name);

// The folder the modules are looked for in, in place of the places above;
// for tests, before the first picture is decoded (the callers keep the
// functions they resolved).
void lrvSetDecoderModuleDirectory(const QString &directory);

// What the modules export, by name and type; each returns whether it made a
// result.

// Page 1 of a PDF as an image (see pdfPageImage in lrvpdfimage.h).
using LRVPdfPageImageFunction = bool (*)(const QByteArray *bytes, int resolution,
                                         const QString *password, bool transparent, QImage *image);
constexpr const char *LRVPdfPageImageName = "lrvPdfPageImage";

// The metafile functions of lrvmetafile_p.h: WMF in one module, EMF and SVG
// in the other.
using LRVEmfRecordSafeFunction = bool (*)(const char *record, quint32 size);
constexpr const char *LRVEmfRecordSafeName = "lrvEmfRecordSafe";
using LRVEmfToSvgFunction = bool (*)(const QByteArray *checked, QByteArray *svg);
constexpr const char *LRVEmfToSvgName = "lrvEmfToSvg";
using LRVRenderWmfFunction = bool (*)(const QByteArray *checked, const QSize *size, QImage *image);
constexpr const char *LRVRenderWmfName = "lrvRenderWmf";
using LRVRenderSvgFunction = bool (*)(const QByteArray *svg, const QSize *size, QImage *image);
constexpr const char *LRVRenderSvgName = "lrvRenderSvg";

// The streams of an OLE compound file (the container of Outlook messages),
// each with its path of storage names joined by '/'; storages are listed
// too (isStorage, no data), before what they hold. The total of the
// streams' sizes is kept within the limit; the file is refused beyond it.
struct LRVCompoundLimits
{
    qint64 maxTotalSize = 0;
};
struct LRVCompoundStream
{
    QString path;
    QByteArray data;
    bool isStorage = false;
};
using LRVReadCompoundFileFunction = bool (*)(const QByteArray *bytes,
                                             const LRVCompoundLimits *limits,
                                             QList<LRVCompoundStream> *streams, QString *error);
constexpr const char *LRVReadCompoundFileName = "lrvReadCompoundFile";

// Marks the functions a module exports.
#define LRV_DECODER_EXPORT extern "C" __attribute__((visibility("default")))
