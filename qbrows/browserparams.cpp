/*
 * Gives each browser settings record its defaults and its copy rules. The one delicate field is
 * the page registry, which holds a pointer back to the record containing it, so construction,
 * copying and assignment each finish by pointing it at the record just filled. The FTP client and
 * the toolbars provider are made once per default-constructed record and then shared by its
 * copies.
 */
#include "browserparams.h"

#include "qftp.h"
#include "toolbarsfsdataprovider.h"

namespace QBrows {

// The header only forward-declares QFtp and the provider interface; make_shared needs the complete
// types, which is why the two objects are created here.
BrowserParams::BrowserParams()
    : ftp(std::make_shared<QFtp>()), toolbarsProvider(std::make_shared<ToolbarsFSDataProvider>())
{
    customWidgets.setOwner(this);
}

// The registry's owner is the record that holds it: a copy that kept the original's owner
// would hand the pages a record that may be gone.
BrowserParams::BrowserParams(const BrowserParams &other)
    : webProfile(other.webProfile),
      customWidgets(other.customWidgets),
      ftp(other.ftp),
      toolbarsProvider(other.toolbarsProvider),
      panelActions(other.panelActions),
      customActions(other.customActions),
      showBookmarksButtons(other.showBookmarksButtons),
      showSettingsButton(other.showSettingsButton),
      showHomeButton(other.showHomeButton),
      showDownloadsButton(other.showDownloadsButton),
      showFilesButton(other.showFilesButton),
      showLoadingAnimation(other.showLoadingAnimation),
      showAddressPopup(other.showAddressPopup),
      loadingIconPath(other.loadingIconPath),
      goIconPath(other.goIconPath),
      backIconPath(other.backIconPath),
      forwardIconPath(other.forwardIconPath),
      stopIconPath(other.stopIconPath),
      closeIconPath(other.closeIconPath),
      addTabIconPath(other.addTabIconPath),
      bookmarksIconPath(other.bookmarksIconPath),
      addBookmarkIconPath(other.addBookmarkIconPath),
      settingsIconPath(other.settingsIconPath),
      homeIconPath(other.homeIconPath),
      downloadsIconPath(other.downloadsIconPath),
      editIconPath(other.editIconPath),
      popupIconPath(other.popupIconPath),
      fileIconPath(other.fileIconPath),
      zoomInIconPath(other.zoomInIconPath),
      zoomOutIconPath(other.zoomOutIconPath),
      buttonPadding(other.buttonPadding),
      panelMargins(other.panelMargins),
      startAddress(other.startAddress)
{
    customWidgets.setOwner(this);
}

// A new field has to be added to this list and to the copy constructor's. Left out here, it keeps
// its old value after an assignment; left out there, a copy silently starts with the header's
// default.
BrowserParams &BrowserParams::operator=(const BrowserParams &other)
{
    if (this != &other) {
        BrowserParams copy(other);
        // Member-wise from the copy, then the registry pointed back at this record.
        webProfile = copy.webProfile;
        // This also brings over the temporary's owner pointer, which dangles once the block ends;
        // the setOwner call after the last field replaces it.
        customWidgets = copy.customWidgets;
        ftp = copy.ftp;
        toolbarsProvider = copy.toolbarsProvider;
        panelActions = copy.panelActions;
        customActions = copy.customActions;
        showBookmarksButtons = copy.showBookmarksButtons;
        showSettingsButton = copy.showSettingsButton;
        showHomeButton = copy.showHomeButton;
        showDownloadsButton = copy.showDownloadsButton;
        showFilesButton = copy.showFilesButton;
        showLoadingAnimation = copy.showLoadingAnimation;
        showAddressPopup = copy.showAddressPopup;
        loadingIconPath = copy.loadingIconPath;
        goIconPath = copy.goIconPath;
        backIconPath = copy.backIconPath;
        forwardIconPath = copy.forwardIconPath;
        stopIconPath = copy.stopIconPath;
        closeIconPath = copy.closeIconPath;
        addTabIconPath = copy.addTabIconPath;
        bookmarksIconPath = copy.bookmarksIconPath;
        addBookmarkIconPath = copy.addBookmarkIconPath;
        settingsIconPath = copy.settingsIconPath;
        homeIconPath = copy.homeIconPath;
        downloadsIconPath = copy.downloadsIconPath;
        editIconPath = copy.editIconPath;
        popupIconPath = copy.popupIconPath;
        fileIconPath = copy.fileIconPath;
        zoomInIconPath = copy.zoomInIconPath;
        zoomOutIconPath = copy.zoomOutIconPath;
        buttonPadding = copy.buttonPadding;
        panelMargins = copy.panelMargins;
        startAddress = copy.startAddress;
        customWidgets.setOwner(this);
    }
    return *this;
}

// Raw pointers such as webProfile are left alone, while the shared client and provider go with
// their last holder. Declaring the copy operations and this destructor also suppresses the
// implicit moves, so moving a record runs the copy code and the registry's owner stays right.
BrowserParams::~BrowserParams() = default;

} // namespace QBrows
