#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Turns a text into candidate links with display texts: the user's own documents, the
// service's public documents, articles of an encyclopedia. The results arrive through
// updateList, possibly later than search returns.
class ILinkSearchEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void search(const QString &text) = 0;
    virtual QString name() = 0;

signals:
    // Parallel lists: one display text and one link per result, in result order.
    void updateList(const QStringList &texts, const QStringList &links);
};
