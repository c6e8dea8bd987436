/*
 * Keeps one typed table in m_data and shows it both as an editable grid and as curves. The table
 * model works on m_data through a pointer, so code that adds or removes rows or columns wraps the
 * change in the model's begin and end calls, while a wholesale replacement is followed by
 * fillTable(). Cell edits come back as text and are converted to the column's type. Curves are not
 * updated by edits in the grid: updatePlot() rebuilds them when data is set or cleared, a control
 * changes or the "View" tab is opened. Exporting uses the same X values as plotting.
 */
#include "grapheditwidget.h"

#include "actionbutton.h"
#include "adddatafromcsvdialog.h"
#include "datetimeitemdelegate.h"
#include "graphiccontrolwidget.h"
#include "graphicdatatypeselectdialog.h"
#include "graphicdataview.h"
#include "graphicformats.h"
#include "graphicstranslator.h"
#include "graphictablemodel.h"

#include <qwt_date.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands in for a missing title; the rename dialog shows it as an empty field.
const QString untitled = QStringLiteral("[untitled]");

QString text(const char *source)
{
    return GraphicsTranslator::text("GraphicEditWidget", source);
}

// Returns a reference to one chooser shared by all widgets, so assigning through it changes the
// import of each of them.
GraphicEditWidget::FileChooser &fileChooser()
{
    static GraphicEditWidget::FileChooser chooser = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open csv file"),
                                            QDir::currentPath(),
                                            QStringLiteral("Csv files(*.csv)"));
    };
    return chooser;
}

// The value a new cell of the type starts with.
QVariant defaultValue(qint32 type)
{
    switch (type) {
    case GraphicData::DATETIME:
        return QDateTime::currentDateTime();
    case GraphicData::INT32:
        return qint32(0);
    case GraphicData::INT64:
        return qint64(0);
    case GraphicData::REAL:
        return 0.0;
    default:
        // Text cells of inserted rows start empty, unlike those of a newly added text column,
        // which start as "0".
        return QString();
    }
}

// Round half away from zero.
double roundedIndex(double x)
{
    // 2.5 gives 3 and -2.5 gives -3; a bare floor(x + 0.5) would turn -2.5 into -2.
    return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
}

} // namespace

// Milliseconds since 1970 of a date-time, as the plots count them. A local time is converted
// through the offset of its hour, looked up once per hour seen instead of once per cell.
class PlotTimes
{
public:
    double toDouble(const QDateTime &time)
    {
        // Only local times need the zone lookup that the cache saves; the others are converted
        // directly.
        if (time.timeSpec() != Qt::LocalTime)
            return QwtDate::toDouble(time);
        // The clock reading counted as if it were UTC: 1970-01-02 01:30 gives 86400000 + 5400000 =
        // 91800000, which falls in hour 25.
        const qint64 local = qint64(epoch().daysTo(time.date())) * dayMs
                           + time.time().msecsSinceStartOfDay();
        // Rounds down for times before 1970 too: -1 ms gives hour -1, where plain division would
        // give 0 and mix two different hours under one key.
        const qint64 hour = local >= 0 ? local / hourMs : (local - hourMs + 1) / hourMs;
        auto found = m_offsets.constFind(hour);
        if (found == m_offsets.cend()) {
            // Offsets change at whole hours in every zone this is asked for often enough to
            // matter; an hour where one does not is converted cell by cell.
            const QDateTime start(time.date(), QTime(time.time().hour(), 0));
            const QDateTime end = start.addMSecs(hourMs - 1);
            // What to add to the clock reading to get real milliseconds: in a zone three hours
            // ahead of UTC it is -10800000. It is measured at the first and the last millisecond
            // of the hour, and kept only if both agree.
            const qint64 startOffset = start.toMSecsSinceEpoch() - hour * hourMs;
            const qint64 endOffset = end.toMSecsSinceEpoch() - (hour * hourMs + hourMs - 1);
            found = m_offsets.insert(hour, startOffset == endOffset ? startOffset : noOffset);
        }
        if (*found == noOffset)
            return QwtDate::toDouble(time);
        return double(local + *found);
    }

private:
    static QDate epoch() { return QDate(1970, 1, 1); }
    static constexpr qint64 dayMs = 86400000;
    static constexpr qint64 hourMs = 3600000;
    // Marks an hour without a single offset; no real offset comes near this value.
    static constexpr qint64 noOffset = std::numeric_limits<qint64>::min();
    // Keyed by local hours since 1970. updatePlot() and onExportSelected() each make a new
    // PlotTimes, so the offsets last for one pass over the table.
    QHash<qint64, qint64> m_offsets;
};

// Takes effect for existing widgets as well. The chooser must be callable, as the import calls it
// without a check.
void GraphicEditWidget::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

GraphicEditWidget::GraphicEditWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setMinimumHeight(200);
    layout->addWidget(m_tabs);

    auto *viewPage = new QWidget(m_tabs);
    auto *viewLayout = new QVBoxLayout(viewPage);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_controls = new GraphicControlWidget(viewPage);
    m_view = new GraphicDataView(viewPage);
    viewLayout->addWidget(m_controls);
    viewLayout->addWidget(m_view, 1);
    // Has to stay the first tab: onTabChanged() recognises it by index 0.
    m_tabs->addTab(viewPage, QStringLiteral("View"));

    auto *editPage = new QWidget(m_tabs);
    auto *editLayout = new QVBoxLayout(editPage);
    editLayout->setContentsMargins(0, 0, 0, 0);
    m_insertRows = new QAction(this);
    m_deleteRows = new QAction(this);
    m_addColumn = new QAction(this);
    m_deleteColumn = new QAction(this);
    m_renameColumn = new QAction(this);
    m_import = new QAction(this);
    m_save = new QAction(this);
    m_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Bound to this widget and what it holds: several open tables never make it ambiguous.
    m_save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_save);
    auto *toolbar = new QHBoxLayout;
    for (QAction *action : {m_insertRows, m_deleteRows, m_addColumn, m_deleteColumn, m_import})
        toolbar->addWidget(new ActionButton(action, editPage));
    toolbar->addStretch();
    m_saveButton = new ActionButton(m_save, editPage);
    toolbar->addWidget(m_saveButton);
    // Needs m_saveButton, so it cannot move above the creation of the button.
    setSaveOffered(false);
    editLayout->addLayout(toolbar);
    m_table = new QTableView(editPage);
    m_table->setObjectName(QStringLiteral("graphicTable"));
    // The model keeps working on this very object, so m_data is assigned to and changed in place,
    // and the model has to be told each time.
    m_model = new GraphicTableModel(&m_data, this);
    m_table->setModel(m_model);
    // A view does not own its delegates; the table as parent deletes both of them. One of each
    // kind serves any number of columns.
    m_dateDelegate = new DateTimeItemDelegate(m_table);
    m_plainDelegate = new QStyledItemDelegate(m_table);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same actions as on the tool bar, plus renaming, which is offered in this menu only.
    for (QAction *action : {m_addColumn, m_deleteColumn, m_insertRows, m_deleteRows,
                            m_renameColumn, m_import})
        m_table->addAction(action);
    editLayout->addWidget(m_table, 1);
    m_tabs->addTab(editPage, QStringLiteral("Edit"));
    retranslate();

    connect(m_model, &GraphicTableModel::cellEdited, this, &GraphicEditWidget::onTableCellEdited);
    // Connected after both pages are in place, since adding the first tab already changes the
    // current index.
    connect(m_tabs, &QTabWidget::currentChanged, this, &GraphicEditWidget::onTabChanged);
    connect(m_insertRows, &QAction::triggered, this, &GraphicEditWidget::onAddRowTriggered);
    connect(m_deleteRows, &QAction::triggered, this, &GraphicEditWidget::onDelRowTriggered);
    connect(m_addColumn, &QAction::triggered, this, &GraphicEditWidget::onAddColumnTriggered);
    connect(m_deleteColumn, &QAction::triggered, this, &GraphicEditWidget::onDelColumnTriggered);
    connect(m_renameColumn, &QAction::triggered, this, &GraphicEditWidget::onRenameColumnTriggered);
    connect(m_import, &QAction::triggered, this, &GraphicEditWidget::onImportCsvTriggered);
    connect(m_save, &QAction::triggered, this, &GraphicEditWidget::saveRequested);
    connect(m_view, &GraphicDataView::exportSelection, this, &GraphicEditWidget::onExportSelected);
    connect(m_controls, &GraphicControlWidget::replot, this, &GraphicEditWidget::replot);
}

GraphicEditWidget::~GraphicEditWidget() = default;

// Run by the constructor and again at every language change, so a text set elsewhere would keep
// its old language.
void GraphicEditWidget::retranslate()
{
    m_insertRows->setText(text("insert rows"));
    m_deleteRows->setText(text("delete rows"));
    m_addColumn->setText(text("add column"));
    m_deleteColumn->setText(text("delete column"));
    m_renameColumn->setText(text("rename column"));
    m_import->setText(text("Import csv file"));
    m_import->setToolTip(text("Replace all data!"));
    m_save->setText(text("Save"));
}

void GraphicEditWidget::setSaveOffered(bool offered)
{
    // A hidden, disabled action keeps its shortcut out of the window's shortcut map.
    m_save->setEnabled(offered);
    m_save->setVisible(offered);
    m_saveButton->setVisible(offered);
}

// Finds the editor open on the current cell and has its delegate write to the model, as the end of
// editing would, but without closing it. Nothing happens when no cell is being edited.
void GraphicEditWidget::commitPendingEdit()
{
    const QModelIndex index = m_table->currentIndex();
    QWidget *editor = index.isValid() ? m_table->indexWidget(index) : nullptr;
    if (!editor)
        return;
    if (QAbstractItemDelegate *delegate = m_table->itemDelegate(index))
        delegate->setModelData(editor, m_model, index);
}

void GraphicEditWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Replaces the whole table. m_data must be complete first: lowering the X column maximum can
// change the chosen column, which replots at once from m_data.
void GraphicEditWidget::setData(const GraphicData &data)
{
    m_data = data;
    // updatePlot() refuses a table whose titles and types differ in number. Three columns with one
    // title get two placeholders here.
    while (m_data.columnTitles.size() < m_data.columnTypes.size())
        m_data.columnTitles.append(untitled);
    m_controls->setXColumnMaximum(m_data.columnTypes.size());
    fillTable();
    updatePlot();
}

// Always returns true. With no columns left updatePlot() stops early, so isPlotReady() is false
// afterwards.
bool GraphicEditWidget::clear()
{
    m_data.clear();
    m_controls->setXColumnMaximum(0);
    fillTable();
    updatePlot();
    return true;
}

// Delegates belong to column positions, not to the data, so this has to run again whenever columns
// are added, removed or replaced.
void GraphicEditWidget::setDelegates()
{
    for (int column = 0; column < m_data.columnTypes.size(); ++column)
        m_table->setItemDelegateForColumn(column, m_data.columnTypes.at(column) == GraphicData::DATETIME
                                                      ? static_cast<QStyledItemDelegate *>(m_dateDelegate)
                                                      : m_plainDelegate);
}

// For a table replaced as a whole; row and column changes use the model's begin and end calls
// instead.
void GraphicEditWidget::fillTable()
{
    m_model->refill();
    setDelegates();
}

// Stores the typed text as a value of the column's type. Positions outside the table are ignored.
void GraphicEditWidget::onTableCellEdited(int row, int column, const QString &cellText)
{
    if (row < 0 || row >= m_data.rows.size() || column < 0 || column >= m_data.columnTypes.size())
        return;
    QVariantList &cells = m_data.rows[row];
    // A row may hold fewer cells than there are columns; such a row is not extended by an edit.
    if (column >= cells.size())
        return;
    cells[column] = GraphicTableModel::cellValue(cellText, m_data.columnTypes.at(column));
}

void GraphicEditWidget::onTabChanged(int index)
{
    // Edits made in the grid reach the curves here, once per visit instead of once per cell.
    if (index == 0)
        updatePlot();
}

void GraphicEditWidget::replot()
{
    updatePlot();
}

// The selection lists cells, so a row with three selected cells turns up three times and is kept
// once. The rows come in selection order, not sorted.
QList<int> GraphicEditWidget::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    return rows;
}

// Gives -1 when nothing is selected. With cells of several columns selected, the first one in the
// selection's own order decides.
int GraphicEditWidget::firstSelectedColumn() const
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().column();
}

void GraphicEditWidget::onAddRowTriggered()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    // New rows go above the first selected cell's row, or to the end when nothing is selected.
    const int position = selected.isEmpty() ? m_data.rows.size() : selected.first().row();
    // The table stays within its row limit, whatever is typed.
    const int room = maxRows - m_data.rows.size();
    if (room < 1)
        return;
    bool ok = false;
    const int count = QInputDialog::getInt(this, text("Row count"), text("count"), 1, 1, room, 1, &ok);
    if (!ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Built once and repeated, so all rows of one insertion carry the same date-time.
    QVariantList row;
    for (qint32 type : qAsConst(m_data.columnTypes))
        row.append(defaultValue(type));
    // Qt requires the begin call before the data changes and the end call after it; otherwise the
    // view's indexes and selection no longer match the rows.
    m_model->beginRowsInsert(position, count);
    m_data.rows.insert(position, count, row);
    m_model->endRowsInsert();
    QApplication::restoreOverrideCursor();
}

void GraphicEditWidget::onAddColumnTriggered()
{
    GraphicDataTypeSelectDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString title = dialog.title().isEmpty() ? untitled : dialog.title();
    const qint32 type = dialog.type();
    const int column = m_data.columnTypes.size();
    // Every row gets the text a new cell shows, read back as the column's type: a new text
    // column holds "0", a new date-time column the current time to the second.
    const QString startText = type == GraphicData::DATETIME
                                  ? QDateTime::currentDateTime().toString(Qt::TextDate)
                                  : QStringLiteral("0");
    const QVariant start = GraphicTableModel::cellValue(startText, type);
    m_model->beginColumnsInsert(column, 1);
    // Type, title and one cell per row are added together, because plotting and exporting skip
    // rows whose cell count differs from the column count.
    m_data.columnTypes.append(type);
    m_data.columnTitles.append(title);
    for (QVariantList &cells : m_data.rows)
        cells.append(start);
    m_model->endColumnsInsert();
    setDelegates();
    m_model->headersChanged();
    // Makes the new column choosable as X; the current choice stays as it is.
    m_controls->setXColumnMaximum(m_data.columnTypes.size());
}

void GraphicEditWidget::onDelRowTriggered()
{
    QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, text("Delete rows?"), QStringLiteral("Delete selected rows (%1)?").arg(rows.size()),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Highest row first, so that the remaining numbers stay right: removing row 2 before row 5
    // would move the old row 5 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        // The question box runs its own event loop, so the table may have become shorter since the
        // rows were collected.
        if (row >= m_data.rows.size())
            continue;
        m_model->beginRowsRemove(row, row);
        m_data.rows.removeAt(row);
        m_model->endRowsRemove();
    }
}

void GraphicEditWidget::onDelColumnTriggered()
{
    // One column is deleted per call, even if the selection spans several.
    const int column = firstSelectedColumn();
    if (column < 0)
        return;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, text("Delete column?"), QStringLiteral("Delete selected column?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || column >= m_data.columnTypes.size())
        return;
    m_model->beginColumnsRemove(column, column);
    m_data.columnTypes.removeAt(column);
    // Titles and cells can be fewer than the types, so each list is checked before its entry is
    // removed.
    if (column < m_data.columnTitles.size())
        m_data.columnTitles.removeAt(column);
    for (QVariantList &cells : m_data.rows) {
        if (column < cells.size())
            cells.removeAt(column);
    }
    m_model->endColumnsRemove();
    // Later columns have moved one place left: after deleting column 1, the old column 2 needs its
    // delegate at position 1.
    setDelegates();
}

void GraphicEditWidget::onRenameColumnTriggered()
{
    const int column = firstSelectedColumn();
    if (column < 0 || column >= m_data.columnTitles.size())
        return;
    const QString current = m_data.columnTitles.at(column);
    bool ok = false;
    const QString title = QInputDialog::getText(this, text("Column title"), text("title"),
                                                QLineEdit::Normal,
                                                current == untitled ? QString() : current, &ok);
    // Cancelling or leaving the field empty keeps the old title, so a placeholder survives an
    // unanswered question.
    if (!ok || title.isEmpty())
        return;
    m_data.columnTitles[column] = title;
    m_model->headersChanged();
}

void GraphicEditWidget::onImportCsvTriggered()
{
    const QString path = fileChooser()(this);
    if (path.isEmpty())
        return;
    QFile file(path);
    // A directory or a file that cannot be opened ends the import without a message, and the table
    // stays.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    if (file.size() > maxCsvBytes) {
        QMessageBox::warning(this, text("Warning!"),
                             text("The file is too large to import (more than 256 MB)."));
        return;
    }
    // Asks for one byte more than the limit, so a file that grew after the size check is noticed
    // by the next line instead of being cut off unseen.
    const QByteArray bytes = file.read(maxCsvBytes + 1);
    if (bytes.size() > maxCsvBytes || file.error() != QFile::NoError)
        return;
    file.close();

    AddDataFromCsvDialog dialog(bytes, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<QStringList> rows;
    QList<qint32> types;
    dialog.getResult(rows, types);
    QStringList titles;
    if (!rows.isEmpty() && !rows.first().isEmpty())
        titles = rows.takeFirst();
    else
        return;   // no column ticked: nothing to import
    // Converted apart from m_data, so a failed conversion leaves the current table untouched.
    GraphicData imported;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = graphicDataFromCsv(imported, rows, types, titles, dialog.dateFormatKind(),
                                       dialog.customDateFormat());
    // Restored before the result is tested: override cursors stack, and an early return would
    // leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    setData(imported);
}

// The column type, not the content, decides how a cell is read: a text cell is refused even if it
// holds "5". On false, value must not be used.
bool GraphicEditWidget::plotValue(const QVariant &cell, qint32 type, double &value,
                                  PlotTimes &times) const
{
    if (cell.isNull())
        return false;
    switch (type) {
    case GraphicData::DATETIME: {
        const QDateTime time = cell.toDateTime();
        if (!time.isValid())
            return false;
        value = times.toDouble(time);
        return true;
    }
    case GraphicData::REAL: {
        bool ok = false;
        value = cell.toDouble(&ok);
        return ok;
    }
    case GraphicData::INT32:
    case GraphicData::INT64: {
        bool ok = false;
        // A double holds whole numbers exactly up to 2^53; larger INT64 values are plotted
        // rounded.
        value = double(cell.toLongLong(&ok));
        return ok;
    }
    default:
        return false;
    }
}

void GraphicEditWidget::updatePlot()
{
    // Reset first, so that every early return below also blocks onExportSelected().
    m_plotReady = false;
    const int n = m_data.columnTypes.size();
    const bool rowIndex = m_controls->useRowIndex();
    // A single column can only be plotted against the row number; used as X it would leave nothing
    // for Y.
    if (n == 0 || (n == 1 && !rowIndex) || m_data.columnTitles.size() != n)
        return;
    // The control counts columns from 1 and the table from 0, so choice 3 means index 2.
    const int x = m_controls->xColumn() - 1;
    if (!rowIndex && (x < 0 || x >= n || m_data.columnTypes.at(x) == GraphicData::STRING))
        return;

    // The X value of each row; a row without one is in no series (a missing date would
    // stretch a date axis back to 1970).
    const int rowCount = m_data.rows.size();
    PlotTimes times;
    QVector<double> xs(rowCount);
    QVector<bool> hasX(rowCount, true);
    for (int j = 0; j < rowCount; ++j) {
        const QVariantList &cells = m_data.rows.at(j);
        // A row of another length could be read past its end below; without an X it is left out of
        // all series.
        if (cells.size() != n) {
            hasX[j] = false;
            continue;
        }
        if (rowIndex)
            xs[j] = j;
        else
            hasX[j] = plotValue(cells.at(x), m_data.columnTypes.at(x), xs[j], times);
    }

    QList<GraphicDataView::Series> series;
    QStringList titles;
    for (int i = 0; i < n; ++i) {
        // The X column is not drawn against itself, and text columns have no curve.
        if ((!rowIndex && i == x) || m_data.columnTypes.at(i) == GraphicData::STRING)
            continue;
        GraphicDataView::Series points;
        points.reserve(rowCount);
        const qint32 type = m_data.columnTypes.at(i);
        for (int j = 0; j < rowCount; ++j) {
            double y = 0;
            // A cell without a value drops only its own point, so series can differ in length.
            if (hasX.at(j) && plotValue(m_data.rows.at(j).at(i), type, y, times))
                points.append(QPointF(xs.at(j), y));
        }
        // Added even when it has no points, so that series and titles keep matching by position.
        series.append(points);
        titles.append(m_data.columnTitles.at(i));
    }
    if (m_controls->isSingleGraphic())
        m_view->setSingleCurves(series, titles);
    else
        m_view->setMultiCurves(series, titles);
    // The row index test must come first: in that mode x was not checked against the columns.
    m_view->setXAxisDateTime(!rowIndex && m_data.columnTypes.at(x) == GraphicData::DATETIME);
    m_plotReady = true;
}

// Sends out the rows whose X lies in the range, with all their columns. The bounds are in axis
// units: row numbers, or values of the X column, which are milliseconds for dates.
void GraphicEditWidget::onExportSelected(double minX, double maxX)
{
    const int n = m_data.columnTypes.size();
    if (!m_plotReady || n == 0 || m_data.columnTitles.size() != n)
        return;
    // Copied whole and then emptied of rows, which keeps the types and titles for the receiver.
    GraphicData part = m_data;
    part.rows.clear();
    if (m_controls->useRowIndex()) {
        // NaN has no defined conversion to int, so it has to be stopped before the casts below.
        if (std::isnan(minX) || std::isnan(maxX))
            return;
        const double rows = m_data.rows.size();
        // With 10 rows, 2.4 to 6.6 exports rows 2 to 7. Clamping precedes the cast, and a range
        // outside the table yields an empty loop: 12 to 20 gives first 10 and last 9, -8 to -3
        // gives first 0 and last -1.
        const int first = int(qBound(0.0, roundedIndex(minX), rows));
        const int last = int(qBound(-1.0, roundedIndex(maxX), rows - 1));
        for (int j = first; j <= last; ++j)
            part.rows.append(m_data.rows.at(j));
        emit exportGraphicPart(part);
        return;
    }
    const int x = m_controls->xColumn() - 1;
    if (x < 0 || x >= n || m_data.columnTypes.at(x) == GraphicData::STRING)
        return;
    PlotTimes times;
    // X values need not be sorted, so every row is tested. Both bounds are included, and a row
    // with an empty Y cell is still exported.
    for (const QVariantList &cells : qAsConst(m_data.rows)) {
        double value = 0;
        if (cells.size() == n && plotValue(cells.at(x), m_data.columnTypes.at(x), value, times)
            && value >= minX && value <= maxX)
            part.rows.append(cells);
    }
    // Sent even when no row matched; the receiver then gets the columns alone.
    emit exportGraphicPart(part);
}
