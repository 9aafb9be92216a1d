#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small HTTP server on 127.0.0.1 for the version check: each request is answered
// with the status and body set beforehand, or, when told to, never answered at all.
class LocalHttpServer : public QObject {
  public:
    LocalHttpServer() {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    }

    bool listening() const { return server_.isListening(); }
    QUrl base() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
    }

    void Answer(int status, const QByteArray& body) {
        status_ = status;
        body_ = body;
        silent_ = false;
    }
    // Accepts connections and reads requests but never answers.
    void Stay_Silent() { silent_ = true; }

    // The head of the last request (request line and header lines).
    QByteArray lastRequest;
    int requests = 0;

  private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            sockets_.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    }

    void Read(QTcpSocket* socket) {
        QByteArray& pending = pending_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0) return;
        lastRequest = pending.left(end);
        pending.clear();
        ++requests;
        if (silent_) return;
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Answer\r\n" +
                      "Content-Type: text/html\r\nSet-Cookie: session=1\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> sockets_;
    QHash<QTcpSocket*, QByteArray> pending_;
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
};
