// The start-up of a bare Qt GUI program: makes the application object and
// exits. richprobe's start-up on a small file is measured against it.

#include "lrvheadlessplatform.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    lrvChooseHeadlessPlatformIfNeeded();
    QGuiApplication app(argc, argv);
    return 0;
}
