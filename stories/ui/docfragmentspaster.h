#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QWidget>

class DocFragmentsController;
class IconChangingButton;
class QComboBox;
class QTreeWidgetItem;
class WidthAdjustingTreeWidget;

// The quotes of one quote category with boxes to tick, read from the quotes page's model and
// following it, and two buttons that hand the ticked quotes' HTML to the story, the second one
// also removing them from the store.
class DocFragmentsPaster : public QWidget
{
    Q_OBJECT
public:
    explicit DocFragmentsPaster(DocFragmentsController *controller, QWidget *parent = nullptr);

    qint64 currentCategory() const { return m_currentCategory; }
    QComboBox *categorySelector() const { return m_categorySelector; }
    WidthAdjustingTreeWidget *quotesList() const { return m_quotesList; }
    IconChangingButton *insertKeepButton() const { return m_insertKeepButton; }
    IconChangingButton *insertRemoveButton() const { return m_insertRemoveButton; }
    // The ids shown, in list order.
    QList<qint64> shownQuotes() const;
    // Ticks or clears the box of a shown quote; false when it is not shown.
    bool setChecked(qint64 id, bool checked);

signals:
    void insertIntoDocument(const QByteArray &html);

public slots:
    void onDocsReloaded();
    void onCategoryAppeared(const BaseCategoryDescr &descr);
    void onCategoryDeleted(qint64 catId, int index);
    void onCategoryChanged(const BaseCategoryDescr &descr, int index);
    void onDocAppeared(const BaseDocumentDescr &descr, qint64 catId);
    void onDocDescrChanged(const BaseDocumentDescr &descr, qint64 catId, qint64 oldCatId);
    void onDeleteDocItem(qint64 id);
    void onDocDeleted(qint64 id, qint64 catId);
    void renderDocs();
    void onCatSelected(int index);
    void onAddQuotesClicked();
    void onAddQuotesAndDelClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void insertQuotes(bool remove);

    // Null once the quotes page is gone; the paster then shows and inserts nothing.
    QPointer<DocFragmentsController> m_controller;
    QMap<qint64, QTreeWidgetItem *> m_items;
    qint64 m_currentCategory = -1;
    QComboBox *m_categorySelector;
    WidthAdjustingTreeWidget *m_quotesList;
    IconChangingButton *m_insertKeepButton;
    IconChangingButton *m_insertRemoveButton;
};
