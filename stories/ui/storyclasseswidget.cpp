/*
 * Turns a fixed table of headings and coded classes into a scrollable column of labels and check
 * boxes, and translates between ticked boxes and code strings. The constructor first makes one row
 * per table entry and then gives each row its widget; both conversion methods rely on that
 * pairing. The last function publishes the widget through a set of hooks, so callers can use it as
 * a plain QWidget.
 */
#include "storyclasseswidget.h"

#include "alienstorieshooks.h"
#include "storiesresources.h"
#include "storiestranslator.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// One line of the table. The texts are marked for translation but stored untranslated, so they are
// looked up when a widget is built.
struct ClassEntry
{
    const char *code;   // nullptr: a heading
    const char *text;
};

// The order here is the order on screen and the order in which checkedClasses() returns codes.
// Codes are compared as whole strings and the search stops at the first match, so each must stay
// unique. The "QWidget" context has to equal the one used for the lookup in the constructor.
const ClassEntry classTable[] = {
    {nullptr, QT_TRANSLATE_NOOP("QWidget", "Photo history is")},
    {"#@000", QT_TRANSLATE_NOOP("QWidget",
                                "a help of a general nature, a historical note, a small article...")},
    {nullptr, QT_TRANSLATE_NOOP("QWidget", "Photo history is devoted")},
    {"#@001", QT_TRANSLATE_NOOP("QWidget", "to the impressions of the events or places, memories")},
    {nullptr, QT_TRANSLATE_NOOP("QWidget", "Photo history describes the geographic objects")},
    {"#@002", QT_TRANSLATE_NOOP("QWidget", "populated locality")},
    {"#@003", QT_TRANSLATE_NOOP("QWidget", "memorial")},
    {"#@004", QT_TRANSLATE_NOOP("QWidget", "store, mall, market, pharmacy...")},
    {"#@005", QT_TRANSLATE_NOOP("QWidget", "cafe, restaurant, bar...")},
    {"#@006", QT_TRANSLATE_NOOP("QWidget", "cinema, theater, circus, museum, exhibition, zoo")},
    {"#@007", QT_TRANSLATE_NOOP("QWidget", "disco, night club, bowling...")},
    {"#@008", QT_TRANSLATE_NOOP("QWidget", "sports facilities, beauty salon, sauna...")},
    {"#@009", QT_TRANSLATE_NOOP("QWidget", "hotel, camping, hostel...")},
    {"#@010", QT_TRANSLATE_NOOP("QWidget", "beach, pool, water park, diving center...")},
    {"#@011", QT_TRANSLATE_NOOP("QWidget", "natural object")},
    {"#@012", QT_TRANSLATE_NOOP("QWidget", "panorama, a beautiful object...")},
    {"#@013", QT_TRANSLATE_NOOP("QWidget", "transport object: train station, airport, port")},
    {"#@014", QT_TRANSLATE_NOOP("QWidget", "house")},
    {"#@015", QT_TRANSLATE_NOOP("QWidget", "business object, administrative facilities, medical "
                                           "facilities, educational facilities")},
    {"#@016", QT_TRANSLATE_NOOP("QWidget", "religious object")},
};

} // namespace

StoryClassesWidget::StoryClassesWidget(QWidget *parent) : QWidget(parent)
{
    for (const ClassEntry &entry : classTable) {
        Row row;
        row.isHeading = entry.code == nullptr;
        // The program installs no application-wide translator: the module's own one holds
        // the class texts under the context they are marked with.
        row.text = StoriesTranslator::text("QWidget", entry.text);
        if (entry.code)
            row.code = QString::fromLatin1(entry.code);
        m_rows.append(row);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setProperty("styleExDialogScrollContent", true);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    // Made without a parent because QScrollArea::setWidget() below takes ownership of it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("YTAPropsDlgScrollContent"));
    content->setProperty("styleTransparentWidget", true);
    auto *layout = new QVBoxLayout(content);
    // Taken by reference, so that the widget pointer is stored in the member list and not in a
    // copy.
    for (Row &row : m_rows) {
        if (row.isHeading) {
            auto *label = new QLabel(row.text, content);
            label->setObjectName(QStringLiteral("YTALabel"));
            row.widget = label;
        } else {
            auto *box = new QCheckBox(row.text, content);
            box->setObjectName(QStringLiteral("YTACheckBox"));
            row.widget = box;
        }
        layout->addWidget(row.widget);
    }
    content->adjustSize();
    scroll->setWidget(content);
}

QStringList StoryClassesWidget::checkedClasses() const
{
    QStringList codes;
    for (const Row &row : m_rows) {
        // The cast relies on the constructor giving every row that is not a heading a QCheckBox.
        // The heading test must come first, as a label must not be cast.
        if (!row.isHeading && static_cast<QCheckBox *>(row.widget)->isChecked())
            codes.append(row.code);
    }
    return codes;
}

// Adds ticks and clears none, so boxes ticked earlier stay ticked. For example, {"#@003", "old
// town", "#@999"} ticks "memorial" and leaves {"old town", "#@999"}. A code given twice is taken
// out both times.
void StoryClassesWidget::setCheckedClasses(QStringList &codes)
{
    QStringList rest;
    for (const QString &code : qAsConst(codes)) {
        bool matched = false;
        for (const Row &row : qAsConst(m_rows)) {
            if (!row.isHeading && row.code == code) {
                static_cast<QCheckBox *>(row.widget)->setChecked(true);
                matched = true;
                break;
            }
        }
        if (!matched)
            rest.append(code);
    }
    // Replaced after the loop, since the loop is still reading the caller's list.
    codes = rest;
}

// Fills the shared hooks record through a reference, so the entries remain after the return. The
// two conversion hooks cast without a check: they must be given a widget that came from
// makeClassesWidget.
void registerAlienStoriesHooks()
{
    AlienStoriesHooks &hooks = registeredAlienStoriesHooks();
    hooks.registerResources = registerStoriesResources;
    hooks.makeClassesWidget = [](QWidget *parent) -> QWidget * {
        return new StoryClassesWidget(parent);
    };
    hooks.checkedClasses = [](const QWidget *classes) {
        return static_cast<const StoryClassesWidget *>(classes)->checkedClasses();
    };
    hooks.setCheckedClasses = [](QWidget *classes, QStringList &codes) {
        static_cast<StoryClassesWidget *>(classes)->setCheckedClasses(codes);
    };
}
