#pragma once

#include "basecategorydescr.h"

#include <QDialog>
#include <QWidget>

class CategoryDescriptionEditor;
class HashtagsEdit;
class ICategoriesStorageManager;
class IObjectAdditionalPropertiesEditor;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class SingleCategorySelect;

// The descriptive fields of a category: title, description, keywords, hashtags, sequence
// number, visibility and parent. Its only storage access is "Create category".
class CategoryPropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    CategoryPropertiesWidget(const BaseCategoryDescr &descr,
                             IObjectAdditionalPropertiesEditor *editor,
                             ICategoriesStorageManager *manager, QWidget *parent = nullptr);
    CategoryPropertiesWidget(IObjectAdditionalPropertiesEditor *editor,
                             ICategoriesStorageManager *manager, QWidget *parent = nullptr);

    void setDescr(const BaseCategoryDescr &descr);
    // Fields shown but not changed by the user keep their stored values, also where the
    // controls cannot show them (a parent outside the picker, a number out of range).
    void saveToDescr(BaseCategoryDescr &descr);
    void excludeCategory(qint64 id);

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLineEdit *keywordsEdit() const { return m_keywordsEdit; }
    HashtagsEdit *hashtagsEdit() const { return m_hashtagsEdit; }
    QSpinBox *priorityBox() const { return m_priorityBox; }
    QRadioButton *privateButton() const { return m_privateButton; }
    QRadioButton *publicButton() const { return m_publicButton; }
    SingleCategorySelect *parentSelect() const { return m_parentSelect; }
    QPushButton *createCategoryButton() const { return m_createButton; }
    CategoryDescriptionEditor *descriptionEditor() const { return m_descriptionEditor; }
    QTabWidget *tabs() const { return m_tabs; }

signals:
    void titleEdited(const QString &title);

public slots:
    void onCreateCategoryClicked();
    void onAdjustSize();

private:
    void build();
    bool isInExcludedSubtree(qint64 id) const;

    ICategoriesStorageManager *m_manager;
    IObjectAdditionalPropertiesEditor *m_editor;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QLineEdit *m_keywordsEdit = nullptr;
    HashtagsEdit *m_hashtagsEdit = nullptr;
    QSpinBox *m_priorityBox = nullptr;
    QRadioButton *m_privateButton = nullptr;
    QRadioButton *m_publicButton = nullptr;
    SingleCategorySelect *m_parentSelect = nullptr;
    QPushButton *m_createButton = nullptr;
    CategoryDescriptionEditor *m_descriptionEditor = nullptr;
    QList<qint64> m_excluded;
    qint64 m_storedParentId = -1;
    qint64 m_shownParentId = -1;
    bool m_parentChosen = false;   // the user picked a parent (or created one)
    qint32 m_storedPriority = 0;
    bool m_priorityTouched = false;
};

// The category form with OK and Cancel, to create a category or edit one.
class CategoryPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    CategoryPropertiesDialog(const BaseCategoryDescr &descr,
                             IObjectAdditionalPropertiesEditor *editor,
                             ICategoriesStorageManager *manager, QWidget *parent = nullptr);
    CategoryPropertiesDialog(IObjectAdditionalPropertiesEditor *editor,
                             ICategoriesStorageManager *manager, QWidget *parent = nullptr);

    void setDescr(const BaseCategoryDescr &descr) { m_form->setDescr(descr); }
    void saveToDescr(BaseCategoryDescr &descr) { m_form->saveToDescr(descr); }
    void excludeCategory(qint64 id) { m_form->excludeCategory(id); }
    bool isSaveAndSync() const { return m_saveAndSync; }

    CategoryPropertiesWidget *form() const { return m_form; }

signals:
    void titleEdited(const QString &title);

public slots:
    void onSaveAndSyncClicked();

private:
    void build();

    CategoryPropertiesWidget *m_form;
    bool m_saveAndSync = false;
};
