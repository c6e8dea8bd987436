#pragma once

#include "basedata.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// A data table: typed, titled columns and rows of one value per column. The content of
// graphic documents, the payload of a math document's tables and what the CSV import, the
// Octave exchange, the meteo statistics and the IoT sensor views hand each other.
class GraphicData : public BaseData
{
public:
    // Column value types; the codes are stored in every format.
    enum ValueType : qint32 { REAL = 0, INT32 = 1, INT64 = 2, DATETIME = 3, STRING = 4 };

    GraphicData() = default;
    GraphicData(const GraphicData &other) = default;
    GraphicData &operator=(const GraphicData &other) = default;
    ~GraphicData() override = default;

    // Empties every field: equal to a default table afterwards.
    void clear();

    bool operator==(const GraphicData &other) const;
    bool operator!=(const GraphicData &other) const { return !(*this == other); }

    QString id;
    QString title;
    QStringList columnTitles;
    QList<qint32> columnTypes;      // one per column: the column count
    QVector<QVariantList> rows;     // one cell per column; a null cell did not read
};

Q_DECLARE_METATYPE(GraphicData)

// One item of a math document: nothing, a piece of Octave source or a table.
class MathDataItem
{
public:
    enum Kind : qint32 { Empty = 0, Source = 1, Graphic = 2 };

    MathDataItem() = default;
    explicit MathDataItem(const GraphicData &table, const QString &title = QString());
    explicit MathDataItem(const QString &source, const QString &title = QString());
    MathDataItem(const MathDataItem &other);
    MathDataItem(MathDataItem &&other) noexcept;
    MathDataItem &operator=(const MathDataItem &other);
    MathDataItem &operator=(MathDataItem &&other) noexcept;
    ~MathDataItem() = default;

    Kind kind() const { return m_kind; }
    bool isGraphic() const { return m_kind == Graphic; }
    bool isSource() const { return m_kind == Source; }

    // The payload of its kind; asked of another kind, an empty text or table.
    const QString &source() const;
    QString &source();
    const GraphicData &graphic() const;
    GraphicData &graphic();

    bool operator==(const MathDataItem &other) const;

    QString title;

private:
    void takeFrom(MathDataItem &other);

    Kind m_kind = Empty;
    std::unique_ptr<QString> m_source;
    std::unique_ptr<GraphicData> m_graphic;
};

// The content of a math document: its items in order and a comment.
class MathData : public BaseData
{
public:
    QList<MathDataItem> items;
    QString comment;
};

// Registers the table as the meta-type "GraphicData" for queued and string-based connections.
void registerGraphicDataMetaType();
