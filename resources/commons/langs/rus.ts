<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SearchLineEdit</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
</context>
<context>
    <name>KeywordsEdit</name>
    <message>
        <source>Add keyword &lt;Insert&gt;</source>
        <translation>Добавить ключевое слово &lt;Insert&gt;</translation>
    </message>
    <message>
        <source>Remove keyword &lt;Delete&gt;</source>
        <translation>Удалить ключевое слово &lt;Delete&gt;</translation>
    </message>
</context>
<context>
    <name>ServiceFileSelectDialog</name>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Add new from filesystem</source>
        <translation>Добавить новый из файловой системы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>NewObjectDialog</name>
    <message>
        <source>New object</source>
        <translation>Новый объект</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Документы</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
    <message>
        <source>Add file from fs</source>
        <translation>Добавить файл с диска</translation>
    </message>
    <message>
        <source>Create file</source>
        <translation>Создать файл</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CategorySelectDialog</name>
    <message>
        <source>Select caegories</source>
        <translation>Выбор категорий</translation>
    </message>
</context>
<context>
    <name>SingleObjectSelect</name>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Больше не показывать</translation>
    </message>
</context>
</TS>
