#pragma once

#include "csvparserstate.h"

// Start of every field: skips leading spaces and tabs and decides what kind of field follows.
class CsvParserSkipSpacesState : public CsvParserState
{
    Q_OBJECT
public:
    explicit CsvParserSkipSpacesState(QObject *parent = nullptr);

    void processChar(QChar c) override;

signals:
    void fieldEnded();
    void lineEnded();
    void startOfUnqoutedString(QChar firstChar);
    void startOfDQoutedString();
};
