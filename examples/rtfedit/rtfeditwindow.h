#pragma once

#include <QMainWindow>

class RtfTextEdit;

// The example's window: the editor with File (Open, Save, Save As, Quit) and
// Edit (Cut, Copy, Paste) menus.
class RtfEditWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RtfEditWindow(QWidget *parent = nullptr);

    RtfTextEdit *editor() const { return m_editor; }
    // Opens a file; a failure is shown in the status bar.
    bool open(const QString &path);

private:
    void openChosen();
    void save();
    void saveAs();

    RtfTextEdit *m_editor;
    QString m_path;
};
