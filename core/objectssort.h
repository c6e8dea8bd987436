#pragma once

#include "basedescr.h"
#include "basedocumentdescr.h"

#include <QObject>

// Titles in order ignoring case: the sign of QString::compare(a, b, Qt::CaseInsensitive),
// quicker over the plain ASCII that most titles start with.
int compareIgnoringCase(const QString &a, const QString &b);

// The user's sort order of object lists and trees (by type, title, creation or modification
// time, first date label or priority, each optionally reversed), handed out as less-than
// functions for std::sort. Each function is a strict weak order over the kind it is made for.
class ObjectsSort : public QObject
{
    Q_OBJECT
public:
    enum Mode { ByType = 0, ByTitle = 1, ByCreated = 2, ByModified = 3, ByDate1 = 4, ByPriority = 5 };

    // Over the descriptors of category nodes, categories or files.
    using DescrLessThan = bool (*)(const BaseDescr *, const BaseDescr *);
    using DocumentsLessThan = bool (*)(const BaseDocumentDescr *, const BaseDocumentDescr *);

    explicit ObjectsSort(QObject *parent = nullptr);

    int sortMode() const { return m_mode; }
    bool isInversed() const { return m_inversed; }

    // The functions for the mode and direction at the time of the call; a mode outside 0 to 5
    // orders like ByType. Under ByDate1 the node and category functions answer false for every
    // pair: only documents carry the date.
    DescrLessThan nodesLessThan() const;
    DocumentsLessThan documentsLessThan() const;
    DescrLessThan categoriesLessThan() const;

public slots:
    void setSortByType(bool inversed);
    void setSortByTitle(bool inversed);
    void setSortByCreated(bool inversed);
    void setSortByModified(bool inversed);
    void setSortByDate1(bool inversed);
    void setSortByAssignedDate(bool inversed) { setSortByDate1(inversed); }
    void setSortByPriority(bool inversed);
    void setSortMode(int mode, bool inversed);

private:
    int m_mode = ByType;
    bool m_inversed = false;
};
