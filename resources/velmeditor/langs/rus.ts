<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AlienMainToolbar</name>
    <message>
        <source>Web browser</source>
        <translation>Веб-браузер</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
</context>
<context>
    <name>SelfMainToolbar</name>
    <message>
        <source>Web browser</source>
        <translation>Веб-браузер</translation>
    </message>
    <message>
        <source>Total synchronization app&lt;&gt;server</source>
        <translation>Полная синхронизация приложение&lt;&gt;сервер</translation>
    </message>
    <message>
        <source>Change/create account</source>
        <translation>Сменить/создать учётную запись</translation>
    </message>
    <message>
        <source>On/off "Online mode"</source>
        <translation>Вкл/выкл "Онлайн-режим"</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Document editors</source>
        <translation>Редакторы документов</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Календарь</translation>
    </message>
    <message>
        <source>IoT devices</source>
        <translation>IoT-устройства</translation>
    </message>
    <message>
        <source>Quotes</source>
        <translation>Цитаты</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Рабочий стол</translation>
    </message>
</context>
<context>
    <name>ModeSwitchToolbar</name>
    <message>
        <source>Personal resources</source>
        <translation>Личные ресурсы</translation>
    </message>
    <message>
        <source>Service resources </source>
        <translation>Ресурсы сервиса </translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Буфер</translation>
    </message>
</context>
<context>
    <name>InfoDialog</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
</context>
    <context>
        <name>ITypesConfig</name>
        <message>
            <source>unknown document type</source>
            <translation>неизвестный тип документа</translation>
        </message>
        <message>
            <source>internal error</source>
            <translation>внутренняя ошибка</translation>
        </message>
    </context>
</TS>
