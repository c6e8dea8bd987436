#pragma once

#include "basedocumentdescr.h"

#include <QDialog>
#include <QList>
#include <QUrl>
#include <QWidget>

class CategorySelect;
class HashtagsEdit;
class HidingBox;
class ICategoriesStorageManager;
class IDocumentTemplateSource;
class IDocumentsStorageManager;
class IObjectAdditionalPropertiesEditor;
class ManualShowingLayoutItem;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;

namespace OSMaps {
class IMapsController;
}

// The descriptive fields of a document: title, description, keywords, hashtags, visibility,
// categories, dates, map position, sequence number, source and language, plus the pages
// modules add. Its storage accesses are the known hashtags, read once, and "Create category".
class DocumentPropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    DocumentPropertiesWidget(IDocumentTemplateSource *templateSource,
                             OSMaps::IMapsController *mapsController,
                             ICategoriesStorageManager *categoriesManager,
                             IDocumentsStorageManager *documentsManager,
                             QWidget *parent = nullptr);

    void setDescr(const BaseDocumentDescr &descr);
    // Fields the controls cannot show as stored (categories outside the picker, a number out
    // of range) keep their stored values unless the user changed them.
    void saveToDescr(BaseDocumentDescr &descr);
    void setReadOnly(bool readOnly);
    // Inserts the page into the base page's column at `index`; an editor already added is
    // left where it is.
    void addAdditionalEditor(IObjectAdditionalPropertiesEditor *editor, int index);
    bool isPublic() const;

    bool isDontSyncChecked() const;
    void setDontSyncChecked(bool checked);
    void setDontSyncVisible(bool visible);
    void setTemplateSelectVisible(bool visible);
    qint64 selectedTemplateId() const;

    QString mapLabelText() const;
    int defaultLanguageIndex() const { return m_defaultLanguageIndex; }

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLineEdit *keywordsEdit() const { return m_keywordsEdit; }
    QLineEdit *sourceEdit() const { return m_sourceEdit; }
    QPlainTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QRadioButton *privateButton() const { return m_privateButton; }
    QRadioButton *publicButton() const { return m_publicButton; }
    QCheckBox *date1Switch() const { return m_date1Switch; }
    QCheckBox *date2Switch() const { return m_date2Switch; }
    QDateEdit *date1Edit() const { return m_date1Edit; }
    QDateEdit *date2Edit() const { return m_date2Edit; }
    QPushButton *mapButton() const { return m_mapButton; }
    QPushButton *manualMapButton() const { return m_manualMapButton; }
    QPushButton *clearMapButton() const { return m_clearMapButton; }
    QPushButton *editKeywordsButton() const { return m_editKeywordsButton; }
    QSpinBox *priorityBox() const { return m_priorityBox; }
    QComboBox *languageBox() const { return m_languageBox; }
    HashtagsEdit *hashtagsEdit() const { return m_hashtagsEdit; }
    QCheckBox *dontSyncBox() const { return m_dontSyncBox; }
    HidingBox *templateBox() const { return m_templateBox; }
    CategorySelect *categorySelect() const { return m_categorySelect; }
    QPushButton *createCategoryButton() const { return m_createCategoryButton; }
    QTextBrowser *categoriesSummary() const { return m_summary; }
    bool isCategoriesColumnShown() const;
    bool isDontSyncShown() const;
    bool isTemplateSelectShown() const;
    GeoPos geoPos() const { return m_geoPos; }
    QVBoxLayout *basePageLayout() const { return m_baseLayout; }

signals:
    void titleEdited(const QString &title);

public slots:
    void onMapClicked();
    void onManMapClicked();
    void onClearMapClicked();
    void onAdjustSize();
    void onDate1Changed(const QDate &date);
    void onDate2Changed(const QDate &date);
    void onDate1SelectSwitchClicked();
    void onDate2SelectSwitchClicked();
    void onEditKWInDialogClicked();
    void onCategoriesSelectionChanged();
    void onCreateCategoryClicked();
    void onLinkClickedFromCatsSummary(const QUrl &url);

private:
    void updateMapLabel();
    void updateDateEdits();

    IDocumentTemplateSource *m_templateSource;
    OSMaps::IMapsController *m_mapsController;
    ICategoriesStorageManager *m_categoriesManager;
    IDocumentsStorageManager *m_documentsManager;
    GeoPos m_geoPos;
    int m_defaultLanguageIndex = 0;
    QList<IObjectAdditionalPropertiesEditor *> m_editors;
    QWidget *m_templateWidget = nullptr;

    QTabWidget *m_tabs;
    QWidget *m_basePage;
    QVBoxLayout *m_baseLayout;
    QLineEdit *m_titleEdit;
    QLineEdit *m_keywordsEdit;
    QPushButton *m_editKeywordsButton;
    QLineEdit *m_sourceEdit;
    QPlainTextEdit *m_descriptionEdit;
    QRadioButton *m_privateButton;
    QRadioButton *m_publicButton;
    QCheckBox *m_date1Switch;
    QCheckBox *m_date2Switch;
    QDateEdit *m_date1Edit;
    QDateEdit *m_date2Edit;
    QLabel *m_mapLabel;
    QPushButton *m_mapButton = nullptr;
    QPushButton *m_manualMapButton;
    QPushButton *m_clearMapButton;
    HidingBox *m_templateBox;
    ManualShowingLayoutItem *m_templateItem;
    QSpinBox *m_priorityBox;
    QComboBox *m_languageBox;
    HashtagsEdit *m_hashtagsEdit;
    QCheckBox *m_dontSyncBox;
    ManualShowingLayoutItem *m_dontSyncItem;
    QWidget *m_categoriesColumn = nullptr;
    ManualShowingLayoutItem *m_categoriesItem = nullptr;
    CategorySelect *m_categorySelect = nullptr;
    QPushButton *m_createCategoryButton = nullptr;
    QTextBrowser *m_summary = nullptr;

    // What setDescr was given and what the controls showed of it.
    QList<qint64> m_storedHiddenCategories;
    QString m_storedDescription;
    qint32 m_storedPriority = 0;
    bool m_priorityTouched = false;
};

// The document form with OK and Cancel; asks before a private document is published.
class DocumentPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentPropertiesDialog(const BaseDocumentDescr &descr, IDocumentTemplateSource *templateSource,
                             OSMaps::IMapsController *mapsController,
                             ICategoriesStorageManager *categoriesManager,
                             IDocumentsStorageManager *documentsManager, QWidget *parent = nullptr);
    DocumentPropertiesDialog(IDocumentTemplateSource *templateSource,
                             OSMaps::IMapsController *mapsController,
                             ICategoriesStorageManager *categoriesManager,
                             IDocumentsStorageManager *documentsManager, QWidget *parent = nullptr);

    void setDescr(const BaseDocumentDescr &descr);
    void saveToDescr(BaseDocumentDescr &descr) { m_form->saveToDescr(descr); }
    bool isSaveAndSync() const { return m_saveAndSync; }
    bool isDontSyncChecked() const { return m_form->isDontSyncChecked(); }
    void setDontSyncChecked(bool checked) { m_form->setDontSyncChecked(checked); }
    void setDontSyncVisible(bool visible) { m_form->setDontSyncVisible(visible); }
    void setTemplateSelectVisible(bool visible) { m_form->setTemplateSelectVisible(visible); }
    qint64 selectedTemplateId() const { return m_form->selectedTemplateId(); }

    DocumentPropertiesWidget *form() const { return m_form; }

public slots:
    void onSaveClicked();
    void onSaveAndSyncCLicked();

private:
    void build();
    void confirmAndAccept();

    DocumentPropertiesWidget *m_form;
    int m_access = 0;
    bool m_saveAndSync = false;
};
