#pragma once

#include <QMetaType>

// What a Linker stroke does to the link areas.
enum LinkerTask { AddLink = 0, EditLink = 1, DeleteLink = 2 };

Q_DECLARE_METATYPE(LinkerTask)
