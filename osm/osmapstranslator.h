#pragma once

#include "moduletranslator.h"

namespace OSMaps {

// Translator of the map component; its classes translate their texts through it with their
// class name as the context.
class OSMapsTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static OSMapsTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    OSMapsTranslator();
};

} // namespace OSMaps
