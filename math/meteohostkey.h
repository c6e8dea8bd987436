#pragma once

#include <QString>
#include <QUrl>

// The key a meteo server is known by: the address without path and query, ending in "/"
// ("https://meteo:8443/" for "https://meteo:8443/zade_api/x.php?y=1").
QString hostKey(const QUrl &url);
