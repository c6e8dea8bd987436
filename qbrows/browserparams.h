#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace QBrows {

// The built-in browser's settings as the hosts hand them on (to the editors and to the browser
// link selector). The hosts copy it by value and read none of its fields; only the browser does.
struct BrowserParams
{
    QString name;          // names the browser instance's settings and profile
    QString homePage;
    QString downloadsFolder;
    QVariantMap extra;     // anything further the browser keeps
};

} // namespace QBrows

Q_DECLARE_METATYPE(QBrows::BrowserParams)
