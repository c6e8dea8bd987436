#pragma once

namespace QBrows {

// The kinds of element a browser tab shows; an address is sorted into one of them.
enum ElementType {
    None = 0,        // not recognised
    Web = 1,
    FileSystem = 2,
    Ftp = 3,
    Custom = 4,      // an internal page
};

} // namespace QBrows
