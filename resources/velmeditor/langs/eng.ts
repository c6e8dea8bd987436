<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English texts where the source text, which stays the key, is misspelt. -->
<TS version="2.1" language="en_GB">
    <context>
        <name>MainWindow</name>
        <message>
            <source>Wrong online authentification, local and server users don't match.
Check online/offline switch to offline, then again to online</source>
            <translation>Wrong online authentication, local and server users don't match.
Switch to offline, then again to online</translation>
        </message>
    </context>
    <context>
        <name>ApplicationContext</name>
        <message>
            <source>Build with Qt library </source>
            <translation>Built with Qt library </translation>
        </message>
    </context>
</TS>
