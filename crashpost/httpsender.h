#ifndef CRASHUPLOAD_HTTPSENDER_H
#define CRASHUPLOAD_HTTPSENDER_H

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QFile;
class QNetworkAccessManager;

namespace CrashUpload {

// Posts one file as the raw body of an HTTP POST and reports the outcome
// through the message log and the finished() signal.
class HttpSender : public QObject
{
    Q_OBJECT

public:
    explicit HttpSender(const QUrl &url);
    ~HttpSender() override;

    // Starts the upload of the file at path. The request goes out even when
    // the file cannot be opened; the network layer then decides the outcome.
    void sendFile(const QString &path);

signals:
    // Emitted once when the upload has ended, with the reply's error code
    // (QNetworkReply::NoError on success).
    void finished(QNetworkReply::NetworkError);

private slots:
    void onUploadProgress(qint64 sent, qint64 total);
    void onUploadFinished();

private:
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
};

} // namespace CrashUpload

#endif // CRASHUPLOAD_HTTPSENDER_H
