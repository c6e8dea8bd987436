<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English texts where the source text, which stays the key, is misspelt. -->
<TS version="2.1" language="en_GB">
    <context>
        <name>NotesController</name>
        <message>
            <source>Miscelaneous</source>
            <translation>Miscellaneous</translation>
        </message>
    </context>
</TS>
