#pragma once

#include "csvparserstatemachine.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Splits CSV text in the program's dialect into rows of fields: leading blanks of a field are
// dropped, double quotes enclose separators, line feeds and doubled quotes, and a carriage
// return is an ordinary character.
class QCsvParser : public QObject
{
    Q_OBJECT
public:
    explicit QCsvParser(QObject *parent = nullptr);

    // Rows always start with one empty row and every line end opens a new one, so a text that
    // ends in a line feed leaves a last row without fields. A quoted field that is never
    // closed is not delivered; the rows before it stay.
    void parse(const QString &text, QChar separator);
    QList<QStringList> rows() const { return m_rows; }

public slots:
    void onFieldEnded(const QString &field);
    void onLineEnded(const QString &field);

private:
    QList<QStringList> m_rows;
    CsvParserStateMachine m_machine;
};
