#pragma once

#include "blockalleventsfilter.h"
#include "manualshowinglayoutitem.h"

namespace QBrows {

// The browser's rows use the common kit's item and filter: a hidden widget leaves the layout
// and gets no input, paint, geometry or window events, while its timers, deferred deletes and
// queued calls still reach it.
using QBrowsManualShowingLayoutItem = ::ManualShowingLayoutItem;
using BlockAllEventsFilter = ::BlockAllEventsFilter;

} // namespace QBrows
