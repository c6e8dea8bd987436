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
</TS>
