#include "httpsender.h"

#include <QFile>
#include <QMetaType>
#include <QNetworkAccessManager>

namespace CrashUpload {

HttpSender::HttpSender(const QUrl &url) : m_request(url)
{
    qRegisterMetaType<QNetworkReply::NetworkError>();
}

HttpSender::~HttpSender()
{
    if (m_reply) {
        // The reply must not call back into a half-destroyed sender.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
    }
    delete m_file;
}

void HttpSender::sendFile(const QString &path)
{
    m_manager = new QNetworkAccessManager(this);

    m_file = new QFile(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        // Posting the unopened file would send an empty report and log it as
        // a complete upload. Report the failure instead, once the event loop
        // runs, so that the caller's finished handling sees it.
        const QNetworkReply::NetworkError error = m_file->exists()
                                                      ? QNetworkReply::ContentAccessDenied
                                                      : QNetworkReply::ContentNotFoundError;
        qWarning("upload error: %d - %s", static_cast<int>(error),
                 m_file->errorString().toLocal8Bit().constData());
        delete m_file;
        m_file = nullptr;
        QMetaObject::invokeMethod(
            this, [this, error] { emit finished(error); }, Qt::QueuedConnection);
        return;
    }

    m_reply = m_manager->post(m_request, m_file);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &HttpSender::onUploadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpSender::onUploadFinished);
}

void HttpSender::onUploadProgress(qint64 sent, qint64 total)
{
    qDebug("upload: %lld/%lld", static_cast<long long>(sent), static_cast<long long>(total));
}

void HttpSender::onUploadFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;

    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        qWarning("upload error: %d - %s", static_cast<int>(error),
                 reply->errorString().toLocal8Bit().constData());
    } else {
        qDebug("upload complete");
    }

    emit finished(error);

    reply->close();
    reply->deleteLater();
    m_reply.clear();
    delete m_file;
    m_file = nullptr;
}

} // namespace CrashUpload
