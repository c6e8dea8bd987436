#include "authuiresources.h"

#include <QtGlobal>

static void initAuthUiResources()
{
    Q_INIT_RESOURCE(velmauth);
}

void registerAuthUiResources()
{
    static const bool registered = (initAuthUiResources(), true);
    Q_UNUSED(registered)
}
