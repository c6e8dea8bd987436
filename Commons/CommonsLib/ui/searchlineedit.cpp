/*
 * Combines a text field or an editable combo box with a search and a clear button, and emits
 * search() when the user asks for one. Return, the search button and picking a history entry all
 * lead to onSearchClicked, which updates the history before it emits. In both variants m_lineEdit
 * points to the field being typed in, while m_combo stays null without history, so code that
 * touches it checks m_withHistory first.
 */
#include "searchlineedit.h"

#include "commonsresources.h"
#include "commonstranslator.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

namespace {

// Sizes the button to its picture plus a border: a 16x16 picture with 4x4 extra gives a fixed
// 20x20 button. A null picture has size 0x0, so only the extra remains.
void applyPicture(QPushButton *button, const QPixmap &picture, const QSize &extra)
{
    button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.size() + extra);
}

} // namespace

SearchLineEdit::SearchLineEdit(bool searchButtonFirst, bool withHistory, QWidget *parent)
    : QFrame(parent),
      m_withHistory(withHistory),
      m_layout(new QHBoxLayout(this)),
      m_searchButton(new QPushButton(this)),
      m_clearButton(new QPushButton(this))
{
    // The style sheet names the common library's pictures.
    registerCommonsResources();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    QWidget *editor;
    if (withHistory) {
        m_combo = new QComboBox(this);
        m_combo->setEditable(true);
        // The history is kept by this field alone; the combo box must not add entries itself.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_lineEdit = m_combo->lineEdit();
        // Combo box and inner line edit are both watched, so focus arriving at either one selects
        // the text.
        m_lineEdit->installEventFilter(this);
        editor = m_combo;
    } else {
        m_lineEdit = new QLineEdit(this);
        editor = m_lineEdit;
    }
    editor->installEventFilter(this);
    editor->setProperty("styleBorderlessWidget", true);
    retranslate();

    for (QPushButton *button : {m_searchButton, m_clearButton}) {
        button->setFlat(true);
        button->setProperty("styleBorderlessWidget", true);
    }
    // Both pictures are still null here, which makes the buttons 0x0 until the icon setters run.
    applyPicture(m_searchButton, m_searchIcon, QSize(0, 0));
    applyPicture(m_clearButton, m_clearIcon, QSize(0, 0));

    m_layout->setContentsMargins(0, 0, 0, 0);
    if (searchButtonFirst) {
        m_layout->addWidget(m_searchButton);
        m_layout->addWidget(editor);
    } else {
        m_layout->addWidget(editor);
        m_layout->addWidget(m_searchButton);
    }
    m_layout->addWidget(m_clearButton);

    connect(m_lineEdit, &QLineEdit::returnPressed, this, &SearchLineEdit::onSearchClicked);
    if (withHistory) {
        connect(m_combo, QOverload<int>::of(&QComboBox::activated), this,
                &SearchLineEdit::onSearchClicked);
        connect(m_combo, &QComboBox::currentTextChanged, this, &SearchLineEdit::currentTextChanged);
    } else {
        connect(m_lineEdit, &QLineEdit::textChanged, this, &SearchLineEdit::currentTextChanged);
    }
    connect(m_searchButton, &QPushButton::clicked, this, &SearchLineEdit::onSearchClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &SearchLineEdit::onClearClicked);
}

QString SearchLineEdit::text() const
{
    return m_withHistory ? m_combo->currentText() : m_lineEdit->text();
}

void SearchLineEdit::setText(const QString &text)
{
    if (m_withHistory)
        m_combo->setCurrentText(text);
    else
        m_lineEdit->setText(text);
}

QStringList SearchLineEdit::history() const
{
    QStringList entries;
    if (!m_withHistory)
        return entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    return entries;
}

// Empty and repeated entries go before the cut, so they use up no places: 130 entries with 10
// repeats shrink to 120, and the first 100 stay. Unlike onSearchClicked, the comparison here is
// case-sensitive. Without history the call does nothing.
void SearchLineEdit::setHistory(QStringList list)
{
    if (!m_withHistory)
        return;
    list.removeAll(QString());
    list.removeDuplicates();
    if (list.size() > maxHistory)
        list.erase(list.begin() + maxHistory, list.end());
    // Clearing the combo box also clears its edit text, so what the user has typed is saved and
    // put back.
    const QString current = m_combo->currentText();
    m_combo->clear();
    m_combo->addItems(list);
    m_combo->setCurrentText(current);
}

int SearchLineEdit::margins() const
{
    return m_layout->contentsMargins().top();
}

void SearchLineEdit::setMargins(int margins)
{
    // One number serves top and bottom, while the sides stay at 0; that is why margins() can read
    // the top alone.
    m_layout->setContentsMargins(0, margins, 0, margins);
}

QLineEdit *SearchLineEdit::lineEdit() const
{
    return m_lineEdit;
}

bool SearchLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, because the field handles the focus event, and the mouse press that may have caused
    // it, after this filter; a selection made now could be undone by them.
    if (event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &SearchLineEdit::selectAllText, Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

void SearchLineEdit::setSearchIcon(const QPixmap &icon)
{
    m_searchIcon = icon;
    applyPicture(m_searchButton, icon, QSize(4, 4));
}

void SearchLineEdit::setClearIcon(const QPixmap &icon)
{
    m_clearIcon = icon;
    applyPicture(m_clearButton, icon, QSize(4, 4));
}

void SearchLineEdit::selectAllText()
{
    m_lineEdit->selectAll();
}

void SearchLineEdit::onClearClicked()
{
    if (m_withHistory)
        m_combo->setCurrentText(QString());
    else
        m_lineEdit->clear();
    // Sent with the text already empty, so listeners can return to the unfiltered state; the
    // history is left alone.
    emit search();
}

// Moves the searched text to the top of the history. With "a", "Foo", "b" and the text "foo", the
// entry "Foo" is removed and the list becomes "foo", "a", "b". An empty text is not recorded but
// still emits search().
void SearchLineEdit::onSearchClicked()
{
    // Copied first, since removing the current entry below can change the text in the field.
    const QString current = text();
    if (m_withHistory && !current.isEmpty()) {
        // Case-insensitive, like the match the user sees: "Foo" and "foo" are one search.
        for (int i = m_combo->findText(current, Qt::MatchFixedString); i >= 0;
             i = m_combo->findText(current, Qt::MatchFixedString))
            m_combo->removeItem(i);
        // Makes room before inserting: a full list of 100 loses index 99, and the new entry brings
        // it back to 100.
        while (m_combo->count() >= maxHistory)
            m_combo->removeItem(maxHistory - 1);
        m_combo->insertItem(0, current);
        m_combo->setCurrentIndex(0);
    }
    emit search();
}

void SearchLineEdit::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SearchLineEdit::retranslate()
{
    m_lineEdit->setPlaceholderText(CommonsTranslator::text("SearchLineEdit", "Search"));
}
