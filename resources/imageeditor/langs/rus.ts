<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CropTool</name>
    <message>
        <source>Crop</source>
        <translation>Обрезка</translation>
    </message>
</context>
<context>
    <name>LineWithWidget</name>
    <message>
        <source>Line width:</source>
        <translation>Толщина линии:</translation>
    </message>
    <message>
        <source>set paint color</source>
        <translation>задать цвет рисования</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Цвет:</translation>
    </message>
</context>
<context>
    <name>LinkerWidget</name>
    <message>
        <source>What would you do?</source>
        <translation>Что вы хотите сделать?</translation>
    </message>
    <message>
        <source>add</source>
        <translation>добавить</translation>
    </message>
    <message>
        <source>edit</source>
        <translation>изменить</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>удалить</translation>
    </message>
</context>
<context>
    <name>RectAttributesWidget</name>
    <message>
        <source>brush width</source>
        <translation>толщина кисти</translation>
    </message>
    <message>
        <source>Lines Color:</source>
        <translation>Цвет линий:</translation>
    </message>
    <message>
        <source>Semitransparent</source>
        <translation>Полупрозрачный</translation>
    </message>
    <message>
        <source>Corner type:</source>
        <translation>Углы:</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>обычные</translation>
    </message>
    <message>
        <source>round</source>
        <translation>скруглённые</translation>
    </message>
    <message>
        <source>Background:</source>
        <translation>Фон:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Цвет:</translation>
    </message>
</context>
<context>
    <name>TextAttributesWidget</name>
    <message>
        <source>Text Color:</source>
        <translation>Цвет текста:</translation>
    </message>
    <message>
        <source>Semitransparent</source>
        <translation>Полупрозрачный</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Шрифт:</translation>
    </message>
    <message>
        <source>Filling mode</source>
        <translation>Размер текста</translation>
    </message>
    <message>
        <source>Fit font size to selected area</source>
        <translation>Подобрать размер шрифта по выделенной области</translation>
    </message>
    <message>
        <source>Set font size manually</source>
        <translation>Задать размер шрифта вручную</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Цвет:</translation>
    </message>
</context>
<context>
    <name>TextInputDialog</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ToolArrow</name>
    <message>
        <source>Arrow</source>
        <translation>Стрелка</translation>
    </message>
</context>
<context>
    <name>ToolBrush</name>
    <message>
        <source>Brush</source>
        <translation>Кисть</translation>
    </message>
</context>
<context>
    <name>ToolEraser</name>
    <message>
        <source>Eraser</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>width</source>
        <translation>толщина</translation>
    </message>
</context>
<context>
    <name>ToolLine</name>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
</context>
<context>
    <name>ToolLinker</name>
    <message>
        <source>Linker</source>
        <translation>Ссылки</translation>
    </message>
    <message>
        <source>Link title</source>
        <translation>Заголовок ссылки</translation>
    </message>
    <message>
        <source>The link title</source>
        <translation>Заголовок ссылки</translation>
    </message>
</context>
<context>
    <name>ToolPen</name>
    <message>
        <source>Pen</source>
        <translation>Карандаш</translation>
    </message>
</context>
<context>
    <name>ToolRect</name>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольник</translation>
    </message>
</context>
<context>
    <name>ToolText</name>
    <message>
        <source>Type</source>
        <translation>Текст</translation>
    </message>
</context>
<context>
    <name>ToolbarMinimal</name>
    <message>
        <source>Selected tool parameters:</source>
        <translation>Параметры выбранного инструмента:</translation>
    </message>
</context>
</TS>
