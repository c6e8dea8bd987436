#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// One document in a rich tree row: its preview, bold title and text. Titles and texts come
// from other users and services, so the labels show them as plain text, never as markup.
class ObjectsTreeItem : public QWidget
{
    Q_OBJECT
public:
    ObjectsTreeItem(const QString &title, const QString &text, const QPixmap &preview,
                    QWidget *parent = nullptr);

    // A tool tip that shows the text as it is: text that a tool tip would take for markup
    // is escaped and wrapped so that it is drawn literally.
    static QString plainToolTip(const QString &text);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *previewLabel() const { return m_previewLabel; }
    QLabel *textLabel() const { return m_textLabel; }

private:
    QLabel *m_titleLabel;
    QLabel *m_previewLabel;
    QLabel *m_textLabel;
};
