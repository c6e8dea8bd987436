<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>QBrows::FileAttributesWidget</name>
        <message>
            <source>File attributes</source>
            <translation>Атрибуты файла</translation>
        </message>
        <message>
            <source>keywords</source>
            <translation>ключевые слова</translation>
        </message>
        <message>
            <source>description</source>
            <translation>описание</translation>
        </message>
    </context>
</TS>
