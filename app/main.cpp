#include "applicationcontext.h"
#include "lowdelayapplication.h"

#include <QApplication>
#include <QDateTime>

#include <cstdlib>

int main(int argc, char **argv)
{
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
