#pragma once

#include <QObject>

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
};
