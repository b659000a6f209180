#pragma once

// One application object for the whole fuzzing run: the reader resolves fonts
// and builds documents, which needs a GUI application on the offscreen
// platform.

#include <QApplication>

inline void ensureFuzzApplication()
{
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}
