#pragma once

namespace QBrows {

// Registers the makers of the browser's built-in internal pages ("settings", "bookmarks") with
// every page registry; called once by whoever builds browsers, before the first page is asked
// for.
void registerBuiltInPages();

} // namespace QBrows
