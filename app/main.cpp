#include "applicationcontext.h"
#include "localtimezone.h"
#include "lowdelayapplication.h"

#include <QApplication>
#include <QDateTime>

#include <cstdlib>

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
