#ifndef LRVSHORTCUT_H
#define LRVSHORTCUT_H

#include <QObject>

// Names the application's keyboard shortcuts. Shortcut ids run from 1 to 261; only the
// ends of the range are declared here, the ids in between come with the code that uses them.
class LRVShortcut : public QObject
{
    Q_OBJECT

public:
    enum Id {
        NoId = 0,
        CloseAll = 1,
        ZoomOut = 261,
        FirstShortcutId = 1,
        LastShortcutId = 261,
    };
    Q_ENUM(Id)

    explicit LRVShortcut(QObject *parent = nullptr);
    ~LRVShortcut() override;
};

#endif // LRVSHORTCUT_H
