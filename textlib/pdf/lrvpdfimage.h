#pragma once

// Rasterising embedded PDF documents.

#include <QByteArray>
#include <QImage>
#include <QString>

// Largest page image we render, in megabytes of 32-bit pixels. A page can
// announce any size; larger pages give a null image instead of an attempt
// to allocate it.
constexpr int LRVMaxPdfPageImageMB = 128;

// Renders page 1 of a PDF held in memory at the given resolution in dots per
// inch, on white paper or, when transparent is set, on a transparent
// background. The password is tried as owner and as user password. Returns
// a null image for empty bytes, a document that cannot be loaded (with a
// warning in the message log), a missing page 1 or a page too large to
// render.
QImage pdfPageImage(const QByteArray &bytes, int resolution, const QString &password = QString(),
                    bool transparent = false);
