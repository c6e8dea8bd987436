#include "commonsresources.h"

#include <QtGlobal>

static void initCommonsResources()
{
    Q_INIT_RESOURCE(commons);
    Q_INIT_RESOURCE(commons_langs);
}

void registerCommonsResources()
{
    static const bool registered = (initCommonsResources(), true);
    Q_UNUSED(registered)
}
