/*
 * Checks the tile list both as plain column arithmetic and as real widgets whose cells, selection,
 * signals and drag data are read back. Most cases start from a Shown, which owns a visible list;
 * tiles join that list by being constructed with it and are deleted with it. A tile gets its grid
 * cell at once, but its visibility and geometry only in the next layout pass. Cases that click or
 * measure tiles therefore call processEvents() after adding them.
 */
#include "customlistwidget.h"
#include "testhome.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// The tile list with real widgets in an offscreen window.
class TestCustomListWidget : public QObject
{
    Q_OBJECT
private slots:
    void columnsFollowTheWidth_data();
    void columnsFollowTheWidth();
    void tilesTakeTheirCellsAndReflowOnResize();
    void removedTileLeavesNoGap();
    void clearDeletesEveryTile();
    void tilesGoneBeforeTheyAreShown();
    void pressSelectsOnceAndBackgroundDeselects();
    void rightPressSelectsToo();
    void doubleClickOpens();
    void itemAtFindsTheTileUnderAPoint();
    void dragDataDropsIntoAnItemModel_data();
    void dragDataDropsIntoAnItemModel();
    void dragDataOfAListedTileCarriesItsRow();
    void largePictureIsScaledAndCentred();
    void standaloneTileJoinsNoList();
};

namespace {

struct Shown
{
    std::unique_ptr<CustomListWidget> list{new CustomListWidget};
    explicit Shown(int width = 500)
    {
        // The spacing is fixed here because the cases compute their expected columns with 6,
        // whatever the style's own default is.
        list->grid()->setHorizontalSpacing(6);
        list->grid()->setVerticalSpacing(6);
        list->resize(width, 400);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }
    CustomListWidgetItem *add(const QString &text, const QVariant &data = QVariant())
    {
        // The constructor alone puts the tile into the list, which keeps ownership, so callers
        // delete the returned pointer only to test removal.
        auto *item = new CustomListWidgetItem(list.get());
        item->setText(text);
        item->setData(data);
        return item;
    }
    QPoint cell(CustomListWidgetItem *item) const
    {
        // A tile that is not in the grid gives (-1, -1), which no real cell equals. The result is
        // a QPoint with the column as x and the row as y.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        const int index = list->grid()->indexOf(item);
        if (index >= 0)
            list->grid()->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }
};

// A hidden scroll bar may not have its final width yet, so its size hint is used until it is
// visible.
int barWidth(CustomListWidget *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    return bar->isVisible() ? bar->width() : bar->sizeHint().width();
}

} // namespace

void TestCustomListWidget::columnsFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scrollBar");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("itemWidth");
    QTest::addColumn<int>("columns");
    // The fixed part is 17 + 6 + 20 = 43 and each column takes 100 + 2 x 6 = 112, so (500 - 43) /
    // 112 rounds down to 4.
    QTest::newRow("500 wide") << 500 << 17 << 6 << 100 << 4;
    // 43 + 5 x 112 = 603 is the first width with five columns; the next row, 602, still gives
    // four.
    QTest::newRow("just one more") << 17 + 6 + 20 + 5 * 112 << 17 << 6 << 100 << 5;
    QTest::newRow("one short") << 17 + 6 + 20 + 5 * 112 - 1 << 17 << 6 << 100 << 4;
    // 30 - 43 is negative, but there is never less than one column. The next two rows hold the
    // same limit.
    QTest::newRow("narrower than the margins") << 30 << 17 << 6 << 100 << 1;
    QTest::newRow("zero width") << 0 << 17 << 6 << 100 << 1;
    QTest::newRow("negative width") << -50 << 17 << 6 << 100 << 1;
    // -1 is what a Qt layout reports for a spacing that was not set; the count still comes out as
    // 4.
    QTest::newRow("unset spacing") << 500 << 17 << -1 << 100 << 4;
    // A column would be 0 pixels wide here, so this row guards against a division by zero.
    QTest::newRow("zero tile and spacing") << 500 << 17 << 0 << 0 << 1;
    // 16777215 is the largest size Qt allows for a widget.
    QTest::newRow("huge width") << 16777215 << 17 << 6 << 100 << (16777215 - 43) / 112;
}

void TestCustomListWidget::columnsFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, scrollBar);
    QFETCH(int, spacing);
    QFETCH(int, itemWidth);
    QFETCH(int, columns);
    QCOMPARE(CustomListWidget::columnsForWidth(width, scrollBar, spacing, itemWidth), columns);
}

void TestCustomListWidget::tilesTakeTheirCellsAndReflowOnResize()
{
    Shown s(500);
    // The scroll bar's width depends on the style, so the expected count is computed from the real
    // bar and not written as a number.
    const int columns = CustomListWidget::columnsForWidth(500, barWidth(s.list.get()), 6, 100);
    QCOMPARE(s.list->columnCount(), columns);
    QList<CustomListWidgetItem *> tiles;
    for (int i = 0; i < 7; ++i)
        tiles << s.add(QString::number(i));
    for (int i = 0; i < 7; ++i) {
        // Tiles fill row by row: with 4 columns, tile 5 stands in column 5 % 4 = 1 of row 5 / 4 =
        // 1.
        QCOMPARE(s.cell(tiles[i]), QPoint(i % columns, i / columns));
        QCOMPARE(tiles[i]->size(), QSize(100, 100));
    }
    QApplication::processEvents();
    QVERIFY(tiles.last()->isVisible());
    QCOMPARE(tiles[1]->geometry().top(), tiles[0]->geometry().top());
    QVERIFY(tiles[1]->geometry().left() >= tiles[0]->geometry().right());

    s.list->resize(250, 400);
    QApplication::processEvents();
    // With a 17 pixel scroll bar this is (250 - 43) / 112 = 1 column, so seven tiles need seven
    // rows and at least 700 pixels, more than the 400 of the window.
    const int narrow = CustomListWidget::columnsForWidth(250, barWidth(s.list.get()), 6, 100);
    QCOMPARE(s.list->columnCount(), narrow);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(s.cell(tiles[i]), QPoint(i % narrow, i / narrow));
    // The container grows with the rows, so the list scrolls instead of squeezing the tiles.
    QVERIFY(s.list->container()->height() >= ((7 + narrow - 1) / narrow) * 100);
}

void TestCustomListWidget::removedTileLeavesNoGap()
{
    Shown s(500);
    QList<CustomListWidgetItem *> tiles;
    for (int i = 0; i < 6; ++i)
        tiles << s.add(QString::number(i));
    QApplication::processEvents();
    // The tile is made current first, so that its deletion also has to reset currentItem() and not
    // leave it pointing at freed memory.
    QTest::mousePress(tiles[2], Qt::LeftButton);
    QCOMPARE(s.list->currentItem(), tiles[2]);
    delete tiles.takeAt(2);
    QCOMPARE(s.list->count(), 5);
    QCOMPARE(s.list->currentItem(), nullptr);
    const int columns = s.list->columnCount();
    // The tiles after the removed one must each move up by one cell; the indexes of the shortened
    // list give their new places.
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(s.cell(tiles[i]), QPoint(i % columns, i / columns));
    QCOMPARE(s.list->grid()->count(), 5);
}

void TestCustomListWidget::clearDeletesEveryTile()
{
    Shown s;
    QPointer<CustomListWidgetItem> a = s.add(QStringLiteral("a"));
    QPointer<CustomListWidgetItem> b = s.add(QStringLiteral("b"));
    s.list->clear();
    QVERIFY(a.isNull());
    QVERIFY(b.isNull());
    QCOMPARE(s.list->count(), 0);
    QCOMPARE(s.list->grid()->count(), 0);
    QCOMPARE(s.list->currentItem(), nullptr);
    // A tile added after clear() starts again at the first cell.
    QPointer<CustomListWidgetItem> c = s.add(QStringLiteral("c"));
    QCOMPARE(s.cell(c), QPoint(0, 0));
}

void TestCustomListWidget::tilesGoneBeforeTheyAreShown()
{
    // Tiles of a visible list wait for the next layout pass to be shown.
    Shown s;
    auto *a = s.add(QStringLiteral("a"));
    auto *b = s.add(QStringLiteral("b"));
    QVERIFY(!a->isVisible());
    // The tile is deleted while it still waits to be shown, so the pending layout pass must skip
    // it and show only the other one.
    delete a;
    QApplication::processEvents();
    QVERIFY(b->isVisible());
    QCOMPARE(s.cell(b), QPoint(0, 0));
    // The survivor must sit exactly at the grid's margins, with no room left for the deleted tile.
    const QMargins margins = s.list->grid()->contentsMargins();
    QCOMPARE(b->geometry().topLeft(), QPoint(margins.left(), margins.top()));
    s.add(QStringLiteral("c"));
    // The same with clear(): both the shown tile and the waiting one go, and the pass that follows
    // must find nothing to show.
    s.list->clear();
    QApplication::processEvents();
    QCOMPARE(s.list->count(), 0);
}

void TestCustomListWidget::pressSelectsOnceAndBackgroundDeselects()
{
    Shown s;
    auto *a = s.add(QStringLiteral("a"));
    auto *b = s.add(QStringLiteral("b"));
    QApplication::processEvents();
    QSignalSpy clicked(s.list.get(), &CustomListWidget::itemClicked);
    QTest::mousePress(a, Qt::LeftButton);
    QTest::mouseRelease(a, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(s.list->currentItem(), a);
    QVERIFY(a->isSelected());
    // Pressing the tile that is already current sends no second itemClicked.
    QTest::mousePress(a, Qt::LeftButton);
    QTest::mouseRelease(a, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QVERIFY(!a->isSelected());
    QVERIFY(b->isSelected());
    QCOMPARE(qvariant_cast<CustomListWidgetItem *>(clicked.last().at(0)), b);

    // A point 3 pixels inside the bottom right corner is used as background, and the next check
    // makes sure that no tile lies there, or the press would select instead of deselect.
    const QPoint empty(s.list->container()->width() - 3, s.list->container()->height() - 3);
    QVERIFY(s.list->container()->childAt(empty) == nullptr);
    QTest::mousePress(s.list->container(), Qt::LeftButton, Qt::NoModifier, empty);
    QCOMPARE(s.list->currentItem(), nullptr);
    QVERIFY(!b->isSelected());
    // Clearing the selection is not reported as a click.
    QCOMPARE(clicked.count(), 2);
}

void TestCustomListWidget::rightPressSelectsToo()
{
    Shown s;
    auto *a = s.add(QStringLiteral("a"));
    QApplication::processEvents();
    QSignalSpy clicked(s.list.get(), &CustomListWidget::itemClicked);
    QTest::mousePress(a, Qt::RightButton);
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(a, Qt::MiddleButton);
    QCOMPARE(clicked.count(), 1);
}

void TestCustomListWidget::doubleClickOpens()
{
    Shown s;
    auto *a = s.add(QStringLiteral("a"));
    QApplication::processEvents();
    QSignalSpy opened(s.list.get(), &CustomListWidget::itemDClicked);
    QTest::mouseDClick(a, Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(qvariant_cast<CustomListWidgetItem *>(opened.first().at(0)), a);
    // Only the left button opens a tile, although the right one selects it too.
    QTest::mouseDClick(a, Qt::RightButton);
    QCOMPARE(opened.count(), 1);
}

void TestCustomListWidget::itemAtFindsTheTileUnderAPoint()
{
    Shown s;
    auto *a = s.add(QStringLiteral("a"));
    auto *b = s.add(QStringLiteral("b"));
    QApplication::processEvents();
    // itemAt() takes points in the list's own coordinates, so positions inside a tile are mapped
    // to the list first.
    QCOMPARE(s.list->itemAt(a->mapTo(s.list.get(), QPoint(2, 2))), a);
    // On the caption, a child of the tile.
    const QPoint onCaption = b->textLabel()->mapTo(s.list.get(), b->textLabel()->rect().center());
    QCOMPARE(s.list->itemAt(onCaption), b);
    // This point is inside the list but beside and below the two tiles, while the next one is
    // outside the list altogether.
    QCOMPARE(s.list->itemAt(QPoint(s.list->width() - 25, s.list->height() - 5)), nullptr);
    QCOMPARE(s.list->itemAt(QPoint(-100, -100)), nullptr);
}

void TestCustomListWidget::dragDataDropsIntoAnItemModel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("data");
    QTest::newRow("file id") << "notes.txt" << QVariant(qint64(42));
    QTest::newRow("text data") << "b" << QVariant(QStringLiteral("x"));
    QTest::newRow("no data") << "" << QVariant();
}

void TestCustomListWidget::dragDataDropsIntoAnItemModel()
{
    QFETCH(QString, text);
    QFETCH(QVariant, data);
    QMimeData mime;
    // The data has to follow the format of Qt's item views, so a QStandardItemModel serves as an
    // independent decoder.
    mime.setData(CustomListWidget::itemsMimeType(), CustomListWidget::encodeItemData(3, text, data));
    QStandardItemModel model(0, 1);
    QVERIFY(model.canDropMimeData(&mime, Qt::CopyAction, 0, 0, QModelIndex()));
    QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, 0, 0, QModelIndex()));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(Qt::DisplayRole).toString(), text);
    // The QVariants are compared whole, so the type must survive as well: a qint64 stays one, and
    // missing data stays invalid.
    QCOMPARE(model.index(0, 0).data(Qt::UserRole), data);
}

void TestCustomListWidget::dragDataOfAListedTileCarriesItsRow()
{
    Shown s;
    s.add(QStringLiteral("a"), 1);
    auto *b = s.add(QStringLiteral("b"), qint64(7));
    // The caller owns the returned object.
    std::unique_ptr<QMimeData> mime(s.list->mimeDataFor(b));
    QDataStream stream(mime->data(CustomListWidget::itemsMimeType()));
    // -2 is neither a valid row nor the usual -1 for none, so a value that was never read cannot
    // pass by chance.
    int row = -2, column = -2;
    QMap<int, QVariant> roles;
    stream >> row >> column >> roles;
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(row, 1);
    QCOMPARE(column, 0);
    QCOMPARE(roles.value(Qt::DisplayRole).toString(), QStringLiteral("b"));
    QCOMPARE(roles.value(Qt::UserRole).toLongLong(), qint64(7));
    // Nothing may follow the row, the column and the role map: the data describes exactly one
    // tile.
    QVERIFY(stream.atEnd());
}

void TestCustomListWidget::largePictureIsScaledAndCentred()
{
    CustomListWidgetItem tile(nullptr);
    tile.setBackground(Qt::blue);
    // 128 x 64 is scaled to fit the 64 x 64 square as 64 x 32 and centred, so it covers rows 16 to
    // 47. Rows 8 and 56 show the background and row 32 the picture.
    QPixmap wide(128, 64);
    wide.fill(Qt::red);
    tile.setImage(wide);
    const QImage shown = tile.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(64, 64));
    QCOMPARE(QColor(shown.pixel(32, 8)), QColor(Qt::blue));    // above the 64 x 32 picture
    QCOMPARE(QColor(shown.pixel(32, 32)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(32, 56)), QColor(Qt::blue));
    // A small picture is not enlarged: 10 pixels in 30 start at (30 - 10) / 2 = 10, so (10, 10) is
    // its first pixel and (9, 9) is still background.
    QPixmap small(10, 10);
    small.fill(Qt::green);
    tile.setImageSize(QSize(30, 30));
    tile.setImage(small);
    const QImage centred = tile.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(centred.size(), QSize(30, 30));
    QCOMPARE(QColor(centred.pixel(10, 10)), QColor(Qt::green));
    QCOMPARE(QColor(centred.pixel(9, 9)), QColor(Qt::blue));
    QCOMPARE(tile.imageLabel()->size(), QSize(30, 30));
    // A size without area leaves no picture at all, instead of failing on a negative width.
    tile.setImageSize(QSize(-5, 0));
    QVERIFY(tile.imageLabel()->pixmap(Qt::ReturnByValue).isNull());
}

void TestCustomListWidget::standaloneTileJoinsNoList()
{
    // Without a list there is nobody to report to, so the presses must simply do nothing; the case
    // passes if it ends normally.
    auto *tile = new CustomListWidgetItem(nullptr);
    QCOMPARE(tile->list(), nullptr);
    QTest::mousePress(tile, Qt::LeftButton);
    QTest::mouseDClick(tile, Qt::LeftButton);
    delete tile;
}

LUMENHALL_TEST_MAIN(TestCustomListWidget)
#include "tst_customlistwidget.moc"
