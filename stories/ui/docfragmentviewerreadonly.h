#pragma once

#include <QFrame>

class DocFragmentViewer;
class QCheckBox;
class QLabel;

// One quote of a quote paster: a box to tick it, its title and its text.
class DocFragmentViewerReadOnly : public QFrame
{
    Q_OBJECT
public:
    explicit DocFragmentViewerReadOnly(qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return m_id; }
    bool isChecked() const;
    QCheckBox *checkBox() const { return m_check; }
    void setTitle(const QString &title);
    QString title() const;
    DocFragmentViewer *viewer() const { return m_viewer; }

private:
    qint64 m_id;
    QCheckBox *m_check;
    QLabel *m_title;
    DocFragmentViewer *m_viewer;
};
