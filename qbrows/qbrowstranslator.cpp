#include "qbrowstranslator.h"

static void initQbrowsLangs()
{
    Q_INIT_RESOURCE(qbrows_langs);
}

namespace QBrows {

QBrowsTranslator::QBrowsTranslator()
    : ModuleTranslator(QStringLiteral(":/qbrows/langs/eng.qm"),
                       QStringLiteral(":/qbrows/langs/rus.qm"))
{
}

QBrowsTranslator *QBrowsTranslator::instance()
{
    static QBrowsTranslator translator;
    return &translator;
}

void QBrowsTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initQbrowsLangs(), true);
    Q_UNUSED(registered)
}

} // namespace QBrows
