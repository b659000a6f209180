#include "rtfeditwindow.h"

#include "rtftextedit.h"

#include "lrvdocumentpages.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>

namespace {

const QString RtfFilter = QStringLiteral("Rich Text Format (*.rtf);;All files (*)");

} // namespace

RtfEditWindow::RtfEditWindow(QWidget *parent) : QMainWindow(parent), m_editor(new RtfTextEdit)
{
    setCentralWidget(m_editor);
    setWindowTitle(tr("rtfedit"));

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &RtfEditWindow::openChosen);
    file->addAction(tr("&Save"), QKeySequence::Save, this, &RtfEditWindow::save);
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &RtfEditWindow::saveAs);
    file->addSeparator();
    file->addAction(tr("Print Pre&view..."), this, [this] { showPrintPreview(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(tr("Cu&t"), QKeySequence::Cut, m_editor, &QTextEdit::cut);
    edit->addAction(tr("&Copy"), QKeySequence::Copy, m_editor, &QTextEdit::copy);
    edit->addAction(tr("&Paste"), QKeySequence::Paste, m_editor, &QTextEdit::paste);
}

bool RtfEditWindow::open(const QString &path)
{
    if (!m_editor->openFile(path)) {
        statusBar()->showMessage(tr("Cannot open %1: %2").arg(path, m_editor->errorString()));
        return false;
    }
    m_path = path;
    statusBar()->showMessage(tr("Opened %1").arg(path));
    return true;
}

QPrintPreviewDialog *RtfEditWindow::showPrintPreview()
{
    auto *dialog = new QPrintPreviewDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, &RtfEditWindow::printDocument);
    dialog->resize(900, 700);
    dialog->open();
    return dialog;
}

void RtfEditWindow::printDocument(QPrinter *printer)
{
    const LRVDocumentPages pages(m_editor->document());
    pages.print(printer);
}

void RtfEditWindow::openChosen()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open RTF"), QString(), RtfFilter);
    if (!path.isEmpty())
        open(path);
}

void RtfEditWindow::save()
{
    if (m_path.isEmpty()) {
        saveAs();
        return;
    }
    if (m_editor->saveFile(m_path))
        statusBar()->showMessage(tr("Saved %1").arg(m_path));
    else
        statusBar()->showMessage(tr("Cannot save %1: %2").arg(m_path, m_editor->errorString()));
}

void RtfEditWindow::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save RTF"), m_path, RtfFilter);
    if (path.isEmpty())
        return;
    m_path = path;
    save();
}
