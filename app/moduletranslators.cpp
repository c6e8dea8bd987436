#include "moduletranslators.h"

#include "calendartranslator.h"
#include "commonstranslator.h"
#include "editortranslator.h"
#include "geonotestranslator.h"
#include "graphicstranslator.h"
#include "imageeditortranslator.h"
#include "inetbookmarkstranslator.h"
#include "notestranslator.h"
#include "osmapstranslator.h"
#include "photoalbumstranslator.h"
#include "qbrowstranslator.h"
#include "storiestranslator.h"
#include "trackstranslator.h"
#include "zadeauthtranslator.h"
#include "zadeeditortranslator.h"
#include "zadestoragestranslator.h"

QList<ModuleTranslator *> moduleTranslators()
{
    return {
        ZADEEditorTranslator::instance(),
        StoriesTranslator::instance(),
        OSMaps::OSMapsTranslator::instance(),
        QBrows::QBrowsTranslator::instance(),
        EditorTranslator::instance(),
        ImageEditorTranslator::instance(),
        ZADEAuthTranslator::instance(),
        CommonsTranslator::instance(),
        TracksTranslator::instance(),
        GeoNotesTranslator::instance(),
        ZADEStoragesTranslator::instance(),
        InetBookmarksTranslator::instance(),
        GraphicsTranslator::instance(),
        CalendarTranslator::instance(),
        NotesTranslator::instance(),
        PhotoAlbums::PhotoAlbumsTranslator::instance(),
    };
}
