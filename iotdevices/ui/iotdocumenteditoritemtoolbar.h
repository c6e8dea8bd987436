#pragma once

#include <QPoint>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The title bar of a dashboard item frame: the item's title as plain text, and, inside a
// group with fixed positions, the handle that drags the item.
class IotDocumentEditorItemToolbar : public QWidget
{
    Q_OBJECT
public:
    IotDocumentEditorItemToolbar(bool movable, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Appends a widget right of the title.
    void addWidget(QWidget *widget);
    void setMovable(bool movable);
    bool isMovable() const { return m_movable; }
    // The root group's title is a heading: bold and four points larger.
    void setHeading(bool on);
    QLabel *label() const { return m_label; }

signals:
    void moveBy(QPoint pt);
    void resizeBy(QPoint pt);
    void labelClicked();
    void labelDClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_label;
    QPoint m_lastGlobalPos;
    bool m_dragging = false;
    bool m_pressed = false;
    bool m_movable;
};
