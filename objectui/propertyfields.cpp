#include "propertyfields.h"

#include <QSet>

QStringList PropertyFields::splitKeywords(const QString &line)
{
    QStringList result;
    QSet<QString> seen;
    const QStringList parts = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString keyword = part.trimmed();
        if (keyword.isEmpty() || seen.contains(keyword))
            continue;
        seen.insert(keyword);
        result.append(keyword);
    }
    return result;
}
