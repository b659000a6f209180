#pragma once

#include <QMainWindow>

class QPrintPreviewDialog;
class QPrinter;
class RtfTextEdit;

// The example's window: the editor with File (Open, Save, Save As, Print
// Preview, Quit) and Edit (Cut, Copy, Paste) menus. The preview and the
// print show the document's pages as it defines them (LRVDocumentPages):
// its sections, headers, footers and footnotes.
class RtfEditWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RtfEditWindow(QWidget *parent = nullptr);

    RtfTextEdit *editor() const { return m_editor; }
    // Opens a file; a failure is shown in the status bar.
    bool open(const QString &path);
    // Opens the print preview (not modal) and returns it; it closes with
    // the window.
    QPrintPreviewDialog *showPrintPreview();
    // Prints the editor's document onto a printer, page by page.
    void printDocument(QPrinter *printer);

private:
    void openChosen();
    void save();
    void saveAs();

    RtfTextEdit *m_editor;
    QString m_path;
};
