#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "docfragmentscontrollersettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QWidget>

class BaseData;
class EditorSimpleController;
class IconChangingButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QTextDocument;
class QTextEdit;
class QTreeWidgetItem;
class WidthAdjustingTreeWidget;

// The quotes page: quotes (type-14 documents) sorted into quote categories (type-3
// categories), one category shown at a time in a short list of titles with boxes to tick and a
// full list of the texts. New quotes come from an inline and a separate small editor or from
// elsewhere through addDocFragment. The quote pasters read the page's model and follow it by
// its signals.
class DocFragmentsController : public QWidget
{
    Q_OBJECT
public:
    explicit DocFragmentsController(const DocFragmentsControllerSettings &settings,
                                    QWidget *parent = nullptr);
    ~DocFragmentsController() override;

    void reload();
    void clear();
    void addDocFragment(BaseDocumentDescr &descr, BaseData *data);

    const DocFragmentsControllerSettings &settings() const { return m_settings; }
    const QList<BaseCategoryDescr *> &categories() const { return m_categories; }
    const QMap<qint64, BaseDocumentDescr> &quotes() const { return m_quotes; }
    const QMap<qint64, QMap<qint64, BaseDocumentDescr>> &quotesByCategory() const
    {
        return m_quotesByCategory;
    }
    const QMap<qint64, QMap<qint64, QTextDocument *>> &textByCategory() const
    {
        return m_textByCategory;
    }
    int categoryIndex(qint64 id) const;
    qint64 quoteCategory(const BaseDocumentDescr &descr) const;
    qint64 currentCategory() const { return m_currentCategory; }
    // The ids whose box is ticked in the short list, in list order.
    QList<qint64> selectedQuotes() const;

    // The page's parts, for the main window's layout and for tests.
    QComboBox *categorySelector() const { return m_categorySelector; }
    EditorSimpleController *inlineEditor() const { return m_inlineEditor; }
    EditorSimpleController *dialogEditor() const { return m_dialogEditor; }
    QDialog *editorDialog() const { return m_editorDialog; }
    WidthAdjustingTreeWidget *shortList() const { return m_shortList; }
    WidthAdjustingTreeWidget *fullList() const { return m_fullList; }
    QCheckBox *checkBoxOf(qint64 id) const;
    IconChangingButton *addCategoryButton() const { return m_addCatButton; }
    IconChangingButton *removeCategoryButton() const { return m_delCatButton; }
    IconChangingButton *editCategoryButton() const { return m_editCatButton; }
    IconChangingButton *addQuoteButton() const { return m_addQuoteButton; }
    IconChangingButton *removeQuotesButton() const { return m_delQuotesButton; }
    IconChangingButton *moveQuotesButton() const { return m_moveQuotesButton; }
    IconChangingButton *saveToDocumentButton() const { return m_saveToDocButton; }
    IconChangingButton *separateEditorButton() const { return m_separateEditorButton; }
    IconChangingButton *dialogAddQuoteButton() const { return m_dialogAddQuoteButton; }

signals:
    void docsReloaded();
    void categoryAppeared(const BaseCategoryDescr &descr);
    void categoryDeleted(qint64 catId, int index);
    void categoryChanged(const BaseCategoryDescr &descr, int index);
    void docAppeared(const BaseDocumentDescr &descr, qint64 catId);
    void docDescrChanged(const BaseDocumentDescr &descr, qint64 catId, qint64 oldCatId);
    // The receiver creates the story and sets the descriptor's id, or leaves it -1 when the
    // story was not stored with its content.
    void createStory(BaseDocumentDescr &descr, const QByteArray &html);
    void deleteDocItem(qint64 id);
    void docDeleted(qint64 id, qint64 catId);

public slots:
    void onCatCreated(const BaseCategoryDescr &descr);
    void onCatModified(const BaseCategoryDescr &descr);
    void onCatDeleted(qint64 id);
    void onDocCreated(const BaseDocumentDescr &descr);
    void onDocDescrModified(const BaseDocumentDescr &descr);
    void onDocDataModified(const BaseDocumentDescr &descr);
    void onDocDeleted(qint64 id);
    void onFullTreeSelChanged();
    void onShortTreeSelChanged();
    void onAddNewFragmentClicked();
    void onAddNewFragmentFromDialogClicked();
    void onDocFragmentViewerFocusCaptured();
    void onCatActivated(int index);
    void onAddCatClicked();
    void onDelCatClicked();
    void onEditCatClicked();
    void onDelDocClicked();
    void onMoveDocClicked();
    void onDelSingleDoc(qint64 id);
    void onEditDocProps(qint64 id);
    void onSaveAsHtmlDocClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void renderList();
    // Reads the quote's text; false when its data cannot be read.
    bool readQuoteHtml(const BaseDocumentDescr &descr, QByteArray &html);
    void fileQuote(const BaseDocumentDescr &descr, QTextDocument *text);
    void addFromEditor(EditorSimpleController *editor);
    void warn(const QString &text);

    DocFragmentsControllerSettings m_settings;
    QList<BaseCategoryDescr *> m_categories;
    QMap<qint64, BaseDocumentDescr> m_quotes;
    QMap<qint64, QMap<qint64, BaseDocumentDescr>> m_quotesByCategory;
    QMap<qint64, QMap<qint64, QTextDocument *>> m_textByCategory;
    // The category each quote is filed under now. A quote's category as its descriptor names
    // it can change under it (its category deleted), so removals look it up here.
    QMap<qint64, qint64> m_filedUnder;
    QMap<qint64, QTreeWidgetItem *> m_fullItems;
    QMap<qint64, QTreeWidgetItem *> m_shortItems;
    QMap<QTextEdit *, QTreeWidgetItem *> m_viewerItems;
    QMap<QCheckBox *, QTreeWidgetItem *> m_checkItems;
    qint64 m_currentCategory = -1;
    bool m_updating = false;

    IconChangingButton *m_addCatButton;
    IconChangingButton *m_delCatButton;
    IconChangingButton *m_editCatButton;
    QComboBox *m_categorySelector;
    EditorSimpleController *m_inlineEditor;
    IconChangingButton *m_addQuoteButton;
    IconChangingButton *m_delQuotesButton;
    IconChangingButton *m_moveQuotesButton;
    IconChangingButton *m_saveToDocButton;
    IconChangingButton *m_separateEditorButton;
    WidthAdjustingTreeWidget *m_shortList;
    WidthAdjustingTreeWidget *m_fullList;
    QDialog *m_editorDialog;
    EditorSimpleController *m_dialogEditor;
    IconChangingButton *m_dialogAddQuoteButton;
};
