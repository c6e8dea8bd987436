<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>FileDownloadInstance</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>Download error!</translation>
    </message>
    <message>
        <source>Network error or target file accessing error</source>
        <translation>Network error or target file accessing error</translation>
    </message>
</context>
<context>
    <name>MultiTabWebView</name>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>home page</source>
        <translation>home page</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<!-- The bookmarks page and its dialogs. -->
<context>
    <name>QBrows::BookmarksWidget</name>
    <message>
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>New category</translation>
    </message>
    <message>
        <source>Delete category</source>
        <translation>Delete category</translation>
    </message>
    <message>
        <source>New bookmark</source>
        <translation>New bookmark</translation>
    </message>
    <message>
        <source>Delete bookmark</source>
        <translation>Delete bookmark</translation>
    </message>
    <message>
        <source>Edit bookmark</source>
        <translation>Edit bookmark</translation>
    </message>
</context>
<context>
    <name>QBrows::AddBookmarkDialog</name>
    <message>
        <source>Add link to bookmarks</source>
        <translation>Add link to bookmarks</translation>
    </message>
    <message>
        <source>title</source>
        <translation>title</translation>
    </message>
    <message>
        <source>address</source>
        <translation>address</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>tags</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Invalid title or address</source>
        <translation>Invalid title or address</translation>
    </message>
    <message>
        <source>title and address can't be empty</source>
        <translation>title and address can't be empty</translation>
    </message>
</context>
<context>
    <name>QBrows::AddCategoryDialog</name>
    <message>
        <source>Add category</source>
        <translation>Add category</translation>
    </message>
    <message>
        <source>title</source>
        <translation>title</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Invalid title</source>
        <translation>Invalid title</translation>
    </message>
    <message>
        <source>title can't be empty</source>
        <translation>title can't be empty</translation>
    </message>
</context>
<context>
    <name>QBrows::AddUrlToBookmarksDialog</name>
    <message>
        <source>Add bookmark</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>New category</translation>
    </message>
</context>

    <context>
        <name>QBrows::FSBrowser</name>
        <message>
            <source>Icons view</source>
            <translation>Icons view</translation>
        </message>
        <message>
            <source>List view</source>
            <translation>List view</translation>
        </message>
        <message>
            <source>Show hidden</source>
            <translation>Show hidden</translation>
        </message>
        <message>
            <source>Rename</source>
            <translation>Rename</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>New directory</source>
            <translation>New directory</translation>
        </message>
        <message>
            <source>Add tab</source>
            <translation>Add tab</translation>
        </message>
        <message>
            <source>Create</source>
            <translation>Create</translation>
        </message>
        <message>
            <source>Open storage</source>
            <translation>Open storage</translation>
        </message>
        <message>
            <source>Open device</source>
            <translation>Open device</translation>
        </message>
        <message>
            <source>Current storage: </source>
            <translation>Current storage: </translation>
        </message>
        <message>
            <source>No current storage</source>
            <translation>No current storage</translation>
        </message>
        <message>
            <source>Enter item(s) name</source>
            <translation>Enter item(s) name</translation>
        </message>
        <message>
            <source>name</source>
            <translation>name</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Invalid file name</source>
            <translation>Invalid file name</translation>
        </message>
        <message>
            <source>Can't rename group of files to one, enter '#' character when renaming</source>
            <translation>Can't rename group of files to one, enter '#' character when renaming</translation>
        </message>
        <message>
            <source>Delete files/dirs?</source>
            <translation>Delete files/dirs?</translation>
        </message>
        <message>
            <source>Are you sure to delete %1 items</source>
            <translation>Are you sure to delete %1 items</translation>
        </message>
        <message>
            <source>Can't copy a folder into itself</source>
            <translation>Can't copy a folder into itself</translation>
        </message>
        <message>
            <source>The items could not be moved whole; the originals were kept</source>
            <translation>The items could not be moved whole; the originals were kept</translation>
        </message>
        <message>
            <source>Copying...</source>
            <translation>Copying...</translation>
        </message>
        <message>
            <source>Abort</source>
            <translation>Abort</translation>
        </message>
    </context>
</TS>
