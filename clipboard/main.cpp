/*
 * Shows the viewer window and runs its event loop; test builds attach their hook once the window
 * has made its clipboard connection.
 */
#include "mainwindow.h"

#include <QApplication>

#ifdef LRV_CLIPBOARD_TEST_HOOK
#include "testhook.h"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MainWindow window;
#ifdef LRV_CLIPBOARD_TEST_HOOK
    installClipboardTestHook(&window);
#endif
    window.show();
    return app.exec();
}
