#pragma once

#include "moduletranslator.h"

namespace QBrows {

// Translator of the embedded browser; its classes translate their texts through it with their
// class name as the context.
class QBrowsTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static QBrowsTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    QBrowsTranslator();
};

} // namespace QBrows
