#pragma once

#include <QTextEdit>

class QMimeData;

// A text editor whose clipboard and drag and drop speak RTF: pasting prefers
// RTF over HTML and plain text, and a copied selection carries RTF beside
// Qt's own HTML and plain text.
class RtfTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit RtfTextEdit(QWidget *parent = nullptr);

    // Reads an RTF file into the editor; false (editor unchanged) when the
    // file cannot be opened or read. errorString() then says why.
    bool openFile(const QString &path);
    // Writes the editor's document as RTF; false when the file cannot be
    // written.
    bool saveFile(const QString &path);
    QString errorString() const { return m_error; }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    QString m_error;
};
