#pragma once

#include <QColor>
#include <QPixmap>
#include <QScrollArea>
#include <QVariant>

class CustomListWidgetItem;
class QGridLayout;
class QLabel;
class QMimeData;

// The scrolled background of a tile list; a class of its own so that the style sheet can
// give it its own colour.
class ScrollBackgroundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollBackgroundWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A grid of picture-and-caption tiles whose number of columns follows the list's width. Tiles
// are selected by a press, opened by a double click and dragged out as item-model rows.
class CustomListWidget : public QScrollArea
{
    Q_OBJECT
public:

    explicit CustomListWidget(QWidget *parent = nullptr);
    ~CustomListWidget() override;

    void clear();
    CustomListWidgetItem *currentItem() const { return m_current; }
    // The tile under a point in list coordinates, or null.
    CustomListWidgetItem *itemAt(const QPoint &position) const;
    QSize imageSize() const { return m_imageSize; }
    QSize itemSize() const { return m_itemSize; }
    bool dragEnabled() const { return m_dragEnabled; }
    void setDragEnabled(bool on) { m_dragEnabled = on; }

    const QList<CustomListWidgetItem *> &items() const { return m_items; }
    int count() const { return m_items.size(); }
    int columnCount() const { return m_columns; }
    ScrollBackgroundWidget *container() const { return m_container; }
    QGridLayout *grid() const { return m_grid; }

    // Columns of tiles that fit a list of that width: what is left beside the scroll bar, one
    // spacing and a margin of 20, divided by a tile and two spacings; at least one.
    static int columnsForWidth(int listWidth, int scrollBarWidth, int spacing, int itemWidth);
    // The drag data of one tile: the form in which Qt's item models encode dragged rows
    // (row, column 0, then the roles map with the caption as display and `data` as user role).
    static QByteArray encodeItemData(int row, const QString &text, const QVariant &data);
    static QString itemsMimeType() { return QStringLiteral("application/x-qabstractitemmodeldatalist"); }
    // The MIME data a drag of the tile carries; the caller owns it.
    QMimeData *mimeDataFor(CustomListWidgetItem *item) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void itemClicked(CustomListWidgetItem *item);
    void itemDClicked(CustomListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class CustomListWidgetItem;
    void registerItem(CustomListWidgetItem *item);
    void unregisterItem(CustomListWidgetItem *item);
    void itemPressed(CustomListWidgetItem *item);
    void itemDoubleClicked(CustomListWidgetItem *item);
    void startDrag(CustomListWidgetItem *item);

    int fittingColumns() const;
    // Every tile out of the grid and back at its cell; only on a change of the number of
    // columns or a removal, since a new tile simply takes the next cell.
    void rebuildGrid();
    void emptyGrid();
    void placeItem(int index);
    void showPendingItems();

    ScrollBackgroundWidget *m_container;
    QGridLayout *m_grid;
    QList<CustomListWidgetItem *> m_items;
    QList<CustomListWidgetItem *> m_pendingShow;
    CustomListWidgetItem *m_current = nullptr;
    QSize m_itemSize{100, 100};
    QSize m_imageSize{64, 64};
    bool m_dragEnabled = false;
    int m_columns = 1;
};

// One tile of a CustomListWidget: a picture above a word-wrapped caption, with a value of the
// caller's. Constructed with its list, it joins it; without one it stands alone.
class CustomListWidgetItem : public QWidget
{
    Q_OBJECT
public:
    explicit CustomListWidgetItem(CustomListWidget *list);
    ~CustomListWidgetItem() override;

    CustomListWidget *list() const { return m_list; }
    QVariant data() const { return m_data; }
    void setData(const QVariant &data) { m_data = data; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool on);
    QPixmap image() const { return m_image; }
    QSize imageSize() const { return m_imageSize; }
    QString text() const;
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    QLabel *imageLabel() const { return m_imageLabel; }
    QLabel *textLabel() const { return m_textLabel; }

public slots:
    void setImage(QPixmap img);
    void setImageSize(QSize sz);
    void setText(QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class CustomListWidget;
    void redrawImage();

    CustomListWidget *m_list;
    QLabel *m_imageLabel;
    QLabel *m_textLabel;
    QPixmap m_image;
    QSize m_imageSize{64, 64};
    QColor m_background{Qt::transparent};
    bool m_selected = false;
    QVariant m_data;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragArmed = false;
};
