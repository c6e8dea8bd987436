#pragma once

#include "statepixmaps.h"

#include <QObject>

class EditorController;
class QAction;
class QWidget;

// A host panel shown on the editor window's side (story properties, files, quotes): its widget
// goes on the side stack and its action into the toolbar's extension group. The controller
// takes it over as a child and sets `host` to itself.
class IExternalEditor : public QObject
{
    Q_OBJECT
public:
    explicit IExternalEditor(QObject *parent = nullptr) : QObject(parent) {}

    virtual QWidget *widget() = 0;
    virtual QAction *action() = 0;
    virtual StatePixmaps icon() = 0;
    virtual bool isModified() = 0;
    virtual void resetModified() = 0;
    virtual void setReadOnly(bool ro) = 0;

    EditorController *host = nullptr;

signals:
    void iconChanged();
};
