#ifndef TESTHTTPSERVER_H
#define TESTHTTPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QTcpServer;
class QTcpSocket;

// One request as it arrived on the wire.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case, in arrival order
    QByteArray body;
    bool complete = false; // the whole body arrived

    QByteArray header(const QByteArray &name) const;
};

// A small HTTP/1.1 server on 127.0.0.1 that records every request and answers
// it with a fixed status, or drops the connection part-way through the body.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QByteArray baseUrl() const; // "http://127.0.0.1:<port>"

    void setStatus(int status) { m_status = status; }
    // Drop the connection (without answering) once this many body bytes have
    // arrived; negative keeps every connection until the request is answered.
    void setCloseAfterBodyBytes(qint64 bytes) { m_closeAfter = bytes; }
    // Stop reading request bodies, so that the client's upload stalls.
    void setStallBody(bool stall) { m_stall = stall; }

    int connectionCount() const { return m_connections; }
    const QList<RecordedRequest> &requests() const { return m_requests; }
    qint64 bodyBytesSeen() const { return m_bodyBytesSeen; }

private:
    struct Connection
    {
        QByteArray buffer;
        RecordedRequest request;
        bool headersDone = false;
        bool chunked = false;
        qint64 contentLength = 0;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    bool parseHeaders(Connection &c);
    bool takeChunkedBody(Connection &c, bool &done);
    void finishRequest(QTcpSocket *socket, Connection &c);
    void dropConnection(QTcpSocket *socket, Connection &c);

    QTcpServer *m_server;
    QHash<QTcpSocket *, Connection> m_state;
    QList<RecordedRequest> m_requests;
    int m_status = 200;
    qint64 m_closeAfter = -1;
    bool m_stall = false;
    int m_connections = 0;
    qint64 m_bodyBytesSeen = 0;
};

#endif // TESTHTTPSERVER_H
