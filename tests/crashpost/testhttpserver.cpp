/*
 * Runs a small HTTP server on the loopback interface that records the requests it gets and can
 * stall or cut off a client on purpose. Each accepted socket has its own parse state in m_state:
 * incoming bytes collect in a buffer, the header block is split off once, and the rest is taken as
 * a chunked or a length-counted body. A request is recorded when it completes, is dropped, or
 * loses its connection after the headers, so m_requests is in order of ending, not of arrival.
 * Removing the socket's entry from m_state marks the request as dealt with, which keeps it from
 * being recorded twice.
 */
#include "testhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // Names are stored in lower case by parseHeaders, so lowering the wanted name makes the match
    // case-insensitive. The first of several equal headers wins.
    const QByteArray wanted = name.toLower();
    for (const auto &h : headers) {
        if (h.first == wanted)
            return h.second;
    }
    return QByteArray();
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QByteArray TestHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(port());
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        // The small read buffer makes Qt stop taking data from the system once it is full, so a
        // client with a large body is held up when onReadyRead no longer reads.
        if (m_stall)
            socket->setReadBufferSize(16 * 1024);
        m_state.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            auto it = m_state.find(socket);
            if (it != m_state.end()) {
                // An entry still here means neither finishRequest nor dropConnection has run. A
                // connection that ends before its headers are complete counts only in
                // m_connections.
                if (it->headersDone)
                    m_requests.append(it->request); // ended before the body was complete
                m_state.erase(it);
            }
            socket->deleteLater();
        });
        // Data that arrived before the connect above may not be signalled again, so it is handled
        // here.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

bool TestHttpServer::parseHeaders(Connection &c)
{
    const int end = c.buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = c.buffer.left(end).split('\n');
    c.buffer.remove(0, end + 4);

    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    c.request.method = requestLine.value(0);
    c.request.target = requestLine.value(1);
    c.request.version = requestLine.value(2);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        c.request.headers.append(
            {line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    // A missing header gives 0, so a request without a body is complete as soon as its headers are
    // in.
    c.contentLength = c.request.header("content-length").toLongLong();
    c.chunked = c.request.header("transfer-encoding").toLower().contains("chunked");
    c.headersDone = true;
    return true;
}

// Takes as many whole chunks as the buffer holds. False means a malformed size; true with done
// unset means more data is needed.
bool TestHttpServer::takeChunkedBody(Connection &c, bool &done)
{
    done = false;
    for (;;) {
        const int lineEnd = c.buffer.indexOf("\r\n");
        if (lineEnd < 0)
            return true;
        bool ok = false;
        const qint64 size =
            c.buffer.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        // Waits for the size line, the data and both line ends: "5\r\nhello\r\n" needs 1 + 2 + 5 +
        // 2 = 10 bytes.
        if (c.buffer.size() < lineEnd + 2 + size + 2)
            return true;
        if (size == 0) {
            done = true;
            return true;
        }
        c.request.body.append(c.buffer.mid(lineEnd + 2, size));
        m_bodyBytesSeen += size;
        c.buffer.remove(0, lineEnd + 2 + size + 2);
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_state.find(socket);
    if (it == m_state.end())
        return;
    Connection &c = *it;
    // When stalling, body bytes that came with the end of the headers are still processed; later
    // ones stay unread.
    if (m_stall && c.headersDone)
        return;

    c.buffer.append(socket->readAll());
    if (!c.headersDone && !parseHeaders(c))
        return;

    bool done = false;
    if (c.chunked) {
        if (!takeChunkedBody(c, done)) {
            dropConnection(socket, c);
            return;
        }
    } else {
        const qint64 wanted = c.contentLength - c.request.body.size();
        const QByteArray part = c.buffer.left(wanted);
        c.request.body.append(part);
        m_bodyBytesSeen += part.size();
        c.buffer.remove(0, part.size());
        done = c.request.body.size() >= c.contentLength;
    }

    // Checked after each read, so the recorded body can be longer than m_closeAfter. A negative
    // value turns this off, and a completed request is still answered.
    if (m_closeAfter >= 0 && c.request.body.size() >= m_closeAfter && !done) {
        dropConnection(socket, c);
        return;
    }
    if (done)
        finishRequest(socket, c);
}

void TestHttpServer::finishRequest(QTcpSocket *socket, Connection &c)
{
    c.request.complete = true;
    m_requests.append(c.request);
    m_state.remove(socket); // c is gone from here on

    const QByteArray reason = m_status == 200 ? "OK" : "Status";
    const QByteArray body = "received\n";
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason +
                  "\r\nContent-Type: text/plain\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Qt sends the pending reply before it closes the socket.
    socket->disconnectFromHost();
}

void TestHttpServer::dropConnection(QTcpSocket *socket, Connection &c)
{
    m_requests.append(c.request);
    // Must come before abort(), which can emit disconnected at once and would record the request
    // again. It also ends the life of c.
    m_state.remove(socket);
    socket->abort();
    socket->deleteLater();
}
