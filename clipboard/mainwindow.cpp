#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "lrvrtfclipboard.h"
#include "lrvrtfconvert.h"

#include <QApplication>
#include <QEvent>
#include <QMimeData>

namespace {

// Length of the longest start of bytes within limit that does not end inside
// a UTF-8 sequence.
qsizetype utf8PrefixLength(const QByteArray &bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    qsizetype length = limit;
    for (int i = 0; i < 3 && length > 0 && (uchar(bytes.at(length)) & 0xc0) == 0x80; ++i)
        --length;
    return length;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    // The clipboard is not read here: the window stays empty until the first
    // change notification arrives.
    connect(QApplication::clipboard(), &QClipboard::changed, this, &MainWindow::clipboardChanged);
    connect(ui->formats, &QListWidget::itemSelectionChanged, this, &MainWindow::formatSelected);
}

MainWindow::~MainWindow() = default;

void MainWindow::clipboardChanged(QClipboard::Mode mode)
{
    // Whichever selection changed, the window always shows the clipboard proper.
    Q_UNUSED(mode);
    const QMimeData *mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;

    ui->formats->clear();
    formatData.clear();
    const QStringList names = mime->formats();
    for (const QString &name : names) {
        formatData.insert(name, mime->data(name));
        ui->formats->addItem(name);
    }
    if (ui->formats->count() > 0)
        ui->formats->setCurrentRow(0);
}

void MainWindow::formatSelected()
{
    const QListWidgetItem *item = ui->formats->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const auto found = formatData.constFind(name);
    if (name.isEmpty() || found == formatData.constEnd())
        return;
    const QByteArray &bytes = found.value();

    ui->richtext->clear();
    ui->plaintext->clear();
    ui->raw->clear();
    ui->statusbar->clearMessage();

    const qsizetype textLength = utf8PrefixLength(bytes, textPaneLimit);
    const QString text = QString::fromUtf8(bytes.constData(), textLength);
    if (name == QLatin1String("text/html")) {
        ui->richtext->setHtml(text);
    } else if (lrvRtfMimeTypes().contains(name)) {
        // RTF is rendered through the text library's reader; a cut-off or
        // faulty format shows what the reader made of it.
        rtfToDocument(bytes.left(textLength), ui->richtext->document());
    }
    ui->plaintext->setPlainText(text);
    const qsizetype hexLength = qMin(bytes.size(), hexPaneLimit);
    ui->raw->setPlainText(QString::fromLatin1(bytes.left(hexLength).toHex(' ')));

    if (textLength < bytes.size() || hexLength < bytes.size()) {
        ui->statusbar->showMessage(
            tr("Format of %1 bytes: showing the first %2 bytes as text and the first %3 as hex")
                .arg(bytes.size())
                .arg(textLength)
                .arg(hexLength));
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
