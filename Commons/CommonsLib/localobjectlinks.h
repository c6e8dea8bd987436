#pragma once

#include <QRegularExpression>
#include <QString>

// The links documents keep to the current user's own objects: "document://document/<id>",
// "category://category/<id>" and "servicefile://file/<id>", the id being the object's local
// identifier in decimal. A link names no storage: it always means the current user's.
class LocalObjectLinks
{
public:
    enum Kind { Document = 0, Category = 1, File = 2 };

    static QString prefix(Kind kind);
    // The prefix and the path part with "%1" where the identifier goes.
    static QString format(Kind kind);
    // Anchored, case-sensitive; capture 1 is the identifier.
    static const QRegularExpression &pattern(Kind kind);

    static QString link(Kind kind, qint64 id);

    // True when the link has the kind's form. The identifier is -1 when its digits do not fit
    // a signed 64-bit integer: such a link is of the kind but names no object.
    static bool matches(Kind kind, const QString &link, qint64 *id = nullptr);
    // The first kind, in the order document, category, file, whose form the link has.
    static bool parse(const QString &link, Kind &kind, qint64 &id);
};
