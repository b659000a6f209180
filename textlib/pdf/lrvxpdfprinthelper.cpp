/*
 * Mirrors print progress in an optional dialog and passes a cancel to the print job through a flag
 * shared by reference.
 */
#include "lrvxpdfprinthelper.h"

#include <QProgressDialog>

#include <limits>

namespace {

int clampToInt(qint64 value)
{
    return int(qBound(qint64(std::numeric_limits<int>::min()), value,
                      qint64(std::numeric_limits<int>::max())));
}

} // namespace

LRVXPdfPrintHelper::LRVXPdfPrintHelper(bool &cancelFlag, QProgressDialog *progressDialog,
                                       QObject *parent)
    : QObject(parent), m_cancelFlag(cancelFlag), m_progressDialog(progressDialog)
{
}

void LRVXPdfPrintHelper::onPrintStatus(int nextPage, int firstPage, int lastPage)
{
    // The QPointer reads as null once the dialog is destroyed, so a late status is harmless.
    if (!m_progressDialog || nextPage > lastPage)
        return;
    // For the range 5 to 9, nextPage 3 is labelled page 7 on a bar from 1 to 5. The sums are
    // 64-bit so that extreme page numbers cannot overflow int.
    const qint64 pageNumber = qint64(nextPage) + firstPage - 1;
    m_progressDialog->setLabelText(tr("Printing Page %1").arg(pageNumber));
    m_progressDialog->setRange(1, clampToInt(qint64(lastPage) - firstPage + 1));
    m_progressDialog->setValue(nextPage);
    m_progressDialog->show();
}

void LRVXPdfPrintHelper::onPrintCanceled()
{
    if (!m_progressDialog)
        return;
    m_progressDialog->setEnabled(false);
    m_cancelFlag = true;
}
