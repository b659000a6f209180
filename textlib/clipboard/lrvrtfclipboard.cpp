/*
 * Moves RTF between mime data and text documents, using a scratch QTextDocument for inserting and
 * for copying a selection. Inserting reads the bytes into the scratch document, hands its images
 * to the target and then inserts the content as a fragment. Copying goes the other way: the
 * selection and its images fill a scratch document, which the RTF writer turns into bytes. Reading
 * and detection share one ordered list of types, so the first type present supplies the data.
 */
#include "lrvrtfclipboard.h"

#include "lrvrtfconvert.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>
#include <QVariant>

namespace {

const QString RtfTextType = QStringLiteral("text/rtf");
const QString RtfApplicationType = QStringLiteral("application/rtf");
const QString RtfWindowsName = QStringLiteral("Rich Text Format");
const QString RtfWindowsType =
    QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"");

// Copies the image resources that the image formats of a frame's text refer
// to from one document into another.
void copyImageResources(QTextFrame *frame, const QTextDocument &from, QTextDocument *to)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        // Tables and nested frames turn up as child frames and not as blocks, so images inside
        // them are reached by recursion.
        if (QTextFrame *child = it.currentFrame()) {
            copyImageResources(child, from, to);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant image = from.resource(QTextDocument::ImageResource, name);
            // An image the target already has under the same name is kept, and a name the source
            // cannot resolve is skipped.
            if (image.isValid() && !to->resource(QTextDocument::ImageResource, name).isValid())
                to->addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

} // namespace

QStringList lrvRtfMimeTypes()
{
    return {RtfTextType, RtfApplicationType, RtfWindowsName, RtfWindowsType};
}

bool lrvMimeDataHasRtf(const QMimeData *data)
{
    if (!data)
        return false;
    for (const QString &type : lrvRtfMimeTypes()) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}

QByteArray lrvRtfFromMimeData(const QMimeData *data)
{
    if (!data)
        return QByteArray();
    for (const QString &type : lrvRtfMimeTypes()) {
        if (!data->hasFormat(type))
            continue;
        // The Windows clipboard hands over its text formats with the C
        // string's terminating zero byte.
        QByteArray rtf = data->data(type);
        while (rtf.endsWith('\0'))
            rtf.chop(1);
        return rtf;
    }
    return QByteArray();
}

bool lrvReadRtfMimeData(const QMimeData *data, QTextDocument *document)
{
    if (!document || !lrvMimeDataHasRtf(data))
        return false;
    return rtfToDocument(lrvRtfFromMimeData(data), document);
}

bool lrvInsertRtfMimeData(const QMimeData *data, QTextCursor *cursor)
{
    if (!cursor || cursor->isNull() || !cursor->document() || !lrvMimeDataHasRtf(data))
        return false;
    // Reading into a scratch document first means that a failed read leaves the cursor's document
    // and selection as they were.
    QTextDocument read;
    if (!rtfToDocument(lrvRtfFromMimeData(data), &read))
        return false;
    // The images go in before the fragment, so their names already resolve when the text that
    // refers to them arrives.
    copyImageResources(read.rootFrame(), read, cursor->document());
    cursor->beginEditBlock();
    cursor->insertFragment(QTextDocumentFragment(&read));
    cursor->endEditBlock();
    return true;
}

void lrvSetRtfMimeData(QMimeData *data, const QByteArray &rtf)
{
    if (!data)
        return;
    // The bare name "Rich Text Format" is accepted on reading but not set here.
    data->setData(RtfTextType, rtf);
    data->setData(RtfApplicationType, rtf);
    data->setData(RtfWindowsType, rtf);
}

QByteArray lrvSelectionToRtf(const QTextCursor &cursor)
{
    if (!cursor.hasSelection() || !cursor.document())
        return QByteArray();
    QTextDocument selection;
    // Text without a font of its own takes the document's default font, so the scratch document
    // needs the same default to be written with the same look.
    selection.setDefaultFont(cursor.document()->defaultFont());
    QTextCursor(&selection).insertFragment(cursor.selection());
    // The writer sees only the scratch document, so the image data has to be there before the
    // conversion.
    copyImageResources(selection.rootFrame(), *cursor.document(), &selection);
    return documentToRtf(&selection, true, false, false, QString());
}

void lrvAddRtfToMimeData(QMimeData *data, const QTextCursor &cursor)
{
    if (!data || !cursor.hasSelection())
        return;
    const QByteArray rtf = lrvSelectionToRtf(cursor);
    // When the conversion yields nothing, no RTF type is offered, and the HTML and plain text set
    // by lrvMimeDataForSelection() remain.
    if (!rtf.isEmpty())
        lrvSetRtfMimeData(data, rtf);
}

QMimeData *lrvMimeDataForSelection(const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return nullptr;
    auto *data = new QMimeData;
    const QTextDocumentFragment fragment = cursor.selection();
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    lrvAddRtfToMimeData(data, cursor);
    return data;
}
