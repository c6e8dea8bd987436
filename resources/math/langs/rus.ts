<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>GraphicItemTypeSelect</name>
    <message>
        <source>real</source>
        <translation>вещественное</translation>
    </message>
    <message>
        <source>date-time</source>
        <translation>дата и время</translation>
    </message>
    <message>
        <source>int 32bit</source>
        <translation>целое 32 бита</translation>
    </message>
    <message>
        <source>int 64bit</source>
        <translation>целое 64 бита</translation>
    </message>
    <message>
        <source>string</source>
        <translation>строка</translation>
    </message>
</context>
</TS>
