// An upload plugin library for the tests of the plugin loading. What it is told is recorded in
// the application object's property "testUploadPluginEvents", which the tests read.
#include "ifilepluginsettings.h"
#include "ifileuploadplugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace {

void record(const QString &event)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QStringList events = app->property("testUploadPluginEvents").toStringList();
    events.append(event + QLatin1Char(':') + QStringLiteral(TEST_PLUGIN_TITLE));
    app->setProperty("testUploadPluginEvents", events);
}

class TestUploadPlugin final : public IFileUploadPlugin
{
public:
    ~TestUploadPlugin() override { record(QStringLiteral("delete")); }
    void init(IFilePluginSettings *settings) override
    {
        m_settings = settings;
        record(QStringLiteral("init"));
    }
    void release() override { record(QStringLiteral("release")); }
    // "Uploads" by naming the file under the base address kept in the settings.
    bool upload(const QString &localPath, QString &url) override
    {
        if (!m_settings)
            return false;
        const QString base = m_settings->value(QStringLiteral("base")).toString();
        if (base.isEmpty())
            return false;
        url = base + QFileInfo(localPath).fileName();
        return true;
    }
    QUuid uid() override { return QUuid(QStringLiteral(TEST_PLUGIN_UID)); }
    qint64 version() override { return 3; }
    QPixmap icon() override { return QPixmap(); }
    QString description() override { return QStringLiteral("Uploads nowhere"); }
    QString shortName() override { return QStringLiteral("Test"); }
    QString title() override { return QStringLiteral(TEST_PLUGIN_TITLE); }
    void showSettings() override { record(QStringLiteral("showSettings")); }
    bool canHandle(const QString &url) override
    {
        return url.startsWith(QStringLiteral("test-upload:"));
    }

private:
    IFilePluginSettings *m_settings = nullptr;
};

} // namespace

#if TEST_PLUGIN_ENTRY == 1
extern "C" Q_DECL_EXPORT IFileUploadPlugin *createIFileUploadPluginInstance()
{
    return new TestUploadPlugin;
}
#elif TEST_PLUGIN_ENTRY == 2
extern "C" Q_DECL_EXPORT IFileUploadPlugin *createIFileUploadPluginInstance()
{
    return nullptr;
}
#else
// No entry point: a library that happens to lie in the plugin folder.
extern "C" Q_DECL_EXPORT int testUploadPluginSomethingElse()
{
    return TestUploadPlugin().version() > 0 ? 1 : 0;
}
#endif
