/*
 * Hands the base translator two .qm paths that lie in a compiled-in resource, which
 * beforeFirstLoad registers; until then the files cannot be opened.
 */
#include "photoalbumstranslator.h"

// Kept outside the namespace because Q_INIT_RESOURCE does not work within one.
static void initPhotoAlbumsLangs()
{
    Q_INIT_RESOURCE(photoalbums_langs);
}

namespace PhotoAlbums {

PhotoAlbumsTranslator::PhotoAlbumsTranslator()
    : ModuleTranslator(QStringLiteral(":/photoalbums/langs/eng.qm"),
                       QStringLiteral(":/photoalbums/langs/rus.qm"))
{
}

PhotoAlbumsTranslator *PhotoAlbumsTranslator::instance()
{
    static PhotoAlbumsTranslator translator;
    return &translator;
}

void PhotoAlbumsTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initPhotoAlbumsLangs(), true);
    Q_UNUSED(registered)
}

} // namespace PhotoAlbums
