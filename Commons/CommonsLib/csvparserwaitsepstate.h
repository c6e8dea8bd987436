#pragma once

#include "csvparserstate.h"

#include <QString>

// After a closing quote that was not followed by the separator: holds the quoted value and
// ignores everything up to the separator or the line feed.
class CsvParserWaitSepState : public CsvParserState
{
    Q_OBJECT
public:
    explicit CsvParserWaitSepState(QObject *parent = nullptr);

    void processChar(QChar c) override;

    void setPendingField(const QString &field) { m_pendingField = field; }
    QString pendingField() const { return m_pendingField; }

signals:
    void fieldEnded();
    void lineEnded();

private:
    QString m_pendingField;
};
