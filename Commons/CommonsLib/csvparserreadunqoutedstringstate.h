#pragma once

#include "csvparserstate.h"

#include <QString>

// Inside a field that began with an ordinary character; runs to the separator or line feed.
class CsvParserReadUnqoutedStringState : public CsvParserState
{
    Q_OBJECT
public:
    explicit CsvParserReadUnqoutedStringState(QObject *parent = nullptr);

    void processChar(QChar c) override;

signals:
    void fieldEnded(const QString &field);
    void lineEnded(const QString &field);

public slots:
    void reset();
    void addFirstChar(QChar c);

protected:
    void onEntry() override;

private:
    QString m_text;
};
