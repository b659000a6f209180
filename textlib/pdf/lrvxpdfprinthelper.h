#pragma once

// Progress and cancellation while a PDF is printed.

#include <QObject>
#include <QPointer>

class QProgressDialog;

class LRVXPdfPrintHelper : public QObject
{
    Q_OBJECT

public:
    // cancelFlag is the print job's flag; it must outlive the helper. The
    // progress dialog is optional.
    explicit LRVXPdfPrintHelper(bool &cancelFlag, QProgressDialog *progressDialog = nullptr,
                                QObject *parent = nullptr);

public slots:
    // Shows which page is printed: nextPage counts from 1 within the range
    // firstPage ... lastPage.
    void onPrintStatus(int nextPage, int firstPage, int lastPage);
    // Disables the dialog and asks the print job to stop.
    void onPrintCanceled();

private:
    bool &m_cancelFlag;
    QPointer<QProgressDialog> m_progressDialog;
};
