#pragma once

#include "ifilepluginsettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QUuid>

// The settings store of one upload plugin: a key/value table in "<uid>.sqlite" under the
// current user's "plugins/file_upload/" folder, re-bound at every change of user. While nobody
// is logged in it is a private in-memory table, so what is set then is gone at the next login.
class FileUploadPluginSqlSettings final : public QObject, public IFilePluginSettings
{
    Q_OBJECT
public:
    explicit FileUploadPluginSqlSettings(const QUuid &pluginUid, QObject *parent = nullptr);
    ~FileUploadPluginSqlSettings() override;

    QStringList keys() override;
    QVariant value(const QString &key) override;
    void remove(const QString &key) override;
    void setValue(const QString &key, const QVariant &value) override;

    QString connectionName() const { return m_connectionName; }
    // The file of the current user, or ":memory:".
    QString databaseName() const;

public slots:
    void onAuthChanged();

private:
    bool openDatabase(const QString &name);

    QString m_uidText;
    QString m_connectionName;
};
