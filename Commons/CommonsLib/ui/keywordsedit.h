#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;

// A comma-separated keyword line edited as a list with one editable row per keyword.
class KeywordsEdit : public QWidget
{
    Q_OBJECT
public:
    explicit KeywordsEdit(const QString &keywords, QWidget *parent = nullptr);

    // The non-empty rows in order, joined with "," (neither trimmed nor spaced).
    QString text() const;

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }

public slots:
    void onAddClicked();
    void onDelClicked();
    void onTreeSelChanged();

private:
    void closeCurrentEditor();

    QTreeWidget *m_tree;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    bool m_adding = false;
};
