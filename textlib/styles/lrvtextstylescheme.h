#ifndef LRVTEXTSTYLESCHEME_H
#define LRVTEXTSTYLESCHEME_H

#include "lrvtextstyle.h"

#include <QList>
#include <QObject>
#include <QUuid>

// The set of text styles of a project, with a flag of its own. Observers learn of changes
// through the signals; the scheme itself only holds and streams its data.
class LRVTextStyleScheme : public QObject
{
    Q_OBJECT

public:
    // Version written by operator<<; version 1 is still read.
    static constexpr qint32 StreamVersion = 2;

    explicit LRVTextStyleScheme(QObject *parent = nullptr);
    ~LRVTextStyleScheme() override;

    bool flag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    const QList<LRVTextStyle> &styles() const { return m_styles; }
    void setStyles(const QList<LRVTextStyle> &styles) { m_styles = styles; }

    LRVTextStyle styleById(const QUuid &id) const { return LRVTextStyle::findById(m_styles, id); }
    LRVTextStyle styleByName(const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return LRVTextStyle::findByName(m_styles, name, cs);
    }

signals:
    void inserted(const QUuid &uuid);
    void aboutToBeRemoved(const QUuid &uuid);
    void removed(const QUuid &uuid);
    void changed(const QUuid &uuid);
    void redefined(const LRVTextStyle &newPreset, const LRVTextStyle &oldPreset);
    void modifiedChanged(bool modified);
    void stylesChanged();
    void shortcutChanged(const QUuid &uuid, int shortcutNumber);

private:
    friend QDataStream &operator>>(QDataStream &stream, LRVTextStyleScheme &scheme);

    bool m_flag = false;
    QList<LRVTextStyle> m_styles;
};

// Written as qint32 version 2, the flag, then the styles as a style list. Reading also
// accepts version 1 (a qint32 count, then per style a QString name and the style, the name
// replacing the style's own); other versions read nothing and leave the scheme unchanged.
QDataStream &operator<<(QDataStream &stream, const LRVTextStyleScheme &scheme);
QDataStream &operator>>(QDataStream &stream, LRVTextStyleScheme &scheme);

#endif // LRVTEXTSTYLESCHEME_H
