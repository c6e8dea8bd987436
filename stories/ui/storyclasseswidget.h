#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// The seventeen story classes ("#@000" to "#@016") as a scrollable list of check boxes under
// their group headings; the public search appends the ticked codes to its query.
class StoryClassesWidget : public QWidget
{
public:
    struct Row
    {
        bool isHeading = false;
        QString text;
        QString code;   // empty for headings
        QWidget *widget = nullptr;
    };

    explicit StoryClassesWidget(QWidget *parent = nullptr);

    // The codes of the ticked boxes, in table order.
    QStringList checkedClasses() const;
    // Ticks the box of every code in the list and takes the code out of it; strings that are
    // no class code stay in the list, in their order.
    void setCheckedClasses(QStringList &codes);

    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

// Lets the workspace's public stories pane make this widget and register the module's
// resources (AlienStoriesHooks); the shell and the tests call it.
void registerAlienStoriesHooks();
