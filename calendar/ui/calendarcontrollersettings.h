#pragma once

#include "objectstreesettings.h"

class IStoragesFactory;

// What the main window hands the calendar page: where the storages are and how its document
// list looks (copied from the main tree and the user's storage set).
struct CalendarControllerSettings
{
    IStoragesFactory *storagesFactory = nullptr;
    ObjectsTreeSettings treeSettings;
};
