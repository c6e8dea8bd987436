#pragma once

#include "basedata.h"
#include "documentdatakind.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "zadeauth.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>

// The service's sign-in and XML interface on loopback for network users of one host; the XML
// interface answers only requests that carry a signed-in user's bearer token.
struct SignedInXmlService
{
    SignedInXmlService(std::initializer_list<const char *> emails, const char *password)
        : users(emails), password(password)
    {
        ready = http.listen();
        qint64 serverId = 17;
        for (const char *email : users)
            signIn.addUser(email, password, serverId++);
        xml.setAuthorizer([this](const FakeHttpRequest &r) {
            for (const char *email : users) {
                const QString token = signIn.tokenOf(email);
                if (!token.isEmpty() && r.header("Authorization") == "Bearer " + token.toUtf8())
                    return true;
            }
            return false;
        });
    }

    bool signInUser(const char *email)
    {
        ZADEAuth &auth = ZADEAuth::instance();
        const QString host = signIn.hostUrl().toString();
        auth.setHost(host);
        return ready && auth.loginNetworkUserChecked(host, email, password, false, false)
            && auth.isOnline();
    }

    // "METHOD /path" of every request to the XML interface since the log was last cleared.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const FakeHttpRequest &r : http.requests()) {
            if (r.path.contains("sign_in") || r.path.contains("sign_out") || r.path.contains("user_info"))
                continue;
            lines << QString::fromUtf8(r.method) + QLatin1Char(' ') + r.path;
        }
        return lines;
    }

    const QList<const char *> users;
    const char *const password;
    FakeHttpService http;
    FakeSignInService signIn{&http};
    FakeXmlService xml{&http};
    bool ready = false;
};

// Stands in for the data kind of one document type: the content as plain bytes. A read-only
// kind refuses to send anything to the service, as a knowledge database is never written.
class BytesKind : public DocumentDataKind
{
public:
    enum Direction { BothWays, FromServiceOnly };
    explicit BytesKind(Direction direction = BothWays) : m_direction(direction) {}

    BaseData *createData() const override { return new RawData; }
    bool write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QPixmap &, QString &,
               const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        QFile file(filePath);
        return raw && file.open(QIODevice::WriteOnly) && file.write(raw->data) == raw->data.size();
    }
    bool read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
              const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        QFile file(filePath);
        if (!raw || !file.open(QIODevice::ReadOnly))
            return false;
        raw->data = file.readAll();
        return true;
    }
    bool toServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QByteArray &content,
                  QByteArray &binary, QString &error) override
    {
        if (m_direction == FromServiceOnly) {
            error = QStringLiteral("a knowledge database is never written");
            return false;
        }
        auto *raw = dynamic_cast<RawData *>(data);
        if (!raw)
            return false;
        content = raw->data;
        binary.clear();
        return true;
    }
    bool fromServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
                    const QByteArray &content, const QByteArray &, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        if (!raw)
            return false;
        raw->data = content;
        return true;
    }

private:
    Direction m_direction;
};
