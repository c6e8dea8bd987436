#include "localobjectlinks.h"

namespace {

struct KindText
{
    const char *prefix;
    const char *path;
};

const KindText kindTexts[] = {{"document://", "document/"},
                              {"category://", "category/"},
                              {"servicefile://", "file/"}};

QRegularExpression makePattern(const KindText &text)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(text.prefix))
                              + QRegularExpression::escape(QLatin1String(text.path))
                              + QStringLiteral("(\\d+)$"));
}

} // namespace

QString LocalObjectLinks::prefix(Kind kind)
{
    return QLatin1String(kindTexts[kind].prefix);
}

QString LocalObjectLinks::format(Kind kind)
{
    return prefix(kind) + QLatin1String(kindTexts[kind].path) + QStringLiteral("%1");
}

const QRegularExpression &LocalObjectLinks::pattern(Kind kind)
{
    static const QRegularExpression patterns[] = {makePattern(kindTexts[Document]),
                                                  makePattern(kindTexts[Category]),
                                                  makePattern(kindTexts[File])};
    return patterns[kind];
}

QString LocalObjectLinks::link(Kind kind, qint64 id)
{
    return format(kind).arg(id);
}

bool LocalObjectLinks::matches(Kind kind, const QString &link, qint64 *id)
{
    // \d also takes digits of other scripts; only ASCII digits make an identifier.
    const QRegularExpressionMatch match = pattern(kind).match(link);
    if (!match.hasMatch())
        return false;
    const QString digits = match.captured(1);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    if (id) {
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        *id = ok ? value : -1;
    }
    return true;
}

bool LocalObjectLinks::parse(const QString &link, Kind &kind, qint64 &id)
{
    for (Kind candidate : {Document, Category, File}) {
        if (matches(candidate, link, &id)) {
            kind = candidate;
            return true;
        }
    }
    id = -1;
    return false;
}
