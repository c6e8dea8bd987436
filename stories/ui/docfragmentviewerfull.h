#pragma once

#include "statepixmaps.h"

#include <QFrame>

class DocFragmentViewer;
class IconChangingButton;
class QLabel;

// One quote of the quotes page's full list: its title and text, with buttons to edit its
// properties and to remove it.
class DocFragmentViewerFull : public QFrame
{
    Q_OBJECT
public:
    DocFragmentViewerFull(const StatePixmaps &editIcon, const StatePixmaps &removeIcon, qint64 id,
                          QWidget *parent = nullptr);

    qint64 id() const { return m_id; }
    void setTitle(const QString &title);
    QString title() const;
    DocFragmentViewer *viewer() const { return m_viewer; }
    IconChangingButton *editButton() const { return m_editButton; }
    IconChangingButton *removeButton() const { return m_removeButton; }

signals:
    void remove(qint64 id);
    void editProps(qint64 id);

private:
    qint64 m_id;
    IconChangingButton *m_editButton;
    IconChangingButton *m_removeButton;
    QLabel *m_title;
    DocFragmentViewer *m_viewer;
};
