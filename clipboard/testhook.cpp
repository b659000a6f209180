/*
 * Lets a test watch the viewer window through files in a folder. One timer polls until the window
 * is exposed and then leads to the "ready" file; another starts at each clipboard change and leads
 * to a dump. The dump finds the window's widgets by object name, selects each format in turn and
 * gathers pane texts and screenshots into one JSON state. Everything runs on timers in the
 * window's event loop, so nothing is reported until that loop runs.
 */
#include "testhook.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

// QSaveFile writes to a temporary file that replaces the target on commit, so a process polling
// the folder does not find half a file. A failed write makes commit return false, which is why the
// write itself is not checked.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

QJsonArray rectJson(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

class ClipboardTestHook : public QObject
{
public:
    ClipboardTestHook(QMainWindow *window, const QString &folder)
        : QObject(window), m_window(window), m_folder(folder)
    {
        // Connected after the window's own slot, so a dump always sees the
        // rebuilt list; the delay lets the panes repaint first.
        m_dumpTimer.setSingleShot(true);
        m_dumpTimer.setInterval(300);
        connect(&m_dumpTimer, &QTimer::timeout, this, &ClipboardTestHook::dump);
        // Starting a running timer restarts it, so changes at 0 and 200 ms give a single dump at
        // about 500 ms.
        connect(QApplication::clipboard(), &QClipboard::changed, &m_dumpTimer,
                qOverload<>(&QTimer::start));

        m_exposeTimer.setInterval(50);
        connect(&m_exposeTimer, &QTimer::timeout, this, &ClipboardTestHook::checkExposed);
        m_exposeTimer.start();
    }

private:
    void checkExposed()
    {
        // The handle is null until the native window exists, so the timer keeps polling through
        // that stage too.
        QWindow *handle = m_window->windowHandle();
        if (!handle || !handle->isExposed())
            return;
        m_exposeTimer.stop();
        QTimer::singleShot(200, this, [this] {
            m_window->repaint();
            writeAtomically(m_folder.filePath(QStringLiteral("ready")), "ready\n");
        });
    }

    // Saves a screenshot of the window as it is on screen; returns the path or
    // an empty string.
    QString screenshot(const QString &name)
    {
        m_window->repaint();
        QPixmap shot;
        if (QScreen *screen = m_window->screen())
            shot = screen->grabWindow(m_window->winId());
        // Where the platform gives no screen image, the widget is rendered into a pixmap instead.
        if (shot.isNull())
            shot = m_window->grab();
        const QString path = m_folder.filePath(name);
        const QString temp = path + QStringLiteral(".part");
        // The format is named because the .part suffix does not tell Qt which one to write.
        if (!shot.save(temp, "PNG"))
            return QString();
        // QFile::rename does not overwrite, so the previous screenshot has to go first.
        QFile::remove(path);
        return QFile::rename(temp, path) ? path : QString();
    }

    QJsonObject panes(const QString &shotName)
    {
        return QJsonObject{
            {QStringLiteral("rich"), m_richtext->toPlainText()},
            {QStringLiteral("plain"), m_plaintext->toPlainText()},
            {QStringLiteral("raw"), m_raw->toPlainText()},
            {QStringLiteral("status"), m_window->statusBar()->currentMessage()},
            {QStringLiteral("screenshot"), screenshot(shotName)},
        };
    }

    // Records the window as the change left it, then clicks through every
    // format as a person would and records the panes for each, and finally
    // goes back to the first row.
    void dump()
    {
        // Looked up at each dump; if a widget is missing, the dump ends before the sequence number
        // moves.
        m_formats = m_window->findChild<QListWidget *>(QStringLiteral("formats"));
        m_richtext = m_window->findChild<QTextEdit *>(QStringLiteral("richtext"));
        m_plaintext = m_window->findChild<QPlainTextEdit *>(QStringLiteral("plaintext"));
        m_raw = m_window->findChild<QPlainTextEdit *>(QStringLiteral("raw"));
        if (!m_formats || !m_richtext || !m_plaintext || !m_raw)
            return;
        // The first dump is number 1, so a reader can tell a new state from the one before.
        ++m_sequence;

        QJsonArray names;
        for (int i = 0; i < m_formats->count(); ++i)
            names.append(m_formats->item(i)->text());
        const QWidget *viewport = m_richtext->viewport();
        const QRect richRect(viewport->mapTo(m_window, QPoint(0, 0)), viewport->size());

        // Taken before the loop below changes the selection, so "currentRow" and "shown" hold what
        // the clipboard change itself produced.
        QJsonObject state{
            {QStringLiteral("sequence"), m_sequence},
            {QStringLiteral("formats"), names},
            {QStringLiteral("currentRow"), m_formats->currentRow()},
            {QStringLiteral("shown"), panes(QStringLiteral("window.png"))},
            {QStringLiteral("richViewport"), rectJson(richRect)},
            {QStringLiteral("windowSize"), QJsonArray{m_window->width(), m_window->height()}},
        };
        QJsonArray rows;
        for (int i = 0; i < m_formats->count(); ++i) {
            // The window's selection slot runs inside this call, so the panes already hold the
            // row's format when they are read. A row that is already current sends no signal, and
            // its panes are still filled.
            m_formats->setCurrentRow(i);
            QJsonObject row = panes(QStringLiteral("window-row%1.png").arg(i));
            row.insert(QStringLiteral("format"), m_formats->item(i)->text());
            rows.append(row);
        }
        // Done before the state is written, so a reader that sees the new file finds the window
        // back on the first row.
        if (m_formats->count() > 0)
            m_formats->setCurrentRow(0);
        state.insert(QStringLiteral("rows"), rows);
        writeAtomically(m_folder.filePath(QStringLiteral("state.json")),
                        QJsonDocument(state).toJson());
    }

    QMainWindow *m_window;
    QDir m_folder;
    QTimer m_exposeTimer;
    QTimer m_dumpTimer;
    QListWidget *m_formats = nullptr;
    QTextEdit *m_richtext = nullptr;
    QPlainTextEdit *m_plaintext = nullptr;
    QPlainTextEdit *m_raw = nullptr;
    int m_sequence = 0;
};

} // namespace

void installClipboardTestHook(QMainWindow *window)
{
    const QString folder = qEnvironmentVariable("LRV_CLIPBOARD_TEST_DUMP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The window is the parent and deletes the hook, so the hook's plain window pointer needs no
    // cleanup here.
    new ClipboardTestHook(window, folder);
}
