#pragma once

#include "csvparsertransition.h"

// A transition taken when its source state emits one signal (given by its SIGNAL signature).
class CsvParserSignalTransition : public CsvParserTransition
{
    Q_OBJECT
public:
    CsvParserSignalTransition(CsvParserState *source, const char *signal, CsvParserState *target);

public slots:
    void onSignal();
};
