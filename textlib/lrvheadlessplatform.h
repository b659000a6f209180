#pragma once

// For the console programs: documents are read and laid out without a
// display. Unless the caller chose a Qt platform, the offscreen one stands in
// when there is no display. Call before the application object is made.

#include <QByteArray>
#include <QtGlobal>

inline void lrvChooseHeadlessPlatformIfNeeded()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
