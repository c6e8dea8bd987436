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
</TS>
