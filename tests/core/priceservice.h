#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The market-data service played in-process on 127.0.0.1, in the test's own thread, so the
// fetcher's event loop drives both sides. Its certificate (tests/data/tls, self-signed, for
// 127.0.0.1 and localhost, valid for a hundred years) was made with
//   openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
//     -keyout server.key -out server.crt -days 36500 -subj "/CN=127.0.0.1"
//     -addext "subjectAltName=IP:127.0.0.1,DNS:localhost"
//     -addext "basicConstraints=critical,CA:TRUE"
//     -addext "keyUsage=critical,digitalSignature,keyCertSign" -addext "extendedKeyUsage=serverAuth"
class TTestPriceService {
public:
    struct TAnswer {
        int status = 200;
        QByteArray body;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
        bool silent = false; // read the request and never answer
        int delayMs = 0;     // answer after this long
    };
    // Answers the targets that have no answer of their own; nullopt gives a 404.
    using THandler = std::function<std::optional<TAnswer>(const QByteArray& target)>;

    TTestPriceService() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate());
        config.setPrivateKey(QSslKey(readData("server.key"), QSsl::Ec));
        config.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] { accept(); });
        listening_ = server_.listen(QHostAddress::LocalHost);
    }

    bool listening() const { return listening_; }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }

    // The answer to a request target such as "/markets/kraken/btceur/price"; targets without
    // one get a 404.
    void answer(const QByteArray& target, const TAnswer& answer) { answers_[target] = answer; }
    void setHandler(THandler handler) { handler_ = std::move(handler); }
    // A recorded answer body from tests/data/prices.
    static QByteArray recorded(const char* name) {
        return readData((QByteArrayLiteral("../prices/") + name).constData());
    }
    void answerPrice(const QByteArray& target, const QByteArray& price) {
        answer(target,
               {200, R"({"result":{"price":)" + price + R"(},"allowance":{"cost":1}})", {}, false, 0});
    }

    // The request targets received, in order.
    const QList<QByteArray>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    static QSslCertificate certificate() { return QSslCertificate(readData("server.crt"), QSsl::Pem); }
    // The client side that trusts the test certificate.
    static QSslConfiguration trustingConfiguration() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(certificate());
        return config;
    }

private:
    static QByteArray readData(const char* name) {
        QFile f(QStringLiteral(TALLVEX_TEST_DATA "/tls/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            auto onData = [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n")) {
                    return;
                }
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                const QByteArray target = requestLine.value(1);
                requests_.append(target);
                std::optional<TAnswer> found;
                if (answers_.contains(target)) {
                    found = answers_.value(target);
                } else if (handler_) {
                    found = handler_(target);
                }
                const TAnswer reply = found.value_or(TAnswer{404, "Not found", {}, false, 0});
                if (reply.silent) {
                    return;
                }
                if (reply.delayMs > 0) {
                    QTimer::singleShot(reply.delayMs, socket, [socket, reply] { send(socket, reply); });
                } else {
                    send(socket, reply);
                }
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, onData);
            if (socket->bytesAvailable() > 0) {
                onData();
            }
        }
    }

    static void send(QTcpSocket* socket, const TAnswer& reply) {
        socket->write(
            "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n" +
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
            "\r\nConnection: close\r\n" + reply.headers + "\r\n" + reply.body);
        socket->disconnectFromHost();
    }

    QSslServer server_;
    bool listening_ = false;
    QMap<QByteArray, TAnswer> answers_;
    THandler handler_;
    QList<QByteArray> requests_;
};
