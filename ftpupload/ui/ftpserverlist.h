#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class IFilePluginSettings;

// One stored FTP server. `password` is the plain password when the stored field could be read
// (empty otherwise); `storedPassword` is the field as it was stored, written back unchanged
// while the password was neither readable nor retyped.
struct FtpServerDescr
{
    QString alias;
    QString host;
    QString login;
    QString password;
    QString storedPassword;
    bool passwordReadable = true;
};

// The servers an upload plugin keeps under the key "servers" of its settings store: a count
// and four texts per server in a version 12 data stream, the password as "!crypted!:" and the
// Base64 of what the data-protection layer made of it.
namespace FtpServerList {

extern const QString settingsKey;

// The raw records (texts as stored); a value that ends early or breaks gives the records read
// up to there. Never reserves memory from the count.
QList<FtpServerDescr> fromBytes(const QByteArray &bytes);
QByteArray toBytes(const QList<FtpServerDescr> &servers);

// Reads the servers and unprotects their passwords; a plain field is taken as the password.
QList<FtpServerDescr> read(IFilePluginSettings *settings);
// Protects every password and stores the list; false with the reason in `error`, and nothing
// written, when the protection layer refuses.
bool write(IFilePluginSettings *settings, const QList<FtpServerDescr> &servers,
           QString *error = nullptr);

} // namespace FtpServerList

// A server field: "host", "host:port", "[v6 address]:port" or an "ftp://" address without a
// path. Port 21 when none is given.
struct FtpServerAddress
{
    QString host;
    quint16 port = 21;

    // False with the reason in `error` for an empty field, spaces, another scheme, a path or
    // a port that is not a number from 1 to 65535.
    static bool parse(const QString &text, FtpServerAddress &address, QString *error = nullptr);
    // The host as it stands in an ftp:// address, with the port when it is not 21.
    QString authority() const;
};
