#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A source of document structure templates: it makes the chooser a property form shows and
// tells which template was picked in it.
class IDocumentTemplateSource : public QObject
{
    Q_OBJECT
public:
    explicit IDocumentTemplateSource(QObject *parent = nullptr) : QObject(parent) {}

    // A new chooser widget; the caller takes it.
    virtual QWidget *createSelectWidget() = 0;
    // The template picked in a chooser made by createSelectWidget, or -1.
    virtual qint64 selectedTemplateId(QWidget *selectWidget) = 0;
    // The HTML a new document of the template starts with; empty for an unknown id.
    virtual QString templateHtml(qint64 id)
    {
        Q_UNUSED(id)
        return QString();
    }
};
