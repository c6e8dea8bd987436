#pragma once

#include "moduletranslator.h"

// Translator of the authentication module; its classes translate with their own class name
// as the context ("ZADEAuth", "ZADENetworkAuthManager", "ProxyAuthDialog", ...).
class ZADEAuthTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static ZADEAuthTranslator *instance();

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
    ZADEAuthTranslator();
};
