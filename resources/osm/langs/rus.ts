<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>OSMaps::MapsControlWidget</name>
        <message>
            <source>Zoom</source>
            <translation>Масштаб</translation>
        </message>
        <message>
            <source>Maps</source>
            <translation>Карты</translation>
        </message>
        <message>
            <source>World</source>
            <translation>Мир</translation>
        </message>
        <message>
            <source>Region</source>
            <translation>Регион</translation>
        </message>
        <message>
            <source>City</source>
            <translation>Город</translation>
        </message>
        <message>
            <source>Street</source>
            <translation>Улица</translation>
        </message>
        <message>
            <source>Go to</source>
            <translation>Перейти</translation>
        </message>
        <message>
            <source>Save map</source>
            <translation>Сохранить карту</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Поиск</translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Input values not numbers</source>
            <translation>Введённые значения не являются числами</translation>
        </message>
    </context>
    <context>
        <name>OSMaps::GeoObjectSelectDialog</name>
        <message>
            <source>Objects</source>
            <translation>Объекты</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>ОК</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>OSMaps::CollectTilesWidget</name>
        <message>
            <source>Depth</source>
            <translation>Глубина</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Начать</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Collect?</source>
            <translation>Собрать?</translation>
        </message>
        <message>
            <source>Collect %1 tiles (near %2 Kb)?</source>
            <translation>Собрать тайлов: %1 (около %2 Кб)?</translation>
        </message>
    </context>
    <context>
        <name>OSMaps::SelectPosDialog</name>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
</TS>
