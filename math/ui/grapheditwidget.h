#pragma once

#include "graphicdata.h"

#include <QWidget>

#include <functional>

class DateTimeItemDelegate;
class PlotTimes;
class GraphicControlWidget;
class GraphicDataView;
class GraphicTableModel;
class QAction;
class QStyledItemDelegate;
class QTabWidget;
class QTableView;

// A data table shown as plots ("View") and as an editable typed table ("Edit"), with CSV
// import. It keeps its own copy of the table in step with the edits.
class GraphicEditWidget final : public QWidget
{
    Q_OBJECT
public:
    // Picks the CSV file to import; empty for none. Tests put their own in.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    // No import reads a file larger than this.
    static constexpr qint64 maxCsvBytes = qint64(256) * 1024 * 1024;
    // "insert rows" keeps the table within this many rows.
    static constexpr int maxRows = 1000000;

    explicit GraphicEditWidget(QWidget *parent = nullptr);
    ~GraphicEditWidget() override;

    void setData(const GraphicData &data);
    GraphicData data() const { return m_data; }
    bool clear();

    // Offers "Save" at the end of the tool bar row and Ctrl+S anywhere inside the widget, both
    // asking for it with saveRequested. Off at first: a widget inside a larger document is
    // saved with that document.
    void setSaveOffered(bool offered);
    // Takes the text of a cell still being typed into the table, so that what is stored is
    // what the person sees; the cell stays open for more typing.
    void commitPendingEdit();

    GraphicDataView *view() const { return m_view; }
    GraphicControlWidget *controls() const { return m_controls; }
    QTableView *table() const { return m_table; }
    QTabWidget *tabs() const { return m_tabs; }
    bool isPlotReady() const { return m_plotReady; }

signals:
    void exportGraphicPart(GraphicData data);
    void saveRequested();

public slots:
    void onTableCellEdited(int row, int column, const QString &text);
    void onTabChanged(int index);
    void onAddRowTriggered();
    void onAddColumnTriggered();
    void onDelRowTriggered();
    void onDelColumnTriggered();
    void onRenameColumnTriggered();
    void onExportSelected(double minX, double maxX);
    void onImportCsvTriggered();
    void replot();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fillTable();
    void setDelegates();
    void updatePlot();
    // The cell as a plot value; false for a null cell.
    bool plotValue(const QVariant &cell, qint32 type, double &value, PlotTimes &times) const;
    QList<int> selectedRows() const;
    int firstSelectedColumn() const;

    GraphicData m_data;
    QTabWidget *m_tabs;
    GraphicControlWidget *m_controls;
    GraphicDataView *m_view;
    QTableView *m_table;
    GraphicTableModel *m_model;
    DateTimeItemDelegate *m_dateDelegate;
    QStyledItemDelegate *m_plainDelegate;
    QAction *m_insertRows;
    QAction *m_deleteRows;
    QAction *m_addColumn;
    QAction *m_deleteColumn;
    QAction *m_renameColumn;
    QAction *m_import;
    QAction *m_save;
    QWidget *m_saveButton;
    bool m_plotReady = false;
};
