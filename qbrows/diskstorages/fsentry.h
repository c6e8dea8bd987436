#pragma once

#include <QFileInfo>
#include <QMetaType>
#include <QString>

namespace QBrows {

// One item a file-system page shows: the name it is shown under (for a search result its
// path relative to the searched folder) and its file information.
struct FSEntry
{
    QString name;
    QFileInfo info;
};

} // namespace QBrows

Q_DECLARE_METATYPE(QBrows::FSEntry)
