#!/usr/bin/env python3
"""Lists a ZIP archive as an independent reader sees it, one line per entry:
<name> <compression method> <hex of the content>"""

import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as z:
    if z.testzip() is not None:
        sys.exit("bad entry")
    for info in z.infolist():
        print(info.filename, info.compress_type, z.read(info).hex())
