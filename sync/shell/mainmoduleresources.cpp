/*
 * Uses a function-local static, so both resource sets are initialised once even when first calls
 * coincide.
 */
#include "mainmoduleresources.h"

#include <QtGlobal>

static void initMainModuleResources()
{
    Q_INIT_RESOURCE(velmeditor);
    Q_INIT_RESOURCE(velmeditor_langs);
}

void registerMainModuleResources()
{
    static const bool registered = (initMainModuleResources(), true);
    Q_UNUSED(registered)
}
