#include "rtftextedit.h"

#include <lorvane/lrvrtfclipboard.h>
#include <lorvane/lrvrtfconvert.h>
#include <lorvane/lrvtextrtfreader.h>

#include <QFile>
#include <QMimeData>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

RtfTextEdit::RtfTextEdit(QWidget *parent) : QTextEdit(parent) {}

bool RtfTextEdit::openFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    auto document = std::make_unique<QTextDocument>();
    LRVTextRtfReader reader(&file);
    if (!reader.read(document.get())) {
        m_error = reader.errorString();
        return false;
    }
    m_error.clear();
    // The editor's first document belongs to its text control, which deletes
    // it when it is replaced; documents opened here belong to the editor.
    QTextDocument *old = this->document();
    const bool ownedHere = old && old->parent() == this;
    document->setParent(this);
    setDocument(document.release());
    if (ownedHere)
        delete old;
    return true;
}

bool RtfTextEdit::saveFile(const QString &path)
{
    const QByteArray rtf = documentToRtf(document(), false, false, false, QString());
    QSaveFile file(path);
    if (rtf.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() ||
        !file.commit()) {
        m_error =
            rtf.isEmpty() ? tr("The document could not be written as RTF") : file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

bool RtfTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return lrvMimeDataHasRtf(source) || QTextEdit::canInsertFromMimeData(source);
}

void RtfTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    if (lrvInsertRtfMimeData(source, &cursor)) {
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

QMimeData *RtfTextEdit::createMimeDataFromSelection() const
{
    // Qt's own mime data of a text edit offers a fixed list of formats, so
    // its formats are copied into a plain QMimeData that can carry RTF too.
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    auto *data = new QMimeData;
    if (own) {
        for (const QString &format : own->formats())
            data->setData(format, own->data(format));
    }
    lrvAddRtfToMimeData(data, textCursor());
    return data;
}
