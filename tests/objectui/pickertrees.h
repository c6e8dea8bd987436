#pragma once

#include "categoryselect.h"
#include "objectselect.h"
#include "pickersfixture.h"
#include "singlecategoryselect.h"
#include "singleobjectselect.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>

// The four trees of the pickers, built the same way for the tests that run one table against
// each of them.
namespace TestTrees {

inline QStringList kinds()
{
    return {QStringLiteral("ObjectSelect"), QStringLiteral("CategorySelect"),
            QStringLiteral("SingleCategorySelect"), QStringLiteral("SingleObjectSelect")};
}

struct Tree
{
    std::unique_ptr<QWidget> widget;
    QTreeWidget *tree = nullptr;
};

// Documents of type 1 and categories of types 0 and 2 are shown where a tree filters types.
inline Tree make(const QString &kind, PickersFixture &f)
{
    const QList<qint64> documentTypes{1};
    const QList<qint64> categoryTypes{0, 2};
    Tree t;
    if (kind == QLatin1String("ObjectSelect")) {
        auto *w = new ObjectSelect(&f.documents, &f.categories, documentTypes, categoryTypes, true,
                                   false);
        t.widget.reset(w);
        t.tree = w;
    } else if (kind == QLatin1String("CategorySelect")) {
        auto *w = new CategorySelect(&f.categories);
        t.widget.reset(w);
        t.tree = w->tree();
    } else if (kind == QLatin1String("SingleCategorySelect")) {
        auto *w = new SingleCategorySelect(&f.categories);
        t.widget.reset(w);
        t.tree = w->tree();
    } else {
        auto *w = new SingleObjectSelect(f.storages(), documentTypes, categoryTypes,
                                         SingleObjectSelect::SelectDocuments
                                             | SingleObjectSelect::SelectCategories);
        t.widget.reset(w);
        t.tree = w;
    }
    return t;
}

// The title a row shows, whether as text, on its button or in its label.
inline QString title(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (QWidget *w = tree->itemWidget(item, 0)) {
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
            return button->text();
        if (auto *label = w->findChild<QLabel *>())
            return label->text();
    }
    return item->text(0);
}

// Every row but the root as "title@parent title", sorted and joined by blanks.
inline QString outline(QTreeWidget *tree)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (!item->parent())
            continue;
        rows << title(tree, item) + QLatin1Char('@') + title(tree, item->parent());
    }
    std::sort(rows.begin(), rows.end());
    return rows.join(QLatin1Char(' '));
}

// How deep the deepest row stands below the root.
inline int depth(QTreeWidget *tree)
{
    int deepest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int d = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++d;
        deepest = std::max(deepest, d);
    }
    return deepest;
}

} // namespace TestTrees
