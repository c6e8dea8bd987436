#pragma once

#include <QList>
#include <QString>

// One entry of a to-do list.
struct TodoItem
{
    TodoItem() = default;
    TodoItem(const QString &text, bool done) : text(text), done(done) {}

    bool operator==(const TodoItem &other) const
    {
        return text == other.text && done == other.done;
    }
    bool operator!=(const TodoItem &other) const { return !(*this == other); }

    QString text; // never empty after reading
    bool done = false;
};

using TodoItems = QList<TodoItem>;
