/*
 * Listens on the loopback address at a port the system picks, so tests ask Prefix or Port for it.
 * Received bytes gather in one buffer shared by the connections, so requests must come one at a
 * time. Everything runs in slots, so the owning thread's event loop has to turn, and status and
 * body are read only when a reply is sent.
 */
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace folivo::gui::test {

// Answers every request with one fixed status and body, and keeps the
// request lines it saw.
class TinyHttpServer : public QObject {
public:
    QByteArray status = "200 OK";
    QByteArray body;
    QList<QByteArray> requestLines;

    TinyHttpServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    buffer_ += socket->readAll();
                    // A request can arrive in pieces, so nothing is answered until the blank line
                    // that ends the headers is in.
                    if (!buffer_.contains("\r\n\r\n"))
                        return;
                    requestLines << buffer_.left(buffer_.indexOf("\r\n"));
                    buffer_.clear();
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending reply bytes are written.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Prefix() const
    {
        return QStringLiteral("http://127.0.0.1:%1/inf/upgrade.php?production=folivo&ver=").arg(server_.serverPort());
    }
    quint16 Port() const { return server_.serverPort(); }
    void Close() { server_.close(); }

private:
    QTcpServer server_;
    QByteArray buffer_;
};

} // namespace folivo::gui::test
