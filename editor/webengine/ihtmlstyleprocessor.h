#pragma once

#include "simpletagselector.h"

#include <QColor>
#include <QObject>
#include <QString>

class EditorWidget;
class MenuAction;

// One entry of the editor's special styles menu: it owns the menu entry, puts its structure
// around the selection of an editor, and tells how to find its blocks again.
class IHtmlStyleProcessor : public QObject
{
    Q_OBJECT
public:
    explicit IHtmlStyleProcessor(QObject *parent = nullptr) : QObject(parent) {}

    // Whether the entry shows a checked state; no kind has one yet.
    virtual bool isCheckable() const { return false; }
    virtual void setChecked(bool) {}
    // Applies the kind to the editor's selection; a read-only or unready editor stays as it is.
    virtual void apply(EditorWidget *editor) = 0;
    virtual MenuAction *action() = 0;
    // Sets the entry's text and tool tip in the current language.
    virtual void retranslate() = 0;
    virtual QString cssClassName() const { return QString(); }
    virtual QString displayName() const { return QString(); }
    virtual QColor color() const { return QColor(Qt::transparent); }
    // Kinds without blocks to find give the empty selector.
    virtual SimpleTagSelector tagSelector() const = 0;
};
