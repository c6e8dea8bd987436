#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Flows its items from left to right into rows that wrap at the layout's width; its height
// follows from its width.
class AutoRowsLayout : public QLayout
{
    Q_OBJECT
public:
    explicit AutoRowsLayout(QWidget *parent = nullptr);
    ~AutoRowsLayout() override;

    // The widget is not reparented: callers make it a child of the layout's widget first.
    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override { return m_hintSize; }
    QSize minimumSize() const override { return m_hintSize; }
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Vertical; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return m_layoutGeometry; }
    bool isEmpty() const override { return m_items.isEmpty(); }
    void invalidate() override;

    // The rectangle of each item after the last pass, in item order.
    QList<QRect> itemRects() const { return m_rects; }
    // How often the layout asked for more height because its rows did not fit.
    int heightRequests() const { return m_heightRequests; }

private:
    // Lays the items into rows over the rectangle; returns the height of the rows.
    int rowsPass(const QRect &rect, QList<QRect> &rects) const;
    void computeSizes();
    void applyRects();
    QList<QSize> itemHints() const;

    QSize m_minSize;
    QSize m_hintSize;
    QList<QLayoutItem *> m_items;
    QList<QRect> m_rects;
    QRect m_layoutGeometry;
    // What the last request for more height was made for; another request is made only when
    // the width, the items or their size hints differ, so that a parent that cannot give more
    // height is not asked for passes without end.
    int m_requestedWidth = -1;
    QList<QSize> m_requestedHints;
    int m_heightRequests = 0;
};
