#pragma once

#include "moduletranslator.h"

// Translator of the calendar module; its classes translate their texts through it with their
// class name as the context.
class CalendarTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static CalendarTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

public slots:
    QLocale currentLocale() const { return locale(); }

protected:
    void beforeFirstLoad() override;

private:
    CalendarTranslator();
};
