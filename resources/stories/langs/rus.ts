<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DocFragmentsController</name>
    <message>
        <source>Remove selected quotes</source>
        <translation>Удалить выбранные цитаты</translation>
    </message>
    <message>
        <source>Move selected quotes</source>
        <translation>Переместить выбранные цитаты</translation>
    </message>
    <message>
        <source>Separeted editor</source>
        <translation>Отдельный редактор</translation>
    </message>
    <message>
        <source>Add new quote</source>
        <translation>Добавить цитату</translation>
    </message>
    <message>
        <source>Save to document</source>
        <translation>Сохранить в документ</translation>
    </message>
    <message>
        <source>warning!</source>
        <translation>внимание!</translation>
    </message>
    <message>
        <source>can't add document: </source>
        <translation>не удалось добавить документ: </translation>
    </message>
    <message>
        <source>can't set document data: </source>
        <translation>не удалось записать данные документа: </translation>
    </message>
    <message>
        <source>Category title</source>
        <translation>Название категории</translation>
    </message>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>Sure?</source>
        <translation>Уверены?</translation>
    </message>
    <message>
        <source>Remove category?</source>
        <translation>Удалить категорию?</translation>
    </message>
    <message>
        <source>Deleted quote?</source>
        <translation>Удалить цитату?</translation>
    </message>
    <message>
        <source>Deleted quotes?</source>
        <translation>Удалить цитаты?</translation>
    </message>
</context>
<context>
    <name>DocFragmentsPaster</name>
    <message>
        <source>Insert and keep</source>
        <translation>Вставить и оставить</translation>
    </message>
    <message>
        <source>Insert and remove</source>
        <translation>Вставить и удалить</translation>
    </message>
</context>
</TS>
