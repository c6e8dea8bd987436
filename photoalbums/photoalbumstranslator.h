#pragma once

#include "moduletranslator.h"

namespace PhotoAlbums {

// Translator of the photo album views; their classes translate their texts through it with
// their class name as the context.
class PhotoAlbumsTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static PhotoAlbumsTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    PhotoAlbumsTranslator();
};

} // namespace PhotoAlbums
