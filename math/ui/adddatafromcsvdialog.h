#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class CsvPreviewModel;
class GraphicItemTypeSelect;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTableWidget;

// Turns the bytes of a CSV file into rows of cell texts with column types: encoding,
// separator, preview, the columns to take and their types, the header and data rows, and how
// date-times are written.
class AddDataFromCsvDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AddDataFromCsvDialog(const QByteArray &fileBytes, QWidget *parent = nullptr);
    ~AddDataFromCsvDialog() override;

    // The title row first, then the data rows, each with the ticked columns only.
    void getResult(QList<QStringList> &rows, QList<qint32> &types) const;
    // 0 ISO 8601, 1 custom, 2 Unix seconds, 3 Unix milliseconds.
    int dateFormatKind() const;
    QString customDateFormat() const;

public slots:
    void updateTable();
    void onUpdateCustomDateFormatEditState();
    void onMinDataRowChanged();

private:
    QString previewText(int line, int column) const;
    void rebuildColumns(const QStringList &titles);

    QByteArray m_bytes;
    QList<QStringList> m_rows;
    QList<QCheckBox *> m_includes;
    QList<GraphicItemTypeSelect *> m_types;
    CsvPreviewModel *m_preview;
    QRadioButton *m_comma;
    QRadioButton *m_semicolon;
    QRadioButton *m_custom;
    QRadioButton *m_iso;
    QRadioButton *m_unixSeconds;
    QRadioButton *m_unixMilliseconds;
    QLineEdit *m_customFormat;
    QComboBox *m_codec;
    QTableView *m_previewTable;
    QTableWidget *m_columnsTable;
    QSpinBox *m_headerRow;
    QSpinBox *m_minDataRow;
    QSpinBox *m_maxDataRow;
};
