/*
 * Lets the user pick columns and rows out of CSV bytes and hands them over as lists of texts.
 * updateTable() is the centre: it decodes and parses the kept bytes, points the preview model at
 * m_rows, resets the row spin boxes and has rebuildColumns() make a tick box and a type box per
 * column. A change of separator, encoding or header row runs it again, which discards the ticks,
 * types and data row range chosen so far. getResult() reads its texts through the preview model,
 * so its line numbers are those of the preview.
 */
#include "adddatafromcsvdialog.h"

#include "graphicitemtypeselect.h"
#include "mathresources.h"
#include "qcsvparser.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTextCodec>
#include <QVBoxLayout>

namespace {

// Looks translations up under a fixed context name, which the translation entries have to match.
QString text(const char *source)
{
    return QCoreApplication::translate("AddDataFromCsvDialog", source);
}

// Pairs of expression and explanation. Both go into the tooltip's HTML as they stand, so a '<' or
// '&' in an entry would be read as markup.
const char *const formatHelp[][2] = {
    {"d", "the day as number without a leading zero (1 to 31)"},
    {"dd", "the day as number with a leading zero (01 to 31)"},
    {"ddd", "the abbreviated localized day name (e.g. 'Mon' to 'Sun')"},
    {"dddd", "the long localized day name (e.g. 'Monday')"},
    {"M", "the month as number without a leading zero (1-12)"},
    {"MM", "the month as number with a leading zero (01-12)"},
    {"MMM", "the abbreviated localized month name (e.g. 'Jan' to 'Dec')"},
    {"MMMM", "the long localized month name (e.g. 'January' to 'December')"},
    {"yy", "the year as two digit number (00-99)"},
    {"yyyy", "the year as four digit number"},
};

QString formatHelpTable()
{
    QString html = QStringLiteral(
        "<table border=2><thead><tr><th>Expression</th><th>Output</th></tr></thead><tbody>");
    for (const auto &row : formatHelp)
        html += QStringLiteral("<tr><td>") + QLatin1String(row[0]) + QStringLiteral("</td><td>")
              + QLatin1String(row[1]) + QStringLiteral("</td></tr>");
    return html + QStringLiteral("</tbody></table>");
}

} // namespace

// The parsed rows as they show in the preview: rows without fields are left out, so the
// preview's last lines stay empty; nothing is copied per cell.
class CsvPreviewModel final : public QAbstractTableModel
{
public:
    explicit CsvPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

    // Keeps the pointer, not a copy: the list has to outlive its use here, and after each change
    // of the list this must be called again, since the line index, line count and column count are
    // worked out from its contents.
    void setRows(const QList<QStringList> *rows)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = 0;
        m_lines.clear();
        bool gap = false;
        int shown = 0;
        for (int i = 0; i < rows->size(); ++i) {
            const QStringList &row = rows->at(i);
            m_columns = qMax(m_columns, int(row.size()));
            if (row.isEmpty()) {
                gap = true;
                continue;
            }
            // Only a row without fields before a later row moves the lines: keep an index then.
            if (gap && m_lines.isEmpty()) {
                for (int j = 0; j < shown; ++j)
                    m_lines.append(j);
            }
            if (gap)
                m_lines.append(i);
            ++shown;
        }
        m_shown = shown;
        endResetModel();
    }

    // The text at a line of the preview, empty where there is no field.
    QString cell(int line, int column) const
    {
        if (!m_rows || line < 0 || line >= m_shown || column < 0)
            return QString();
        const QStringList &row = m_rows->at(m_lines.isEmpty() ? line : m_lines.at(line));
        return column < row.size() ? row.at(column) : QString();
    }
    // Tells a field that is there but empty from no field at all, which cell() cannot, as it
    // returns an empty text for both.
    bool hasCell(int line, int column) const
    {
        if (!m_rows || line < 0 || line >= m_shown || column < 0)
            return false;
        return column < m_rows->at(m_lines.isEmpty() ? line : m_lines.at(line)).size();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Counts the rows without fields too, so lines from m_shown up to this count exist in the
        // view but have no cells.
        return parent.isValid() || !m_rows ? 0 : m_rows->size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !hasCell(index.row(), index.column()))
            return QVariant();
        return cell(index.row(), index.column());
    }

private:
    // Not owned; points at the dialog's m_rows.
    const QList<QStringList> *m_rows = nullptr;
    QVector<int> m_lines;   // parsed row of each preview line, when rows were left out
    int m_columns = 0;
    // Number of rows that have fields; lines at or beyond it must not be looked up in m_lines.
    int m_shown = 0;
};

AddDataFromCsvDialog::AddDataFromCsvDialog(const QByteArray &fileBytes, QWidget *parent)
    : QDialog(parent), m_bytes(fileBytes)
{
    registerMathResources();
    setObjectName(QStringLiteral("AddDataFromCsvDialog"));
    setWindowTitle(text("Dialog"));
    resize(676, 540);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto *separatorBox = new QGroupBox(text("Fields separator"), this);
    auto *separatorLayout = new QVBoxLayout(separatorBox);
    m_comma = new QRadioButton(text("Comma [,]"), separatorBox);
    m_comma->setObjectName(QStringLiteral("commaSepBtn"));
    m_comma->setChecked(true);
    m_semicolon = new QRadioButton(text("Semicolon [;]"), separatorBox);
    m_semicolon->setObjectName(QStringLiteral("semicolonSepBtn"));
    separatorLayout->addWidget(m_comma);
    separatorLayout->addWidget(m_semicolon);
    top->addWidget(separatorBox, 0, 0, 2, 1);

    // Radio buttons exclude one another within the same parent, so a box of its own keeps the date
    // choice independent of the separator choice.
    auto *dateBox = new QGroupBox(text("Date format"), this);
    auto *dateLayout = new QGridLayout(dateBox);
    m_custom = new QRadioButton(text("Custom"), dateBox);
    m_custom->setObjectName(QStringLiteral("customDateBtn"));
    m_iso = new QRadioButton(text("ISO 8601"), dateBox);
    m_iso->setObjectName(QStringLiteral("isoDateBtn"));
    m_iso->setChecked(true);
    m_unixSeconds = new QRadioButton(text("Unix time in seconds"), dateBox);
    m_unixSeconds->setObjectName(QStringLiteral("unixTimeSecBtn"));
    m_unixMilliseconds = new QRadioButton(text("Unix time in milliseconds"), dateBox);
    m_unixMilliseconds->setObjectName(QStringLiteral("unixTimeMSecBtn"));
    m_customFormat = new QLineEdit(dateBox);
    m_customFormat->setObjectName(QStringLiteral("customDateFormatEdit"));
    auto *help = new QLabel(dateBox);
    help->setObjectName(QStringLiteral("dateTimeFormatHelpLabel"));
    help->setFixedSize(26, 26);
    help->setPixmap(QPixmap(QStringLiteral(":/math/mini_help.png")));
    help->setToolTip(formatHelpTable());
    dateLayout->addWidget(m_custom, 0, 0);
    dateLayout->addWidget(m_customFormat, 0, 1);
    dateLayout->addWidget(help, 0, 2);
    dateLayout->addWidget(m_iso, 1, 0);
    dateLayout->addWidget(m_unixSeconds, 2, 0);
    dateLayout->addWidget(m_unixMilliseconds, 3, 0);
    top->addWidget(dateBox, 0, 1, 2, 1);

    top->addWidget(new QLabel(text("Encoding"), this), 0, 2);
    m_codec = new QComboBox(this);
    m_codec->setObjectName(QStringLiteral("codecSelect"));
    for (const QByteArray &name : QTextCodec::availableCodecs())
        m_codec->addItem(QString::fromLatin1(name));
    // Filling and setting the encoding comes before its signal is connected; otherwise
    // updateTable() would run while the tables and spin boxes do not exist yet.
    m_codec->setCurrentIndex(m_codec->findText(QStringLiteral("UTF-8")));
    top->addWidget(m_codec, 1, 2);
    layout->addLayout(top);

    layout->addWidget(new QLabel(text("Preview"), this));
    m_previewTable = new QTableView(this);
    m_previewTable->setObjectName(QStringLiteral("previewTable"));
    m_preview = new CsvPreviewModel(this);
    m_previewTable->setModel(m_preview);
    layout->addWidget(m_previewTable, 1);

    layout->addWidget(new QLabel(text("Columns select"), this));
    m_columnsTable = new QTableWidget(this);
    m_columnsTable->setObjectName(QStringLiteral("columnsTable"));
    m_columnsTable->setRowCount(3);
    m_columnsTable->setFixedHeight(120);
    layout->addWidget(m_columnsTable);

    auto *rowsBox = new QGroupBox(text("Rows select"), this);
    auto *rowsLayout = new QHBoxLayout(rowsBox);
    rowsLayout->addWidget(new QLabel(text("Header row (0 - no header)"), rowsBox));
    m_headerRow = new QSpinBox(rowsBox);
    m_headerRow->setObjectName(QStringLiteral("headerRowNumber"));
    // Just a starting range: updateTable() sets the maximum to the number of parsed rows.
    m_headerRow->setRange(0, 9999999);
    m_headerRow->setValue(0);
    rowsLayout->addWidget(m_headerRow);
    rowsLayout->addWidget(new QLabel(text("Data rows"), rowsBox));
    m_minDataRow = new QSpinBox(rowsBox);
    m_minDataRow->setObjectName(QStringLiteral("minDataRowNumber"));
    m_maxDataRow = new QSpinBox(rowsBox);
    m_maxDataRow->setObjectName(QStringLiteral("maxDataRowNumber"));
    rowsLayout->addWidget(m_minDataRow);
    rowsLayout->addWidget(m_maxDataRow);
    layout->addWidget(rowsBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // clicked comes once per user choice, whereas toggled would also report the button being
    // switched off and parse the file twice.
    connect(m_comma, &QRadioButton::clicked, this, &AddDataFromCsvDialog::updateTable);
    connect(m_semicolon, &QRadioButton::clicked, this, &AddDataFromCsvDialog::updateTable);
    connect(m_codec, &QComboBox::currentTextChanged, this, &AddDataFromCsvDialog::updateTable);
    connect(m_headerRow, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &AddDataFromCsvDialog::updateTable);
    connect(m_minDataRow, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &AddDataFromCsvDialog::onMinDataRowChanged);
    for (QRadioButton *button : {m_custom, m_iso, m_unixSeconds, m_unixMilliseconds})
        connect(button, &QRadioButton::clicked, this,
                &AddDataFromCsvDialog::onUpdateCustomDateFormatEditState);

    // Has to stay last, as it uses the widgets and the preview model made above. It fills the
    // preview and gives the data row boxes their first real ranges.
    updateTable();
    onUpdateCustomDateFormatEditState();
}

AddDataFromCsvDialog::~AddDataFromCsvDialog() = default;

void AddDataFromCsvDialog::updateTable()
{
    // With no codec for the name, the method leaves before touching anything, so the earlier rows,
    // preview and column boxes stay in place.
    QTextCodec *codec = QTextCodec::codecForName(m_codec->currentText().toLatin1());
    if (!codec)
        return;
    QCsvParser parser;
    // The bytes are decoded as a whole before parsing, so the separator is compared with
    // characters and not with parts of a multi-byte sequence.
    parser.parse(codec->toUnicode(m_bytes),
                 m_semicolon->isChecked() ? QLatin1Char(';') : QLatin1Char(','));
    m_rows = parser.rows();
    m_preview->setRows(&m_rows);

    const int count = m_rows.size();
    // The range changes below can alter the values. Without the blockers a changed header row
    // would call updateTable() again from within itself, and a changed first data row would call
    // onMinDataRowChanged() before the last row is set.
    const QSignalBlocker blockHeader(m_headerRow);
    const QSignalBlocker blockMin(m_minDataRow);
    m_headerRow->setMaximum(count);
    // Read after the new maximum is set, which may have lowered the value. With 10 rows and header
    // row 1, the first data row then ranges from 2 to 10 and starts at 2, and the last data row
    // starts at 10.
    const int header = m_headerRow->value();
    m_minDataRow->setRange(header + 1, count);
    m_minDataRow->setValue(header + 1);
    m_maxDataRow->setRange(m_minDataRow->value(), count);
    m_maxDataRow->setValue(count);

    // The number of titles decides how many columns can be chosen. Without a header row the first
    // row lends its width: 3 fields give 3 empty titles and so 3 pairs of boxes.
    QStringList titles;
    if (header >= 1)
        titles = m_rows.value(header - 1);
    else if (!m_rows.isEmpty())
        titles = QVector<QString>(m_rows.first().size()).toList();
    rebuildColumns(titles);
}

// Fills three table rows per column: title, tick box and type. m_includes and m_types are appended
// to in step, so one column number indexes both; getResult() relies on that.
void AddDataFromCsvDialog::rebuildColumns(const QStringList &titles)
{
    // The old boxes go at once: nothing may find them after the table has new ones.
    qDeleteAll(m_includes);
    qDeleteAll(m_types);
    m_includes.clear();
    m_types.clear();
    m_columnsTable->clear();
    m_columnsTable->setRowCount(3);
    m_columnsTable->setColumnCount(titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        m_columnsTable->setItem(0, i, new QTableWidgetItem(titles.at(i)));
        auto *include = new QCheckBox(m_columnsTable);
        include->setObjectName(QStringLiteral("includeColumn%1").arg(i));
        m_columnsTable->setCellWidget(1, i, include);
        m_includes.append(include);
        auto *type = new GraphicItemTypeSelect(m_columnsTable);
        type->setObjectName(QStringLiteral("columnType%1").arg(i));
        m_columnsTable->setCellWidget(2, i, type);
        m_types.append(type);
    }
}

// Disabling the field keeps its text, so a format typed earlier is there again when the custom
// choice returns.
void AddDataFromCsvDialog::onUpdateCustomDateFormatEditState()
{
    m_customFormat->setEnabled(m_custom->isChecked());
}

// The new lower limit pushes the last row along: with 10 rows and the last at 4, moving the first
// to 6 makes the last 6 too, so the range cannot turn round.
void AddDataFromCsvDialog::onMinDataRowChanged()
{
    m_maxDataRow->setRange(m_minDataRow->value(), m_rows.size());
}

QString AddDataFromCsvDialog::previewText(int line, int column) const
{
    return m_preview->cell(line, column);
}

// Replaces whatever the two lists held. The types come in the order of the ticked columns, so
// types[i] belongs to field i of each row.
void AddDataFromCsvDialog::getResult(QList<QStringList> &rows, QList<qint32> &types) const
{
    rows.clear();
    types.clear();
    const int count = qMin(int(m_includes.size()), m_preview->columnCount());
    QVector<int> used;
    for (int i = 0; i < count; ++i) {
        if (m_includes.at(i)->isChecked()) {
            used.append(i);
            types.append(m_types.at(i)->type());
        }
    }
    // The spin boxes count from 1 and preview lines from 0, hence the subtraction here and for the
    // data rows below.
    const int header = m_headerRow->value();
    QStringList titles;
    for (int column : qAsConst(used))
        titles.append(header > 0 ? previewText(header - 1, column) : QString());
    // Added even without a header row, then with empty texts, so that callers find the data from
    // index 1 on in both cases.
    rows.append(titles);
    const int first = m_minDataRow->value() - 1;
    const int last = m_maxDataRow->value() - 1;
    // Room for the title row as well: data rows 2 to 4 give first 1 and last 3, so 3 - 1 + 2 = 4
    // rows.
    rows.reserve(qMax(0, last - first + 2));
    for (int line = qMax(first, 0); line <= last; ++line) {
        QStringList row;
        row.reserve(used.size());
        // A row shorter than a ticked column yields an empty text there, which gives each result
        // row the same width.
        for (int column : qAsConst(used))
            row.append(previewText(line, column));
        rows.append(row);
    }
}

int AddDataFromCsvDialog::dateFormatKind() const
{
    if (m_custom->isChecked())
        return 1;
    if (m_unixSeconds->isChecked())
        return 2;
    if (m_unixMilliseconds->isChecked())
        return 3;
    // ISO 8601 is the remaining choice and needs no test of its own.
    return 0;
}

// Returns the field's text whichever format is chosen, so it counts only when dateFormatKind() is
// 1.
QString AddDataFromCsvDialog::customDateFormat() const
{
    return m_customFormat->text();
}
