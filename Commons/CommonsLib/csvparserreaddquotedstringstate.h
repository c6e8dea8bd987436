#pragma once

#include "csvparserstate.h"

#include <QString>

// Inside a field that began with a double quote: separators and line feeds belong to the
// field until the closing quote, and two quotes stand for one.
class CsvParserReadDQuotedStringState : public CsvParserState
{
    Q_OBJECT
public:
    explicit CsvParserReadDQuotedStringState(QObject *parent = nullptr);

    void processChar(QChar c) override;

signals:
    void fieldEnded(const QString &field);
    void lineEnded(const QString &field);
    void endAndWaitForSep(const QString &field);

public slots:
    void reset();

protected:
    void onEntry() override;

private:
    QString m_text;
    bool m_quoteSeen = false;
};
