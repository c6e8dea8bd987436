<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>EditorFontDialog</name>
    <message>
        <source>Font family</source>
        <translation>Семейство шрифта</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Размер шрифта</translation>
    </message>
</context>
<context>
    <name>FrameParamsDialog</name>
    <message>
        <source>Frame properties</source>
        <translation>Свойства фрейма</translation>
    </message>
    <message>
        <source>url</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Specify size</source>
        <translation>Указать размер</translation>
    </message>
    <message>
        <source>width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>px</source>
        <translation>пикс.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Direct width in pixels</source>
        <translation>Ширина в пикселях</translation>
    </message>
    <message>
        <source>Percents from page width</source>
        <translation>Процент от ширины страницы</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Enter url!</source>
        <translation>Введите адрес!</translation>
    </message>
    <message>
        <source>Url can't be empty</source>
        <translation>Адрес не может быть пустым</translation>
    </message>
</context>
<context>
    <name>EditorSimpleController</name>
    <message>
        <source>Select images</source>
        <translation>Выберите изображения</translation>
    </message>
    <message>
        <source>Qr code size</source>
        <translation>Размер QR-кода</translation>
    </message>
    <message>
        <source>size (px)</source>
        <translation>размер (пикс.)</translation>
    </message>
    <message>
        <source>cols</source>
        <translation>столбцы</translation>
    </message>
    <message>
        <source>rows</source>
        <translation>строки</translation>
    </message>
    <message>
        <source>Select text color</source>
        <translation>Выберите цвет текста</translation>
    </message>
</context>
<context>
    <name>EditorSimpleWidget</name>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
</context>
</TS>
