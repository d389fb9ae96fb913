/*
 * Runs an HTTP server inside the test's own process, on the same thread and event loop as the
 * client it serves. Each accepted socket collects bytes until a blank line ends a request head;
 * the head's path is then recorded, looked up in the route table, and answered in the manner its
 * entry names. Server and client both move only while the event loop runs, so a test has to wait
 * with Qt's spinning waits and not with a blocking one. Routes are looked up when a request
 * arrives, so they must be set before the client asks.
 */
#pragma once

#include <functional>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for the finder's tests and benchmark.
// Each path answers as set up with route(); unknown paths give 404. Besides
// plain answers it can misbehave: send one byte at a time, never end, or
// hang up halfway through the body.
class TestHttpServer : public QObject
{
public:
    enum class Manner {
        Whole,      // headers and body at once
        Drip,       // one byte of the body per `interval`
        Endless,    // no length, body never ends
        HangUp,     // claims the whole body, sends half, closes
        LengthOnly, // claims the body's length, sends only the headers
    };
    struct Answer
    {
        // Left implicit with defaults so that a route can be written as a brace list: {200, bytes}
        // is a whole binary answer.
        Answer(int status = 200, QByteArray body = {},
               QByteArray contentType = "application/octet-stream", Manner manner = Manner::Whole)
            : status(status), body(std::move(body)), contentType(std::move(contentType)),
              manner(manner)
        {
        }
        // The location is sent exactly as given, so a relative path or a scheme other than http
        // reaches the client untouched.
        static Answer redirectTo(const QByteArray& location, int status = 302)
        {
            Answer answer(status, {}, "text/plain");
            answer.location = location;
            return answer;
        }
        // Headers that promise `length` bytes, and then nothing.
        static Answer claiming(qint64 length)
        {
            Answer answer(200, {}, "text/html", Manner::LengthOnly);
            answer.claimedLength = length;
            return answer;
        }

        int status;
        QByteArray body;
        QByteArray contentType;
        Manner manner;
        QByteArray location;
        // Read only for LengthOnly, where claiming() fills it in; the other manners take the
        // length from the body.
        qint64 claimedLength = -1;
    };

    TestHttpServer()
    {
        // No port is given, so the system picks a free one and several servers can run side by
        // side. url() reads the port back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    void route(const QByteArray& path, const Answer& answer) { m_routes[path] = answer; }
    void page(const QByteArray& path, const QByteArray& html)
    {
        route(path, {200, html, "text/html; charset=utf-8"});
    }
    void redirect(const QByteArray& path, const QByteArray& location, int status = 302)
    {
        route(path, Answer::redirectTo(location, status));
    }
    // Every path not routed answers this way instead of 404.
    void fallback(const Answer& answer) { m_fallback = answer; }

    [[nodiscard]] QUrl url(const QByteArray& path = "/") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) +
                    QString::fromUtf8(path));
    }
    // Has no trailing slash, so a caller can append a path such as "/1" to get an absolute
    // address.
    [[nodiscard]] QByteArray origin() const { return url("").toString().toUtf8(); }

    [[nodiscard]] const QList<QByteArray>& requested() const { return m_requested; }
    [[nodiscard]] const QList<QByteArray>& userAgents() const { return m_userAgents; }
    // Connections open now: those the client gave up on are closed.
    [[nodiscard]] int openConnections() const { return m_open; }

    // Read when a Drip answer starts; a later change leaves running ones alone. At the default, a
    // body of 75 bytes takes 75 seconds.
    std::chrono::milliseconds interval{1000};

private:
    void serve(QTcpSocket* socket)
    {
        ++m_open;
        // The socket starts as a child of m_server, which dies while this object's connections
        // still stand. As a child of this object it goes in ~QObject, after those connections are
        // cut, so its closing cannot run the lambdas below on destroyed members.
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            // Deferred because the socket is still emitting the signal; its Drip timer, a child,
            // goes with it.
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            qsizetype end;
            // A head may arrive in pieces, or several in one read: a partial one stays in the
            // buffer, and each complete one is answered in order. Request bodies are not parsed,
            // so requests must come without one.
            while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer->left(end);
                buffer->remove(0, end + 4);
                answer(socket, head);
            }
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        // "GET /a?b HTTP/1.1" gives "/a?b": the query is part of the route's key. A malformed line
        // gives an empty path, which gets the fallback unless routed.
        const QByteArray path = lines.value(0).split(' ').value(1);
        m_requested.append(path);
        for (const QByteArray& line : lines) {
            // "user-agent:" is 11 characters long; trimming also drops the '\r' that splitting at
            // '\n' leaves behind.
            if (line.toLower().startsWith("user-agent:"))
                m_userAgents.append(line.mid(11).trimmed());
        }
        // A copy, so a Drip answer keeps its body even if the route is replaced while it is being
        // sent.
        const Answer answer = m_routes.value(path, m_fallback);
        QByteArray headers = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" +
                             "Content-Type: " + answer.contentType + "\r\n";
        if (!answer.location.isEmpty())
            headers += "Location: " + answer.location + "\r\n";
        // Without a length the client can only read on until the connection closes. Drip and
        // HangUp still state the full length of their body.
        if (answer.manner != Manner::Endless) {
            const qint64 length =
                answer.manner == Manner::LengthOnly ? answer.claimedLength : answer.body.size();
            headers += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        socket->write(headers + "\r\n");

        switch (answer.manner) {
        case Manner::Whole:
            socket->write(answer.body);
            break;
        case Manner::HangUp:
            socket->write(answer.body.left(answer.body.size() / 2));
            socket->flush();
            // Closes once the pending bytes are written, so the client gets the half body and then
            // an end short of the stated length.
            socket->disconnectFromHost();
            break;
        case Manner::LengthOnly:
            break;
        case Manner::Drip: {
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, answer] {
                // Stops on the tick after the last byte. The connection stays open, since the
                // client has the full length it was told.
                if (*sent >= answer.body.size())
                    return timer->stop();
                socket->write(answer.body.mid((*sent)++, 1));
            });
            timer->start(interval);
            break;
        }
        case Manner::Endless: {
            const QByteArray chunk(64 * 1024, 'x');
            // Tops up only when less than one chunk is waiting, so under 128 KiB is queued at a
            // time, and a client that stops reading stalls the flow instead of filling memory.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
                if (socket->bytesToWrite() < chunk.size())
                    socket->write(chunk);
            });
            socket->write(chunk);
            break;
        }
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_routes;
    Answer m_fallback{404, "not here", "text/plain"};
    QList<QByteArray> m_requested;
    QList<QByteArray> m_userAgents;
    // Raised on accept and lowered on disconnect, so it also counts idle connections the client
    // keeps open.
    int m_open = 0;
};
