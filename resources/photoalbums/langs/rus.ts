<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SlideShowConfigWidget</name>
    <message>
        <source>Delay</source>
        <translation>Задержка</translation>
    </message>
    <message>
        <source>Slideshow mode</source>
        <translation>Режим слайдшоу</translation>
    </message>
    <message>
        <source>Consecutively</source>
        <translation>Последовательно</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Повторять</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Случайно</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>PhotoWidget</name>
    <message>
        <source>Edit properties</source>
        <translation>Изменить свойства</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>Копировать в буфер обмена</translation>
    </message>
</context>
<context>
    <name>PhotoPropertiesDialog</name>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Ключевые слова</translation>
    </message>
    <message>
        <source>Set place on map</source>
        <translation>Указать место на карте</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Map: (N %1, E %2)</source>
        <translation>Карта: (С %1, В %2)</translation>
    </message>
    <message>
        <source>Map: not set</source>
        <translation>Карта: не указано</translation>
    </message>
</context>
<context>
    <name>PhotosList</name>
    <message>
        <source>Photo album</source>
        <translation>Фотоальбом</translation>
    </message>
    <message>
        <source>Delete photo?</source>
        <translation>Удалить фотографию?</translation>
    </message>
    <message>
        <source>Choose image</source>
        <translation>Выберите изображение</translation>
    </message>
    <message>
        <source>Image files (*.png *.jpg *.bmp *.gif)</source>
        <translation>Файлы изображений (*.png *.jpg *.bmp *.gif)</translation>
    </message>
    <message>
        <source>the file has no name</source>
        <translation>у файла нет имени</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the picture is too large</source>
        <translation>изображение слишком большое</translation>
    </message>
    <message>
        <source>the file is not a readable picture</source>
        <translation>файл не читается как изображение</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: the album refused it</source>
        <translation>%1: альбом не принял файл</translation>
    </message>
    <message>
        <source>The photo could not be read, so nothing was copied.</source>
        <translation>Фотографию не удалось прочитать, ничего не скопировано.</translation>
    </message>
    <message>
        <source>The photo could not be deleted.</source>
        <translation>Фотографию не удалось удалить.</translation>
    </message>
    <message>
        <source>The photo's properties could not be saved.</source>
        <translation>Свойства фотографии не удалось сохранить.</translation>
    </message>
    <message>
        <source>These files were not added:
%1</source>
        <translation>Эти файлы не добавлены:
%1</translation>
    </message>
</context>
</TS>
