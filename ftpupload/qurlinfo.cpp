#include "qurlinfo.h"

QUrlInfo::QUrlInfo() = default;

QUrlInfo::QUrlInfo(const QUrlInfo &other)
    : m_data(other.m_data ? std::make_unique<Data>(*other.m_data) : nullptr)
{
}

QUrlInfo &QUrlInfo::operator=(const QUrlInfo &other)
{
    if (this != &other)
        m_data = other.m_data ? std::make_unique<Data>(*other.m_data) : nullptr;
    return *this;
}

QUrlInfo::~QUrlInfo() = default;

QUrlInfo::Data &QUrlInfo::data()
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    return *m_data;
}

void QUrlInfo::setName(const QString &name) { data().name = name; }
void QUrlInfo::setDir(bool dir) { data().dir = dir; }
void QUrlInfo::setFile(bool file) { data().file = file; }
void QUrlInfo::setSymLink(bool symLink) { data().symLink = symLink; }
void QUrlInfo::setOwner(const QString &owner) { data().owner = owner; }
void QUrlInfo::setGroup(const QString &group) { data().group = group; }
void QUrlInfo::setSize(qint64 size) { data().size = size; }
void QUrlInfo::setWritable(bool writable) { data().writable = writable; }
void QUrlInfo::setReadable(bool readable) { data().readable = readable; }
void QUrlInfo::setPermissions(int permissions) { data().permissions = permissions; }
void QUrlInfo::setLastModified(const QDateTime &dateTime) { data().lastModified = dateTime; }

QString QUrlInfo::name() const { return m_data ? m_data->name : QString(); }
int QUrlInfo::permissions() const { return m_data ? m_data->permissions : 0; }
QString QUrlInfo::owner() const { return m_data ? m_data->owner : QString(); }
QString QUrlInfo::group() const { return m_data ? m_data->group : QString(); }
qint64 QUrlInfo::size() const { return m_data ? m_data->size : 0; }
QDateTime QUrlInfo::lastModified() const { return m_data ? m_data->lastModified : QDateTime(); }
bool QUrlInfo::isDir() const { return m_data && m_data->dir; }
bool QUrlInfo::isFile() const { return m_data && m_data->file; }
bool QUrlInfo::isSymLink() const { return m_data && m_data->symLink; }
bool QUrlInfo::isWritable() const { return m_data && m_data->writable; }
bool QUrlInfo::isReadable() const { return m_data && m_data->readable; }
