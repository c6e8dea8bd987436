/*
 * Ties the registration to a function-local static, whose initializer runs only once.
 */
#include "storiesresources.h"

#include <QtGlobal>

static void initStoriesResources()
{
    // Q_INIT_RESOURCE can't be used inside a namespace.
    Q_INIT_RESOURCE(stories);
    Q_INIT_RESOURCE(stories_langs);
}

void registerStoriesResources()
{
    static const bool registered = (initStoriesResources(), true);
    Q_UNUSED(registered)
}
