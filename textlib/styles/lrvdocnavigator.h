#ifndef LRVDOCNAVIGATOR_H
#define LRVDOCNAVIGATOR_H

#include <QObject>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

// Announces the structure of a document as a walk over it meets each part.
class LRVDocNavigator : public QObject
{
    Q_OBJECT

public:
    explicit LRVDocNavigator(QObject *parent = nullptr);
    ~LRVDocNavigator() override;

signals:
    void blockStarted(QTextBlock &block);
    void blockFinished(QTextBlock &block);
    void fragmentStarted(QTextFragment &fragment);
    void fragmentFinished(QTextFragment &fragment);
    void frameStarted(QTextFrame &frame);
    void frameFinished(QTextFrame &frame);
    void tableStarted(QTextTable &table);
    void tableFinished(QTextTable &table);
};

#endif // LRVDOCNAVIGATOR_H
