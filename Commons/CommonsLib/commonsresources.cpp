#include "commonsresources.h"

#include <QtGlobal>

static void initCommonsResources()
{
    Q_INIT_RESOURCE(commons);
}

void registerCommonsResources()
{
    static const bool registered = (initCommonsResources(), true);
    Q_UNUSED(registered)
}
