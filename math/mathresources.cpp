#include "mathresources.h"

#include <QtGlobal>

static void initMathResources()
{
    Q_INIT_RESOURCE(math);
}

void registerMathResources()
{
    static const bool registered = (initMathResources(), true);
    Q_UNUSED(registered)
}
