#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update check's tests: it answers GET requests for the paths it
// was given (any other path is a 404), one request per connection, and records the paths asked for. It runs
// on the test's event loop. Header only: a test that includes it links Qt Network.

#include <map>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

namespace qrl::test {

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Accept(socket);
        });
    }

    struct Answer
    {
        int status = 200;
        std::string body;
        // The length the header announces; -1: the body's own.
        long long announcedLength = -1;
    };
    void Serve(const std::string& path, std::string body) { answers_[path] = {200, std::move(body), -1}; }
    void Serve(const std::string& path, Answer answer) { answers_[path] = std::move(answer); }

    // "http://127.0.0.1:PORT"
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    bool Listening() const { return server_.isListening(); }
    const std::vector<std::string>& Requests() const { return requests_; }

private:
    static std::string ReasonPhrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        default:
            return "Internal Server Error";
        }
    }

    void Accept(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& pending = pending_[socket];
            pending += socket->readAll();
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
            pending_.erase(socket);
            const std::string path = requestLine.size() >= 2 ? requestLine[1].toStdString() : std::string();
            requests_.push_back(path);
            const auto found = answers_.find(path);
            const Answer answer = found != answers_.end() ? found->second : Answer{404, "not found", -1};
            const long long length =
                answer.announcedLength >= 0 ? answer.announcedLength : static_cast<long long>(answer.body.size());
            const std::string head = "HTTP/1.1 " + std::to_string(answer.status) + ' ' + ReasonPhrase(answer.status) +
                                     "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
                                     "\r\nConnection: close\r\n\r\n";
            socket->write(head.data(), static_cast<qint64>(head.size()));
            socket->write(answer.body.data(), static_cast<qint64>(answer.body.size()));
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    std::map<std::string, Answer> answers_;
    std::map<QTcpSocket*, QByteArray> pending_;
    std::vector<std::string> requests_;
};

} // namespace qrl::test
