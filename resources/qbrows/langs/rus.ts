<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FileDownloadInstance</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>Ошибка загрузки!</translation>
    </message>
    <message>
        <source>Network error or target file accessing error</source>
        <translation>Ошибка сети или ошибка доступа к целевому файлу</translation>
    </message>
</context>
<context>
    <name>MultiTabWebView</name>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>home page</source>
        <translation>домашняя страница</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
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
