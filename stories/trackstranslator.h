#pragma once

#include "moduletranslator.h"

// Keeps the locale of the tracks module, which has no texts of its own to translate, and tells
// the module which language to ask its peers for.
class TracksTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static TracksTranslator *instance();

public slots:
    // "ru" for a Russian locale, "en" for any other.
    QString langCode() const;

private:
    TracksTranslator();
};
