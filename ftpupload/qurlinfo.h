#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <memory>

// One entry of a remote directory listing. An entry constructed empty holds no data (every
// flag false, every text empty) until the first setter gives it the defaults of a file.
class QUrlInfo
{
public:
    enum PermissionSpec {
        ReadOwner = 0400, WriteOwner = 0200, ExeOwner = 0100,
        ReadGroup = 0040, WriteGroup = 0020, ExeGroup = 0010,
        ReadOther = 0004, WriteOther = 0002, ExeOther = 0001
    };

    QUrlInfo();
    QUrlInfo(const QUrlInfo &other);
    QUrlInfo &operator=(const QUrlInfo &other);
    virtual ~QUrlInfo();

    virtual void setName(const QString &name);
    virtual void setDir(bool dir);
    virtual void setFile(bool file);
    virtual void setSymLink(bool symLink);
    virtual void setOwner(const QString &owner);
    virtual void setGroup(const QString &group);
    virtual void setSize(qint64 size);
    virtual void setWritable(bool writable);
    virtual void setReadable(bool readable);
    virtual void setPermissions(int permissions);
    virtual void setLastModified(const QDateTime &dateTime);

    bool isValid() const { return m_data != nullptr; }
    QString name() const;
    int permissions() const;
    QString owner() const;
    QString group() const;
    qint64 size() const;
    QDateTime lastModified() const;
    bool isDir() const;
    bool isFile() const;
    bool isSymLink() const;
    bool isWritable() const;
    bool isReadable() const;

private:
    struct Data
    {
        QString name;
        int permissions = 0;
        QString owner;
        QString group;
        qint64 size = 0;
        QDateTime lastModified;
        bool dir = false;
        bool file = true;
        bool symLink = false;
        bool writable = true;
        bool readable = true;
    };
    Data &data();

    std::unique_ptr<Data> m_data;
};

Q_DECLARE_METATYPE(QUrlInfo)
