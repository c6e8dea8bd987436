<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>GraphicItemTypeSelect</name>
    <message>
        <source>real</source>
        <translation>вещественное</translation>
    </message>
    <message>
        <source>date-time</source>
        <translation>дата и время</translation>
    </message>
    <message>
        <source>int 32bit</source>
        <translation>целое 32 бита</translation>
    </message>
    <message>
        <source>int 64bit</source>
        <translation>целое 64 бита</translation>
    </message>
    <message>
        <source>string</source>
        <translation>строка</translation>
    </message>
</context>
<context>
    <name>MathEdit</name>
    <message>
        <source>Add octave source editor</source>
        <translation>Добавить редактор кода octave</translation>
    </message>
    <message>
        <source>Add empty data</source>
        <translation>Добавить пустые данные</translation>
    </message>
    <message>
        <source>Add data from csv document</source>
        <translation>Добавить данные из csv документа</translation>
    </message>
    <message>
        <source>Add senor data</source>
        <translation>Добавить данные датчика</translation>
    </message>
    <message>
        <source>Cindermoor help for octave</source>
        <translation>Справка Cindermoor по octave</translation>
    </message>
    <message>
        <source>Send command</source>
        <translation>Отправить команду</translation>
    </message>
    <message>
        <source>Get var from octave</source>
        <translation>Получить переменную из octave</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Octave error</source>
        <translation>Ошибка octave</translation>
    </message>
    <message>
        <source>Starting the Octave server...</source>
        <translation>Запуск сервера Octave...</translation>
    </message>
    <message>
        <source>Imported from csv</source>
        <translation>Импортировано из csv</translation>
    </message>
    <message>
        <source>Csv file</source>
        <translation>Csv файл</translation>
    </message>
    <message>
        <source>Csv file (*.csv)</source>
        <translation>Csv файл (*.csv)</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>The file is too large to import (more than 256 MB).</source>
        <translation>Файл слишком велик для импорта (более 256 МБ).</translation>
    </message>
    <message>
        <source>not a math document</source>
        <translation>не математический документ</translation>
    </message>
    <message>
        <source>COMMAND EXECUTING: </source>
        <translation>ВЫПОЛНЯЕТСЯ КОМАНДА: </translation>
    </message>
    <message>
        <source>COMMAND DONE: </source>
        <translation>КОМАНДА ВЫПОЛНЕНА: </translation>
    </message>
</context>
<context>
    <name>OctaveServerLauncher</name>
    <message>
        <source>%1 is not a loopback address: a server elsewhere is only connected to, never started.</source>
        <translation>%1 — не адрес этого компьютера: к серверу на другом компьютере можно только подключиться, он не запускается.</translation>
    </message>
    <message>
        <source>The Octave server program %1 is missing: build the program again (./run.sh).</source>
        <translation>Нет программы сервера Octave %1: соберите программу заново (./run.sh).</translation>
    </message>
    <message>
        <source>The Octave server ended with exit code %1 before it listened.</source>
        <translation>Сервер Octave завершился с кодом %1, не начав принимать подключения.</translation>
    </message>
    <message>
        <source>The Octave server could not start: %1</source>
        <translation>Сервер Octave не смог запуститься: %1</translation>
    </message>
    <message>
        <source>The Octave server program %1 could not be run: %2</source>
        <translation>Не удалось запустить программу сервера Octave %1: %2</translation>
    </message>
    <message>
        <source>The Octave server did not listen within %1 seconds.</source>
        <translation>Сервер Octave не начал принимать подключения за %1 с.</translation>
    </message>
</context>
<context>
    <name>MathEditGraphicItem</name>
    <message>
        <source>Load to octave</source>
        <translation>Загрузить в octave</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Make copy</source>
        <translation>Сделать копию</translation>
    </message>
</context>
<context>
    <name>MathEditOctaveEditor</name>
    <message>
        <source>Load to octave</source>
        <translation>Загрузить в octave</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>GetOctVarDialog</name>
    <message>
        <source>Select octave variable</source>
        <translation>Выберите переменную octave</translation>
    </message>
</context>
<context>
    <name>OctVarTypesSelect</name>
    <message>
        <source>Types for columns</source>
        <translation>Типы столбцов</translation>
    </message>
</context>
<context>
    <name>SetOctVarDialog</name>
    <message>
        <source>Use one var as table</source>
        <translation>Одна переменная как таблица</translation>
    </message>
    <message>
        <source>Use separated vars for columns</source>
        <translation>Отдельные переменные для столбцов</translation>
    </message>
    <message>
        <source>Force real value for date</source>
        <translation>Дату как вещественное число</translation>
    </message>
    <message>
        <source>Variables&apos; names</source>
        <translation>Имена переменных</translation>
    </message>
    <message>
        <source>Minimum row index</source>
        <translation>Номер первой строки</translation>
    </message>
    <message>
        <source>Maximum row index</source>
        <translation>Номер последней строки</translation>
    </message>
</context>
<context>
    <name>MeteoServerAuth</name>
    <message>
        <source>the log-in was cancelled</source>
        <translation>вход был прерван</translation>
    </message>
    <message>
        <source>the server answered %1</source>
        <translation>сервер ответил %1</translation>
    </message>
    <message>
        <source>the server address is not an http or https address: %1</source>
        <translation>адрес сервера не является адресом http или https: %1</translation>
    </message>
</context>
<context>
    <name>MeteoServerAuthDialog</name>
    <message>
        <source>Authentification on meteo server</source>
        <translation>Вход на метеосервер</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Login can&apos;t be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>This server is reached over plain HTTP: the user name and password travel unencrypted.</source>
        <translation>Связь с этим сервером идёт по обычному HTTP: имя пользователя и пароль передаются без шифрования.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Authentification error</source>
        <translation>Ошибка входа</translation>
    </message>
</context>
<context>
    <name>MeteoServerController</name>
    <message>
        <source>Add server</source>
        <translation>Добавить сервер</translation>
    </message>
    <message>
        <source>Select server</source>
        <translation>Выбрать сервер</translation>
    </message>
    <message>
        <source>Remove server</source>
        <translation>Удалить сервер</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>Изменить сервер</translation>
    </message>
    <message>
        <source>Remove?</source>
        <translation>Удалить?</translation>
    </message>
    <message>
        <source>Remove meteo server %1 ?</source>
        <translation>Удалить метеосервер %1 ?</translation>
    </message>
</context>
<context>
    <name>MeteoServerEditDialog</name>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Use ssl (secure connection)</source>
        <translation>Использовать ssl (защищённое соединение)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Host can&apos;t be empty</source>
        <translation>Хост не может быть пустым</translation>
    </message>
</context>
<context>
    <name>MeteoServerServersStorage</name>
    <message>
        <source>Config path not set</source>
        <translation>Путь к файлу настроек не задан</translation>
    </message>
    <message>
        <source>Can&apos;t open config file</source>
        <translation>Не удаётся открыть файл настроек</translation>
    </message>
</context>
<context>
    <name>SensorEdit</name>
    <message>
        <source>Go to initial page</source>
        <translation>На начальную страницу</translation>
    </message>
    <message>
        <source>not a sensor document</source>
        <translation>это не документ датчика</translation>
    </message>
    <message>
        <source>the page could not be read</source>
        <translation>страницу не удалось прочитать</translation>
    </message>
</context>
</TS>
