#include "documentpropertiesdialog.h"

#include "categorypropertiesdialog.h"
#include "categoryselect.h"
#include "commonstranslator.h"
#include "documentlanguages.h"
#include "hashtagsedit.h"
#include "hidingbox.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "idocumenttemplatesource.h"
#include "imapscontroller.h"
#include "iobjectadditionalpropertieseditor.h"
#include "keywordsedit.h"
#include "manualcoordinatesdialog.h"
#include "manualshowinglayoutitem.h"
#include "propertyfields.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const char *source)
{
    return CommonsTranslator::text("DocumentPropertiesWidget", source);
}

QLabel *label(const char *source)
{
    auto *result = new QLabel(text(source));
    result->setProperty("styleExLabel", true);
    return result;
}

QPushButton *button(const char *source)
{
    auto *result = new QPushButton(text(source));
    result->setProperty("styleExButton", true);
    return result;
}

QString cleanTitle(const QString &title)
{
    QString result = title.trimmed();
    result.remove(QLatin1Char('\n'));
    return result;
}

} // namespace

DocumentPropertiesWidget::DocumentPropertiesWidget(IDocumentTemplateSource *templateSource,
                                                   OSMaps::IMapsController *mapsController,
                                                   ICategoriesStorageManager *categoriesManager,
                                                   IDocumentsStorageManager *documentsManager,
                                                   QWidget *parent)
    : QWidget(parent),
      m_templateSource(templateSource),
      m_mapsController(mapsController),
      m_categoriesManager(categoriesManager),
      m_documentsManager(documentsManager)
{
    m_tabs = new QTabWidget;
    m_basePage = new QWidget;
    auto *advancedPage = new QWidget;

    m_titleEdit = new QLineEdit;
    m_keywordsEdit = new QLineEdit;
    m_editKeywordsButton = button("Edit as list");
    m_sourceEdit = new QLineEdit;
    m_descriptionEdit = new QPlainTextEdit;
    m_privateButton = new QRadioButton(text("Visible for me"));
    m_publicButton = new QRadioButton(text("Visible for all"));
    m_date1Switch = new QCheckBox(text("start date: "));
    m_date2Switch = new QCheckBox(text("end date: "));
    m_date1Edit = new QDateEdit;
    m_date2Edit = new QDateEdit;
    m_date1Edit->setCalendarPopup(true);
    m_date2Edit->setCalendarPopup(true);
    m_mapLabel = new QLabel;
    m_mapLabel->setProperty("styleExLabel", true);
    // Without a picker behind the controller the map cannot be pointed at, so no button.
    if (m_mapsController && m_mapsController->canPickPosition())
        m_mapButton = button("Set from map");
    m_manualMapButton = button("Set manually");
    m_clearMapButton = button("Clear");
    m_priorityBox = new QSpinBox;
    m_priorityBox->setRange(0, 1000);
    connect(m_priorityBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this] { m_priorityTouched = true; });
    m_hashtagsEdit = new HashtagsEdit;
    if (m_documentsManager)
        m_hashtagsEdit->setKnownHashtags(m_documentsManager->allHashtags());

    m_languageBox = new QComboBox;
    const QLocale locale(CommonsTranslator::instance()->locale().language());
    const QString code = locale.name().section(QLatin1Char('_'), 0, 0);
    const auto &languages = documentLanguages();
    for (int i = 0; i < languages.size(); ++i) {
        m_languageBox->addItem(languages.at(i).second, languages.at(i).first);
        if (languages.at(i).first == code && m_defaultLanguageIndex == 0)
            m_defaultLanguageIndex = i;
    }
    m_languageBox->setCurrentIndex(m_defaultLanguageIndex);

    m_dontSyncBox = new QCheckBox(text("Don't sync"));
    m_templateBox = new HidingBox;
    m_templateBox->setTitle(text("Document structure template"));
    if (m_templateSource) {
        m_templateWidget = m_templateSource->createSelectWidget();
        m_templateBox->setWidget(m_templateWidget);
    }

    // Base page.
    m_baseLayout = new QVBoxLayout(m_basePage);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label("Title"));
    titleRow->addWidget(m_titleEdit, 1);
    m_baseLayout->addLayout(titleRow);
    auto *keywordsRow = new QHBoxLayout;
    keywordsRow->addWidget(label("Keywords"));
    keywordsRow->addWidget(m_keywordsEdit, 1);
    keywordsRow->addWidget(m_editKeywordsButton);
    m_baseLayout->addLayout(keywordsRow);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(label("Source"));
    sourceRow->addWidget(m_sourceEdit, 1);
    m_baseLayout->addLayout(sourceRow);
    auto *descriptionColumn = new QVBoxLayout;
    auto *descriptionLabel = label("Description");
    descriptionLabel->setAlignment(Qt::AlignCenter);
    descriptionColumn->addWidget(descriptionLabel);
    descriptionColumn->addWidget(m_descriptionEdit, 1);
    m_baseLayout->addLayout(descriptionColumn, 1);
    auto *permissions = new QGroupBox(text("Permissions"));
    permissions->setProperty("styleExGroupBox", true);
    auto *permissionsLayout = new QHBoxLayout(permissions);
    permissionsLayout->addWidget(m_privateButton);
    permissionsLayout->addWidget(m_publicButton);
    m_baseLayout->addWidget(permissions);
    auto *dates = new QGroupBox(text("Dates"));
    dates->setProperty("styleExGroupBox", true);
    auto *datesLayout = new QHBoxLayout(dates);
    datesLayout->addWidget(m_date1Switch);
    datesLayout->addWidget(m_date1Edit);
    datesLayout->addWidget(m_date2Switch);
    datesLayout->addWidget(m_date2Edit);
    m_baseLayout->addWidget(dates);
    auto *mapRow = new QHBoxLayout;
    mapRow->addWidget(m_mapLabel, 1);
    if (m_mapButton)
        mapRow->addWidget(m_mapButton);
    mapRow->addWidget(m_manualMapButton);
    mapRow->addWidget(m_clearMapButton);
    m_baseLayout->addLayout(mapRow);
    m_templateBox->setParent(m_basePage);
    m_templateItem = new ManualShowingLayoutItem(m_templateBox);
    m_baseLayout->addItem(m_templateItem);
    m_baseLayout->addStretch(0);

    // Advanced page.
    auto *advancedLayout = new QVBoxLayout(advancedPage);
    auto *priorityRow = new QHBoxLayout;
    priorityRow->addWidget(label("Sequence number"));
    priorityRow->addWidget(m_priorityBox);
    priorityRow->addStretch(1);
    advancedLayout->addLayout(priorityRow);
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(label("Document's language"));
    languageRow->addWidget(m_languageBox, 1);
    advancedLayout->addLayout(languageRow);
    auto *hashtagsRow = new QHBoxLayout;
    hashtagsRow->addWidget(new QLabel(text("Hashtags")));
    hashtagsRow->addWidget(m_hashtagsEdit, 1);
    advancedLayout->addLayout(hashtagsRow);
    m_dontSyncBox->setParent(advancedPage);
    m_dontSyncItem = new ManualShowingLayoutItem(m_dontSyncBox);
    advancedLayout->addItem(m_dontSyncItem);
    advancedLayout->addStretch(1);

    m_tabs->addTab(m_basePage, text("Base properties"));
    m_tabs->addTab(advancedPage, text("Advanced properties"));

    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->addWidget(m_tabs, 1);
    if (m_categoriesManager) {
        m_categoriesColumn = new QWidget(this);
        auto *column = new QVBoxLayout(m_categoriesColumn);
        m_createCategoryButton = button("Create category");
        m_categorySelect = new CategorySelect(m_categoriesManager);
        m_summary = new QTextBrowser;
        m_summary->setReadOnly(true);
        m_summary->setOpenLinks(false);
        m_summary->setOpenExternalLinks(false);
        column->addWidget(m_createCategoryButton);
        column->addWidget(m_categorySelect, 1);
        column->addWidget(m_summary);
        m_categoriesItem = new ManualShowingLayoutItem(m_categoriesColumn);
        mainLayout->addItem(m_categoriesItem);
    }

    connect(m_titleEdit, &QLineEdit::textEdited, this, &DocumentPropertiesWidget::titleEdited);
    if (m_mapButton)
        connect(m_mapButton, &QPushButton::clicked, this, &DocumentPropertiesWidget::onMapClicked);
    connect(m_manualMapButton, &QPushButton::clicked, this,
            &DocumentPropertiesWidget::onManMapClicked);
    connect(m_clearMapButton, &QPushButton::clicked, this,
            &DocumentPropertiesWidget::onClearMapClicked);
    connect(m_date1Edit, &QDateEdit::dateChanged, this, &DocumentPropertiesWidget::onDate1Changed);
    connect(m_date2Edit, &QDateEdit::dateChanged, this, &DocumentPropertiesWidget::onDate2Changed);
    connect(m_date1Switch, &QCheckBox::clicked, this,
            &DocumentPropertiesWidget::onDate1SelectSwitchClicked);
    connect(m_date2Switch, &QCheckBox::clicked, this,
            &DocumentPropertiesWidget::onDate2SelectSwitchClicked);
    connect(m_editKeywordsButton, &QPushButton::clicked, this,
            &DocumentPropertiesWidget::onEditKWInDialogClicked);
    connect(m_templateBox, &HidingBox::widgetVisibilityChanged, this,
            &DocumentPropertiesWidget::onAdjustSize);
    if (m_categorySelect) {
        connect(m_categorySelect, &CategorySelect::categoriesSelectionChanged, this,
                &DocumentPropertiesWidget::onCategoriesSelectionChanged);
        connect(m_createCategoryButton, &QPushButton::clicked, this,
                &DocumentPropertiesWidget::onCreateCategoryClicked);
        connect(m_summary, &QTextBrowser::anchorClicked, this,
                &DocumentPropertiesWidget::onLinkClickedFromCatsSummary);
    }

    m_privateButton->setChecked(true);
    m_date1Edit->setEnabled(false);
    m_date2Edit->setEnabled(false);
    {
        const QSignalBlocker block1(m_date1Edit);
        const QSignalBlocker block2(m_date2Edit);
        m_date1Edit->setDate(QDate::currentDate());
        m_date2Edit->setDate(QDate::currentDate());
    }
    updateMapLabel();
    if (m_categorySelect)
        m_categorySelect->setCategoryChecked(-1, true);
    onCategoriesSelectionChanged();
}

void DocumentPropertiesWidget::setDescr(const BaseDocumentDescr &descr)
{
    m_titleEdit->setText(cleanTitle(descr.title));
    m_descriptionEdit->setPlainText(descr.description);
    m_descriptionEdit->document()->setModified(false);
    m_storedDescription = descr.description;
    m_keywordsEdit->clear();
    m_keywordsEdit->setText(descr.keywords.join(QLatin1Char(',')));
    m_languageBox->setCurrentIndex(m_defaultLanguageIndex);
    if (!descr.language.isEmpty()) {
        const int index = m_languageBox->findData(descr.language);
        if (index >= 0)
            m_languageBox->setCurrentIndex(index);
    }
    if (descr.access != 0)
        m_publicButton->setChecked(true);
    else
        m_privateButton->setChecked(true);
    m_geoPos = descr.geoPos;
    m_storedPriority = descr.priority;
    m_priorityBox->setValue(descr.priority);
    m_priorityTouched = false;
    m_sourceEdit->setText(descr.source);
    updateMapLabel();

    m_storedHiddenCategories.clear();
    if (m_categorySelect) {
        m_categorySelect->uncheckAll();
        for (qint64 id : descr.categories) {
            if (isNullId(id) || m_categorySelect->categoryItem(id)) {
                m_categorySelect->setCategoryChecked(id, true);
                continue;
            }
            // Not in the picker: kept when the category still exists (its parent is missing,
            // say), dropped when it was deleted.
            bool exists = false;
            if (!isVirtualId(id) && m_categoriesManager->hasObject(id, exists) && exists)
                m_storedHiddenCategories.append(id);
        }
        if (descr.categories.isEmpty())
            m_categorySelect->setCategoryChecked(-1, true);
    }

    {
        // The stored dates are shown as they are: the edits' mutual corrections are for the
        // user's changes, not for moving dates the user did not touch.
        const QSignalBlocker block1(m_date1Edit);
        const QSignalBlocker block2(m_date2Edit);
        if (descr.date1.isValid())
            m_date1Edit->setDate(descr.date1);
        if (descr.date2.isValid())
            m_date2Edit->setDate(descr.date2);
    }
    m_date1Switch->setChecked(descr.date1.isValid());
    // An end date without a start date is a state the switches allow, so it is kept.
    m_date2Switch->setChecked(descr.date2.isValid());
    updateDateEdits();

    for (IObjectAdditionalPropertiesEditor *editor : qAsConst(m_editors)) {
        BaseDocumentDescr copy = descr;
        editor->setDescr(copy);
    }
    onCategoriesSelectionChanged();
    if (m_categoriesItem) {
        m_categoriesItem->setVisible(descr.isRoot());
        updateGeometry();
    }
    m_hashtagsEdit->setHashtags(descr.hashtags);
}

void DocumentPropertiesWidget::saveToDescr(BaseDocumentDescr &descr)
{
    descr.title = cleanTitle(m_titleEdit->text());
    // The edit turns line ends into "\n"; a description the user left alone stays byte for byte.
    descr.description = m_descriptionEdit->document()->isModified()
                            ? m_descriptionEdit->toPlainText()
                            : m_storedDescription;
    descr.language = m_languageBox->currentData().toString();
    descr.access = m_privateButton->isChecked() ? 0 : 1;
    descr.keywords = PropertyFields::splitKeywords(m_keywordsEdit->text());
    descr.geoPos = m_geoPos;
    // The box cannot show every stored number; one the user left alone is kept as stored.
    descr.priority = m_priorityTouched ? m_priorityBox->value() : m_storedPriority;
    descr.source = m_sourceEdit->text();
    descr.selfDocument = descr.source.isEmpty();
    descr.date1 = m_date1Switch->isChecked() ? m_date1Edit->date() : QDate();
    descr.date2 = m_date2Switch->isChecked() ? m_date2Edit->date() : QDate();

    QSet<QString> hashtags;
    for (const QString &entry : m_hashtagsEdit->hashtags()) {
        QString tag = entry.trimmed();
        if (tag.isEmpty())
            continue;
        if (!tag.startsWith(QLatin1Char('#')))
            tag.prepend(QLatin1Char('#'));
        hashtags.insert(tag);
    }
    descr.hashtags = QStringList(hashtags.cbegin(), hashtags.cend());
    std::sort(descr.hashtags.begin(), descr.hashtags.end());

    if (m_categorySelect) {
        QList<qint64> categories = m_categorySelect->checkedCategories();
        for (qint64 id : qAsConst(m_storedHiddenCategories)) {
            if (!categories.contains(id))
                categories.append(id);
        }
        std::sort(categories.begin(), categories.end());
        if (categories.isEmpty())
            categories.append(-1);
        descr.categories = categories;
    }
    for (IObjectAdditionalPropertiesEditor *editor : qAsConst(m_editors))
        editor->saveToDescr(descr);
}

void DocumentPropertiesWidget::setReadOnly(bool readOnly)
{
    m_titleEdit->setReadOnly(readOnly);
    m_keywordsEdit->setReadOnly(readOnly);
    m_descriptionEdit->setReadOnly(readOnly);
    m_priorityBox->setReadOnly(readOnly);
    m_date1Edit->setReadOnly(readOnly);
    m_date2Edit->setReadOnly(readOnly);
    m_privateButton->setEnabled(!readOnly);
    m_publicButton->setEnabled(!readOnly);
    m_dontSyncBox->setEnabled(!readOnly);
    if (m_mapButton)
        m_mapButton->setEnabled(!readOnly);
    m_manualMapButton->setEnabled(!readOnly);
    m_clearMapButton->setEnabled(!readOnly);
    m_date1Switch->setEnabled(!readOnly);
    m_date2Switch->setEnabled(!readOnly);
    m_editKeywordsButton->setEnabled(!readOnly);
    m_editKeywordsButton->setVisible(!readOnly);
    if (m_createCategoryButton) {
        m_createCategoryButton->setEnabled(!readOnly);
        m_createCategoryButton->setVisible(!readOnly);
    }
    if (m_categorySelect)
        m_categorySelect->setReadOnly(readOnly);
    for (IObjectAdditionalPropertiesEditor *editor : qAsConst(m_editors))
        editor->setReadOnly(readOnly);
}

void DocumentPropertiesWidget::addAdditionalEditor(IObjectAdditionalPropertiesEditor *editor,
                                                   int index)
{
    if (!editor || m_editors.contains(editor))
        return;
    m_editors.append(editor);
    editor->setParent(m_basePage);
    m_baseLayout->insertWidget(index, editor);
}

bool DocumentPropertiesWidget::isPublic() const
{
    return !m_privateButton->isChecked();
}

bool DocumentPropertiesWidget::isDontSyncChecked() const
{
    return m_dontSyncBox->isChecked();
}

void DocumentPropertiesWidget::setDontSyncChecked(bool checked)
{
    m_dontSyncBox->setChecked(checked);
}

void DocumentPropertiesWidget::setDontSyncVisible(bool visible)
{
    m_dontSyncItem->setVisible(visible);
}

void DocumentPropertiesWidget::setTemplateSelectVisible(bool visible)
{
    m_templateItem->setVisible(visible);
}

qint64 DocumentPropertiesWidget::selectedTemplateId() const
{
    if (!m_templateSource)
        return -1;
    return m_templateSource->selectedTemplateId(m_templateWidget);
}

bool DocumentPropertiesWidget::isCategoriesColumnShown() const
{
    return m_categoriesItem && m_categoriesItem->isShown();
}

bool DocumentPropertiesWidget::isDontSyncShown() const
{
    return m_dontSyncItem->isShown();
}

bool DocumentPropertiesWidget::isTemplateSelectShown() const
{
    return m_templateItem->isShown();
}

QString DocumentPropertiesWidget::mapLabelText() const
{
    return m_mapLabel->text();
}

void DocumentPropertiesWidget::updateMapLabel()
{
    if (!m_geoPos.isSet) {
        m_mapLabel->setText(text("Map pos: not set"));
        return;
    }
    m_mapLabel->setText(text("Map pos: ") + QStringLiteral("N ")
                        + QString::number(m_geoPos.y, 'g', 6) + QStringLiteral("; E ")
                        + QString::number(m_geoPos.x, 'g', 6));
}

void DocumentPropertiesWidget::updateDateEdits()
{
    m_date1Edit->setEnabled(m_date1Switch->isChecked());
    m_date2Edit->setEnabled(m_date2Switch->isChecked());
}

void DocumentPropertiesWidget::onMapClicked()
{
    if (!m_mapsController)
        return;
    if (m_geoPos.isSet)
        m_mapsController->goTo(m_geoPos.x, m_geoPos.y);
    std::unique_ptr<OSMaps::IPositionPicker> picker = m_mapsController->createPositionPicker(this);
    if (!picker)
        return;
    picker->resize(640, 480);
    if (!picker->exec())
        return;
    m_geoPos.isSet = true;
    m_geoPos.x = picker->longitude();
    m_geoPos.y = picker->latitude();
    m_geoPos.zoom = quint32(qMax(0, picker->zoom()));
    updateMapLabel();
}

void DocumentPropertiesWidget::onManMapClicked()
{
    std::unique_ptr<ManualCoordinatesDialog> dialog;
    if (m_geoPos.isSet)
        dialog.reset(new ManualCoordinatesDialog(m_geoPos.x, m_geoPos.y, this));
    else
        dialog.reset(new ManualCoordinatesDialog(this));
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_geoPos.isSet = true;
    m_geoPos.x = dialog->longitude();
    m_geoPos.y = dialog->latitude();
    updateMapLabel();
}

void DocumentPropertiesWidget::onClearMapClicked()
{
    m_geoPos.isSet = false;
    updateMapLabel();
}

void DocumentPropertiesWidget::onAdjustSize()
{
    adjustSize();
}

void DocumentPropertiesWidget::onDate1Changed(const QDate &date)
{
    const QDate end = m_date2Edit->date();
    if (end.isValid() && end >= date)
        return;
    m_date2Edit->setDate(date);
}

void DocumentPropertiesWidget::onDate2Changed(const QDate &date)
{
    const QDate start = m_date1Edit->date();
    if (start.isValid() && start <= date)
        return;
    m_date1Edit->setDate(date);
}

void DocumentPropertiesWidget::onDate1SelectSwitchClicked()
{
    if (!m_date1Switch->isChecked())
        m_date2Switch->setChecked(false);
    updateDateEdits();
}

void DocumentPropertiesWidget::onDate2SelectSwitchClicked()
{
    updateDateEdits();
}

void DocumentPropertiesWidget::onEditKWInDialogClicked()
{
    QDialog dialog;
    dialog.setWindowTitle(text("Edit keywords"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *editor = new KeywordsEdit(m_keywordsEdit->text());
    layout->addWidget(editor, 1);
    auto *ok = new QPushButton(text("Ok"));
    ok->setProperty("styleExButton", true);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (dialog.exec() == QDialog::Accepted)
        m_keywordsEdit->setText(editor->text());
}

void DocumentPropertiesWidget::onCategoriesSelectionChanged()
{
    if (!m_categorySelect)
        return;
    const QStringList titles = m_categorySelect->checkedTitles();
    const QList<qint64> ids = m_categorySelect->checkedCategories();
    const QString green = QColor(Qt::darkGreen).name();
    QString html = QStringLiteral("<span style=\"color:%1\">").arg(green)
                   + text("Document will be saved to categories: ").toHtmlEscaped();
    for (int i = 0; i < ids.size() && i < titles.size(); ++i) {
        if (i > 0)
            html += QStringLiteral("; ");
        html += QStringLiteral("<a style=\"color:%1\" href=\"%2\">%3</a>")
                    .arg(green, QString::number(ids.at(i)), titles.at(i).toHtmlEscaped());
    }
    html += QStringLiteral("</span>");
    m_summary->clear();
    m_summary->setHtml(html);
}

void DocumentPropertiesWidget::onCreateCategoryClicked()
{
    if (!m_categoriesManager || !m_categorySelect)
        return;
    CategoryPropertiesDialog dialog(nullptr, m_categoriesManager, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BaseCategoryDescr created;
    dialog.saveToDescr(created);
    if (created.title.isEmpty())
        return;
    const QList<qint64> checked = m_categorySelect->checkedCategories();
    if (!m_categoriesManager->addObject(created))
        return;
    m_categorySelect->uncheckAll();
    for (qint64 id : checked)
        m_categorySelect->setCategoryChecked(id, true);
    m_categorySelect->setCategoryChecked(created.id, true);
    onCategoriesSelectionChanged();
}

void DocumentPropertiesWidget::onLinkClickedFromCatsSummary(const QUrl &url)
{
    bool ok = false;
    const qint64 id = url.toString().toLongLong(&ok);
    if (ok && m_categorySelect)
        m_categorySelect->showCategory(id);
}

DocumentPropertiesDialog::DocumentPropertiesDialog(const BaseDocumentDescr &descr,
                                                   IDocumentTemplateSource *templateSource,
                                                   OSMaps::IMapsController *mapsController,
                                                   ICategoriesStorageManager *categoriesManager,
                                                   IDocumentsStorageManager *documentsManager,
                                                   QWidget *parent)
    : QDialog(parent),
      m_form(new DocumentPropertiesWidget(templateSource, mapsController, categoriesManager,
                                          documentsManager))
{
    build();
    setDescr(descr);
}

DocumentPropertiesDialog::DocumentPropertiesDialog(IDocumentTemplateSource *templateSource,
                                                   OSMaps::IMapsController *mapsController,
                                                   ICategoriesStorageManager *categoriesManager,
                                                   IDocumentsStorageManager *documentsManager,
                                                   QWidget *parent)
    : QDialog(parent),
      m_form(new DocumentPropertiesWidget(templateSource, mapsController, categoriesManager,
                                          documentsManager))
{
    build();
}

void DocumentPropertiesDialog::build()
{
    setProperty("styleExDialog", true);
    setWindowTitle(CommonsTranslator::text("DocumentPropertiesDialog", "Document properties"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_form, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DocumentPropertiesDialog::onSaveClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DocumentPropertiesDialog::setDescr(const BaseDocumentDescr &descr)
{
    m_form->setDescr(descr);
    m_access = descr.access;
}

void DocumentPropertiesDialog::onSaveClicked()
{
    m_saveAndSync = false;
    confirmAndAccept();
}

void DocumentPropertiesDialog::onSaveAndSyncCLicked()
{
    m_saveAndSync = true;
    confirmAndAccept();
}

void DocumentPropertiesDialog::confirmAndAccept()
{
    if (m_form->isPublic() && m_access == 0) {
        const auto answer = QMessageBox::question(
            this, CommonsTranslator::text("DocumentPropertiesDialog", "Warning!"),
            CommonsTranslator::text("DocumentPropertiesDialog",
                                    "Do you want to publish private document?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    accept();
}
