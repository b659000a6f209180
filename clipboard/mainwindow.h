#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QByteArray>
#include <QClipboard>
#include <QMainWindow>
#include <QMap>
#include <QString>

#include <memory>

namespace Ui {
class MainWindow;
}

// The viewer window: a list of the formats the clipboard offers and three
// panes showing the selected format as rich text, plain text and hex bytes.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The panes show at most this many bytes of a format; the status bar says
    // when a format is longer. Laying out much more text takes the window
    // seconds per pane, and the hex form grows six-fold as a string.
    static constexpr qsizetype textPaneLimit = 1024 * 1024;
    static constexpr qsizetype hexPaneLimit = 128 * 1024;

public slots:
    // Re-reads every format of the clipboard and shows the first one.
    void clipboardChanged(QClipboard::Mode mode);
    // Shows the bytes of the list's current format in the three panes.
    void formatSelected();

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::MainWindow> ui;
    // Clipboard contents read at the last change, by format name.
    QMap<QString, QByteArray> formatData;
};

#endif // MAINWINDOW_H
