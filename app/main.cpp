#include "applicationcontext.h"
#include "ftpuploadplugin.h"
#include "localtimezone.h"
#include "lowdelayapplication.h"

#include <QApplication>
#include <QDateTime>

#include <cstdlib>

// The program's own plugin through the entry point every upload plugin library exports.
extern "C" Q_DECL_EXPORT IFileUploadPlugin *createIFileUploadPluginInstance()
{
    return new FtpUploadPlugin;
}

int main(int argc, char **argv)
{
    // Before any thread starts: every stored time read afterwards skips the zone file's stat.
    pinLocalTimeZone();
    // The help pages and the editors are web pages: the engine shares its GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    LowDelayApplication<QApplication> application(argc, argv);
    std::srand(uint(QDateTime::currentMSecsSinceEpoch()));

    int result = -1;
    {
        ApplicationContext context;
        fillApplicationContext(context);
        result = context.startUp();
        if (result == -1)
            result = context.run();
    }
    return result;
}
