#pragma once

#include "basedocumentdescr.h"
#include "idocumenttemplatesource.h"
#include "objectssort.h"
#include "objectstreesettings.h"
#include "typeobjectfilter.h"

#include <QList>
#include <QMap>

class ObjectsTree;
#include <QWidget>

// The stories module's structure templates: the storage's documents of type 7, read as HTML,
// and choosers that show every document of the storage under its categories.
class StoriesDocumentTemplateSource : public IDocumentTemplateSource
{
    Q_OBJECT
public:
    static constexpr qint64 templateType = 7;

    explicit StoriesDocumentTemplateSource(const ObjectsTreeSettings &treeSettings,
                                           QObject *parent = nullptr);
    ~StoriesDocumentTemplateSource() override;

    virtual QList<BaseDocumentDescr> templates();
    QString templateHtml(qint64 id) override;
    // A new chooser owned by the caller; its tree goes with it.
    virtual QWidget *createTemplatesWidget();
    qint64 selectedTemplateId(QWidget *chooser) override;
    QWidget *createSelectWidget() override { return createTemplatesWidget(); }

    ObjectsTree *treeOf(QWidget *chooser) const { return m_trees.value(chooser, nullptr); }

public slots:
    void onTreeDestroying();

private:
    ObjectsTreeSettings m_treeSettings;
    QMap<QObject *, ObjectsTree *> m_trees;
    ObjectsSort m_sort;
    TypeObjectFilter m_filter;
};
