#pragma once

#include "linkertask.h"

#include <QWidget>

class QRadioButton;

// Chooses what the Linker does: add, edit or delete a link area.
class LinkerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LinkerWidget(QWidget *parent = nullptr);

    // The task the checked button stands for.
    LinkerTask task() const;

    QRadioButton *addButton() const { return m_add; }
    QRadioButton *editButton() const { return m_edit; }
    QRadioButton *deleteButton() const { return m_delete; }

signals:
    void changeLinkerTask(LinkerTask task);

public slots:
    void onPoint();
    void onEdit();
    void onDelete();

private:
    QRadioButton *m_add;
    QRadioButton *m_edit;
    QRadioButton *m_delete;
};
