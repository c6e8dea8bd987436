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
<context>
    <name>AdDialog</name>
    <message>
        <source>Insert code</source>
        <translation>Вставить код</translation>
    </message>
    <message>
        <source>Save code as image</source>
        <translation>Сохранить код как изображение</translation>
    </message>
    <message>
        <source>Print ad</source>
        <translation>Печатать объявление</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Qr code size</source>
        <translation>Размер QR-кода</translation>
    </message>
    <message>
        <source>Size (% from page width)</source>
        <translation>Размер (% от ширины страницы)</translation>
    </message>
    <message>
        <source>Can&apos;t write the file: </source>
        <translation>Не удалось записать файл: </translation>
    </message>
</context>
<context>
    <name>StoriesController</name>
    <message>
        <source>Create advertisment</source>
        <translation>Создать объявление</translation>
    </message>
    <message>
        <source>Edit properties</source>
        <translation>Изменить свойства</translation>
    </message>
    <message>
        <source>warning!</source>
        <translation>внимание!</translation>
    </message>
    <message>
        <source>can&apos;t add document: </source>
        <translation>не удалось добавить документ: </translation>
    </message>
    <message>
        <source>can&apos;t set document data: </source>
        <translation>не удалось записать содержимое документа: </translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Can&apos;t create link (and qr code) for local note</source>
        <translation>Нельзя создать ссылку (и QR-код) для локальной заметки</translation>
    </message>
</context>
</TS>
