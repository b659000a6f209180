// rtfedit: an editor that opens, saves, pastes and copies Rich Text Format.
//   rtfedit [file.rtf]

#include "rtfeditwindow.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RtfEditWindow window;
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        window.open(arguments.at(1));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
