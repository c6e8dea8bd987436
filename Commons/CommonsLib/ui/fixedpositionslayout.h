#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Places each widget at the rectangle stored with it; the layout is exactly as large as its
// rectangles need.
class FixedPositionsLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FixedPositionsLayout(QWidget *parent = nullptr);
    ~FixedPositionsLayout() override;

    // Adds the widget at the rectangle, or moves it there when it is already laid out here.
    void addWidget(QWidget *widget, const QRect &rect);
    void setWidgetRect(QWidget *widget, const QRect &rect);
    // The stored rectangle of the widget, or a null rectangle when it is not laid out here.
    QRect widgetRect(QWidget *widget) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return m_layoutGeometry; }
    bool isEmpty() const override { return m_items.isEmpty(); }
    void invalidate() override;

private:
    int indexOfWidget(QWidget *widget) const;
    void computeBounding();
    void placeItems();

    QList<QLayoutItem *> m_items;
    QList<QRect> m_rects;
    QSize m_minimalSize{1, 1};
    QRect m_bounding{0, 0, 1, 1};
    QRect m_layoutGeometry;
    QRect m_pendingRect;
};
