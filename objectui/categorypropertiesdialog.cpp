/*
 * Shows a category's fields on two tabs and wraps that form in an OK/Cancel dialog. setDescr fills
 * the controls and remembers the stored parent and priority along with what the parent picker
 * really shows. saveToDescr compares the controls with that memory, so a value the controls could
 * not display is not overwritten by accident. The dialog saves nothing itself: its caller runs it,
 * checks the result and then calls saveToDescr, as the "Create category" handler does with its
 * nested dialog.
 */
#include "categorypropertiesdialog.h"

#include "categorydescriptioneditor.h"
#include "commonstranslator.h"
#include "hashtagsedit.h"
#include "icategoriesstoragemanager.h"
#include "iobjectadditionalpropertieseditor.h"
#include "propertyfields.h"
#include "singlecategoryselect.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return CommonsTranslator::text("CategoryPropertiesWidget", source);
}

QLabel *label(const char *source, Qt::Alignment alignment = Qt::Alignment())
{
    auto *result = new QLabel(text(source));
    result->setProperty("styleExLabel", true);
    if (alignment)
        result->setAlignment(alignment);
    return result;
}

} // namespace

CategoryPropertiesWidget::CategoryPropertiesWidget(const BaseCategoryDescr &descr,
                                                   IObjectAdditionalPropertiesEditor *editor,
                                                   ICategoriesStorageManager *manager,
                                                   QWidget *parent)
    : QWidget(parent), m_manager(manager), m_editor(editor)
{
    // The controls have to exist before setDescr writes to them.
    build();
    setDescr(descr);
}

// Leaves the defaults set by build: private, sequence number 0 and, when there is a picker, the
// root as parent.
CategoryPropertiesWidget::CategoryPropertiesWidget(IObjectAdditionalPropertiesEditor *editor,
                                                   ICategoriesStorageManager *manager,
                                                   QWidget *parent)
    : QWidget(parent), m_manager(manager), m_editor(editor)
{
    build();
}

void CategoryPropertiesWidget::build()
{
    setObjectName(QStringLiteral("YTAPropsDlg"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget;
    outer->addWidget(m_tabs);

    auto *basePage = new QWidget;
    auto *grid = new QGridLayout(basePage);
    auto *left = new QVBoxLayout;
    m_titleEdit = new QLineEdit;
    m_keywordsEdit = new QLineEdit;
    m_hashtagsEdit = new HashtagsEdit;
    m_priorityBox = new QSpinBox;
    m_priorityBox->setRange(0, 99);
    // valueChanged fires for setValue in code as well as for the user, so build and setDescr clear
    // the flag after they have set the box.
    connect(m_priorityBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this] { m_priorityTouched = true; });
    // Both radio buttons end up as children of the same page, and Qt's auto-exclusive behaviour
    // then lets only one be checked.
    m_privateButton = new QRadioButton(text("Visible for me"));
    m_publicButton = new QRadioButton(text("Visible for all"));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label("Title"));
    titleRow->addWidget(m_titleEdit, 1);
    left->addLayout(titleRow);
    auto *keywordsRow = new QHBoxLayout;
    keywordsRow->addWidget(label("Keywords"));
    keywordsRow->addWidget(m_keywordsEdit, 1);
    left->addLayout(keywordsRow);
    left->addWidget(label("Hashtags", Qt::AlignCenter));
    left->addWidget(m_hashtagsEdit);
    auto *priorityRow = new QHBoxLayout;
    priorityRow->addWidget(label("Sequence number"));
    priorityRow->addWidget(m_priorityBox);
    priorityRow->addStretch(1);
    left->addLayout(priorityRow);
    auto *permissions = new QGridLayout;
    permissions->addWidget(label("Permissions", Qt::AlignCenter), 0, 0, 1, 2);
    permissions->addWidget(m_privateButton, 1, 0);
    permissions->addWidget(m_publicButton, 1, 1);
    left->addLayout(permissions);
    if (m_editor) {
        // The page becomes the editor's parent and so its owner: the editor is destroyed together
        // with the form.
        m_editor->setParent(basePage);
        left->addWidget(m_editor);
    }
    left->addStretch(1);
    grid->addLayout(left, 0, 0, 2, 1);

    // Without a manager there is neither a picker nor a create button. Both pointers stay null,
    // and saveToDescr leaves parentId as the caller passed it.
    if (m_manager) {
        m_hashtagsEdit->setKnownHashtags(m_manager->allHashtags());
        m_createButton = new QPushButton(text("Create category"));
        m_createButton->setProperty("styleExButton", true);
        m_parentSelect = new SingleCategorySelect(m_manager);
        grid->addWidget(m_createButton, 0, 1);
        grid->addWidget(m_parentSelect, 1, 1);
        grid->setRowStretch(1, 1);
        connect(m_createButton, &QPushButton::clicked, this,
                &CategoryPropertiesWidget::onCreateCategoryClicked);
        // A click has to be recorded even if it changes nothing visible. If stored parent 12 is
        // not in the picker and the root is shown instead, a click on the root leaves the current
        // category the same, and only this flag tells that the user wants the root.
        connect(m_parentSelect, &SingleCategorySelect::categoryClicked, this,
                [this] { m_parentChosen = true; });
    }
    m_tabs->addTab(basePage, text("Base properties"));

    m_descriptionEditor = new CategoryDescriptionEditor;
    m_tabs->addTab(m_descriptionEditor, text("Description"));

    // textEdited reports only typing by the user, so filling the form through setDescr does not
    // emit titleEdited.
    connect(m_titleEdit, &QLineEdit::textEdited, this, &CategoryPropertiesWidget::titleEdited);
    m_privateButton->setChecked(true);
    if (m_parentSelect)
        m_parentSelect->selectRoot();
    // Read back from the picker, since this is the baseline against which saveToDescr detects a
    // change.
    m_shownParentId = m_parentSelect ? m_parentSelect->currentCategory() : -1;
    m_priorityTouched = false;
}

void CategoryPropertiesWidget::setDescr(const BaseCategoryDescr &descr)
{
    m_titleEdit->setText(descr.title.trimmed());
    m_descriptionEditor->setPlainText(descr.description);
    m_keywordsEdit->clear();
    m_keywordsEdit->setText(descr.keywords.join(QLatin1Char(',')));
    if (descr.access != 0)
        m_publicButton->setChecked(true);
    else
        m_privateButton->setChecked(true);
    m_storedParentId = descr.parentId;
    m_parentChosen = false;
    if (m_parentSelect) {
        // The root is selected first as the fallback. What the picker shows afterwards is read
        // back, because it can differ from descr.parentId, which m_storedParentId keeps.
        m_parentSelect->selectRoot();
        m_parentSelect->setCurrentCategory(descr.parentId);
        m_shownParentId = m_parentSelect->currentCategory();
    }
    if (m_editor) {
        // The editor gets a copy, so nothing it does can reach the caller's const description.
        BaseCategoryDescr copy = descr;
        m_editor->setDescr(copy);
    }
    // The order matters: setValue may set the touched flag, which is cleared after it. A stored
    // 150 is shown as 99, the top of the range, and is still saved as 150 unless the user changes
    // the box.
    m_storedPriority = descr.priority;
    m_priorityBox->setValue(descr.priority);
    m_priorityTouched = false;
    m_hashtagsEdit->setHashtags(descr.hashtags);
}

// Climbs from `id` through the parents in the manager's current map until it meets an excluded id.
// With 5 excluded, 9 under 7 and 7 under 5, the climb 9, 7, 5 gives true. A null id, or one the
// map lacks, ends it with false.
bool CategoryPropertiesWidget::isInExcludedSubtree(qint64 id) const
{
    if (isNullId(id) || m_excluded.isEmpty())
        return false;
    QMap<qint64, BaseCategoryDescr> all;
    if (m_manager)
        m_manager->getObjectsMap(all);
    // Bounded by the number of categories, so a stored cycle cannot loop forever.
    for (int steps = 0; !isNullId(id) && steps <= all.size(); ++steps) {
        // Tested before the map lookup, so an excluded id counts even when the manager does not
        // list it.
        if (m_excluded.contains(id))
            return true;
        auto it = all.constFind(id);
        if (it == all.constEnd())
            return false;
        id = it->parentId;
    }
    return false;
}

// Writes only the fields the form handles; the others, such as the id, stay as the caller passed
// them. An empty title is written too, so callers have to check for it.
void CategoryPropertiesWidget::saveToDescr(BaseCategoryDescr &descr)
{
    descr.title = m_titleEdit->text().trimmed();
    descr.description = m_descriptionEditor->toPlainText();
    descr.keywords = PropertyFields::splitKeywords(m_keywordsEdit->text());
    if (m_parentSelect) {
        // A pick by the user, or a picker that shows something other than the baseline, wins.
        // Otherwise the stored parent is kept, even one the picker could not show, unless it lies
        // in an excluded subtree.
        const qint64 chosen = m_parentSelect->currentCategory();
        if (m_parentChosen || chosen != m_shownParentId)
            descr.parentId = chosen;
        else if (isInExcludedSubtree(m_storedParentId))
            descr.parentId = -1;   // the category itself or below it: a cycle, not a parent
        else
            descr.parentId = m_storedParentId;
    }
    // Runs between the other fields on purpose or not, the position counts: the editor can replace
    // title, description, keywords and parent, while access, priority and hashtags are written
    // after it and override what it set there.
    if (m_editor)
        m_editor->saveToDescr(descr);
    descr.access = m_privateButton->isChecked() ? 0 : 1;
    // The box cannot show every stored number; one the user left alone is kept as stored.
    descr.priority = m_priorityTouched ? m_priorityBox->value() : m_storedPriority;
    descr.hashtags = m_hashtagsEdit->hashtags();
}

void CategoryPropertiesWidget::excludeCategory(qint64 id)
{
    if (!m_parentSelect)
        return;
    if (!m_excluded.contains(id))
        m_excluded.append(id);
    // Has to be sampled before the exclusion, which can move the picker's selection. The new
    // selection then becomes the baseline, so that the move is not taken for the user's choice.
    const bool untouched = m_parentSelect->currentCategory() == m_shownParentId;
    m_parentSelect->excludeCategory(id);
    if (untouched)
        m_shownParentId = m_parentSelect->currentCategory();
}

void CategoryPropertiesWidget::onCreateCategoryClicked()
{
    if (!m_manager || !m_parentSelect)
        return;
    // The nested dialog gets no additional editor, and its own create button lets creation nest
    // further.
    CategoryPropertiesDialog dialog(nullptr, m_manager, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BaseCategoryDescr created;
    dialog.saveToDescr(created);
    // An empty title or a refusal by the manager ends the attempt without a message and leaves the
    // parent selection alone.
    if (created.title.isEmpty() || !m_manager->addObject(created))
        return;
    m_parentSelect->setCurrentCategory(created.id);
    // The selection was made in code, so it is marked here as a deliberate choice, just as a click
    // would be.
    m_parentChosen = true;
}

void CategoryPropertiesWidget::onAdjustSize()
{
    adjustSize();
}

// The form is created without a parent; adding it to the layout in build makes the dialog its
// owner.
CategoryPropertiesDialog::CategoryPropertiesDialog(const BaseCategoryDescr &descr,
                                                   IObjectAdditionalPropertiesEditor *editor,
                                                   ICategoriesStorageManager *manager,
                                                   QWidget *parent)
    : QDialog(parent), m_form(new CategoryPropertiesWidget(descr, editor, manager))
{
    build();
}

CategoryPropertiesDialog::CategoryPropertiesDialog(IObjectAdditionalPropertiesEditor *editor,
                                                   ICategoriesStorageManager *manager,
                                                   QWidget *parent)
    : QDialog(parent), m_form(new CategoryPropertiesWidget(editor, manager))
{
    build();
}

void CategoryPropertiesDialog::build()
{
    setProperty("styleExDialog", true);
    setWindowTitle(CommonsTranslator::text("CategoryPropertiesDialog", "Category properties"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_form, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_form, &CategoryPropertiesWidget::titleEdited, this,
            &CategoryPropertiesDialog::titleEdited);
}

void CategoryPropertiesDialog::onSaveAndSyncClicked()
{
    // Set before accept, so that anything reacting to the dialog's closing already reads the right
    // isSaveAndSync.
    m_saveAndSync = true;
    accept();
}
